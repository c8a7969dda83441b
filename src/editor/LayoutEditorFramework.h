// The layout editor: a layout built tile by tile in a cube of 20 cells per
// side. A 3D cursor moves through the cube with the arrow and page keys (with
// Ctrl the whole layout moves instead), Space adds or removes the tile at the
// cursor, the right mouse button turns the view, and the screen "editor.yml"
// holds the layout's name, author and description, the tile count, a status
// line and the load, save, clear and exit buttons. A layout is written only
// when the designer saves it, and only with an even number of tiles.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "app/CommandTable.h"
#include "app/HeapFramework.h"
#include "app/HeapView.h"
#include "board/Board.h"
#include "board/BoardScene.h"

class UILayout;

// The editor's grid: 20 cells per side, a tile's lowest corner at 0..18.
constexpr int kEditGridSize = 20;
constexpr int kCursorMax = kEditGridSize - 2;

// Whether a layout name stays a plain file name inside the layouts folder: not
// empty, and without a slash or backslash, "..", a drive (":") or a control
// character.
bool isSafeLayoutName(const std::string& name);

// A status text from a locale format: the first "%s" of the format becomes
// name and the first "%d" becomes count. Nothing else of the format is read as
// a directive, and nothing of name is read at all.
std::string fillStatus(const std::string& format, const std::string& name, int count = 0);

// Of the six board axes (+x, -x, +y, -y, +z, -z) turned by rotation, the one
// that points most along the screen direction (x right, y up, z into the
// screen): the largest positive dot product, the first on a tie, +x when none
// is positive. Answers the axis as a whole-cell step.
void screenAxis(const Mat4& rotation, const Vec3& direction, int step[3]);

class LayoutEditorFramework : public HeapFramework {
public:
    explicit LayoutEditorFramework(const std::string& programPath);
    ~LayoutEditorFramework() override;

    void onFrame() override;
    void onMouseMove(int x, int y) override;
    void onMouseDown(int button, int x, int y) override;
    void onMouseUp(int button, int x, int y) override;
    void onKeyDown(int key) override;
    void onChar(int ch) override;
    void onEvent(int code, UIControl* sender) override;

    // Loads the layout named in the "layout" box, the player's own copy before a
    // shipped one of that name; silent: no status text for loaded or not found
    // (a tile count left out is always told).
    void load(bool silent);
    // Saves the layout under the name in the "layout" box; false when nothing
    // was written (odd tile count, a name that would leave the layouts folder,
    // or a failed write), the status line says why.
    bool save();
    void clear();

    // The file of a layout name: the listed layout of the name's untranslated
    // form (the player's copy where there is one), else the layouts folder, that
    // name, ".qlw".
    static std::string layoutFilePath(const std::string& name);

    // ---- state, for the tests
    const int* cursor() const { return cursor_; }
    int cursorState() const { return cursorState_; }
    float spinAngle() const { return spinAngle_; }
    const std::string& helpText() const { return helpText_; }
    std::string statusText() const;
    std::string tileCountText() const;
    Board& board() { return board_; }
    BoardScene& scene() { return scene_; }
    UILayout* screen() const { return screen_.get(); }
    const HeapView& heapView() const { return heap_; }

private:
    void saveOnQuit() override;
    void renewView() override;
    void bindCommands();
    void moveCursor(const Vec3& direction, bool ctrlHeld);
    void toggleAtCursor();
    void refreshTileCount();
    void setStatus(const std::string& text);
    std::string controlText(const char* name) const;
    void setControlText(const char* name, const std::string& text);
    void refreshCursorState();
    // Whether Space is typed (the focus is in the author or description box)
    // rather than toggling the tile at the cursor.
    bool spaceIsText();
    void drawGrid();

    Board board_;
    BoardScene scene_;
    HeapView heap_;
    std::unique_ptr<UILayout> screen_;
    CommandTable commands_;

    int cursor_[3] = {10, 10, 10};
    int cursorState_ = 1;
    std::string helpText_;
    float spinAngle_ = 0;
};
