/*
 * Turns catalogue file names into display names, fills the screens' selection lists from the
 * configuration's catalogues, and reads tileset documents to build tile faces. A face build runs
 * in a fixed order: TilesetLoader::load, then faceGrid, then TileFaces::load. takeOverTileset sets
 * the configuration's index before loadTileset runs, because loadTileset reads its path from the
 * configuration. The loader is shared state, since its values are those of the last document read.
 * showThumbnail loads the selected tileset into it, so after that call the loader no longer
 * matches the built faces.
 */
#include "game/Catalogues.h"

#include <algorithm>
#include <cstdio>

#include "app/HeapView.h"
#include "board/Board.h"
#include "markup/Catalogue.h"
#include "markup/Init.h"
#include "render/Locale.h"
#include "shell/Log.h"
#include "ui/UIImage.h"
#include "ui/UILayout.h"
#include "ui/UISelect.h"
#include "ui/UITextControls.h"

// ---- display names

std::string displayName(const std::string& fileName) {
    // With no '.', find returns npos and substr keeps the whole name; an empty name stays empty.
    std::string name = fileName.substr(0, fileName.find('.'));
    for (size_t i = 0; i < name.size(); ++i) {
        char& c = name[i];
        // Only ASCII letters change: "BUDDY.Old.yml" is cut to "BUDDY", which becomes "Buddy".
        if (i == 0 && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (i > 0 && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return name;
}

std::string displayName(const Catalogue& catalogue, int index) {
    if (index < 0 || index >= catalogue.count()) return {};
    return displayName(catalogue.fileName(index));
}

std::vector<std::string> displayNames(const Catalogue& catalogue) {
    std::vector<std::string> names;
    names.reserve(catalogue.fileNames().size());
    for (const std::string& fileName : catalogue.fileNames()) names.push_back(displayName(fileName));
    return names;
}

// ---- selection lists

namespace {

// Which catalogue fills which list.
enum class Source { Languages, Layouts, Backgrounds, Tilesets };

// One row per list: the screen document it sits on, the control's name and the catalogue that
// fills it.
struct ListFill {
    const char* screen;
    const char* control;
    Source source;
};

// A screen can have several rows (options has four), which is why fillSelectLists collects screens
// before arranging them.
constexpr ListFill kListFills[] = {
    {kScoresScreen, "scoreLayout", Source::Layouts}, {kViewScoresScreen, "scoreLayout", Source::Layouts},
    {kNewGameScreen, "gameLayout", Source::Layouts}, {kNewGameScreen, "gameTileset", Source::Tilesets},
    {kOptionsScreen, "language", Source::Languages}, {kOptionsScreen, "layout", Source::Layouts},
    {kOptionsScreen, "tileset", Source::Tilesets},   {kOptionsScreen, "background", Source::Backgrounds},
};

// Tilesets, and any value the switch does not name, fall through to the final return, so every
// path returns a reference.
const Catalogue& catalogueOf(const Init& config, Source source) {
    switch (source) {
        case Source::Languages:
            return config.languages;
        case Source::Layouts:
            return config.layouts;
        case Source::Backgrounds:
            return config.backgrounds;
        case Source::Tilesets:
            break;
    }
    return config.tilesets;
}

}  // namespace

void fillSelectLists(const Init& config, YLocale& locale, const ScreenLookup& screens) {
    std::vector<UILayout*> filled;
    for (const ListFill& fill : kListFills) {
        // A null lookup function is treated as if no screen were loaded.
        UILayout* screen = screens ? screens(fill.screen) : nullptr;
        if (!screen) continue;
        auto* list = screen->findControlAs<UISelect>(fill.control);
        if (!list) continue;
        // Clearing first lets the lists be refilled after a relisting without doubling their
        // items.
        list->clearOptions();
        // The first item of the background list stands for a random background.
        if (fill.source == Source::Backgrounds) list->addOption(locale.str("random_bg"));
        for (const std::string& name : displayNames(catalogueOf(config, fill.source)))
            list->addOption(locale.translate(name));
        // Each screen is recorded once and arranged once, after all of its lists are filled.
        if (std::find(filled.begin(), filled.end(), screen) == filled.end()) filled.push_back(screen);
    }
    for (UILayout* screen : filled) screen->arrange();
}

// ---- tilesets

TilesetLoader::TilesetLoader() {
    // These defaults (an 8 x 8 grid of 64 faces, no skipped cell, no file names) are what a
    // document that does not open is left with.
    addTag(XMLTag("tileset", {}));
    addTag(XMLTag("texture", {{"filename", ""}, {"width", "8"}, {"height", "8"}, {"count", "64"}, {"first", "0"}}));
    addTag(XMLTag("thumbnail", {{"filename", ""}}));
}

bool TilesetLoader::load(const std::string& path) {
    // The error state is reset on each load, so errorCount reports only this document.
    errorCount_ = 0;
    firstError_.clear();
    if (!parseFile(path)) {
        // A file that does not open must not leave the values of the last one.
        parse({});
        gLog().printf("Tileset %s not found", path.c_str());
        return false;
    }
    // Only one line is logged however many errors there were; the stored line() is printed plus
    // one.
    if (errorCount_ > 0)
        gLog().printf("Tileset %s: %d syntax errors, the first on line %d: %s", path.c_str(), errorCount_,
                      firstErrorLine_ + 1, firstError_.c_str());
    return true;
}

bool TilesetLoader::onError(const std::string& message) {
    // The post-increment compares the old count, so only the first error's message and line are
    // kept and later ones are only counted.
    if (errorCount_++ == 0) {
        firstError_ = message;
        firstErrorLine_ = line();
    }
    return true;
}

bool faceGrid(const TilesetLoader& loader, const std::string& path, const std::string& folder, FaceGrid& grid) {
    // Resetting first means that a failed check leaves an empty grid rather than the previous one.
    grid = FaceGrid();
    if (loader.pictureFile().empty()) {
        gLog().printf("Tileset %s names no face picture", path.c_str());
        return false;
    }
    const int columns = loader.columns(), rows = loader.rows();
    // The sides are checked before they are multiplied; with both at most 64 the product is at
    // most 4096.
    if (columns < 1 || rows < 1 || columns > TilesetLoader::kMaxGridSide || rows > TilesetLoader::kMaxGridSide) {
        gLog().printf("Tileset %s: a grid of %d x %d cells cannot be cut", path.c_str(), columns, rows);
        return false;
    }
    grid.picture = folder + loader.pictureFile();
    grid.columns = columns;
    grid.rows = rows;
    grid.skipFirst = loader.skipFirst();
    grid.count = loader.count();
    // An 8 x 8 grid with skipFirst holds 63 cells, so a count of 64 is cut to 63.
    const int cells = columns * rows - (grid.skipFirst ? 1 : 0);
    if (grid.count > cells) {
        gLog().printf("Tileset %s: %d faces asked for, the grid holds %d", path.c_str(), grid.count, cells);
        grid.count = cells;
    }
    // A count of zero or below (for example "0" in the document) leaves nothing to build.
    if (grid.count < 1) {
        gLog().printf("Tileset %s has no faces", path.c_str());
        return false;
    }
    return true;
}

bool loadTileset(const Init& config, TilesetLoader& loader, TileFaces& faces) {
    const std::string path = config.tilesetPath();
    // The result goes unchecked because a document that does not open is reset to the defaults,
    // whose empty picture name makes faceGrid fail below.
    loader.load(path);
    faces.load({}, 0, 0, 0, false);  // the old faces go whatever follows
    FaceGrid grid;
    if (!faceGrid(loader, path, config.tilesets.prefix(), grid)) return false;
    faces.load(grid.picture, grid.columns, grid.rows, grid.count, grid.skipFirst);
    return true;
}

void showThumbnail(UILayout* newGame, const Init& config, TilesetLoader& loader) {
    if (!newGame) return;
    auto* list = newGame->findControlAs<UISelect>("gameTileset");
    auto* picture = newGame->findControlAs<UIImage>("thumbnail");
    if (!list || !picture) return;
    // This load replaces the loader's values with the selected document's, whatever the current
    // tileset is.
    loader.load(config.tilesets.path(list->selectedIndex()));
    picture->setTexture(config.tilesets.prefix() + loader.thumbnailFile());
}

std::string layoutDescription(const Init& config, int index, YLocale& locale, const std::string& fileText) {
    // Only entries in the shipped folder are looked up in the locale; all others keep the file's
    // own text.
    if (index < 0 || index >= config.layouts.count() || config.layouts.folder(index) != kShippedLayoutsFolder)
        return fileText;
    // An empty string from the locale means it has no text for this layout, so the file's text is
    // used.
    const std::string& text = locale.str("layout_" + config.layouts.name(index));
    return text.empty() ? fileText : text;
}

void showLayoutInfo(UILayout* newGame, const Board& board, const std::string& description) {
    if (!newGame) return;
    if (auto* tiles = newGame->findControlAs<UINamedText>("tiles")) {
        // Sixteen bytes hold any int written in decimal, including its sign and the terminator.
        char text[16];
        std::snprintf(text, sizeof text, "%d", board.tileCount());
        tiles->setText(text);
    }
    if (auto* author = newGame->findControlAs<UINamedText>("author")) author->setText(board.author());
    if (auto* descr = newGame->findControlAs<UINamedText>("descr")) descr->setText(description);
}

void chooseNextLayout(Init& config) {
    const int count = config.layouts.count();
    // The index wraps around: with 5 layouts, index 4 becomes 0.
    if (count > 0) config.layoutIndex = (config.layoutIndex + 1) % count;
}

bool takeOverTileset(Init& config, UILayout* newGame, TilesetLoader& loader, TileFaces& faces) {
    if (!newGame) return false;
    auto* list = newGame->findControlAs<UISelect>("gameTileset");
    if (!list) return false;
    const int chosen = list->selectedIndex();
    // An empty list, or one that no longer matches the catalogue, chooses nothing.
    if (chosen < 0 || chosen >= config.tilesets.count() || chosen == config.tilesetIndex) return false;
    // The index is set first because loadTileset takes its path from config.tilesetPath().
    config.tilesetIndex = chosen;
    // The result is ignored, so true means only that the selection changed, even if no faces were
    // built.
    loadTileset(config, loader, faces);
    return true;
}
