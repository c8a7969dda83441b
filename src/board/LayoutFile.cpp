// Writing and reading layout files.
#include "board/LayoutFile.h"

#include <algorithm>

#include "platform/Files.h"
#include "shell/Streams.h"

namespace {

// The author of layouts stored in the first file version, which had no strings.
const char* const kVersion1Author = "Orin Valdek";

// Bytes of one tile record: x, y and z.
constexpr int kTileRecordBytes = 12;

}  // namespace

bool encodeLayout(const std::string& author, const std::string& description, const std::vector<LayoutCell>& tiles,
                  std::vector<uint8_t>& out, std::string* why) {
    out.clear();
    // A longer string would be written with a length the reader takes as negative.
    for (const auto& [name, text] : {std::pair{"author", &author}, std::pair{"description", &description}}) {
        if (text->size() > kLayoutStringLimit) {
            if (why)
                *why = std::string("the ") + name + " is " + std::to_string(text->size()) + " bytes long, more than " +
                       std::to_string(kLayoutStringLimit);
            return false;
        }
    }
    OutMemStream bytes;
    bytes.write("QXLW", 4);
    writeValue(bytes, int32_t{2});
    writeString(bytes, author);
    writeString(bytes, description);
    writeValue(bytes, static_cast<uint32_t>(tiles.size()));
    for (const LayoutCell& tile : tiles) {
        writeValue(bytes, tile.x);
        writeValue(bytes, tile.y);
        writeValue(bytes, tile.z);
    }
    out = bytes.bytes();
    return true;
}

bool writeLayoutFile(const std::string& path, const std::string& author, const std::string& description,
                     const std::vector<LayoutCell>& tiles, std::string* why) {
    std::vector<uint8_t> bytes;
    if (!encodeLayout(author, description, tiles, bytes, why)) return false;
    if (!writeFileAtomic(path, std::string(bytes.begin(), bytes.end()))) {
        if (why) *why = "the file could not be written";
        return false;
    }
    return true;
}

bool decodeLayout(const uint8_t* data, size_t size, DecodedLayout& out) {
    out = DecodedLayout();
    if (size == 0) {
        out.error = "missing or empty file";
        return false;
    }
    InMemStream in(data, size);
    char magic[4] = {};
    int32_t version = 0;
    uint32_t count = 0;
    in.read(magic, 4);
    readValue(in, version);
    if (version == 1) {
        out.hasTexts = true;
        out.author = kVersion1Author;
    } else if (version == 2) {
        out.hasTexts = true;
        readNewString(in, out.author);
        readNewString(in, out.description);
    }
    readValue(in, count);
    if (!in.good()) {
        out.error = "damaged header";
        count = 0;
    }
    // Only the complete records are read: a count larger than the data never
    // allocates for the count alone.
    const uint32_t available = static_cast<uint32_t>(std::max(0, in.remaining()) / kTileRecordBytes);
    if (count > available) {
        if (out.error.empty())
            out.error = "the file holds " + std::to_string(available) + " of " + std::to_string(count) + " tiles";
        count = available;
    }
    out.tiles.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        int32_t xyz[3];
        in.read(xyz, kTileRecordBytes);
        out.tiles.push_back({xyz[0], xyz[1], xyz[2]});
    }
    return true;
}
