// Tables: cells are taken row by row (skipping positions covered by earlier
// spans); columns are measured from their cells, share the table's width in
// proportion to their maximum widths, and rows are as high as their cells.
#include <algorithm>

#include "markup/XMLParser.h"
#include "ui/UIBlocks.h"
#include "ui/UITextControls.h"

// ---------------------------------------------------------------------------
// Building

UITable::Cell& UITable::slot(int row, int col) {
    while (static_cast<int>(rows_.size()) <= row) rows_.emplace_back();
    std::vector<Cell>& cells = rows_[static_cast<size_t>(row)].cells;
    if (static_cast<int>(cells.size()) <= col) cells.resize(static_cast<size_t>(col) + 1);
    if (static_cast<int>(columns_.size()) <= col) columns_.resize(static_cast<size_t>(col) + 1);
    return cells[static_cast<size_t>(col)];
}

void UITable::startRow(float heightAttr) {
    ++currentRow_;
    currentCol_ = -1;
    if (static_cast<int>(rows_.size()) <= currentRow_) rows_.emplace_back();
    Row& row = rows_[static_cast<size_t>(currentRow_)];
    row.started = true;
    row.heightAttr = heightAttr;
}

UIMultiBlock* UITable::addCell(int colspan, int rowspan, int align, int valign, float width, size_t& budget) {
    colspan = std::clamp(colspan, 1, kMaxSpan);
    rowspan = std::clamp(rowspan, 1, kMaxSpan);
    // A cell before any "tr" opens the first row.
    if (currentRow_ < 0) startRow(0);
    const std::vector<Cell>& cells = rows_[static_cast<size_t>(currentRow_)].cells;
    int col = currentCol_ + 1;
    while (col < static_cast<int>(cells.size()) && cells[static_cast<size_t>(col)].covered) ++col;
    if (col + colspan > kMaxColumns) throw MarkupError("Too many table columns.");
    size_t need = 0;
    for (int r = currentRow_; r < currentRow_ + rowspan; ++r) {
        size_t have = r < static_cast<int>(rows_.size()) ? rows_[static_cast<size_t>(r)].cells.size() : 0;
        size_t want = static_cast<size_t>(col + colspan);
        if (want > have) need += want - have;
    }
    if (need > budget) throw MarkupError("Too many table cells.");
    budget -= need;

    Cell& cell = slot(currentRow_, col);
    cell.block = std::make_unique<UIMultiBlock>(align);
    cell.colspan = colspan;
    cell.rowspan = rowspan;
    cell.valign = valign;
    currentCol_ = col;
    Column& column = columns_[static_cast<size_t>(col)];
    column.given = std::max(column.given, width);
    UIMultiBlock* block = cell.block.get();

    // The other positions of the span point back at the cell; a position that
    // already holds a cell keeps it.
    for (int dr = 0; dr < rowspan; ++dr) {
        for (int dc = 0; dc < colspan; ++dc) {
            if (dr == 0 && dc == 0) continue;
            Cell& other = slot(currentRow_ + dr, col + dc);
            if (other.block || other.covered) continue;
            other.covered = true;
            other.backRow = -dr;
            other.backCol = -dc;
        }
    }
    return block;
}

// ---------------------------------------------------------------------------
// Measuring

int UITable::rowCount() const { return currentRow_ + 1; }

int UITable::spanCols(int col, const Cell& cell) const { return std::min(cell.colspan, columnCount() - col); }

int UITable::spanRows(int row, const Cell& cell) const { return std::min(cell.rowspan, rowCount() - row); }

void UITable::measureColumns() {
    for (Column& column : columns_) column.minWidth = column.maxWidth = 0;
    const int rowsUsed = rowCount();
    for (int r = 0; r < rowsUsed; ++r) {
        const std::vector<Cell>& cells = rows_[static_cast<size_t>(r)].cells;
        for (size_t c = 0; c < cells.size(); ++c) {
            if (!cells[c].block || cells[c].colspan != 1) continue;
            cells[c].block->measure(columns_[c].minWidth, columns_[c].maxWidth);
        }
    }
    for (Column& column : columns_) {
        column.minWidth = std::max(column.minWidth, column.given);
        column.maxWidth = std::max(column.maxWidth, column.given);
    }
    // Spanning cells widen their columns in proportion when they need more.
    for (int r = 0; r < rowsUsed; ++r) {
        const std::vector<Cell>& cells = rows_[static_cast<size_t>(r)].cells;
        for (int c = 0; c < static_cast<int>(cells.size()); ++c) {
            const Cell& cell = cells[static_cast<size_t>(c)];
            if (!cell.block || cell.colspan == 1) continue;
            int span = spanCols(c, cell);
            float cellMin = 0, cellMax = 0;
            cell.block->measure(cellMin, cellMax);
            float sumMin = 0, sumMax = 0;
            for (int i = c; i < c + span; ++i) {
                sumMin += columns_[static_cast<size_t>(i)].minWidth;
                sumMax += columns_[static_cast<size_t>(i)].maxWidth;
            }
            for (int i = c; i < c + span; ++i) {
                Column& column = columns_[static_cast<size_t>(i)];
                if (sumMin == 0)
                    column.minWidth = cellMin / static_cast<float>(span);
                else if (sumMin < cellMin)
                    column.minWidth *= cellMin / sumMin;
                if (sumMax == 0)
                    column.maxWidth = cellMax / static_cast<float>(span);
                else if (sumMax < cellMax)
                    column.maxWidth *= cellMax / sumMax;
            }
        }
    }
    float sumMin = 0, sumMax = 0;
    for (Column& column : columns_) {
        column.maxWidth = std::max(column.maxWidth, column.minWidth);
        sumMin += column.minWidth;
        sumMax += column.maxWidth;
    }
    float gaps = columns_.empty() ? 0 : static_cast<float>(columns_.size() - 1) * spacing_;
    minWidth_ = sumMin + gaps;
    maxWidth_ = sumMax + gaps;
}

void UITable::measure(float& minWidth, float& maxWidth) {
    measureColumns();
    float reportedMin = widthAttr_ > 0 ? widthAttr_ : minWidth_;
    float reportedMax = widthAttr_ > 0 ? widthAttr_ : maxWidth_;
    minWidth = std::max(minWidth, reportedMin);
    maxWidth = std::max(maxWidth, reportedMax);
}

// ---------------------------------------------------------------------------
// Placing

// Columns share the width in proportion to their maximum widths. A column that
// comes out below its minimum is raised to it, and the width it gains is taken
// from the columns above their minimum in proportion to what they have spare;
// only when nothing is spare does the table grow wider than asked.
void UITable::shareWidth(float width) {
    const size_t n = columns_.size();
    if (n == 0) return;
    float available = std::max(0.0f, width - static_cast<float>(n - 1) * spacing_);
    float sumMax = 0;
    for (const Column& column : columns_) sumMax += column.maxWidth;
    for (Column& column : columns_)
        column.width = sumMax > 0 ? column.maxWidth * available / sumMax : available / static_cast<float>(n);

    float deficit = 0, spare = 0;
    for (Column& column : columns_) {
        if (column.width < column.minWidth) {
            deficit += column.minWidth - column.width;
            column.width = column.minWidth;
        } else {
            spare += column.width - column.minWidth;
        }
    }
    if (deficit <= 0 || spare <= 0) return;
    float take = std::min(deficit, spare);
    for (Column& column : columns_) {
        float extra = column.width - column.minWidth;
        if (extra > 0) column.width -= extra * take / spare;
    }
}

void UITable::layoutRows() {
    const int rowsUsed = rowCount();
    const size_t n = columns_.size();
    std::vector<float> columnX(n + 1, 0.0f);
    for (size_t i = 0; i < n; ++i) columnX[i + 1] = columnX[i] + columns_[i].width + spacing_;

    // Cell contents at their column, as wide as the columns they span; a row is
    // as high as the contents of the cells that start in it (a cell spanning
    // rows counts in its first row).
    for (int r = 0; r < rowsUsed; ++r) {
        Row& row = rows_[static_cast<size_t>(r)];
        row.height = row.heightAttr;
        for (int c = 0; c < static_cast<int>(row.cells.size()); ++c) {
            Cell& cell = row.cells[static_cast<size_t>(c)];
            if (!cell.block) continue;
            int span = spanCols(c, cell);
            float w = columnX[static_cast<size_t>(c + span)] - columnX[static_cast<size_t>(c)] - spacing_;
            cell.block->layout(std::max(0.0f, w));
            cell.block->setOffset(columnX[static_cast<size_t>(c)], 0);
            row.height = std::max(row.height, cell.block->heightUsed());
        }
    }
    // A table height attribute stretches lower rows in proportion.
    float gaps = rowsUsed > 0 ? static_cast<float>(rowsUsed - 1) * spacing_ : 0;
    float sum = 0;
    for (int r = 0; r < rowsUsed; ++r) sum += rows_[static_cast<size_t>(r)].height;
    if (heightAttr_ > 0 && rowsUsed > 0 && sum + gaps < heightAttr_) {
        float target = heightAttr_ - gaps;
        for (int r = 0; r < rowsUsed; ++r) {
            Row& row = rows_[static_cast<size_t>(r)];
            row.height = sum > 0 ? row.height * target / sum : target / static_cast<float>(rowsUsed);
        }
        sum = target;
    }
    float y = 0;
    for (int r = 0; r < rowsUsed; ++r) {
        rows_[static_cast<size_t>(r)].top = y;
        y += rows_[static_cast<size_t>(r)].height + spacing_;
    }
    height_ = rowsUsed > 0 ? sum + gaps : 0;

    // Each cell's content sits at the top, the middle or the bottom of its rows.
    for (int r = 0; r < rowsUsed; ++r) {
        for (Cell& cell : rows_[static_cast<size_t>(r)].cells) {
            if (!cell.block) continue;
            int span = spanRows(r, cell);
            float spanHeight = static_cast<float>(span - 1) * spacing_;
            for (int i = r; i < r + span; ++i) spanHeight += rows_[static_cast<size_t>(i)].height;
            float room = spanHeight - cell.block->heightUsed();
            float top = rows_[static_cast<size_t>(r)].top;
            if (cell.valign == kAlignCenter)
                top += room / 2;
            else if (cell.valign == kAlignBottom)
                top += room;
            cell.block->setOffset(cell.block->x(), top);
        }
    }
    width_ = n > 0 ? columnX[n] - spacing_ : 0;
}

void UITable::place(UIMultiBlock& into) {
    measureColumns();
    float reportedMax = widthAttr_ > 0 ? widthAttr_ : maxWidth_;
    if (!into.lineEmpty() && into.lineX() + reportedMax > into.width()) into.newLine();
    float width = widthAttr_ > 0 ? widthAttr_ : std::min(maxWidth_, into.width());
    shareWidth(width);
    layoutRows();
    // Like a nested block, the table sits at the top of the line.
    into.addBox(this, width_, height_, true);
}

void UITable::arrange(float originX, float originY) {
    float baseX = originX + x_, baseY = originY + y_;
    const int rowsUsed = rowCount();
    for (int r = 0; r < rowsUsed; ++r)
        for (Cell& cell : rows_[static_cast<size_t>(r)].cells)
            if (cell.block) cell.block->arrange(baseX, baseY);
}

void UITable::drawBlock() {
    const int rowsUsed = rowCount();
    for (int r = 0; r < rowsUsed; ++r)
        for (Cell& cell : rows_[static_cast<size_t>(r)].cells)
            if (cell.block) cell.block->drawBlock();
}

void UITable::collectRuns(std::vector<const TextRun*>& out) const {
    const int rowsUsed = rowCount();
    for (int r = 0; r < rowsUsed; ++r)
        for (const Cell& cell : rows_[static_cast<size_t>(r)].cells)
            if (cell.block) cell.block->collectRuns(out);
}
