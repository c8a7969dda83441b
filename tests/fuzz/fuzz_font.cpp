// Any bytes given to the font metrics reader: it reads at most its 21504 bytes,
// never past the data, and leaves only finite metrics behind.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "render/Font.h"
#include "shell/Streams.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static XFont font("fuzz");
    InMemStream in(data, size);
    bool whole = font.loadMetrics(in);
    if (whole != (size >= static_cast<size_t>(XFont::kFileBytes))) std::abort();
    std::string text(reinterpret_cast<const char*>(data), size < 64 ? size : 64);
    float width = font.textWidth(text);
    if (std::isnan(width)) std::abort();
    for (const auto& glyph : font.glyphs)
        for (const FontVertex& v : glyph)
            for (float value : {v.x, v.y, v.z, v.u, v.v})
                if (!std::isfinite(value)) std::abort();
    return 0;
}
