// The best-results table: ranking, the time display, scores.dat written and
// read back, damaged files (kept aside, every whole result kept), the name entry
// on the scores screen and a result kept when the player quits before naming it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/Scores.h"
#include "shell/Streams.h"
#include "support/TempFolder.h"
#include "support/UITestSupport.h"
#include "ui/UIEdit.h"
#include "ui/UILayout.h"
#include "ui/UISelect.h"
#include "ui/UITextControls.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The plain body of a scores file, built field by field.
struct Body {
    Bytes bytes;
    Body& u32(uint32_t v) { return raw(&v, 4); }
    Body& i32(int32_t v) { return raw(&v, 4); }
    Body& len(int16_t v) { return raw(&v, 2); }
    Body& text(const std::string& s) {
        len(static_cast<int16_t>(s.size()));
        return raw(s.data(), s.size());
    }
    Body& entry(const std::string& name, int32_t game, int32_t hints, int32_t seconds) {
        return text(name).i32(game).i32(hints).i32(seconds);
    }
    Body& raw(const void* p, size_t n) {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        bytes.insert(bytes.end(), b, b + n);
        return *this;
    }
};

// A whole file: magic and version in plain bytes, the body under the key
// "VORMIK" from its first byte on, written out here by hand.
Bytes fileOf(const Body& body, const char* magic = "QXSB", int32_t version = 1) {
    Bytes file(magic, magic + 4);
    const uint8_t* v = reinterpret_cast<const uint8_t*>(&version);
    file.insert(file.end(), v, v + 4);
    const char key[] = "VORMIK";
    for (size_t i = 0; i < body.bytes.size(); ++i) file.push_back(body.bytes[i] ^ static_cast<uint8_t>(key[i % 6]));
    return file;
}

ScoreEntry entry(const std::string& name, int32_t game, int32_t hints, int32_t seconds) {
    return ScoreEntry{name, game, hints, seconds};
}

// Results numbered 1..n with the given hints and times.
std::vector<ScoreEntry> numbered(const std::vector<std::pair<int, int>>& results) {
    std::vector<ScoreEntry> out;
    for (size_t i = 0; i < results.size(); ++i)
        out.push_back(entry("", static_cast<int32_t>(i + 1), results[i].first, results[i].second));
    return out;
}

// A table whose groups are set through the file it reads.
void loadGroups(ScoreTable& table, const ScoreGroups& groups, const std::string& path) {
    writeBytes(path, ScoreTable::encode(groups));
    ASSERT_TRUE(table.load(path));
}

int lineCount(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

class ScoresTest : public uitest::UITest {
protected:
    ScoresTest() { folder.enter(); }
    support::TempFolder folder;
    ScoreTable table;
};

TEST_F(ScoresTest, RanksByHintsThenTimeAndKeepsTen) {
    const std::vector<std::pair<int, int>> tenTies(10, {0, 100});
    std::vector<std::pair<int, int>> tenRanked;
    for (int h = 0; h < 10; ++h) tenRanked.push_back({h, 100});
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> before;
        int hints, seconds;
        bool qualifies;
        int position;
        std::vector<int> gamesAfter;  // game numbers of the group afterwards; 0 is the new result
    } cases[] = {
        {"empty table", {}, 5, 999, true, 0, {0}},
        {"ties all ten: first, the last tie dropped", tenTies, 0, 100, true, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"one second slower than ten ties", tenTies, 0, 101, false, -1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"fewer hints beat any time", {{1, 50}}, 0, 3000, true, 0, {0, 1}},
        {"more hints lose to any time", {{0, 3000}}, 1, 50, true, 1, {1, 0}},
        {"ties the tenth: ninth place, old tenth out", tenRanked, 9, 100, true, 9, {1, 2, 3, 4, 5, 6, 7, 8, 9, 0}},
        {"same hints, shorter time", {{2, 10}, {2, 30}}, 2, 20, true, 1, {1, 0, 2}},
        {"last of nine", std::vector<std::pair<int, int>>(9, {0, 100}), 7, 7, true, 9, {1, 2, 3, 4, 5, 6, 7, 8, 9, 0}},
    };
    for (const Case& c : cases) {
        ScoreTable t;
        loadGroups(t, {{"Pyramid", numbered(c.before)}}, "scores.dat");
        EXPECT_EQ(t.addResult("Pyramid", 0, c.hints, c.seconds), c.qualifies) << c.what;
        EXPECT_EQ(t.lastPosition(), c.position) << c.what;
        std::vector<int> games;
        for (const ScoreEntry& e : t.groups().at("Pyramid")) games.push_back(e.gameNumber);
        EXPECT_EQ(games, c.gamesAfter) << c.what;
        // Nothing is written before the name is given.
        EXPECT_EQ(readBytes("scores.dat"), ScoreTable::encode({{"Pyramid", numbered(c.before)}})) << c.what;
    }
}

TEST(ScoreTime, MinutesBelowAnHourThenHours) {
    const std::pair<int32_t, const char*> cases[] = {{0, "00:00"},         {59, "00:59"},      {3599, "59:59"},
                                                     {3600, "01:00:00"},   {3725, "01:02:05"}, {-5, "00:00"},
                                                     {360000, "100:00:00"}};
    for (const auto& [seconds, shown] : cases) EXPECT_EQ(formatScoreTime(seconds), shown) << seconds;
}

TEST_F(ScoresTest, FileHasTheFormatsBytesAndReadsBackFieldByField) {
    const ScoreGroups groups = {
        {"Castle", {entry("Ann", 7, 0, 65), entry("B\xe9la", -3, 2, 3725)}},
        {"Ab", {entry("", 2147483647, 99, 0)}},
        {"Empty", {}},
    };
    // The body by hand: layouts in byte order of their keys.
    Body body;
    body.u32(3);
    body.text("Ab").u32(1).entry("", 2147483647, 99, 0);
    body.text("Castle").u32(2).entry("Ann", 7, 0, 65).entry("B\xe9la", -3, 2, 3725);
    body.text("Empty").u32(0);
    const Bytes expected = fileOf(body);
    EXPECT_EQ(ScoreTable::encode(groups), expected);

    ASSERT_TRUE(table.load("scores.dat"));  // missing: an empty table
    for (const auto& [key, entries] : groups) {
        for (const ScoreEntry& e : entries) {
            ASSERT_TRUE(table.addResult(key, e.gameNumber, e.hintsUsed, e.seconds));
            table.setWinnerName(e.name);
        }
    }
    // The group without results appears once its screen is filled.
    UILayout blank;
    table.fillScreen(&blank, "Empty", 0);
    ASSERT_TRUE(table.save());
    EXPECT_EQ(readBytes("scores.dat"), expected);
    EXPECT_FALSE(std::filesystem::exists("scores.dat.tmp"));

    ScoreTable back;
    ASSERT_TRUE(back.load("scores.dat"));
    EXPECT_EQ(back.fileName(), "scores.dat");
    ASSERT_EQ(back.groups().size(), groups.size());
    for (const auto& [key, entries] : groups) {
        ASSERT_EQ(back.groups().count(key), 1u) << key;
        const std::vector<ScoreEntry>& read = back.groups().at(key);
        ASSERT_EQ(read.size(), entries.size()) << key;
        for (size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(read[i].name, entries[i].name) << key << i;
            EXPECT_EQ(read[i].gameNumber, entries[i].gameNumber) << key << i;
            EXPECT_EQ(read[i].hintsUsed, entries[i].hintsUsed) << key << i;
            EXPECT_EQ(read[i].seconds, entries[i].seconds) << key << i;
        }
    }
    EXPECT_EQ(log.text(), "");
}

// A name longer than the file holds is cut to 255 bytes, so the file written
// stays readable (a 300-byte name would make the reader refuse the rest).
TEST_F(ScoresTest, NameOfThreeHundredBytesIsCutTo255) {
    ASSERT_TRUE(table.load("scores.dat"));
    ASSERT_TRUE(table.addResult("Castle", 1, 0, 10));
    ASSERT_TRUE(table.addResult("Castle", 2, 0, 5));
    table.setWinnerName(std::string(300, '\xe4'));
    ScoreTable back;
    EXPECT_TRUE(back.load("scores.dat")) << log.text();
    ASSERT_EQ(back.groups().at("Castle").size(), 2u);
    EXPECT_EQ(back.groups().at("Castle")[0].name, std::string(255, '\xe4'));
    EXPECT_EQ(back.groups().at("Castle")[1].gameNumber, 1);
}

// ---- damaged files

// A sound file of two layouts: "Ab" with two results, "Castle" with one.
Body soundBody() {
    Body b;
    b.u32(2).text("Ab").u32(2).entry("Ann", 1, 0, 10).entry("Bo", 2, 1, 20);
    b.text("Castle").u32(1).entry("Cy", 3, 0, 30);
    return b;
}

TEST_F(ScoresTest, DamagedFileKeepsEveryWholeResultLogsOneLineAndIsKeptAside) {
    const Bytes sound = fileOf(soundBody());
    Body eleven;
    eleven.u32(1).text("Ab").u32(11);
    for (int i = 0; i < 11; ++i) eleven.entry("N", i, 0, i);
    Body longName;
    longName.u32(2).text("Ab").u32(2).entry("Ann", 1, 0, 10).entry(std::string(300, 'x'), 2, 1, 20);
    Body pastEnd;
    pastEnd.u32(2).text("Ab").u32(2).entry("Ann", 1, 0, 10).len(200).raw("Bo", 2);
    Body negative;
    negative.u32(2).text("Ab").u32(2).entry("Ann", 1, 0, 10).len(-2);
    Body manyLayouts = soundBody();
    std::memset(manyLayouts.bytes.data(), 0xFF, 4);  // 4294967295 layouts
    // The last layout claims 0x7F0000FF results and holds two.
    Body manyResults;
    manyResults.u32(2).text("Castle").u32(1).entry("Cy", 3, 0, 30);
    manyResults.text("Ab").u32(0x7F0000FF).entry("Ann", 1, 0, 10).entry("Bo", 2, 1, 20);
    Body trailing = soundBody();
    trailing.u32(0);

    struct Case {
        const char* what;
        Bytes file;
        std::vector<int> gamesKept;  // game numbers read, layout by layout in key order
        const char* damage;
    } cases[] = {
        {"truncated in the last result", Bytes(sound.begin(), sound.end() - 3), {1, 2}, "it ends inside a result"},
        {"truncated in the header", Bytes(sound.begin(), sound.begin() + 6), {}, "it ends inside its header"},
        {"a name past the end", fileOf(pastEnd), {1}, "a text of 200 bytes runs past the end"},
        {"a name over 255 bytes", fileOf(longName), {1}, "a text is 300 bytes long (at most 255)"},
        {"a negative length", fileOf(negative), {1}, "a text has the negative length -2"},
        {"more layouts than the file holds", fileOf(manyLayouts), {1, 2, 3}, "it ends after 2 of 4294967295 layouts"},
        {"more results than the file holds",
         fileOf(manyResults),
         {1, 2, 3},
         "it ends after 2 of 2130706687 results of the layout Ab"},
        {"another format", fileOf(soundBody(), "PK\3\4"), {}, "it is not a scores file"},
        {"another version", fileOf(soundBody(), "QXSB", 2), {}, "it has the format version 2"},
        {"bytes after the table", fileOf(trailing), {1, 2, 3}, "4 bytes follow the table"},
        {"eleven results for a layout",
         fileOf(eleven),
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
         "the layout Ab holds more than 10 results"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove("scores.dat.damaged");
        writeBytes("scores.dat", c.file);
        log.clear();
        ScoreTable t;
        EXPECT_FALSE(t.load("scores.dat"));
        std::vector<int> games;
        for (const auto& [key, entries] : t.groups())
            for (const ScoreEntry& e : entries) games.push_back(e.gameNumber);
        EXPECT_EQ(games, c.gamesKept);
        EXPECT_EQ(lineCount(log.text()), 1) << log.text();
        EXPECT_NE(log.text().find(std::string("is damaged (") + c.damage + ")"), std::string::npos) << log.text();
        // Loading alone changes nothing on disk.
        EXPECT_EQ(readBytes("scores.dat"), c.file);
        EXPECT_FALSE(std::filesystem::exists("scores.dat.damaged"));

        // The next save first keeps the damaged file aside, byte for byte.
        ASSERT_TRUE(t.addResult("Castle", 77, 0, 1));
        t.setWinnerName("New");
        EXPECT_EQ(readBytes("scores.dat.damaged"), c.file);
        EXPECT_EQ(t.keptAside(), "scores.dat.damaged");
        ScoreTable back;
        EXPECT_TRUE(back.load("scores.dat"));
        EXPECT_EQ(back.groups(), t.groups());
        EXPECT_EQ(back.groups().at("Castle")[0].name, "New");
    }
}

TEST_F(ScoresTest, DamagedFileNeverOverwritesAnEarlierOneKeptAside) {
    writeBytes("scores.dat.damaged", {1, 2, 3});
    const Bytes damaged = fileOf(soundBody(), "XXXX");
    writeBytes("scores.dat", damaged);
    EXPECT_FALSE(table.load("scores.dat"));
    EXPECT_TRUE(table.save());
    EXPECT_EQ(readBytes("scores.dat.damaged"), Bytes({1, 2, 3}));
    EXPECT_EQ(readBytes("scores.dat.damaged.2"), damaged);
    // Kept aside once: later saves do not copy the new, sound file again.
    EXPECT_TRUE(table.save());
    EXPECT_FALSE(std::filesystem::exists("scores.dat.damaged.3"));
}

TEST_F(ScoresTest, DamagedFileThatCannotBeKeptAsideIsNotReplaced) {
    const Bytes damaged = fileOf(soundBody(), "XXXX");
    writeBytes("scores.dat", damaged);
    // The copy's temporary name is taken by a folder that cannot be replaced.
    std::filesystem::create_directories("scores.dat.damaged.tmp/inside");
    EXPECT_FALSE(table.load("scores.dat"));
    ASSERT_TRUE(table.addResult("Castle", 5, 0, 1));
    table.setWinnerName("Kept");
    EXPECT_EQ(readBytes("scores.dat"), damaged);
    EXPECT_NE(log.text().find("could not be kept aside"), std::string::npos) << log.text();
    // Once the copy can be made, the next save goes through with the result.
    std::filesystem::remove_all("scores.dat.damaged.tmp");
    EXPECT_TRUE(table.save());
    EXPECT_EQ(readBytes("scores.dat.damaged"), damaged);
    ScoreTable back;
    EXPECT_TRUE(back.load("scores.dat"));
    EXPECT_EQ(back.groups().at("Castle")[0].name, "Kept");
}

TEST_F(ScoresTest, FailedSaveLeavesTheOldFileWhole) {
    loadGroups(table, {{"Castle", {entry("Old", 1, 0, 10)}}}, "scores.dat");
    const Bytes before = readBytes("scores.dat");
    std::filesystem::create_directories("scores.dat.tmp/inside");  // the temporary file cannot be made
    ASSERT_TRUE(table.addResult("Castle", 2, 0, 5));
    table.setWinnerName("New");
    EXPECT_EQ(readBytes("scores.dat"), before);
    EXPECT_TRUE(log.has("The scores could not be saved to scores.dat.")) << log.text();
    EXPECT_EQ(table.groups().at("Castle").size(), 2u);  // still in memory
}

TEST_F(ScoresTest, EmptyOrMissingFileIsAnEmptyTableWithoutMessageAnUnreadableOneIsKept) {
    writeBytes("empty.dat", {});
    for (const char* path : {"missing.dat", "empty.dat"}) {
        EXPECT_TRUE(table.load(path)) << path;
        EXPECT_TRUE(table.groups().empty()) << path;
    }
    EXPECT_EQ(log.text(), "");
    // A scores file that is there but cannot be read is not replaced.
    std::filesystem::create_directory("folder.dat");
    EXPECT_FALSE(table.load("folder.dat"));
    EXPECT_TRUE(
        log.has("The scores file folder.dat is damaged (it cannot be read): 0 results kept; the file is kept "
                "aside before it is replaced."))
        << log.text();
    ASSERT_TRUE(table.addResult("Castle", 1, 0, 1));
    table.setWinnerName("Lost?");
    EXPECT_TRUE(std::filesystem::is_directory("folder.dat"));
    EXPECT_TRUE(log.has("The scores were not saved: the damaged folder.dat could not be kept aside.")) << log.text();
}

// ---- the score screens

// A scores screen as the shipped one is built: the layout list, ten rows of
// four cells, the menu, then the name box.
std::string scoresDocument(bool limited) {
    std::string doc =
        "<layout><select name=\"scoreLayout\" width=\"150\"><option>Ab</option>"
        "<option>Castle</option><option>Empty</option></select><br><table>";
    for (int row = 0; row < 10; ++row)
        doc +=
            "<tr><td><text width=\"200\"></text></td><td><text width=\"100\"></text></td>"
            "<td><text width=\"60\"></text></td><td><text width=\"80\"></text></td></tr>";
    doc += "</table><br><menuitem name=\"onScoresMainMenu\">Menu</menuitem>";
    doc += limited ? "<edit name=\"winnername\" width=\"1\" maxlength=\"40\"/>"
                   : "<edit name=\"winnername\" width=\"1\"/>";
    return doc + "</layout>";
}

class ScoreScreenTest : public ScoresTest {
protected:
    void SetUp() override {
        ScoresTest::SetUp();
        screen.loadLayoutText("scores.yml", scoresDocument(true));
        loadGroups(table, {{"Castle", {entry("Ann", 11, 0, 59), entry("Bo", 12, 1, 3725)}}}, "scores.dat");
        log.clear();
    }
    std::string cellText(int row, int column) const {
        return static_cast<UINamedText*>(screen.children()[static_cast<size_t>(1 + 4 * row + column)])->text();
    }
    UINamedText* nameCell(int row) const {
        return static_cast<UINamedText*>(screen.children()[static_cast<size_t>(1 + 4 * row)]);
    }
    UIEdit* box() const { return screen.findControlAs<UIEdit>("winnername"); }
    void type(const std::string& text) {
        for (char c : text) box()->typeChar(static_cast<unsigned char>(c));
    }
    std::string savedName(int row) const {
        ScoreTable back;
        back.load("scores.dat");
        return back.groups().at("Castle").at(static_cast<size_t>(row)).name;
    }
    UILayout screen{&recorder};
};

TEST_F(ScoreScreenTest, FillsTheRowsAndEmptiesTheRest) {
    screen.findControlAs<UISelect>("scoreLayout")->setIndex(0);
    table.fillScreen(&screen, "Castle", 1);
    EXPECT_EQ(screen.findControlAs<UISelect>("scoreLayout")->selectedIndex(), 1);
    const std::vector<std::vector<std::string>> rows = {{"Ann", "11", "0", "00:59"}, {"Bo", "12", "1", "01:02:05"}};
    for (int row = 0; row < 10; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(cellText(row, column), row < 2 ? rows[row][column] : "") << row << "," << column;
    EXPECT_FALSE(box()->visible());
    // Another layout empties every row.
    table.fillScreen(&screen, "Empty", 2);
    for (int column = 0; column < 4; ++column) EXPECT_EQ(cellText(0, column), "");
}

// Game numbers are unsigned 32-bit: those of 2^31 and above are shown as the
// panel and the new-game screen show them, never negative.
TEST_F(ScoreScreenTest, GameNumbersAreShownUnsigned) {
    const uint32_t numbers[] = {0u, 2147483647u, 2147483648u, 3000000000u, 4294967295u};
    std::vector<ScoreEntry> results;
    for (uint32_t number : numbers) results.push_back(entry("N", static_cast<int32_t>(number), 0, 1));
    loadGroups(table, {{"Castle", results}}, "scores.dat");
    table.fillScreen(&screen, "Castle", 1);
    for (size_t row = 0; row < std::size(numbers); ++row)
        EXPECT_EQ(cellText(static_cast<int>(row), 1), std::to_string(numbers[row]));
}

TEST_F(ScoreScreenTest, NameEntryOpensOverTheNewRowAndSavesTheName) {
    ASSERT_TRUE(table.addResult("Castle", 13, 0, 100));  // between Ann and Bo
    ASSERT_EQ(table.lastPosition(), 1);
    table.beginNameEntry(&screen, "Castle", 1);
    ASSERT_TRUE(box()->visible());
    EXPECT_TRUE(box()->hasFocus());
    EXPECT_FALSE(nameCell(1)->visible());
    EXPECT_EQ(box()->x(), nameCell(1)->x());
    EXPECT_EQ(box()->y(), nameCell(1)->y());
    EXPECT_EQ(box()->width(), nameCell(1)->width());
    EXPECT_EQ(cellText(1, 1), "13");
    EXPECT_EQ(cellText(2, 0), "Bo");
    type("De");
    table.beginNameEntry(&screen, "Castle", 1);  // opened again: still waiting, the text kept
    EXPECT_TRUE(table.namePending());
    EXPECT_TRUE(box()->visible());
    type("e");
    table.endNameEntry(&screen);
    EXPECT_FALSE(box()->visible());
    EXPECT_TRUE(nameCell(1)->visible());
    EXPECT_EQ(cellText(1, 0), "Dee");
    EXPECT_FALSE(table.namePending());
    EXPECT_EQ(savedName(1), "Dee");
    // A second end changes nothing.
    type("x");
    table.endNameEntry(&screen);
    EXPECT_EQ(savedName(1), "Dee");
}

TEST_F(ScoreScreenTest, NameBoxTakesAtMost255Bytes) {
    UILayout wide{&recorder};
    std::string doc = scoresDocument(false);
    doc.replace(doc.find("width=\"200\""), 11, "width=\"99999\"");  // room for any name in row 0
    wide.loadLayoutText("scores.yml", doc);
    ASSERT_TRUE(table.addResult("Castle", 13, 0, 1));
    table.beginNameEntry(&wide, "Castle", 1);
    UIEdit* edit = wide.findControlAs<UIEdit>("winnername");
    EXPECT_EQ(edit->maxLength(), 255);
    for (int i = 0; i < 300; ++i) edit->typeChar(0xE9);
    EXPECT_EQ(edit->length(), 255);
    // A limit the screen sets itself below that stays.
    table.endNameEntry(&wide);
    ASSERT_TRUE(table.addResult("Castle", 14, 0, 1));
    table.beginNameEntry(&screen, "Castle", 1);
    EXPECT_EQ(box()->maxLength(), 40);
}

// Quitting from the moment the result is ranked until the name is entered
// keeps the result, with the name typed so far.
TEST_F(ScoreScreenTest, QuitBeforeNamingSavesTheResult) {
    struct Case {
        const char* what;
        bool boxOpened;
        const char* typed;
    } cases[] = {{"during the celebration", false, ""}, {"while typing", true, "Ev"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        loadGroups(table, {}, "scores.dat");
        ASSERT_TRUE(table.addResult("Castle", 21, 3, 300));
        if (c.boxOpened) {
            table.beginNameEntry(&screen, "Castle", 1);
            box()->setText("");
            type(c.typed);
        }
        EXPECT_TRUE(table.saveIfPending(&screen));
        EXPECT_FALSE(table.namePending());
        ScoreTable back;
        ASSERT_TRUE(back.load("scores.dat"));
        ASSERT_EQ(back.groups().at("Castle").size(), 1u);
        EXPECT_EQ(back.groups().at("Castle")[0], entry(c.typed, 21, 3, 300));
        EXPECT_FALSE(table.saveIfPending(&screen));  // nothing waits any more
    }
}

// The player picks another layout while typing: the typed name goes with the
// result it was typed for, not into the other layout's table.
TEST_F(ScoreScreenTest, ChangingTheLayoutWhileTypingNamesTheRankedResult) {
    ASSERT_TRUE(table.addResult("Castle", 31, 0, 1));
    table.beginNameEntry(&screen, "Castle", 1);
    type("Fay");
    table.fillScreen(&screen, "Ab", 0);
    EXPECT_FALSE(table.namePending());
    EXPECT_FALSE(box()->visible());
    EXPECT_EQ(savedName(0), "Fay");
    EXPECT_EQ(table.groups().at("Ab").size(), 0u);
}

}  // namespace
