#include "ui/UIDraw.h"

// Drawing is wired to the display device once it is available.
namespace uidraw {

void text(XFont*, float, float, float, std::string_view, const Color&, bool) {}

void quad(const std::string&, float, float, float, float, float, float, float, float, const Color&) {}

}  // namespace uidraw
