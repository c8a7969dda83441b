#include "board/LayoutFile.h"

#include "platform/Files.h"
#include "shell/Streams.h"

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
