// The content catalogues as the player sees them: the names catalogue entries
// are shown under, the selection lists of the screens filled from the
// catalogues, the tileset documents ("tilesets\*.yml") and the tile faces built
// from the chosen tileset, the tileset thumbnail and the layout's information on
// the new-game screen.
//
// Use (everything takes what it works on, so the game and tests call it alike):
//   displayName(catalogue, i)       "castle.qlw" -> "Castle", "BUDDY.Old.yml" -> "Buddy"
//   fillSelectLists(config, locale, screens)
//                                   after the screens are loaded; screens finds a
//                                   loaded screen by its document name (kScoresScreen...)
//   loadTileset(config, loader, faces)
//                                   the configuration's current tileset -> faces with bumps
//   showThumbnail(newGame, config, loader)
//   layoutDescription(config, i, locale, fileText)
//                                   a shipped layout's text in the player's language
//   showLayoutInfo(newGame, board, description)
//                                   "tiles", "author", "descr"
//   takeOverTileset(config, newGame, loader, faces)
//                                   the tileset picked on the new-game screen becomes
//                                   the current one (reloaded only when it changed)
// Broken content never stops the game: a missing tileset document is logged and
// falls back to the defaults, a damaged one is logged and keeps what could be
// read, and a document that names no usable picture or grid leaves the faces
// empty.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/Service.h"
#include "markup/XMLParser.h"

class Board;
class Catalogue;
class Init;
class TileFaces;
class UILayout;
class YLocale;

// ---- display names

// The display name of a file or folder name: cut before its first '.', first
// character upper case, the others lower case (ASCII letters only). The scores
// table keys its layouts by it too.
std::string displayName(const std::string& fileName);
// The display name of catalogue entry i ("" when i is out of range).
std::string displayName(const Catalogue& catalogue, int index);
// The display names of every entry, in catalogue order.
std::vector<std::string> displayNames(const Catalogue& catalogue);

// ---- selection lists

// The screen documents whose lists the catalogues fill.
inline constexpr const char* kScoresScreen = "scores.yml";
inline constexpr const char* kViewScoresScreen = "viewScores.yml";
inline constexpr const char* kNewGameScreen = "newgame.yml";
inline constexpr const char* kOptionsScreen = "options.yml";

// Finds a loaded screen by its document name; null when it is not loaded.
using ScreenLookup = std::function<UILayout*(const std::string& screen)>;

// Clears and fills every catalogue list of the screens: "scoreLayout" (scores,
// view scores), "gameLayout" and "gameTileset" (new game), "language", "layout",
// "tileset" and "background" (options). An item's text is the locale's
// translation of the entry's display name; the background list starts with
// str("random_bg"), so entry i of the backgrounds is item i + 1. A list missing
// from its screen, or a control of that name that is not a selection list, is
// skipped. Every screen that got a list is arranged again (its lists changed
// width); the information panel is the caller's to lay out again.
void fillSelectLists(const Init& config, YLocale& locale, const ScreenLookup& screens);

// ---- tilesets

// A tileset document: the face picture cut into a grid ("texture") and the
// small picture shown on the new-game screen ("thumbnail"). File names in it are
// relative to the tilesets folder.
class TilesetLoader : public XMLParser {
public:
    enum TagId { kTileset, kTexture, kThumbnail };
    enum TextureAttr { kTextureFilename, kTextureWidth, kTextureHeight, kTextureCount, kTextureFirst };
    enum ThumbnailAttr { kThumbnailFilename };

    // Grids wider or taller than this many cells are refused: such a document
    // could ask for billions of face textures.
    static constexpr int kMaxGridSide = 64;

    TilesetLoader();

    // Reads the document at the game path. Every value starts from its default;
    // a file that does not open keeps the defaults (false, with a log line);
    // syntax errors are logged in one line and the values read before and after
    // them stay.
    bool load(const std::string& path);

    // The values of the last document read, as written in it.
    const std::string& pictureFile() const { return attribute(kTexture, kTextureFilename).value; }
    int columns() const { return attribute(kTexture, kTextureWidth).asInt(); }
    int rows() const { return attribute(kTexture, kTextureHeight).asInt(); }
    int count() const { return attribute(kTexture, kTextureCount).asInt(); }
    // "first": any text starting with a non-zero number skips the first cell.
    bool skipFirst() const { return attribute(kTexture, kTextureFirst).asBool(); }
    const std::string& thumbnailFile() const { return attribute(kThumbnail, kThumbnailFilename).value; }
    // Syntax errors of the last document read.
    int errorCount() const { return errorCount_; }

protected:
    bool onError(const std::string& message) override;

private:
    int errorCount_ = 0;
    int firstErrorLine_ = 0;
    std::string firstError_;
};

// The process-wide tileset document; a test puts another in force through
// TilesetLoaderService.
using TilesetLoaderService = ServiceSlot<TilesetLoader>;
inline TilesetLoader& gTilesetLoader() { return TilesetLoaderService::get(); }

// The cells a tileset document asks to be cut into faces, once checked.
struct FaceGrid {
    std::string picture;  // the game path of the face picture
    int columns = 0, rows = 0;
    int count = 0;  // at most the cells of the grid (one fewer with skipFirst)
    bool skipFirst = false;
};

// The face grid of the document the loader read last (path names it in the log;
// pictures are found in folder). False, with a log line, when the document names
// no picture, its grid is outside 1..kMaxGridSide or it leaves no faces; a count
// beyond the cells of the grid is cut to them, also with a log line.
bool faceGrid(const TilesetLoader& loader, const std::string& path, const std::string& folder, FaceGrid& grid);

// Reads the configuration's current tileset document with the loader and builds
// the faces (and their bump twins) from its picture, cell by cell in row order,
// as faceGrid checks them; without a grid the faces are left empty. True when
// faces were built.
bool loadTileset(const Init& config, TilesetLoader& loader, TileFaces& faces);

// On the new-game screen: reads the document of the tileset selected in
// "gameTileset" and shows its thumbnail in the picture "thumbnail". Nothing
// happens without either control. The faces already built stay as they are.
void showThumbnail(UILayout* newGame, const Init& config, TilesetLoader& loader);

// The layout after the current one (after the last, the first) becomes the
// current one; nothing changes without layouts.
void chooseNextLayout(Init& config);

// The folder of the shipped layouts (an installed copy keeps the player's
// own in another).
inline constexpr const char* kShippedLayoutsFolder = "layouts\\";

// The description of layout entry index in the player's language: a shipped
// layout's is the locale's text "layout_<name>" (the entry's catalogue name),
// when the locale has one; a layout the player made, a player's copy of a
// shipped one (saved in the player's folder) and a layout the locale does not
// describe show the description their file holds, fileText.
std::string layoutDescription(const Init& config, int index, YLocale& locale, const std::string& fileText);

// On the new-game screen: "tiles" gets the layout's tile count, "author" its
// author and "descr" the description given. Missing controls are skipped.
void showLayoutInfo(UILayout* newGame, const Board& board, const std::string& description);

// When the tileset selected in "gameTileset" differs from the configuration's
// current one, it becomes the current one and loadTileset runs. True when the
// tileset changed.
bool takeOverTileset(Init& config, UILayout* newGame, TilesetLoader& loader, TileFaces& faces);
