// The best results: for every layout the ten best finished games, kept in
// "scores.dat" and shown on the two score screens ("scores.yml" after a win,
// "viewScores.yml" from the menus). Fewer hints rank higher; among equal hints
// the shorter time; a result that ties an older one ranks above it.
//
// Use by the game (one process-wide table, gScores()):
//   start:       gScores().load("scores.dat");
//   a won game:  qualified = gScores().addResult(scoreKey(gInit()), gameNumber, board.hintsUsed(), seconds);
//   the scores screen is shown after a qualified win:
//                gScores().beginNameEntry(scoresScreen, scoreKey(gInit()), gInit().layoutIndex);
//   "winnername" (Enter in the name box), and before "onScoresMainMenu",
//   "onScoresNewGame", "onScoresNextGame" and a "scoreLayout" change on the
//   scores screen:
//                gScores().endNameEntry(scoresScreen);
//   a score screen is opened or its layout changed:
//                gScores().fillScreen(screen, scoreKey(gInit()), gInit().layoutIndex);
//   quitting:    gScores().saveIfPending(scoresScreen);  // keeps a result not yet named
//
// The file: the magic "QXSB" and the format version 1 (int32) in plain bytes,
// then the body enciphered with the repeating key "VORMIK": the group count
// (uint32), and per layout in key order its key (16-bit length, bytes), its
// entry count (uint32) and its entries best first (name as a string, game
// number, hints, seconds as int32). Every build reads the files of every other.
//
// Safety: the file is replaced atomically (written aside, then renamed over).
// A damaged file (another format, truncated, a text longer than 255 bytes or
// past the end, counts beyond what the file holds, more than ten results for a
// layout, bytes after the table) is logged in one line; every result read
// completely is kept, and before the table is next written the damaged file is
// copied aside as "scores.dat.damaged" (".damaged.2", ... when that exists).
// Names are ISO-8859-1 bytes, at most 255 of them; the name box is limited to it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/Service.h"

class Init;
class InStream;
class OutStream;
class UILayout;

// One finished game in the table.
struct ScoreEntry {
    std::string name;        // empty until the winner names it
    int32_t gameNumber = 0;  // the unsigned 32-bit number, stored in its bits (shown unsigned)
    int32_t hintsUsed = 0;   // hints shown plus pairs taken by automatic play
    int32_t seconds = 0;     // playing time in whole seconds

    bool operator==(const ScoreEntry&) const = default;
};

// The results of every layout, by layout key (byte-wise order), best first.
using ScoreGroups = std::map<std::string, std::vector<ScoreEntry>>;

// The table's key of the configuration's current layout: its display name.
std::string scoreKey(const Init& config);

// A playing time as the score screens show it: "mm:ss" below an hour, else
// "hh:mm:ss". A negative time (only a damaged file holds one) shows as 00:00.
std::string formatScoreTime(int32_t seconds);

class ScoreTable {
public:
    static constexpr int kMaxEntries = 10;
    // Longest name or layout key the file holds.
    static constexpr int kMaxTextBytes = 255;
    static constexpr char kMagic[4] = {'Q', 'X', 'S', 'B'};
    static constexpr int32_t kVersion = 1;
    static constexpr const char* kKey = "VORMIK";
    static constexpr const char* kDamagedSuffix = ".damaged";
    // The name box on the scores screen and the score screens' control order:
    // control 0 the layout list, then name, game, hints and time of each row.
    static constexpr const char* kNameBox = "winnername";

    // Remembers the path and reads the file; a missing or empty file gives an
    // empty table. False when the file was damaged (logged; see above).
    bool load(const std::string& path);
    // Writes the whole table to the path load was given (nothing before a
    // load). False, with a log line, when the file could not be replaced.
    bool save();

    // Ranks a finished game of the layout; true when it entered the table. The
    // result then waits for its name (namePending); nothing is written yet.
    bool addResult(const std::string& layoutKey, int32_t gameNumber, int32_t hintsUsed, int32_t seconds);
    // Gives the waiting result its name (cut to 255 bytes) and saves.
    void setWinnerName(const std::string& name);

    // Writes a layout's table into a score screen: the layout list (control 0)
    // selects layoutIndex, the ten rows get the results (game numbers unsigned),
    // rows without one are emptied. A layout without results gets an empty group (saved as such).
    // Every name cell is shown again and the name box hidden; a name entry still
    // open on the screen is ended first, so a typed name is never dropped.
    void fillScreen(UILayout* screen, const std::string& layoutKey, int layoutIndex);
    // Fills the scores screen and, when a result of this layout waits for its
    // name, opens the name box over that row's name cell with the focus (limited
    // to 255 bytes). The box keeps the name typed last time. The caller shows the screen.
    void beginNameEntry(UILayout* scores, const std::string& layoutKey, int layoutIndex);
    // Names the waiting result with the box's text (and saves), shows it in its
    // cell and closes the box. Nothing while no entry is open.
    void endNameEntry(UILayout* scores);
    // For quitting: a result that still waits for its name is saved with the
    // name typed so far (empty before the box opened). True when one was saved.
    bool saveIfPending(UILayout* scores);

    // ---- the file format, for the loader, the fuzzer and tests

    // The whole file for these groups. Keys and names are cut to 255 bytes.
    static std::vector<uint8_t> encode(const ScoreGroups& groups);
    // Reads a file's bytes into groups. True when the file is sound (an empty
    // stream is); otherwise why names the first damage, and groups holds every
    // result read completely (at most kMaxEntries per layout). Never reads past
    // the stream and ends on every input.
    static bool decode(InStream& in, ScoreGroups& groups, std::string& why);

    // ---- state
    const std::string& fileName() const { return fileName_; }
    const ScoreGroups& groups() const { return groups_; }
    // Row of the result waiting for its name, or -1.
    int lastPosition() const { return lastPosition_; }
    bool namePending() const { return lastPosition_ >= 0; }
    bool nameEntryOpen() const { return entryOpen_; }
    // Where the last damaged file was copied aside; "" when none was.
    const std::string& keptAside() const { return keptAside_; }

private:
    std::vector<ScoreEntry>& groupFor(const std::string& layoutKey);
    // Copies a damaged file aside before it is replaced; false when it could not be.
    bool keepDamagedAside();

    std::string fileName_;
    ScoreGroups groups_;
    int lastPosition_ = -1;
    std::string pendingKey_;  // the layout of the waiting result
    bool entryOpen_ = false;
    bool damagedOnDisk_ = false;  // the file at fileName_ is damaged and not yet kept aside
    std::string keptAside_;
};

// The process-wide table; a test puts another in force through ScoreTableService.
using ScoreTableService = ServiceSlot<ScoreTable>;
inline ScoreTable& gScores() { return ScoreTableService::get(); }
