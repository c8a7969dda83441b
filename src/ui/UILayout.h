// A screen built from a ".yml" screen document: flowing text, line breaks,
// spacers, nested blocks and tables, with controls (menu items, links,
// selection lists, sliders, entry boxes, pictures, named texts) placed in the
// flow. The screen is a control whose children are those controls; it is
// arranged on the screen by its "align" and "valign".
//
// Use: loadLayout(file) (or loadLayoutText for a document in memory), then
// findControl(name) to reach named controls; feed input to the screen (or to a
// root control holding it) and draw it with draw(). A screen whose selection
// lists are filled after loading is loaded with arrangeNow false and arranged
// with arrange() afterwards.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "markup/XMLParser.h"
#include "ui/UIBlocks.h"
#include "ui/UIControl.h"

class UISelect;
class UITable;

class UILayout : public UIControl, public XMLParser {
public:
    enum TagId {
        kLayout,
        kDiv,
        kFont,
        kBr,
        kSpacer,
        kTable,
        kTr,
        kTd,
        kMenuItem,
        kImg,
        kA,
        kSelect,
        kOption,
        kTracker,
        kEdit,
        kText
    };
    // Open blocks ("div", "td") deeper than this are refused.
    static constexpr size_t kMaxDepth = 64;
    // Table positions (cells and the places spans cover) one document may hold.
    static constexpr size_t kMaxTableCells = 1 << 16;

    explicit UILayout(UIEvent* listener = nullptr);
    ~UILayout() override;

    // Logs "Parse layout <file>", drops the previous screen, reads the file and,
    // when arrangeNow is set, arranges the screen. False when the file does not open.
    bool loadLayout(const std::string& file, bool arrangeNow = true);
    // The same for a document in memory; name stands for the file in the log.
    void loadLayoutText(const std::string& name, std::string_view document, bool arrangeNow = true);
    // Lays the screen out for the screen size taken at load, places it by its
    // alignment and gives the initial focus.
    void arrange();

    // The first control of the screen with exactly that name, or none.
    UIControl* findControl(const std::string& name) const;
    template <class T>
    T* findControlAs(const std::string& name) const {
        return dynamic_cast<T*>(findControl(name));
    }

    const std::string& fileName() const { return fileName_; }
    int screenAlign() const { return screenAlign_; }
    int screenVAlign() const { return screenVAlign_; }
    float screenWidth() const { return screenWidth_; }
    float screenHeight() const { return screenHeight_; }
    UIControl* initialFocus() const { return initialFocus_; }
    const UIMultiBlock& rootBlock() const { return *root_; }
    // Every text run of the screen, in block order, positions relative to the screen control.
    std::vector<const TextRun*> textRuns() const;
    // One line of text the screen shows: its box relative to the screen
    // control, its colour and the text.
    struct TextLine {
        float x = 0, y = 0, width = 0, height = 0;
        Color color;
        std::string text;
    };
    // Every line of text shown: the runs, then the visible controls' texts
    // (named texts line by line, menu items, links, lists, boxes without a frame).
    std::vector<TextLine> textLines() const;

    // The backdrop behind the text (the document's "backdrop" attribute): a
    // dark translucent panel with soft edges that keeps light text readable
    // over any picture. Its colour's alpha is the panel's opacity.
    static constexpr float kBackdropMargin = 12.0f, kBackdropFeather = 20.0f;
    static const Color kBackdropColor;
    bool hasBackdrop() const { return backdrop_; }
    // The panel's inner box (full opacity) relative to the screen control;
    // false when the screen shows no text or has no backdrop.
    bool backdropBox(float& x, float& y, float& width, float& height) const;

    void drawSelf() override;
    void removeChild(UIControl* child) override;

    // Collapses tab, line feed, carriage return and runs of blanks into single
    // blanks and trims both ends.
    static std::string normalizeText(std::string_view text);

protected:
    void onOpenTag(int tagId) override;
    void onCloseTag(int tagId) override;
    bool onError(const std::string& message) override;

private:
    void reset();
    UIMultiBlock& currentBlock();
    void pushBlock(UIMultiBlock* block);
    // Turns the character data before the current tag into a text item.
    void flushText();
    // The element's text (normalised), consumed.
    std::string takeText();
    // Makes the control a child of the screen and puts its box in the current block.
    template <class T>
    T* addControl(std::unique_ptr<T> control, const std::string& name, bool takesFontColor = true);

    std::string fileName_;
    bool backdrop_ = false;
    int screenAlign_ = 2, screenVAlign_ = 3;
    std::unique_ptr<UIMultiBlock> root_;
    std::vector<UIMultiBlock*> blocks_;
    std::vector<FontState> fonts_;
    std::vector<UITable*> tables_;
    std::vector<UIControlBlock*> controlBlocks_;
    UISelect* currentSelect_ = nullptr;
    UIControl* initialFocus_ = nullptr;
    float screenWidth_ = 800, screenHeight_ = 600;
    size_t tableCellsLeft_ = kMaxTableCells;
};
