// The layout items of a screen: flowing text, line breaks, spacers, control
// boxes, nested blocks and tables. A screen document becomes a tree of these
// under one root block; placing the tree computes where every text run and
// every control goes (a flow of bottom-aligned lines with word wrap, and
// tables whose columns share the width in proportion to their content).
//
// Sizes are pixels (floats). While a container lays out, the positions of its
// items are relative to the container; arrange() then turns them into
// positions relative to the screen control.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/Color.h"

class UIControl;
class UIMultiBlock;
class XFont;

// The font, its line height in pixels and the colour text is drawn in.
struct FontState {
    XFont* font = nullptr;
    float size = 16.0f;
    Color color = kOpaqueWhite;
};

// One piece of text placed on one line. x, y (the top-left corner of its line
// box) are relative to the block that holds it; screenX, screenY are set by
// arrange(), relative to the screen control.
struct TextRun {
    float x = 0, y = 0;
    FontState font;
    std::string text;
    float width = 0;
    float screenX = 0, screenY = 0;
};

// Base of every layout item.
class UIBlockLayout {
public:
    virtual ~UIBlockLayout() = default;
    // Lays the item out into the current line of the container.
    virtual void place(UIMultiBlock& into) = 0;
    // Raises minWidth and maxWidth to at least the item's own minimum and
    // maximum width.
    virtual void measure(float& minWidth, float& maxWidth) = 0;
};

// Flowing text: words with one font state.
class UIText : public UIBlockLayout {
public:
    UIText(std::vector<std::string> words, const FontState& font);
    void place(UIMultiBlock& into) override;
    // Minimum: the widest word; maximum: all words with a space between them, + 1.
    void measure(float& minWidth, float& maxWidth) override;
    const std::vector<std::string>& words() const { return words_; }
    const FontState& fontState() const { return font_; }

private:
    float wordWidth(const std::string& word) const;
    float spaceWidth() const;
    std::vector<std::string> words_;
    FontState font_;
    float minWidth_ = 0, maxWidth_ = 0;
};

// A line break; on an empty line, an empty line of its height.
class UIBR : public UIBlockLayout {
public:
    explicit UIBR(float height) : height_(height) {}
    void place(UIMultiBlock& into) override;
    void measure(float&, float&) override {}
    float height() const { return height_; }

private:
    float height_;
};

// Empty room of a given size on a line.
class UISpacer : public UIBlockLayout {
public:
    UISpacer(float width, float height) : width_(width), height_(height) {}
    void place(UIMultiBlock& into) override;
    void measure(float& minWidth, float& maxWidth) override;

private:
    float width_, height_;
};

// An item with a position of its own: a control box, a nested block or a table.
class UIBlock : public UIBlockLayout {
public:
    // Shifts the item (while its line is being finished).
    virtual void move(float dx, float dy) {
        x_ += dx;
        y_ += dy;
    }
    // Turns relative positions into screen-control positions: origin plus own offset.
    virtual void arrange(float originX, float originY) = 0;
    // Draws the texts the item owns.
    virtual void drawBlock() {}
    float x() const { return x_; }
    float y() const { return y_; }
    void setOffset(float x, float y) {
        x_ = x;
        y_ = y;
    }

protected:
    float x_ = 0, y_ = 0;
};

// The room of one control on a line; the control itself is a child of the
// screen control and is drawn there.
class UIControlBlock : public UIBlock {
public:
    explicit UIControlBlock(UIControl* control) : control_(control) {}
    void place(UIMultiBlock& into) override;
    // The control's width for both (a hidden control takes no room).
    void measure(float& minWidth, float& maxWidth) override;
    void arrange(float originX, float originY) override;
    UIControl* control() const { return control_; }
    // The control went away; the box takes no more room.
    void forgetControl() { control_ = nullptr; }

private:
    UIControl* control_;
};

// A flow container: lines of items, each line aligned left, right or centred.
class UIMultiBlock : public UIBlock {
public:
    explicit UIMultiBlock(int lineAlign = 0) : lineAlign_(lineAlign) {}

    // Appends an item (owned).
    UIBlockLayout* add(std::unique_ptr<UIBlockLayout> item);
    template <class T>
    T* add(std::unique_ptr<T> item) {
        T* raw = item.get();
        add(std::unique_ptr<UIBlockLayout>(std::move(item)));
        return raw;
    }

    // As a nested block ("div") on the container's current line.
    void place(UIMultiBlock& into) override;
    // The largest minimum and the largest maximum among the items.
    void measure(float& minWidth, float& maxWidth) override;
    void arrange(float originX, float originY) override;
    void drawBlock() override;

    // Lays every item out from scratch into lines of that width.
    void layout(float width);

    // --- the line being built (used by the items as they place themselves)
    // Finishes the current line: aligns it, moves it below the finished lines.
    void newLine();
    // Raises the line height to h; the items already on the line move down.
    void raiseLine(float h);
    // Puts a text run on the line at lineX (bottom-aligned); the line grows by
    // advance, the run's width and the blanks it counts.
    void addRun(const std::string& text, const FontState& font, float advance);
    // Puts a box on the line: at the bottom of the line, or at its top.
    void addBox(UIBlock* box, float width, float height, bool atTop);
    bool lineEmpty() const;

    float width() const { return width_; }
    float heightUsed() const { return heightUsed_; }
    float lineX() const { return lineX_; }
    float lineHeight() const { return lineHeight_; }
    void growHeight(float h) { heightUsed_ += h; }
    void growLine(float w) { lineX_ += w; }
    int lineAlign() const { return lineAlign_; }
    void setLineAlign(int align) { lineAlign_ = align; }

    const std::vector<std::unique_ptr<UIBlockLayout>>& items() const { return items_; }
    const std::vector<TextRun>& runs() const { return runs_; }
    const std::vector<UIBlock*>& boxes() const { return boxes_; }
    // Every text run of this block and of the blocks inside it.
    void collectRuns(std::vector<const TextRun*>& out) const;

private:
    int lineAlign_;
    float width_ = 0;
    float heightUsed_ = 0;
    std::vector<std::unique_ptr<UIBlockLayout>> items_;
    std::vector<TextRun> runs_;
    std::vector<UIBlock*> boxes_;
    // The current line: its used width, its height, and where its runs and
    // boxes begin in runs_ and boxes_.
    float lineX_ = 0, lineHeight_ = 0;
    size_t lineRuns_ = 0, lineBoxes_ = 0;
};

// A table of rows and columns; each cell holds a flow block.
class UITable : public UIBlock {
public:
    // Spans above this are cut to it; a table has at most kMaxColumns columns.
    static constexpr int kMaxSpan = 64;
    static constexpr int kMaxColumns = 256;

    struct Cell {
        std::unique_ptr<UIMultiBlock> block;  // null for an empty or covered position
        int rowspan = 1, colspan = 1;
        int valign = 3;  // top
        bool covered = false;
        int backRow = 0, backCol = 0;  // for a covered position: offsets to its cell (<= 0)
    };
    struct Row {
        float heightAttr = 0;
        std::vector<Cell> cells;  // indexed by column
        bool started = false;
        float height = 0, top = 0;
    };
    struct Column {
        float minWidth = 0, maxWidth = 0, given = 0, width = 0;
    };

    UITable(float spacing, float widthAttr, float heightAttr)
        : spacing_(spacing), widthAttr_(widthAttr), heightAttr_(heightAttr) {}

    // "tr": the next row, with its height attribute.
    void startRow(float heightAttr);
    // "td": the next free position of the current row (a row is started when
    // there is none). Returns the cell's block. The positions the cell adds to
    // the table are taken from budget; throws MarkupError when the table would
    // grow past kMaxColumns or the budget.
    UIMultiBlock* addCell(int colspan, int rowspan, int align, int valign, float width, size_t& budget);

    void place(UIMultiBlock& into) override;
    // The width attribute for both when it is set, else the measured widths.
    void measure(float& minWidth, float& maxWidth) override;
    void arrange(float originX, float originY) override;
    void drawBlock() override;

    // --- results of the last measure and place (for the application and tests)
    int rowCount() const;
    int columnCount() const { return static_cast<int>(columns_.size()); }
    const std::vector<Row>& rows() const { return rows_; }
    const std::vector<Column>& columns() const { return columns_; }
    float measuredMin() const { return minWidth_; }
    float measuredMax() const { return maxWidth_; }
    float placedWidth() const { return width_; }
    float placedHeight() const { return height_; }
    void collectRuns(std::vector<const TextRun*>& out) const;

private:
    void measureColumns();
    void shareWidth(float width);
    void layoutRows();
    // The span a cell really has: cut at the last column and the last started row.
    int spanCols(int col, const Cell& cell) const;
    int spanRows(int row, const Cell& cell) const;
    Cell& slot(int row, int col);

    float spacing_, widthAttr_, heightAttr_;
    std::vector<Row> rows_;
    std::vector<Column> columns_;
    int currentRow_ = -1, currentCol_ = -1;
    float minWidth_ = 0, maxWidth_ = 0;
    float width_ = 0, height_ = 0;
};
