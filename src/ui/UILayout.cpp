/*
 * Turns a markup document into a screen: a tree of layout blocks under root_ and, beside it, the
 * child controls those blocks place. The tag handlers build the screen while parse reads the
 * document. Stacks of open blocks, fonts and tables track the nesting, and text gathered between
 * tags becomes word runs or control labels. arrange then measures the block tree, fits its width
 * to the screen, aligns the whole screen and places the items. drawSelf paints an optional soft
 * backdrop under all text and then the blocks; the controls draw as children.
 */
#include "ui/UILayout.h"

#include <algorithm>
#include <cmath>

#include "markup/ColorText.h"
#include "platform/Files.h"
#include "render/Font.h"
#include "shell/Log.h"
#include "ui/UIDraw.h"
#include "ui/UIEdit.h"
#include "ui/UIImage.h"
#include "ui/UIManager.h"
#include "ui/UISelect.h"
#include "ui/UITextControls.h"
#include "ui/UITracker.h"

namespace {

// Attribute positions, in registration order.
enum LayoutAttr { kLayoutAlign, kLayoutVAlign, kLayoutAlignment, kLayoutBackdrop };
enum DivAttr { kDivAlign };
enum FontAttr { kFontName, kFontSize, kFontColor };
enum SpacerAttr { kSpacerWidth, kSpacerHeight };
enum TableAttr { kTableSpacing, kTableWidth, kTableHeight };
enum TrAttr { kTrHeight };
// Each enum lists positions in the attribute lists given to addTag in the constructor, so the two
// must stay in the same order; attribute(tagId, index) looks an attribute up by that position.
enum TdAttr { kTdColspan, kTdRowspan, kTdAlign, kTdVAlign, kTdWidth };
enum MenuItemAttr { kMenuName, kMenuVisible, kMenuFocus, kMenuHotColor };
enum ImgAttr { kImgSrc, kImgWidth, kImgHeight, kImgColor, kImgName };
enum LinkAttr { kLinkName, kLinkHotColor };
enum SelectAttr { kSelectName, kSelectWidth, kSelectFColor, kSelectHotColor, kSelectButtons };
enum TrackerAttr { kTrackerName, kTrackerWidth, kTrackerHeight, kTrackerColor, kTrackerFColor, kTrackerHotColor };
enum EditAttr { kEditName, kEditWidth, kEditMaxLength, kEditValue, kEditBg, kEditType, kEditFocus };
enum TextAttr { kTextName, kTextWidth, kTextAlign, kTextWrap };

// Sizes from a document: a finite number in 0..kMaxSize (anything else is 0 or
// the bound), so that broken documents cannot poison the layout arithmetic.
constexpr float kMaxSize = 100000.0f;

float sizeOf(const XMLAttribute& attribute) {
    float v = attribute.asFloat();
    // NaN fails both tests and gives 0, +infinity gives kMaxSize, and any negative gives 0; so
    // "-5" gives 0, "250" gives 250 and "1e9" gives 100000.
    if (!std::isfinite(v) || v < 0) return v > 0 ? kMaxSize : 0.0f;
    return std::min(v, kMaxSize);
}

// The alignment keywords; an unknown one is reported (once the item that
// carries it has been built with "left", so the document's structure holds).
int alignOf(const std::string& value, std::string& error) {
    // The result is the keyword's position in this list, so "center" gives 2 and "bottom" gives 4.
    static const char* const kNames[] = {"left", "right", "center", "top", "bottom"};
    for (int i = 0; i < 5; ++i)
        if (value == kNames[i]) return i;
    // Only the first unknown keyword of a tag is kept, so a tag with two bad alignments reports
    // the first.
    if (error.empty()) error = "Unknown align: " + value;
    return kAlignLeft;
}

// Called at the end of each tag handler, after the tag's item has been built; a tag with no error
// passes.
void raise(const std::string& error) {
    if (!error.empty()) throw MarkupError(error);
}

// Splits on single spaces and drops empty pieces: "a  b " gives {"a", "b"}.
std::vector<std::string> splitWords(const std::string& text) {
    std::vector<std::string> words;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) words.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

}  // namespace

// Registers each tag with its attributes and their defaults; reset then leaves an empty screen
// with the base font, ready to parse or arrange.
UILayout::UILayout(UIEvent* listener) : UIControl(listener), root_(std::make_unique<UIMultiBlock>()) {
    addTag(XMLTag("layout", {{"align", "center"}, {"valign", "top"}, {"alignment", "left"}, {"backdrop", "0"}}));
    addTag(XMLTag("div", {{"align", "left"}}));
    addTag(XMLTag("font", {{"name", ""}, {"size", ""}, {"color", ""}}));
    addTag(XMLTag("br", {}));
    addTag(XMLTag("spacer", {{"width", "0"}, {"height", "0"}}));
    addTag(XMLTag("table", {{"cellspacing", "0"}, {"width", "0"}, {"height", "0"}}));
    addTag(XMLTag("tr", {{"height", "0"}}));
    addTag(XMLTag("td", {{"colspan", "1"}, {"rowspan", "1"}, {"align", "left"}, {"valign", "top"}, {"width", "0"}}));
    addTag(XMLTag("menuitem", {{"name", ""}, {"visible", "1"}, {"focus", "0"}, {"hotcolor", "ff4400"}}));
    addTag(XMLTag("img", {{"src", ""}, {"width", "16"}, {"height", "16"}, {"color", "ffffff"}, {"name", ""}}));
    addTag(XMLTag("a", {{"name", ""}, {"hotcolor", "ff0000"}}));
    addTag(XMLTag("select",
                  {{"name", ""}, {"width", "0"}, {"fcolor", "ffcc00"}, {"hotcolor", "ff7700"}, {"buttons", "1"}}));
    addTag(XMLTag("option", {}));
    // An empty height or colour here means the tracker takes the font's size or colour, decided in
    // onOpenTag.
    addTag(XMLTag(
        "tracker",
        {{"name", ""}, {"width", "50"}, {"height", ""}, {"color", ""}, {"fcolor", "ffcc00"}, {"hotcolor", "ff7700"}}));
    // The type "number" makes the box accept digits only.
    addTag(XMLTag(
        "edit",
        {{"name", ""}, {"width", "50"}, {"maxlength", "0"}, {"value", ""}, {"bg", "1"}, {"type", ""}, {"focus", "0"}}));
    addTag(XMLTag("text", {{"name", ""}, {"width", ""}, {"align", "left"}, {"wrap", "0"}}));
    reset();
}

// The layout items point at the controls, so they go before the controls do.
UILayout::~UILayout() {
    controlBlocks_.clear();
    root_.reset();
    deleteChildren();
}

// ---------------------------------------------------------------------------
// Loading and arranging

void UILayout::reset() {
    deleteChildren();
    controlBlocks_.clear();
    root_ = std::make_unique<UIMultiBlock>();
    blocks_.clear();
    // This base entry is never popped (</font> refuses when only one is left), so fonts_.back() is
    // valid throughout building.
    fonts_.assign(1, FontState{defaultFont(), 16.0f, kOpaqueWhite});
    tables_.clear();
    // The cell budget is restored for each document and handed to addCell with every cell, across
    // all tables of the document.
    tableCellsLeft_ = kMaxTableCells;
    currentSelect_ = nullptr;
    initialFocus_ = nullptr;
    screenAlign_ = kAlignCenter;
    screenVAlign_ = kAlignTop;
    backdrop_ = false;
    const UIManager& m = gUIManager();
    // The screen size is read here, so arrange uses the size that was in force when the layout was
    // loaded.
    screenWidth_ = m.screenWidth;
    screenHeight_ = m.screenHeight;
    // The layout has no size or position until arrange.
    setSize(0, 0);
    setPosition(0, 0);
}

bool UILayout::loadLayout(const std::string& file, bool arrangeNow) {
    std::string document;
    bool opened = readFile(file, document);
    // An unreadable file still leaves the layout reset to empty and, if asked, arranged, so the
    // old screen is not kept; the caller learns of it from the false result.
    if (!opened) {
        gLog().printf("Parse layout %s", file.c_str());
        fileName_ = file;
        reset();
        gLog().printf("Layout parser error, file: %s, %s", file.c_str(), "the file cannot be read.");
        if (arrangeNow) arrange();
        return false;
    }
    // Text mode: a "\r\n" reaches the reader as '\n'.
    std::string text;
    text.reserve(document.size());
    for (size_t i = 0; i < document.size(); ++i)
        if (!(document[i] == '\r' && i + 1 < document.size() && document[i + 1] == '\n')) text += document[i];
    loadLayoutText(file, text, arrangeNow);
    // true only says the file was read; it says nothing about how the parse went.
    return true;
}

// Also the entry point for a document held in memory; name is used for the log and for later error
// messages.
void UILayout::loadLayoutText(const std::string& name, std::string_view document, bool arrangeNow) {
    gLog().printf("Parse layout %s", name.c_str());
    fileName_ = name;
    reset();
    parse(document);
    // Text left after the last tag is dropped rather than carried into the next load.
    text.clear();
    if (arrangeNow) arrange();
}

// measure gives the narrowest and widest widths of the content; the widest is used, capped at the
// screen width.
void UILayout::arrange() {
    float minWidth = 0, maxWidth = 0;
    root_->measure(minWidth, maxWidth);
    float width = std::min(maxWidth, screenWidth_);
    root_->layout(width);
    // Example: content 600 wide on an 800-wide screen aligned center gives x 100; content 900 wide
    // is capped at 800 and gives x 0.
    float height = root_->heightUsed();
    setSize(width, height);
    float x = 0, y = 0;
    // Left stays at 0, and so does any alignment other than right or center, top and bottom
    // included.
    if (screenAlign_ == kAlignRight)
        x = screenWidth_ - width;
    else if (screenAlign_ == kAlignCenter)
        x = (screenWidth_ - width) / 2;
    // Likewise only center and bottom move the screen down; everything else stays at the top.
    if (screenVAlign_ == kAlignCenter)
        y = (screenHeight_ - height) / 2;
    else if (screenVAlign_ == kAlignBottom)
        y = screenHeight_ - height;
    setPosition(x, y);
    root_->setOffset(0, 0);
    root_->arrange(0, 0);
    // Arranging again later (after hiding or filling controls) keeps the
    // player's focus; the initial focus is for a screen nobody has touched.
    if (initialFocus_ && !(focused_ && focused_->hasFocus())) initialFocus_->setFocus();
}

// ---------------------------------------------------------------------------
// Queries and drawing

UIControl* UILayout::findControl(const std::string& name) const {
    // Looks at direct children only; the first with the name wins, and null is returned when none
    // matches.
    for (UIControl* child : children_)
        if (child->name() == name) return child;
    return nullptr;
}

// The plain text items, gathered from the block tree in its order.
std::vector<const TextRun*> UILayout::textRuns() const {
    std::vector<const TextRun*> runs;
    root_->collectRuns(runs);
    return runs;
}

// Every visible piece of text on the screen in the layout's coordinates, each with its width, its
// font size as the height, and its colour: word runs from the blocks plus the text each visible
// control shows.
std::vector<UILayout::TextLine> UILayout::textLines() const {
    std::vector<TextLine> lines;
    for (const TextRun* run : textRuns())
        lines.push_back({run->screenX, run->screenY, run->width, run->font.size, run->font.color, run->text});
    for (const UIControl* c : children_) {
        if (!c->visible()) continue;
        const float size = c->fontSize();
        auto add = [&](float x, float y, const std::string& text, const Color& color) {
            if (text.empty()) return;
            // The control's offset is added so that control text and block runs share coordinates;
            // empty text adds no line.
            lines.push_back({c->x() + x, c->y() + y, scaledTextWidth(c->font(), text, size), size, color, text});
        };
        if (auto* named = dynamic_cast<const UINamedText*>(c)) {
            for (size_t i = 0; i < named->lines().size(); ++i)
                add(named->lineOffset(named->lines()[i]), size * static_cast<float>(i), named->lines()[i], c->color());
        } else if (auto* item = dynamic_cast<const UIMenuItem*>(c)) {
            add(0, 0, item->label(), c->color());
        } else if (auto* link = dynamic_cast<const UIHotLink*>(c)) {
            add(0, 0, link->label(), c->color());
        } else if (auto* select = dynamic_cast<const UISelect*>(c)) {
            const std::string text = select->selectedText();
            // The selected option is centred in the list's width: a list 100 wide showing text 40
            // wide puts it at x 30.
            add((c->width() - scaledTextWidth(c->font(), text, size)) / 2, 0, text, c->color());
        } else if (auto* edit = dynamic_cast<const UIEdit*>(c)) {
            // A box with a frame adds nothing; a bare box adds the part of its text that it shows.
            if (!edit->hasBackground()) add(0, 0, edit->text().substr(edit->shownFrom()), c->color());
        }
    }
    return lines;
}

const Color UILayout::kBackdropColor{0.02f, 0.02f, 0.06f, 0.72f};

// The union of all text lines that have a width, grown by kBackdropMargin on each side; false when
// the backdrop is off or no line has a width.
bool UILayout::backdropBox(float& x, float& y, float& width, float& height) const {
    if (!backdrop_) return false;
    float left = 0, top = 0, right = 0, bottom = 0;
    bool any = false;
    for (const TextLine& line : textLines()) {
        // The negated test also skips NaN widths.
        if (!(line.width > 0)) continue;
        if (!any) {
            // The first line that counts seeds the box; the rest widen it.
            left = line.x, top = line.y, right = line.x + line.width, bottom = line.y + line.height;
            any = true;
            continue;
        }
        left = std::min(left, line.x);
        top = std::min(top, line.y);
        right = std::max(right, line.x + line.width);
        bottom = std::max(bottom, line.y + line.height);
    }
    if (!any) return false;
    // Example: lines at (10, 20) 100 wide and at (30, 50) 50 wide, both 16 high, span 10..110 by
    // 20..66, so the box is 100 + 2 margins wide and 46 + 2 margins high.
    x = left - kBackdropMargin;
    y = top - kBackdropMargin;
    width = right - left + 2 * kBackdropMargin;
    height = bottom - top + 2 * kBackdropMargin;
    return true;
}

void UILayout::drawSelf() {
    float x, y, width, height;
    // The backdrop goes under everything, so it is drawn before the blocks and before the children
    // that draw after drawSelf.
    if (backdropBox(x, y, width, height)) uidraw::softPanel(x, y, width, height, kBackdropFeather, kBackdropColor);
    root_->drawBlock();
}

void UILayout::removeChild(UIControl* child) {
    // Besides unlinking, this clears every reference the layout holds to the control: its block
    // stops showing it, and it can no longer be the initial focus or take options.
    for (UIControlBlock* box : controlBlocks_)
        if (box->control() == child) box->forgetControl();
    if (initialFocus_ == child) initialFocus_ = nullptr;
    if (currentSelect_ == child) currentSelect_ = nullptr;
    UIControl::removeChild(child);
}

// ---------------------------------------------------------------------------
// Building

std::string UILayout::normalizeText(std::string_view raw) {
    std::string out;
    out.reserve(raw.size());
    bool blank = false;
    for (char c : raw) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            blank = true;
            continue;
        }
        if (blank && !out.empty()) out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

UIMultiBlock& UILayout::currentBlock() {
    // Outside <layout> ... </layout> items still go to the screen's root block.
    return blocks_.empty() ? *root_ : *blocks_.back();
}

void UILayout::pushBlock(UIMultiBlock* block) { blocks_.push_back(block); }

// Turns the text gathered since the last take into a word run in the current font; most tags call
// it first so that text keeps its place among the items.
void UILayout::flushText() {
    std::string words = takeText();
    if (!words.empty()) currentBlock().add(std::make_unique<UIText>(splitWords(words), fonts_.back()));
}

// Both flushText and the closing handlers take text this way, so each piece of gathered text goes
// into one item only.
std::string UILayout::takeText() {
    std::string normalized = normalizeText(text);
    // Consumed: after an error the reader may come back here without new text.
    text.clear();
    return normalized;
}

// Gives the control its name, the layout's listener and the current font, sizes it, hands
// ownership to the layout's children and places a block for it in the current block, recorded so
// that removeChild can detach it.
template <class T>
T* UILayout::addControl(std::unique_ptr<T> control, const std::string& name, bool takesFontColor) {
    const FontState& font = fonts_.back();
    control->setName(name);
    control->setListener(listener_);
    control->setFont(font.font, font.size);
    // Controls that draw in their own colours pass false and keep them.
    if (takesFontColor) control->setColor(font.color);
    // Rebuilding now lets text controls size themselves from the font just set, before any block
    // measures them.
    control->rebuildAll();
    T* raw = UIControl::addChild(std::move(control));
    auto box = std::make_unique<UIControlBlock>(raw);
    controlBlocks_.push_back(box.get());
    currentBlock().add(std::move(box));
    return raw;
}

void UILayout::onOpenTag(int tagId) {
    // Soft errors (a bad alignment or font colour) are gathered here and thrown only at the end,
    // after the tag's item has been built and pushed.
    std::string error;
    auto attr = [&](int index) -> const XMLAttribute& { return attribute(tagId, index); };
    auto value = [&](int index) -> const std::string& { return attribute(tagId, index).value; };
    switch (tagId) {
        case kLayout: {
            // <layout> is accepted only while no block is open; it then opens the root block
            // itself, so inside it the stack holds one entry.
            if (!blocks_.empty()) throw MarkupError("Tag <layout> must be first in YML.");
            screenAlign_ = alignOf(value(kLayoutAlign), error);
            screenVAlign_ = alignOf(value(kLayoutVAlign), error);
            root_->setLineAlign(alignOf(value(kLayoutAlignment), error));
            backdrop_ = attr(kLayoutBackdrop).asBool();
            pushBlock(root_.get());
            break;
        }
        case kDiv: {
            flushText();
            // kMaxDepth caps the open blocks, whether divs or table cells.
            if (blocks_.size() >= kMaxDepth) throw MarkupError("Blocks nested too deeply.");
            // The new block is handed to the current block; the stack keeps only its pointer.
            auto block = currentBlock().add(std::make_unique<UIMultiBlock>(alignOf(value(kDivAlign), error)));
            pushBlock(block);
            break;
        }
        case kFont: {
            flushText();
            // A font tag starts from the font in force and changes only the attributes given, so a
            // tag with only a size keeps the face and colour.
            FontState state = fonts_.back();
            // Only fonts the locale declared (and "default"); an unknown name keeps
            // the font in force, so a misspelt name shows the text rather than hiding it.
            if (!value(kFontName).empty()) {
                if (XFont* font = value(kFontName) == "default" ? defaultFont() : lookupFont(value(kFontName)))
                    state.font = font;
                else
                    onError("Unknown font: " + value(kFontName));  // reported; the text reads on
            }
            if (!value(kFontSize).empty()) state.size = sizeOf(attr(kFontSize));
            if (!value(kFontColor).empty()) {
                // A bad colour becomes the tag's error while the push still happens, so the
                // matching </font> still finds an entry to pop.
                try {
                    state.color = parseColor(value(kFontColor));
                } catch (const MarkupError& e) {
                    if (error.empty()) error = e.what();
                }
            }
            fonts_.push_back(state);
            break;
        }
        case kBr:
            flushText();
            // A break is as tall as the current font size.
            currentBlock().add(std::make_unique<UIBR>(fonts_.back().size));
            break;
        case kSpacer:
            flushText();
            currentBlock().add(std::make_unique<UISpacer>(sizeOf(attr(kSpacerWidth)), sizeOf(attr(kSpacerHeight))));
            break;
        case kTable: {
            flushText();
            auto table = currentBlock().add(std::make_unique<UITable>(
                sizeOf(attr(kTableSpacing)), sizeOf(attr(kTableWidth)), sizeOf(attr(kTableHeight))));
            // Nested tables stack, so rows and cells go to the innermost open one.
            tables_.push_back(table);
            break;
        }
        case kTr:
            // Text inside the table before a row belongs to the block around the table.
            flushText();
            if (tables_.empty()) throw MarkupError("Expected <table>.");
            tables_.back()->startRow(sizeOf(attr(kTrHeight)));
            break;
        case kTd: {
            // Unlike the other tags, <td> does not flush: text gathered before it ends up in the
            // cell.
            if (tables_.empty()) throw MarkupError("Expected <table>.");
            if (blocks_.size() >= kMaxDepth) throw MarkupError("Blocks nested too deeply.");
            int align = alignOf(value(kTdAlign), error);
            int valign = alignOf(value(kTdVAlign), error);
            pushBlock(tables_.back()->addCell(attr(kTdColspan).asInt(), attr(kTdRowspan).asInt(), align, valign,
                                              sizeOf(attr(kTdWidth)), tableCellsLeft_));
            break;
        }
        // These tags take their text as their label, so their control is built at the closing tag;
        // flushing here keeps earlier text out of the label.
        case kMenuItem:
        case kA:
        case kText:
            flushText();
            break;
        case kImg: {
            flushText();
            // A bad colour here propagates at once, before any control is added, unlike the
            // deferred errors.
            Color tint = parseColor(value(kImgColor));
            // false keeps the tint from being replaced by the font colour.
            addControl(std::make_unique<UIImage>(nullptr, std::string(), value(kImgSrc), sizeOf(attr(kImgWidth)),
                                                 sizeOf(attr(kImgHeight)), tint),
                       value(kImgName), false);
            break;
        }
        case kSelect: {
            flushText();
            Color color = parseColor(value(kSelectFColor));
            Color hot = parseColor(value(kSelectHotColor));
            // The list draws in its own colour, not the font's.
            currentSelect_ = addControl(std::make_unique<UISelect>(nullptr, std::string(), sizeOf(attr(kSelectWidth)),
                                                                   attr(kSelectButtons).asBool(), color, hot),
                                        value(kSelectName), false);
            break;
        }
        case kOption:
            // Only checked here; the option's text is taken at </option>, so text between the
            // previous option and this one becomes part of it.
            if (!currentSelect_) throw MarkupError("Expected <select>.");
            break;
        case kTracker: {
            flushText();
            const FontState& font = fonts_.back();
            // With no height given the tracker is as tall as the font: at size 20 it is 20 high.
            float height = value(kTrackerHeight).empty() ? font.size : sizeOf(attr(kTrackerHeight));
            Color color = value(kTrackerColor).empty() ? font.color : parseColor(value(kTrackerColor));
            Color fill = parseColor(value(kTrackerFColor));
            Color hot = parseColor(value(kTrackerHotColor));
            addControl(std::make_unique<UITracker>(nullptr, std::string(), sizeOf(attr(kTrackerWidth)), height, color,
                                                   fill, hot),
                       value(kTrackerName), false);
            break;
        }
        case kEdit: {
            flushText();
            float width = sizeOf(attr(kEditWidth));
            // A negative maximum length becomes 0, which means no limit.
            int maxLength = std::max(0, attr(kEditMaxLength).asInt());
            bool background = attr(kEditBg).asBool();
            std::unique_ptr<UIEdit> edit =
                value(kEditType) == "number"
                    ? std::make_unique<UIDigitEdit>(nullptr, std::string(), width, maxLength, background)
                    : std::make_unique<UIEdit>(nullptr, std::string(), width, maxLength, background);
            // The initial value is set directly, without the length and character checks that
            // typing applies.
            edit->setText(value(kEditValue));
            UIEdit* added = addControl(std::move(edit), value(kEditName));
            // When several items ask for the focus, the last one in the document wins.
            if (attr(kEditFocus).asBool()) initialFocus_ = added;
            break;
        }
        default:
            break;
    }
    raise(error);
}

void UILayout::onCloseTag(int tagId) {
    std::string error;
    auto attr = [&](int index) -> const XMLAttribute& { return attribute(tagId, index); };
    auto value = [&](int index) -> const std::string& { return attribute(tagId, index).value; };
    switch (tagId) {
        case kLayout:
            // Every div and cell must already be closed, leaving only the root block.
            if (blocks_.size() != 1) throw MarkupError("Do not closed blocks tag before </layout>.");
            blocks_.pop_back();
            break;
        case kDiv:
        case kTd:
            // The cell's or div's own text goes into it before it closes.
            flushText();
            if (blocks_.empty()) throw MarkupError("Error tag </div> or </td>.");
            blocks_.pop_back();
            break;
        case kFont:
            flushText();
            // The base font entry can never be popped.
            if (fonts_.size() <= 1) throw MarkupError("Error tag </font>.");
            fonts_.pop_back();
            break;
        case kTable:
            if (tables_.empty()) throw MarkupError("Error tag </table>.");
            // No flush here: text after the last cell goes to whatever block is current next.
            tables_.pop_back();
            break;
        case kMenuItem: {
            Color hot = parseColor(value(kMenuHotColor));
            UIMenuItem* item =
                addControl(std::make_unique<UIMenuItem>(nullptr, std::string(), takeText(), hot), value(kMenuName));
            // Only the flag is set, with no hover refresh, since the screen is still being built.
            item->setVisibleFlag(attr(kMenuVisible).asBool());
            if (attr(kMenuFocus).asBool()) initialFocus_ = item;
            break;
        }
        case kA: {
            Color hot = parseColor(value(kLinkHotColor));
            addControl(std::make_unique<UIHotLink>(nullptr, std::string(), takeText(), hot), value(kLinkName));
            break;
        }
        case kSelect:
            if (!currentSelect_) throw MarkupError("Expected <select>.");
            // Options that follow are refused until another <select> opens.
            currentSelect_ = nullptr;
            break;
        case kOption:
            if (!currentSelect_) throw MarkupError("Expected <select>.");
            // The option's label is the text gathered since the last take.
            currentSelect_->addOption(takeText());
            break;
        case kText: {
            int align = alignOf(value(kTextAlign), error);
            auto text =
                std::make_unique<UINamedText>(nullptr, std::string(), takeText(), sizeOf(attr(kTextWidth)), align);
            // The text is built with its label, width and alignment, and wrapping is set before
            // addControl sizes it.
            text->setWraps(attr(kTextWrap).asBool());
            addControl(std::move(text), value(kTextName));
            break;
        }
        default:
            break;
    }
    raise(error);
}

bool UILayout::onError(const std::string& message) {
    // Logs with the file name and returns true in every case; an unknown font reports through here
    // and building goes on.
    gLog().printf("Layout parser error, file: %s, %s", fileName_.c_str(), message.c_str());
    return true;
}
