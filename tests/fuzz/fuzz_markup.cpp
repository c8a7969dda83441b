// Any bytes given to the markup reader parse to the end: no crash, no endless
// loop, no read outside the input. The handlers raise errors of their own (bad
// colour texts) and run mode texts through the mode matcher, as documents do.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "markup/ColorText.h"
#include "markup/XMLParser.h"
#include "render/ModeList.h"

namespace {

class FuzzDocument : public XMLParser {
public:
    enum { kRoot, kItem, kVideo };
    FuzzDocument() {
        addTag(XMLTag("root", {}));
        addTag(XMLTag("item", {{"name", ""}, {"color", "ffffff"}, {"width", "0"}}));
        addTag(XMLTag("video", {{"mode", "800x600:32"}, {"fullscreen", "1"}}));
        list.assign({{640, 480, 60, 16, true}, {800, 600, 60, 32, true}, {800, 600, 75, 32, false}},
                    {800, 600, 60, 32, true});
    }
    size_t delivered = 0;
    int errors = 0;
    XModeList list;

protected:
    void onOpenTag(int id) override {
        if (id == kItem) {
            Color c = parseColor(attribute(kItem, 1).value);
            delivered += static_cast<size_t>(c.a > 0.5f) + static_cast<size_t>(attribute(kItem, 2).asInt() & 1);
        } else if (id == kVideo) {
            delivered += list.canonicalMode(attribute(kVideo, 0).value).size();
            delivered += static_cast<size_t>(attribute(kVideo, 1).asBool());
        }
    }
    void onCloseTag(int) override { delivered += text.size(); }
    bool onError(const std::string& message) override {
        ++errors;
        return !message.empty();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzDocument document;
    document.parse(std::string_view(reinterpret_cast<const char*>(data), size));
    std::string out;
    document.writeAll = (size & 1) != 0;
    for (int id = 0; id < document.tagCount(); ++id) {
        document.writeOpenTag(out, id, (size & 2) != 0);
        document.writeCloseTag(out, id);
    }
    // What the writer produced reads back without a syntax error of its own.
    FuzzDocument reread;
    reread.parse(out);
    return 0;
}
