/*
 * Turns an unfinished game into a flat byte buffer and back, and manages the file that holds it.
 * encode writes the fields through Writer and appends a checksum. decode checks the magic, the
 * version and the checksum first. It then reads the same fields in the same order through Reader,
 * checking each count against the bytes left before anything is allocated. KeptGameFile reads,
 * atomically writes, removes or sets aside the file at one path.
 */
#include "game/KeptGame.h"

#include <cmath>
#include <cstring>
#include <filesystem>

#include "platform/Files.h"
#include "shell/Log.h"

namespace {

// Names tried for a damaged file set aside; past them the last is replaced.
constexpr int kAsideNames = 9;
// A kept view must be a rotation to within this much in each entry.
constexpr float kRotationSlack = 1e-3f;

// 32-bit FNV-1a: starting from the offset basis, each byte is XORed in and the result is
// multiplied by the FNV prime.
uint32_t checksum(const uint8_t* data, size_t size) {
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 16777619u;
    return hash;
}

// Appends each value as the bytes it occupies in memory; encode and decode must agree on the order
// and size of every field.
class Writer {
public:
    template <typename T>
    void value(T v) {
        uint8_t bytes[sizeof(T)];
        std::memcpy(bytes, &v, sizeof(T));
        out.insert(out.end(), bytes, bytes + sizeof(T));
    }
    void text(const std::string& s) {
        // A text longer than 65535 bytes is cut, so the 16-bit length always matches the bytes
        // that follow it.
        const size_t length = std::min<size_t>(s.size(), 0xffff);
        value(static_cast<uint16_t>(length));
        out.insert(out.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(length));
    }
    std::vector<uint8_t> out;
};

// Reads values from a byte range; every read past its end fails and reads zeros.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    template <typename T>
    T value() {
        T v{};
        // at_ never passes size_, so this subtraction cannot wrap. A failed read jumps to the end,
        // so every later read fails too.
        if (size_ - at_ < sizeof(T)) {
            failed_ = true;
            at_ = size_;
            return v;
        }
        std::memcpy(&v, data_ + at_, sizeof(T));
        at_ += sizeof(T);
        return v;
    }
    std::string text() {
        const uint16_t length = value<uint16_t>();
        if (size_ - at_ < length) {
            failed_ = true;
            at_ = size_;
            return {};
        }
        std::string s(reinterpret_cast<const char*>(data_ + at_), length);
        at_ += length;
        return s;
    }
    bool failed() const { return failed_; }
    size_t remaining() const { return size_ - at_; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
    bool failed_ = false;
};

// Checks only the 3 x 3 part. Every entry must be finite, and each row must have a dot product of
// 1 with itself and 0 with each other row, within kRotationSlack.
bool isRotation(const Mat4& m) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (!std::isfinite(m.m[r][c])) return false;
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) {
            float dot = 0;
            for (int k = 0; k < 3; ++k) dot += m.m[a][k] * m.m[b][k];
            if (std::fabs(dot - (a == b ? 1.0f : 0.0f)) > kRotationSlack) return false;
        }
    return true;
}

}  // namespace

std::vector<uint8_t> KeptGame::encode() const {
    Writer w;
    w.out.insert(w.out.end(), kMagic, kMagic + 4);
    w.value(kVersion);
    w.text(layout);
    w.value(layoutPrint);
    w.text(tileset);
    w.value(faceCount);
    w.value(number);
    w.value(static_cast<uint32_t>(faces.size()));
    for (const FaceSet& set : faces)
        for (int32_t symbol : set) w.value(symbol);
    w.value(static_cast<uint32_t>(taken.size()));
    for (const TilePair& pair : taken) {
        w.value(static_cast<int32_t>(pair.first));
        w.value(static_cast<int32_t>(pair.second));
    }
    w.value(undoable);
    w.value(hintsUsed);
    w.value(elapsedMs);
    w.value(shuffles);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) w.value(view.m[r][c]);
    // The checksum hashes everything in out, so it covers the magic and the version as well.
    w.value(checksum(w.out.data(), w.out.size()));
    return w.out;
}

bool KeptGame::decode(const uint8_t* data, size_t size, KeptGame& game, std::string& why) {
    game = KeptGame();
    why.clear();
    // Twelve bytes is the least that holds the magic, the version and the checksum.
    if (size < 12 || std::memcmp(data, kMagic, 4) != 0) {
        why = "it is not a kept game";
        return false;
    }
    // The reader stops short of the trailing checksum, so remaining() is zero exactly when the
    // fields end where the checksum begins.
    Reader r(data, size - 4);
    r.value<uint32_t>();  // the magic
    const uint32_t version = r.value<uint32_t>();
    // The version is tested before the checksum, so a file of another version is reported by its
    // version and not as a bad checksum.
    if (version != kVersion) {
        why = "it has the format version " + std::to_string(version);
        return false;
    }
    uint32_t stored = 0;
    std::memcpy(&stored, data + size - 4, 4);
    if (stored != checksum(data, size - 4)) {
        why = "its checksum does not match (truncated or changed)";
        return false;
    }
    game.layout = r.text();
    game.layoutPrint = r.value<uint64_t>();
    game.tileset = r.text();
    game.faceCount = r.value<int32_t>();
    game.number = r.value<uint32_t>();
    const uint32_t tiles = r.value<uint32_t>();
    // A failed read leaves zeros behind, so the whole group is read first and checked once here.
    // An empty layout or tileset name is refused as well.
    if (r.failed() || game.layout.empty() || game.tileset.empty()) {
        why = "it ends inside its header";
        return false;
    }
    if (game.faceCount <= 0 || game.faceCount > kMaxFaces) {
        why = "its face count " + std::to_string(game.faceCount) + " is out of bounds";
        return false;
    }
    // Each count is checked against the bytes left before anything is made for it.
    if (tiles == 0 || tiles % 2 != 0 || tiles > kMaxTiles || r.remaining() / (kFaceCount * 4) < tiles) {
        why = "its tile count " + std::to_string(tiles) + " does not fit";
        return false;
    }
    // The vector is sized only after the checks above. Dividing the bytes left, rather than
    // multiplying tiles, keeps a huge count from overflowing; each tile needs kFaceCount symbols
    // of 4 bytes.
    game.faces.resize(tiles);
    for (FaceSet& set : game.faces)
        for (int32_t& symbol : set) {
            symbol = r.value<int32_t>();
            // Every symbol must be a face index of the tileset the game was dealt with, from 0 to
            // faceCount - 1.
            if (symbol < 0 || symbol >= game.faceCount) {
                why = "a tile bears the symbol " + std::to_string(symbol) + " of " + std::to_string(game.faceCount);
                return false;
            }
        }
    const uint32_t pairs = r.value<uint32_t>();
    // There must be fewer pairs than half the tiles, so at least one pair is still on the board.
    // With 144 tiles, at most 71 pairs are allowed, needing 568 bytes.
    if (r.failed() || pairs >= tiles / 2 || r.remaining() / 8 < pairs) {
        why = "its count of pairs taken does not fit";
        return false;
    }
    game.taken.resize(pairs);
    for (TilePair& pair : game.taken) {
        pair.first = r.value<int32_t>();
        pair.second = r.value<int32_t>();
    }
    game.undoable = r.value<int32_t>();
    game.hintsUsed = r.value<int32_t>();
    game.elapsedMs = r.value<int32_t>();
    game.shuffles = r.value<int32_t>();
    for (int row = 0; row < 3; ++row)
        for (int c = 0; c < 3; ++c) game.view.m[row][c] = r.value<float>();
    if (r.failed()) {
        why = "it ends inside its counts";
        return false;
    }
    // Bytes left over between the last field and the checksum also refuse the file.
    if (r.remaining() != 0) {
        why = std::to_string(r.remaining()) + " bytes follow the game";
        return false;
    }
    if (game.undoable < 0 || game.undoable > static_cast<int32_t>(pairs) || game.hintsUsed < 0 || game.elapsedMs < 0 ||
        game.shuffles < 0) {
        why = "its counts are out of bounds";
        return false;
    }
    if (!isRotation(game.view)) {
        why = "its view is no rotation";
        return false;
    }
    return true;
}

uint64_t layoutFingerprint(const std::string& bytes) {
    // The same FNV-1a scheme as the checksum, at 64 bits, over the whole layout file.
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ull;
    return hash;
}

KeptGameFile::Found KeptGameFile::read(KeptGame& game, std::string& why) const {
    why.clear();
    std::error_code error;
    // A failure to check for the file counts as no file, not as a damaged one.
    if (!std::filesystem::exists(nativePath(path_), error)) return Found::None;
    std::string bytes;
    if (!readFile(path_, bytes)) {
        why = "it cannot be read";
        return Found::Damaged;
    }
    return KeptGame::decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), game, why) ? Found::Sound
                                                                                                     : Found::Damaged;
}

bool KeptGameFile::write(const KeptGame& game) const {
    const std::vector<uint8_t> bytes = game.encode();
    if (writeFileAtomic(path_, std::string(bytes.begin(), bytes.end()))) return true;
    gLog().printf("The unfinished game could not be kept in %s.", path_.c_str());
    return false;
}

void KeptGameFile::discard() const {
    std::error_code error;
    std::filesystem::remove(nativePath(path_), error);
}

std::string KeptGameFile::setAside() const {
    namespace fs = std::filesystem;
    std::error_code error;
    std::string aside = path_ + ".damaged";
    // Example: with .damaged and .damaged.2 present, the loop stops at .damaged.3. With .damaged
    // through .damaged.10 all present, it ends on .damaged.10 and the rename replaces that file.
    for (int n = 2; fs::exists(nativePath(aside), error) && n <= kAsideNames + 1; ++n)
        aside = path_ + ".damaged." + std::to_string(n);
    fs::rename(nativePath(path_), nativePath(aside), error);
    if (!error) return aside;
    // A file that cannot be moved is removed, so that it is not read again at every start.
    fs::remove(nativePath(path_), error);
    return {};
}
