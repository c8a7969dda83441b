// The layout file format, version 2, as every writer of it produces it: the
// game and the editor (Board::saveLayout) and the generator of the shipped
// layouts, and its reader for both versions. Little-endian: the magic "QXLW",
// the version, the author and the description (each a 16-bit length and its
// bytes; version 1 has neither), the tile count, then x, y, z of every tile.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The grid cell of one tile's lowest corner, as stored.
struct LayoutCell {
    int32_t x = 0, y = 0, z = 0;
};

// The longest author or description a layout file can hold: its length is a
// signed 16-bit number.
constexpr size_t kLayoutStringLimit = 32767;

// The bytes of a layout file. False when the author or the description is too
// long for the format; then out is left empty and why (if given) says which.
bool encodeLayout(const std::string& author, const std::string& description, const std::vector<LayoutCell>& tiles,
                  std::vector<uint8_t>& out, std::string* why = nullptr);

// A layout file as read: its texts, its tiles in file order, and what was
// wrong with the bytes.
struct DecodedLayout {
    // The version named the texts: version 1 stores none and means a fixed
    // author, version 2 stores both. Any other version leaves them unread.
    bool hasTexts = false;
    std::string author;
    std::string description;
    std::vector<LayoutCell> tiles;
    // Empty when the bytes were sound; otherwise what was wrong with them.
    std::string error;
};

// Reads the bytes of a layout file as far as they are sound (the magic is not
// compared): a damaged header gives no tiles, a short file the complete
// records it holds, and a count larger than the data never allocates for the
// count alone. False only when there are no bytes at all.
bool decodeLayout(const uint8_t* data, size_t size, DecodedLayout& out);

// Writes a layout file so that a failure leaves any earlier file at path as it
// was: the bytes go to a temporary file beside it, which then replaces it.
// False when the layout cannot be encoded or the file cannot be written; why
// (if given) says what went wrong.
bool writeLayoutFile(const std::string& path, const std::string& author, const std::string& description,
                     const std::vector<LayoutCell>& tiles, std::string* why = nullptr);
