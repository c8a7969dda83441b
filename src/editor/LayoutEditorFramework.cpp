/*
 * Runs the layout editor's window on top of HeapFramework. Keys, mouse and button commands change
 * a Board, and BoardScene and HeapView draw it each frame. The constructor loads settings, locale
 * and the "editor.yml" screen, then loads the remembered layout. The screen's boxes are the
 * editor's text state: load fills them from the board, and save copies them back into the board
 * before writing. After any change to the board or cursor, the code calls renewView,
 * refreshCursorState and refreshTileCount, so the picture, the marker colour and the count stay in
 * step.
 */
#include "editor/LayoutEditorFramework.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/Random.h"
#include "markup/Init.h"
#include "platform/Input.h"
#include "render/Device.h"
#include "render/Font.h"
#include "render/Locale.h"
#include "shell/Log.h"
#include "sound/Sound.h"
#include "ui/UIEdit.h"
#include "ui/UILayout.h"
#include "ui/UIManager.h"
#include "ui/UITextControls.h"

namespace {

// The editor's window, 3D space and frame-rate text.
const HeapFrameworkStyle kEditorStyle{"Tessara Layout Editor", 400.0f, kOpaqueWhite, false};
// The most the layout file can hold in one text (a signed 16-bit length).
constexpr int kMaxTextBytes = 32767;
// The grid's outline and the guide lines reach a hair past the outermost
// tiles' faces (a tile is drawn centred on its lowest corner).
constexpr float kGridLow = -1.01f, kGridHigh = kEditGridSize - 1 + 0.01f;

// The order matters to screenAxis: ties go to the earlier entry, and entry 0 (+x) is the answer
// when no axis points along the direction.
const Vec3 kAxes[6] = {Vec3(1, 0, 0), Vec3(-1, 0, 0), Vec3(0, 1, 0), Vec3(0, -1, 0), Vec3(0, 0, 1), Vec3(0, 0, -1)};

}  // namespace

bool isSafeLayoutName(const std::string& name) {
    // ".." is refused anywhere in the name, so "a..b" fails too.
    if (name.empty() || name.find("..") != std::string::npos) return false;
    for (const char c : name) {
        // Read as unsigned, so bytes of 128 and up (such as UTF-8 letters) pass, while the
        // controls below 32 and DEL (127) fail.
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || c == ':' || u < 32 || u == 127) return false;
    }
    return true;
}

std::string fillStatus(const std::string& format, const std::string& name, int count) {
    std::string out;
    bool nameDone = false, countDone = false;
    for (size_t i = 0; i < format.size(); ++i) {
        // A '%' as the last character has no directive after it and is copied as it is.
        if (format[i] == '%' && i + 1 < format.size()) {
            // A second "%s" is copied literally: "%s-%s" with name "A" gives "A-%s".
            if (format[i + 1] == 's' && !nameDone) {
                // name is appended whole, never scanned, so a name "x%d" gives "x%d" and not a
                // count.
                out += name;
                nameDone = true;
                ++i;
                continue;
            }
            if (format[i + 1] == 'd' && !countDone) {
                out += std::to_string(count);
                countDone = true;
                ++i;
                continue;
            }
        }
        out += format[i];
    }
    return out;
}

void screenAxis(const Mat4& rotation, const Vec3& direction, int step[3]) {
    int best = 0;
    float bestDot = 0;
    for (int a = 0; a < 6; ++a) {
        // transformVector turns the board axis into screen space; normalising means a scaled
        // rotation still compares by direction alone.
        const float d = dot(normalize(rotation.transformVector(kAxes[a])), direction);
        if (d > bestDot) {
            bestDot = d;
            best = a;
        }
    }
    step[0] = static_cast<int>(kAxes[best].x);
    step[1] = static_cast<int>(kAxes[best].y);
    step[2] = static_cast<int>(kAxes[best].z);
}

// ---- construction

LayoutEditorFramework::LayoutEditorFramework(const std::string& programPath)
    : HeapFramework(programPath, kEditorStyle), board_(gRandom()), scene_(board_, gRandom()) {
    // board_ is declared before scene_, so the board exists when the scene is built from it.
    gLog().print("Initialisation...");
    // The startup settings are read first, because everything below (fullscreen, locale, layout
    // name, switches, volume) comes from them.
    gInit().loadStartup();
    fullscreen = gInit().fullscreen;
    gLocale().load(gInit().localePath());
    screen_ = std::make_unique<UILayout>(this);
    // The locale is loaded before the screen, so the screen's texts can be translated as it loads.
    screen_->loadLayout(gInit().languagePath() + "\\editor.yml");
    host_.show(screen_.get());
    // The boxes hold no more than a layout file can store, however narrow they
    // are: a long text scrolls to show its end.
    for (const char* name : {"author", "descr"})
        if (auto* box = screen_->findControlAs<UIEdit>(name)) box->setMaxLength(kMaxTextBytes);
    for (const char* name : {"layout", "author", "descr"})
        if (auto* box = screen_->findControlAs<UIEdit>(name)) box->setScrolls(true);
    // The remembered name goes into the box before load(true), because load reads the name from
    // the box.
    setControlText("layout", gInit().editorLayout);
    // The screen's own status text is kept as the help text before any load can overwrite the
    // status line.
    helpText_ = controlText("statusStr");
    bindCommands();
    load(true);

    RenderSwitches switches;
    switches.shadow = gInit().shadow;
    switches.bumpmap = switches.mipmap = switches.autorotate = false;
    switches.lightning = gInit().lightning;
    heap_.setSwitches(switches);
    scene_.setSwitches(switches);

    gSound().setMusicVolume(gInit().musicVolume);
    music_.scanFolder("music");
    music_.requestTrack(0);
    // The first frame steps from here.
    frameDelta();

    // The window is made last, after the screen, the board and the switches are ready.
    createConfiguredWindow(style().title);
}

// The screen leaves the host before it goes.
LayoutEditorFramework::~LayoutEditorFramework() { host_.show(nullptr); }

void LayoutEditorFramework::bindCommands() {
    commands_.bind("onLoad", [this] { load(false); });
    commands_.bind("onSave", [this] { save(); });
    commands_.bind("onClear", [this] { clear(); });
    commands_.bind("onExit", [this] { quit(); });
    commands_.bind("help", [this] { setStatus(helpText_); });
    commands_.bind("fullScreen", [this] { toggleFullScreen(style().title); });
    // The function keys run the buttons' commands.
    commands_.bindKey(vk::F1, "help");
    commands_.bindKey(vk::F2, "onSave");
    commands_.bindKey(vk::F3, "onLoad");
    commands_.bindKey(vk::F4, "onClear");
    commands_.bindKey(vk::F8, "fullScreen");
    commands_.bindKey(vk::F10, "onExit");
}

// ---- the screen's controls

std::string LayoutEditorFramework::controlText(const char* name) const {
    // An empty text is the answer when there is no screen, no control of that name, or a control
    // that is neither an edit box nor a named text.
    if (!screen_) return "";
    UIControl* control = screen_->findControl(name);
    if (auto* edit = dynamic_cast<UIEdit*>(control)) return edit->text();
    if (auto* text = dynamic_cast<UINamedText*>(control)) return text->text();
    return "";
}

void LayoutEditorFramework::setControlText(const char* name, const std::string& value) {
    if (!screen_) return;
    UIControl* control = screen_->findControl(name);
    if (auto* edit = dynamic_cast<UIEdit*>(control))
        edit->setText(value.substr(0, static_cast<size_t>(std::max(0, edit->maxLength()))));
    else if (auto* text = dynamic_cast<UINamedText*>(control))
        text->setText(value);
}

std::string LayoutEditorFramework::statusText() const { return controlText("statusStr"); }
std::string LayoutEditorFramework::tileCountText() const { return controlText("tileCount"); }

void LayoutEditorFramework::setStatus(const std::string& text) { setControlText("statusStr", text); }

void LayoutEditorFramework::refreshTileCount() { setControlText("tileCount", std::to_string(board_.tilesLeft())); }

void LayoutEditorFramework::onEvent(int code, UIControl* sender) { commands_.dispatch(code, sender); }

// ---- layouts

std::string LayoutEditorFramework::layoutFilePath(const std::string& name) {
    const std::string key = gLocale().untranslate(name);
    // A listed layout is found whatever the case of its name ("Default" is
    // "default.qlw"), so that saving replaces the file that was loaded.
    const int listed = gInit().layouts.find(key, -1);
    // A listed index (0 or more) gives the listed file's path; otherwise the path is built from
    // the folder and the untranslated name.
    if (listed >= 0) return gInit().layouts.path(listed);
    return gInit().layoutsFolder() + key + ".qlw";
}

void LayoutEditorFramework::load(bool silent) {
    const std::string name = controlText("layout");
    // A name that would lead out of the layouts folder is not looked for.
    const bool safe = isSafeLayoutName(name) && isSafeLayoutName(gLocale().untranslate(name));
    bool loaded = false;
    if (safe) {
        gInit().editorLayout = name;
        // Listed anew, so that a player's copy saved since the start (by this
        // editor or another program) is loaded rather than the shipped original.
        gInit().relistLayouts();
        loaded = board_.loadLayout(layoutFilePath(name), kEditGridSize);
    } else {
        // Only the name's length is logged, not the refused name itself.
        gLog().printf("Layout name refused: %zu bytes", name.size());
        // The board gets no data under the typed name instead of a file; loaded stays false, so a
        // loud load reports "not found".
        board_.loadLayoutData(nullptr, 0, kEditGridSize, name);
    }
    // The dropped-tile message wins over the loaded or not-found message, and it shows even on a
    // silent load.
    if (board_.droppedTiles() > 0)
        setStatus(fillStatus(gLocale().str("e_dropped"), name, board_.droppedTiles()));
    else if (!silent)
        setStatus(fillStatus(gLocale().str(loaded ? "e_loaded" : "e_notfound"), name));
    // The boxes are refilled from the board, so a failed or refused load also replaces what was
    // typed there.
    setControlText("author", board_.author());
    setControlText("descr", board_.description());
    renewView();
    refreshCursorState();
    refreshTileCount();
}

bool LayoutEditorFramework::save() {
    const std::string name = controlText("layout");
    // Parity is checked before the name, so an odd count is reported even for a bad name.
    if (board_.tilesLeft() % 2 != 0) {
        setStatus(fillStatus(gLocale().str("e_parity"), name));
        return false;
    }
    if (!isSafeLayoutName(name) || !isSafeLayoutName(gLocale().untranslate(name))) {
        setStatus(fillStatus(gLocale().str("e_badname"), name));
        return false;
    }
    // The name and settings are stored before the write, so they are kept even when writing the
    // file fails.
    gInit().editorLayout = name;
    gInit().save();
    // The board takes the boxes' texts now; until a save, edits to them exist only in the screen.
    board_.setAuthor(controlText("author"));
    board_.setDescription(controlText("descr"));
    // Into the layouts folder the player may write (an installed copy's own one).
    if (!board_.saveLayout(gInit().savedLayoutPath(gLocale().untranslate(name)))) {
        setStatus(fillStatus(gLocale().str("e_notsaved"), name));
        return false;
    }
    // The list knows the file just written: loading the name again opens it.
    gInit().relistLayouts();
    setStatus(fillStatus(gLocale().str("e_saved"), name));
    return true;
}

void LayoutEditorFramework::clear() {
    // The status line is left as it was; only the view, the marker colour and the count follow the
    // empty board.
    board_.clearLayout();
    renewView();
    refreshCursorState();
    refreshTileCount();
}

// ---- the cursor

void LayoutEditorFramework::refreshCursorState() {
    // The state picks the marker colour in onFrame (index 0..2).
    cursorState_ = board_.blockState(cursor_[0], cursor_[1], cursor_[2]);
}

void LayoutEditorFramework::moveCursor(const Vec3& direction, bool ctrlHeld) {
    int step[3];
    screenAxis(arcball().rotation(), direction, step);
    // With Ctrl the layout moves one cell and the cursor stays put, so a different tile comes
    // under it.
    if (ctrlHeld) {
        board_.shiftLayout(step[0], step[1], step[2]);
        renewView();
    } else {
        // Each coordinate is clamped to 0..kCursorMax: at x = 18 a step of +1 leaves x at 18.
        for (int a = 0; a < 3; ++a) cursor_[a] = std::clamp(cursor_[a] + step[a], 0, kCursorMax);
    }
    // This runs in both branches, since either one can change what lies under the cursor.
    refreshCursorState();
}

void LayoutEditorFramework::toggleAtCursor() {
    // toggleTile's result becomes the new state directly, with no second lookup.
    cursorState_ = board_.toggleTile(cursor_[0], cursor_[1], cursor_[2]);
    renewView();
    refreshTileCount();
}

void LayoutEditorFramework::renewView() { scene_.setView(arcball().rotation(), kHeapZoom); }

// ---- input

void LayoutEditorFramework::onKeyDown(int key) {
    // Ctrl is read from the key table when the key goes down, so it must already be held.
    const bool ctrl = keys[vk::Control];
    switch (key) {
        case vk::Left:
            moveCursor(Vec3(-1, 0, 0), ctrl);
            break;
        case vk::Right:
            moveCursor(Vec3(1, 0, 0), ctrl);
            break;
        case vk::Up:
            moveCursor(Vec3(0, 1, 0), ctrl);
            break;
        case vk::Down:
            moveCursor(Vec3(0, -1, 0), ctrl);
            break;
        case vk::Prior:
        case vk::Home:
            moveCursor(Vec3(0, 0, 1), ctrl);
            break;
        case vk::Next:
        case vk::End:
            moveCursor(Vec3(0, 0, -1), ctrl);
            break;
        case vk::Space:
            // In the author or description box Space is typed like any key; elsewhere it toggles
            // the tile.
            if (spaceIsText())
                host_.keyDown(key);
            else
                toggleAtCursor();
            break;
        case vk::Escape:
        case vk::F5:
        case vk::F6:
        case vk::F7:
        case vk::F9:
            // These keys are swallowed: neither the command table nor the screen gets them.
            break;
        default:
            // A bound function key runs its command; any other key goes to the focused control.
            if (!commands_.runKey(key)) host_.keyDown(key);
            break;
    }
}

void LayoutEditorFramework::onChar(int ch) {
    // Space toggles a tile; only the free texts take its character.
    if (ch == ' ' && !spaceIsText()) return;
    host_.character(ch);
}

bool LayoutEditorFramework::spaceIsText() {
    // A null focus matches no box, so Space then toggles a tile.
    UIControl* focus = host_.focusEnd();
    for (const char* name : {"author", "descr"})
        if (focus && screen_ && focus == screen_->findControl(name)) return true;
    return false;
}

void LayoutEditorFramework::onMouseMove(int x, int y) {
    pointerX_ = x;
    pointerY_ = y;
    turnTo(x, y);
    // The ray is cast only while the window has a size; it starts at the origin and goes through
    // the pointer.
    if (width > 0 && height > 0) scene_.pick(Vec3(), rayThrough(x, y));
    host_.mouseMove(x, y);
}

void LayoutEditorFramework::onMouseDown(int button, int x, int y) {
    pointerX_ = x;
    pointerY_ = y;
    // Button 1 goes to the screen's controls, and any other button turns the view.
    if (button == 1)
        host_.mouseDown(button, x, y);
    else
        beginTurn(x, y);
}

void LayoutEditorFramework::onMouseUp(int button, int x, int y) {
    if (button == 1)
        host_.mouseUp(button, x, y);
    else
        endTurnOnRelease(button);
}

// Only the settings are written on quit; the layout is written only by save.
void LayoutEditorFramework::saveOnQuit() { gInit().save(); }

// ---- the frame

void LayoutEditorFramework::onFrame() {
    XDevice* d = device();
    // With no device, or one that fails its check, the frame does nothing: no update and no
    // drawing.
    if (!d || !d->checkDevice()) return;
    // spinAngle_ wraps with one subtraction: 355 plus a step of 10 gives 5.
    const float step = stepOf(frameDelta());
    spinAngle_ += 100.0f * step;
    if (spinAngle_ > 360.0f) spinAngle_ -= 360.0f;
    endOnceFaded();

    // The updates run before beginFrame, so this frame draws the new state.
    host_.update(step);
    // The spark wanders over the heap and the hovered tile sparkles.
    scene_.update(step);
    updateSound();
    beginFrame();
    begin3D();
    heap_.renderBodies(*d, scene_);
    drawGrid();
    static const Color kStateColours[3] = {Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0, 0, 1, 1)};
    // A little larger than a tile, so that a tile sitting there shows through.
    const Mat4 marker = Mat4::scaling(1.03f, 1.03f, 1.03f) *
                        Mat4::translation(static_cast<float>(cursor_[0]), static_cast<float>(cursor_[1]),
                                          static_cast<float>(cursor_[2])) *
                        scene_.world();
    // drawGrid ends in opaque(), so blending is switched on again for the translucent pass.
    d->gpu().setRenderState(gpu::RS::AlphaBlendEnable, 1);
    // States outside 0..2 take the nearest colour: red, green or blue.
    const Color colour = kStateColours[std::clamp(cursorState_, 0, 2)];
    // Behind tiles the marker still shows, faintly, so the cursor is never lost.
    d->depthTest(false);
    // The first pass ignores depth and draws at alpha 0.3; the second is depth-tested and draws at
    // full colour, so only hidden parts look faint.
    heap_.renderCursorCube(*d, marker, Color(colour.r, colour.g, colour.b, 0.3f));
    d->depthTest(true);
    heap_.renderCursorCube(*d, marker, colour);
    heap_.renderSparkles(*d, scene_);

    // The screen and the frame rate are drawn in 2D over the 3D scene.
    begin2D();
    host_.draw();
    drawFrameRate();
    finishFrame(spinAngle_);
}

void LayoutEditorFramework::drawGrid() {
    XDevice* d = device();
    // The cube's twelve edges, then a line along each axis through the cursor.
    float lines[2 * 15][3];
    int n = 0;
    auto line = [&](float x0, float y0, float z0, float x1, float y1, float z1) {
        lines[n][0] = x0, lines[n][1] = y0, lines[n][2] = z0;
        lines[n + 1][0] = x1, lines[n + 1][1] = y1, lines[n + 1][2] = z1;
        n += 2;
    };
    const float lo = kGridLow, hi = kGridHigh;
    // The four (a, b) pairs times three directions give the 12 edges.
    for (const float a : {lo, hi})
        for (const float b : {lo, hi}) {
            line(lo, a, b, hi, a, b);
            line(a, lo, b, a, hi, b);
            line(a, b, lo, a, b, hi);
        }
    const float cx = static_cast<float>(cursor_[0]), cy = static_cast<float>(cursor_[1]),
                cz = static_cast<float>(cursor_[2]);
    line(lo, cy, cz, hi, cy, cz);
    line(cx, lo, cz, cx, hi, cz);
    line(cx, cy, lo, cx, cy, hi);

    // The lines share the scene's world matrix, so they turn with the tiles.
    d->setWorldMatrix(scene_.world());
    d->bindTexture(nullptr, 0);
    d->enableLight(false);
    gpu::Material glow;
    // Lighting is off and all other material colours are black, so only the emissive colour shows,
    // added onto what is already drawn.
    glow.diffuse = glow.ambient = glow.specular = kOpaqueBlack;
    glow.emissive = Color(0.35f, 0.45f, 0.6f, 1.0f);
    d->setMaterial(glow);
    d->setMaterialColor(Color(0.35f, 0.45f, 0.6f, 1.0f));
    d->gpu().setRenderState(gpu::RS::AlphaBlendEnable, 1);
    d->additive();
    d->alphaAdditive();
    // n counts endpoints, so n / 2 is the number of segments, here 15.
    drawLines(lines, static_cast<uint32_t>(n / 2));
    d->opaque();
    // Lighting and opaque drawing are restored for whatever is drawn next.
    d->enableLight(true);
}
