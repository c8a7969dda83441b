/*
 * Keeps the best results for each layout, reads and writes them as a file, and fills the score
 * screen, including the box where the winner types a name. The file is a plain header followed by
 * a body passed through a keyed stream. addResult ranks a result and remembers its row and layout
 * as pending; setWinnerName, endNameEntry or saveIfPending later names that row, clears the
 * pending state and saves. load resets all state. On a damaged file it keeps what could be read
 * and marks the file, so the next save first copies the file aside. The screen is addressed by
 * child position: a layout list at 0, then four cells per row.
 */
#include "game/Scores.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "game/Catalogues.h"
#include "markup/Init.h"
#include "platform/Files.h"
#include "shell/Log.h"
#include "shell/Streams.h"
#include "ui/UIEdit.h"
#include "ui/UILayout.h"
#include "ui/UISelect.h"
#include "ui/UITextControls.h"

namespace {

// Names tried for the copy of a damaged file; past them the last is replaced.
constexpr int kAsideNames = 99;

std::string cut(const std::string& text) {
    // Texts are cut to kMaxTextBytes, the most readText accepts, so every key and name written can
    // be read back.
    return text.size() > ScoreTable::kMaxTextBytes ? text.substr(0, ScoreTable::kMaxTextBytes) : text;
}

std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* pattern, ...) {
    // A formatted text longer than 255 bytes is cut by vsnprintf, which still ends the buffer with
    // a terminator.
    char buffer[256];
    va_list args;
    va_start(args, pattern);
    std::vsnprintf(buffer, sizeof buffer, pattern, args);
    va_end(args);
    return buffer;
}

// Reads one length-prefixed text of at most kMaxTextBytes; false (with why)
// when the stream ends, the length is negative, too long or runs past the end.
bool readText(InStream& in, std::string& text, std::string& why) {
    text.clear();
    int16_t length = 0;
    // The two bytes are copied straight into the int16, so the value follows the host's byte
    // order.
    in.read(&length, 2);
    if (!in.good()) {
        why = "it ends inside a text length";
        return false;
    }
    if (length < 0) {
        why = format("a text has the negative length %d", length);
        return false;
    }
    if (length > ScoreTable::kMaxTextBytes) {
        why = format("a text is %d bytes long (at most %d)", length, ScoreTable::kMaxTextBytes);
        return false;
    }
    // A negative remaining() skips this check; the read below still catches a stream that runs
    // short.
    const int left = in.remaining();
    if (left >= 0 && length > left) {
        why = format("a text of %d bytes runs past the end", length);
        return false;
    }
    // The length was bounded by kMaxTextBytes above, so it always fits this buffer.
    char buffer[ScoreTable::kMaxTextBytes + 1];
    in.read(buffer, length);
    if (!in.good()) {
        why = "it ends inside a text";
        return false;
    }
    text.assign(buffer, static_cast<size_t>(length));
    return true;
}

template <class T>
T* control(UILayout* screen, size_t index) {
    const auto& children = screen->children();
    // Children are taken by position; an index past the end, or a child of another type, gives
    // null.
    return index < children.size() ? dynamic_cast<T*>(children[index]) : nullptr;
}

// The cell of a row (0..9) and column (0 name, 1 game, 2 hints, 3 time).
UINamedText* cell(UILayout* screen, int row, int column) {
    // Row 2, column 3 is child 1 + 8 + 3 = 12; child 0 is the layout list.
    return control<UINamedText>(screen, static_cast<size_t>(1 + 4 * row + column));
}

}  // namespace

// The key is the display name of the configured layout.
std::string scoreKey(const Init& config) { return displayName(config.layouts, config.layoutIndex); }

std::string formatScoreTime(int32_t seconds) {
    // A negative time shows as 00:00. For example, 59 gives "00:59", and 3725 gives "01:02:05"
    // (3725 / 3600 = 1, 3725 / 60 % 60 = 2, 3725 % 60 = 5).
    const int32_t s = std::max<int32_t>(seconds, 0);
    if (s < 3600) return format("%02d:%02d", s / 60, s % 60);
    return format("%02d:%02d:%02d", s / 3600, s / 60 % 60, s % 60);
}

// ---- the file

std::vector<uint8_t> ScoreTable::encode(const ScoreGroups& groups) {
    OutMemStream file;
    // Magic and version are written outside the keyed stream, so decode can check them before
    // decrypting anything.
    file.write(kMagic, 4);
    writeValue(file, kVersion);
    OutCryptStream body(&file, kKey);
    // Two keys that are the same once cut are written as one layout.
    ScoreGroups written;
    // Entries of merged keys are appended in the order the map yields the keys.
    for (const auto& [key, entries] : groups) {
        std::vector<ScoreEntry>& group = written[cut(key)];
        group.insert(group.end(), entries.begin(), entries.end());
    }
    writeValue(body, static_cast<uint32_t>(written.size()));
    for (const auto& [key, entries] : written) {
        writeString(body, key);
        writeValue(body, static_cast<uint32_t>(entries.size()));
        for (const ScoreEntry& entry : entries) {
            writeString(body, cut(entry.name));
            writeValue(body, entry.gameNumber);
            writeValue(body, entry.hintsUsed);
            writeValue(body, entry.seconds);
        }
    }
    return file.bytes();
}

bool ScoreTable::decode(InStream& in, ScoreGroups& groups, std::string& why) {
    why.clear();
    // An empty stream is an empty table and counts as no damage.
    if (in.remaining() == 0) return true;
    char magic[4] = {};
    int32_t version = 0;
    in.read(magic, 4);
    readValue(in, version);
    if (!in.good()) {
        why = "it ends inside its header";
        return false;
    }
    if (std::memcmp(magic, kMagic, 4) != 0) {
        why = "it is not a scores file";
        return false;
    }
    if (version != kVersion) {
        why = format("it has the format version %d", version);
        return false;
    }

    // Everything after the header is read through the keyed stream, in the order encode wrote it.
    InCryptStream body(&in, kKey);
    // The first damage found is the one reported; reading goes on as long as
    // whole results can still be read.
    auto note = [&why](const std::string& damage) {
        if (why.empty()) why = damage;
    };
    uint32_t groupCount = 0;
    readValue(body, groupCount);
    if (!body.good()) {
        why = "it ends before its layout count";
        return false;
    }
    // Every turn reads bytes or stops, so a damaged count ends with the file.
    for (uint32_t g = 0; g < groupCount; ++g) {
        // A body with no bytes left ends the layout loop, whatever count was stored.
        if (body.remaining() == 0) {
            note(format("it ends after %u of %u layouts", g, groupCount));
            break;
        }
        std::string key, damage;
        if (!readText(body, key, damage)) {
            note(damage);
            break;
        }
        uint32_t entryCount = 0;
        readValue(body, entryCount);
        if (!body.good()) {
            note("it ends inside the layout " + key);
            break;
        }
        // The group is created as soon as its key is read. A layout whose first result is damaged
        // therefore remains as an empty group, and a key met twice adds to the same group.
        std::vector<ScoreEntry>& group = groups[key];
        bool complete = true;
        for (uint32_t e = 0; e < entryCount && complete; ++e) {
            if (body.remaining() == 0) {
                note(format("it ends after %u of %u results of the layout %s", e, entryCount, key.c_str()));
                complete = false;
                break;
            }
            ScoreEntry entry;
            if (!readText(body, entry.name, damage)) {
                note(damage);
                complete = false;
                break;
            }
            readValue(body, entry.gameNumber);
            readValue(body, entry.hintsUsed);
            readValue(body, entry.seconds);
            if (!body.good()) {
                note("it ends inside a result");
                complete = false;
                break;
            }
            // A result past kMaxEntries is dropped and noted, but reading continues, so later
            // layouts are still kept.
            if (static_cast<int>(group.size()) < kMaxEntries)
                group.push_back(std::move(entry));
            else
                note(format("the layout %s holds more than %d results", key.c_str(), kMaxEntries));
        }
        // Once a result is cut off, the stream no longer stands at a layout boundary, so reading
        // stops.
        if (!complete) break;
    }
    // Trailing bytes count as damage only when nothing else was found.
    if (why.empty() && body.remaining() > 0) note(format("%d bytes follow the table", body.remaining()));
    // On false, groups still holds every whole result read before the damage.
    return why.empty();
}

bool ScoreTable::load(const std::string& path) {
    fileName_ = path;
    // All state is reset, including a pending result and an open name box, so a result from the
    // previous table cannot be named into this one.
    groups_.clear();
    lastPosition_ = -1;
    pendingKey_.clear();
    entryOpen_ = false;
    damagedOnDisk_ = false;
    keptAside_.clear();
    InFStream file(path);
    std::string why;
    std::error_code error;
    // A file that is there but cannot be read is no empty table: it must not be replaced.
    if (file.length() < 0 && std::filesystem::exists(nativePath(path), error))
        why = "it cannot be read";
    else if (decode(file, groups_, why))
        return true;
    int results = 0;
    for (const auto& group : groups_) results += static_cast<int>(group.second.size());
    // The mark makes the next save copy this file aside before replacing it.
    damagedOnDisk_ = true;
    gLog().printf("The scores file %s is damaged (%s): %d results kept; the file is kept aside before it is replaced.",
                  path.c_str(), why.c_str(), results);
    return false;
}

bool ScoreTable::keepDamagedAside() {
    namespace fs = std::filesystem;
    const fs::path source = nativePath(fileName_);
    std::error_code error;
    if (!fs::exists(source, error)) return true;  // nothing left to keep
    std::string aside = fileName_ + kDamagedSuffix;
    // Names tried are the suffix alone, then .2, .3 and so on up to .100. If .100 exists too, the
    // loop stops on it and the copy replaces it.
    for (int n = 2; fs::exists(nativePath(aside), error) && n <= kAsideNames + 1; ++n)
        aside = fileName_ + kDamagedSuffix + "." + std::to_string(n);
    // Copied under a temporary name and renamed, so the copy is whole or absent.
    const fs::path target = nativePath(aside);
    const fs::path temporary = nativePath(aside + ".tmp");
    // overwrite_existing keeps a leftover temporary file from blocking the copy.
    if (!fs::copy_file(source, temporary, fs::copy_options::overwrite_existing, error)) {
        fs::remove(temporary, error);
        return false;
    }
    fs::rename(temporary, target, error);
    if (error) {
        fs::remove(temporary, error);
        return false;
    }
    // Only a completed copy records its name, which save then logs.
    keptAside_ = aside;
    return true;
}

bool ScoreTable::save() {
    // Nothing is written before load has set a file name.
    if (fileName_.empty()) return false;
    if (damagedOnDisk_) {
        // When the damaged file cannot be copied aside, nothing is written, so the file stays on
        // disk as it was.
        if (!keepDamagedAside()) {
            gLog().printf("The scores were not saved: the damaged %s could not be kept aside.", fileName_.c_str());
            return false;
        }
        // The mark is cleared once the copy is made, so later saves replace the file directly.
        damagedOnDisk_ = false;
        if (!keptAside_.empty()) gLog().printf("The damaged scores file is kept as %s.", keptAside_.c_str());
    }
    const std::vector<uint8_t> bytes = encode(groups_);
    if (writeFileAtomic(fileName_, std::string(bytes.begin(), bytes.end()))) return true;
    gLog().printf("The scores could not be saved to %s.", fileName_.c_str());
    return false;
}

// ---- ranking

std::vector<ScoreEntry>& ScoreTable::groupFor(const std::string& layoutKey) { return groups_[cut(layoutKey)]; }

bool ScoreTable::addResult(const std::string& layoutKey, int32_t gameNumber, int32_t hintsUsed, int32_t seconds) {
    ScoreEntry entry;
    entry.gameNumber = gameNumber;
    entry.hintsUsed = hintsUsed;
    entry.seconds = seconds;
    std::vector<ScoreEntry>& group = groupFor(layoutKey);
    auto ranksAbove = [&](const ScoreEntry& old) {
        // A new result goes above the first old one that used more hints, or the same hints with
        // as many or more seconds; on a tie the new result goes above the older one.
        return hintsUsed < old.hintsUsed || (hintsUsed == old.hintsUsed && seconds <= old.seconds);
    };
    // Traced: with a group of (0 hints, 100 s) and (1, 50), a new (1, 50) fails on the first entry
    // and matches the second, so its position is 1.
    const auto at = std::find_if(group.begin(), group.end(), ranksAbove);
    int position;
    if (at != group.end()) {
        position = static_cast<int>(at - group.begin());
        group.insert(at, entry);
        // A group that was full loses its last entry after the insert.
        if (static_cast<int>(group.size()) > kMaxEntries) group.resize(kMaxEntries);
    } else if (static_cast<int>(group.size()) < kMaxEntries) {
        position = static_cast<int>(group.size());
        group.push_back(entry);
    } else {
        // An unranked result also drops any earlier pending result, so setWinnerName will no
        // longer name it.
        lastPosition_ = -1;
        pendingKey_.clear();
        return false;
    }
    lastPosition_ = position;
    pendingKey_ = cut(layoutKey);
    return true;
}

void ScoreTable::setWinnerName(const std::string& name) {
    // Without a pending result, nothing is named and nothing is saved.
    if (lastPosition_ < 0) return;
    std::vector<ScoreEntry>& group = groupFor(pendingKey_);
    // A row outside the group is skipped, but the pending state is still cleared and the table
    // saved.
    if (lastPosition_ < static_cast<int>(group.size())) group[static_cast<size_t>(lastPosition_)].name = cut(name);
    lastPosition_ = -1;
    pendingKey_.clear();
    // Each named result is written to the file at once.
    save();
}

// ---- the score screens

void ScoreTable::fillScreen(UILayout* screen, const std::string& layoutKey, int layoutIndex) {
    if (!screen) return;
    UIEdit* box = screen->findControlAs<UIEdit>(kNameBox);
    // An open name box is closed first, which stores the typed name and saves, before the rows are
    // redrawn.
    if (entryOpen_ && box) endNameEntry(screen);
    if (auto* list = control<UISelect>(screen, 0)) list->setIndex(layoutIndex);
    const std::vector<ScoreEntry>& group = groupFor(layoutKey);
    for (int row = 0; row < kMaxEntries; ++row) {
        const bool filled = row < static_cast<int>(group.size());
        const ScoreEntry* entry = filled ? &group[static_cast<size_t>(row)] : nullptr;
        const std::string texts[4] = {
            filled ? entry->name : std::string(),
            // Game numbers are unsigned 32-bit, as the panel and the new-game screen show them.
            filled ? std::to_string(static_cast<uint32_t>(entry->gameNumber)) : std::string(),
            filled ? std::to_string(entry->hintsUsed) : std::string(),
            filled ? formatScoreTime(entry->seconds) : std::string(),
        };
        for (int column = 0; column < 4; ++column) {
            if (UINamedText* text = cell(screen, row, column)) {
                text->setText(texts[column]);
                // Only the name column is shown again, since beginNameEntry hides the name cell
                // that the box covers.
                if (column == 0 && !text->visible()) text->show();
            }
        }
    }
    if (box && box->visible()) box->hide();
}

void ScoreTable::beginNameEntry(UILayout* scores, const std::string& layoutKey, int layoutIndex) {
    if (!scores) return;
    // Opening it again keeps the result waiting and the text typed so far.
    entryOpen_ = false;
    // Because entryOpen_ is false here, fillScreen redraws without ending the entry. Were it true,
    // the pending result would be named and cleared.
    fillScreen(scores, layoutKey, layoutIndex);
    // The box opens only for a pending result of this very layout; showing another layout's scores
    // leaves the result pending and the box closed.
    if (lastPosition_ < 0 || pendingKey_ != cut(layoutKey) || lastPosition_ >= kMaxEntries) return;
    UIEdit* box = scores->findControlAs<UIEdit>(kNameBox);
    UINamedText* name = cell(scores, lastPosition_, 0);
    if (!box || !name) return;
    // The file holds names of at most 255 bytes: the box never takes more.
    if (box->maxLength() <= 0 || box->maxLength() > kMaxTextBytes) box->setMaxLength(kMaxTextBytes);
    // The box takes the place and size of the name cell of the pending row.
    box->setPosition(name->x(), name->y());
    box->setSize(name->width(), name->height());
    name->hide();
    box->show();
    box->setFocus();
    // entryOpen_ is set only once the box is placed, shown and focused.
    entryOpen_ = true;
}

void ScoreTable::endNameEntry(UILayout* scores) {
    if (lastPosition_ < 0 || !entryOpen_ || !scores) return;
    entryOpen_ = false;
    // The row is kept here because setWinnerName clears lastPosition_.
    const int row = lastPosition_;
    UIEdit* box = scores->findControlAs<UIEdit>(kNameBox);
    // A missing box names the result with an empty text.
    const std::string name = cut(box ? box->text() : std::string());
    setWinnerName(name);
    if (UINamedText* text = cell(scores, row, 0)) {
        text->setText(name);
        text->show();
    }
    if (box) box->hide();
}

bool ScoreTable::saveIfPending(UILayout* scores) {
    // Returns false when no result is waiting for a name.
    if (lastPosition_ < 0) return false;
    // With the box open, the typed name is taken; otherwise the result is stored with an empty
    // name. Either way the table is saved.
    if (entryOpen_ && scores)
        endNameEntry(scores);
    else
        setWinnerName("");
    return true;
}
