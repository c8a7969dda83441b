// What the board tests share: layout files built in memory, tiles given their
// faces, hooks that remember what the board asked for, and the fixture base
// that sets up a board (and, for the tests that need one, its scene).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "board/Board.h"
#include "board/BoardScene.h"
#include "core/Random.h"

struct TilePos {
    int x, y, z;
};

// The bytes of a layout file: magic, version, strings (version 2), count, records.
inline std::vector<uint8_t> layoutBytes(const std::vector<TilePos>& tiles, int version = 2,
                                        const std::string& author = "Ada", const std::string& description = "Test",
                                        const char* magic = "QXLW", int64_t count = -1) {
    std::vector<uint8_t> out(magic, magic + 4);
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto putString = [&](const std::string& s) {
        out.push_back(static_cast<uint8_t>(s.size() & 0xFF));
        out.push_back(static_cast<uint8_t>(s.size() >> 8));
        out.insert(out.end(), s.begin(), s.end());
    };
    put32(static_cast<uint32_t>(version));
    if (version == 2) {
        putString(author);
        putString(description);
    }
    put32(static_cast<uint32_t>(count < 0 ? static_cast<int64_t>(tiles.size()) : count));
    for (const TilePos& t : tiles) {
        put32(static_cast<uint32_t>(t.x));
        put32(static_cast<uint32_t>(t.y));
        put32(static_cast<uint32_t>(t.z));
    }
    return out;
}

inline bool loadTiles(Board& board, const std::vector<TilePos>& tiles, int editGridSize = 0) {
    std::vector<uint8_t> bytes = layoutBytes(tiles);
    return board.loadLayoutData(bytes.data(), bytes.size(), editGridSize, "test");
}

// Gives tile t the symbols base, base + 1, ... on its six faces.
inline void setFaces(Board& board, int t, int base) {
    int32_t f[kFaceCount];
    for (int k = 0; k < kFaceCount; ++k) f[k] = base + k;
    board.setTileFaces(t, f);
}

// Gives tile t the six symbols listed.
inline void setFaces(Board& board, int t, std::initializer_list<int32_t> list) {
    int32_t f[kFaceCount] = {};
    int k = 0;
    for (int32_t v : list) f[k++] = v;
    board.setTileFaces(t, f);
}

// A flat row of n tiles along X, touching.
inline std::vector<TilePos> row(int n, int y = 0, int z = 0) {
    std::vector<TilePos> tiles;
    for (int i = 0; i < n; ++i) tiles.push_back({2 * i, y, z});
    return tiles;
}

// Board hooks that remember what the board asked for.
struct RecordingHooks : BoardHooks {
    struct Sound {
        BoardSound sound;
        bool positioned;
        Vec3 where;
    };
    std::vector<Sound> sounds;
    int arrivals = 0, vanishes = 0, clears = 0, bolts = 0, boltResets = 0;
    int flySounds = 0, flyStops = 0;
    bool tinPlaying = false;

    int count(BoardSound s) const {
        int n = 0;
        for (const Sound& x : sounds) n += x.sound == s;
        return n;
    }

    void playSound(BoardSound sound, const Vec3* where) override {
        sounds.push_back({sound, where != nullptr, where ? *where : Vec3()});
    }
    bool soundPlaying(BoardSound sound) override { return sound == BoardSound::Tin && tinPlaying; }
    int startFlySound(const Vec3&, const Vec3&) override { return flySounds++; }
    void moveFlySound(int, const Vec3&) override {}
    void stopFlySound(int) override { ++flyStops; }
    void arrivalBurst(const Vec3&) override { ++arrivals; }
    void vanishBurst(const Vec3&) override { ++vanishes; }
    void clearBurst(const Vec3&) override { ++clears; }
    void boltEffect(const Vec3&, const Vec3&) override { ++bolts; }
    void resetBolt() override { ++boltResets; }
};

// A board on the default generator, reporting to recording hooks, with no scene:
// the rules alone, drawing exactly what they draw without one.
class BoardTest : public ::testing::Test {
protected:
    Random random;
    RecordingHooks hooks;
    Board board{random, &hooks};

    // Tile t gets the symbols base, base + 1, ...; or the six listed.
    void faces(int t, int base) { setFaces(board, t, base); }
    void facesList(int t, std::initializer_list<int32_t> list) { setFaces(board, t, list); }
};

// The board with a scene showing it, the scene drawing from the same generator.
class BoardSceneTest : public BoardTest {
protected:
    BoardScene scene{board, random};
};
