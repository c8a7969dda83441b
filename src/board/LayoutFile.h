// The layout file format, version 2, as every writer of it produces it: the
// game and the editor (Board::saveLayout) and the generator of the shipped
// layouts. Little-endian: the magic "QXLW", the version, the author and the
// description (each a 16-bit length and its bytes), the tile count, then x, y, z
// of every tile.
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

// Writes a layout file so that a failure leaves any earlier file at path as it
// was: the bytes go to a temporary file beside it, which then replaces it.
// False when the layout cannot be encoded or the file cannot be written; why
// (if given) says what went wrong.
bool writeLayoutFile(const std::string& path, const std::string& author, const std::string& description,
                     const std::vector<LayoutCell>& tiles, std::string* why = nullptr);
