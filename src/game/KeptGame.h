// The unfinished game kept when the player quits or leaves it for the main
// menu, so that the next start can continue it: "unfinished.dat" in the
// player's data folder, beside "scores.dat".
//
// What is kept: the layout (its name and a fingerprint of its file, so that a
// layout changed in the editor since is noticed), the tileset (its name and
// face count), the game number, every tile's symbols as they are now (after
// any shuffle), the pairs taken in order and how many of the last of them can
// be undone, the hints used, the playing time, the shuffles made and the view's
// rotation. Redo, the selection, the hint and automatic play are not kept.
//
// The file: the magic "TSKG" and the format version 1 (uint32), then the
// fields in order (texts as a 16-bit length and bytes, numbers little-endian),
// then an FNV-1a checksum (uint32) of every byte before it. It is replaced
// atomically. A file that does not read back whole is set aside as
// "unfinished.dat.damaged" (".damaged.2", ... when that exists).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/Board.h"
#include "core/Math.h"

struct KeptGame {
    static constexpr char kMagic[4] = {'T', 'S', 'K', 'G'};
    static constexpr uint32_t kVersion = 1;
    static constexpr const char* kFileName = "unfinished.dat";
    // Bounds a sound file never passes: more tiles than any layout grid holds,
    // more faces than a tileset picture holds.
    static constexpr int kMaxTiles = 1 << 16;
    static constexpr int kMaxFaces = 1 << 12;

    std::string layout;        // the layout's name in the catalogue ("default")
    uint64_t layoutPrint = 0;  // layoutFingerprint of its file when the game was kept
    std::string tileset;       // the tileset's name in the catalogue
    int32_t faceCount = 0;     // faces the game was dealt with
    uint32_t number = 0;
    std::vector<FaceSet> faces;   // every tile's symbols, by file order
    std::vector<TilePair> taken;  // the pairs taken, in order
    int32_t undoable = 0;         // how many of the last pairs taken can be undone
    int32_t hintsUsed = 0;
    int32_t elapsedMs = 0;
    int32_t shuffles = 0;
    Mat4 view;  // the rotation of the heap (only its 3 x 3 part is kept)

    int tilesLeft() const { return static_cast<int>(faces.size()) - 2 * static_cast<int>(taken.size()); }

    // The whole file.
    std::vector<uint8_t> encode() const;
    // Reads a file's bytes. False with why on the first thing that does not fit:
    // another magic or version, a short or overlong file, a bad checksum, counts
    // or values out of bounds (symbols beyond the face count, pairs beyond the
    // tiles, a view that is no rotation). Never reads past the bytes.
    static bool decode(const uint8_t* data, size_t size, KeptGame& game, std::string& why);
};

// A fingerprint of a layout file's bytes (64-bit FNV-1a).
uint64_t layoutFingerprint(const std::string& bytes);

// The kept game's file at a path.
class KeptGameFile {
public:
    enum class Found { None, Sound, Damaged };

    explicit KeptGameFile(std::string path) : path_(std::move(path)) {}
    const std::string& path() const { return path_; }

    // Whether a file is there, and whether it reads back whole (why says what
    // does not fit).
    Found read(KeptGame& game, std::string& why) const;
    // Replaces the file atomically; false (and a log line) when it could not be written.
    bool write(const KeptGame& game) const;
    // Removes the file; nothing when there is none.
    void discard() const;
    // Moves a damaged file aside; returns its new path ("" when it could not be moved).
    std::string setAside() const;

private:
    std::string path_;
};
