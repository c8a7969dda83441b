// Any bytes as "scores.dat": the reader never crashes or hangs, keeps at most
// ten results per layout and texts of at most 255 bytes, and what it kept is
// written back as a sound file that reads back the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/Scores.h"
#include "shell/Streams.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InMemStream in(data, size);
    ScoreGroups groups;
    std::string why;
    const bool sound = ScoreTable::decode(in, groups, why);
    if (sound != why.empty()) __builtin_trap();
    for (const auto& [key, entries] : groups) {
        if (key.size() > ScoreTable::kMaxTextBytes) __builtin_trap();
        if (entries.size() > ScoreTable::kMaxEntries) __builtin_trap();
        for (const ScoreEntry& entry : entries)
            if (entry.name.size() > ScoreTable::kMaxTextBytes) __builtin_trap();
    }
    const std::vector<uint8_t> written = ScoreTable::encode(groups);
    InMemStream again(written);
    ScoreGroups back;
    if (!ScoreTable::decode(again, back, why) || back != groups) __builtin_trap();
    return 0;
}
