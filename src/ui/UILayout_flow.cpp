// The flow layout: lines of text runs and boxes, bottom-aligned, broken where
// the next word or box does not fit, each finished line aligned in its block.
#include <algorithm>

#include "render/Font.h"
#include "ui/UIBlocks.h"
#include "ui/UIControl.h"
#include "ui/UIDraw.h"
#include "ui/UITextControls.h"

// ---------------------------------------------------------------------------
// UIText

UIText::UIText(std::vector<std::string> words, const FontState& font) : words_(std::move(words)), font_(font) {
    float sum = 0;
    for (const std::string& word : words_) {
        float w = wordWidth(word);
        minWidth_ = std::max(minWidth_, w);
        sum += w;
    }
    if (!words_.empty()) sum += static_cast<float>(words_.size() - 1) * spaceWidth();
    maxWidth_ = sum + 1;
}

float UIText::wordWidth(const std::string& word) const { return scaledTextWidth(font_.font, word, font_.size); }

float UIText::spaceWidth() const { return font_.font ? font_.font->charWidth(' ') * font_.size : 0.0f; }

void UIText::measure(float& minWidth, float& maxWidth) {
    minWidth = std::max(minWidth, minWidth_);
    maxWidth = std::max(maxWidth, maxWidth_);
}

// Every word but the first of a line counts one blank before it. The run
// starts at the line position; a blank counted for its first word, when it
// follows other items, ends up after the run.
void UIText::place(UIMultiBlock& into) {
    into.raiseLine(font_.size);
    const float space = spaceWidth();
    std::string run;
    float runWidth = 0;  // what the run takes on the line, its counted blanks included
    for (const std::string& word : words_) {
        bool startsLine = into.lineX() + runWidth == 0 && into.lineEmpty();
        float w = wordWidth(word) + (startsLine ? 0 : space);
        // A word on an empty line stays there even when it is wider than the
        // line; a word that exactly fills the line stays on it too.
        if (into.lineX() + runWidth + w <= into.width() || startsLine) {
            if (!run.empty()) run += ' ';
            run += word;
            runWidth += w;
            continue;
        }
        if (!run.empty()) into.addRun(run, font_, runWidth);
        into.newLine();
        into.raiseLine(font_.size);
        run = word;
        runWidth = wordWidth(word);
    }
    if (!run.empty()) into.addRun(run, font_, runWidth);
}

// ---------------------------------------------------------------------------
// UIBR, UISpacer, UIControlBlock

void UIBR::place(UIMultiBlock& into) {
    if (into.lineEmpty())
        into.growHeight(height_);
    else
        into.newLine();
}

void UISpacer::measure(float& minWidth, float& maxWidth) {
    minWidth = std::max(minWidth, width_);
    maxWidth = std::max(maxWidth, width_);
}

void UISpacer::place(UIMultiBlock& into) {
    if (!into.lineEmpty() && into.lineX() + width_ > into.width()) into.newLine();
    into.raiseLine(height_);
    into.growLine(width_);
}

void UIControlBlock::measure(float& minWidth, float& maxWidth) {
    if (!control_ || !control_->visible()) return;
    control_->rebuildAll();
    minWidth = std::max(minWidth, control_->width());
    maxWidth = std::max(maxWidth, control_->width());
}

void UIControlBlock::place(UIMultiBlock& into) {
    // A hidden control takes no room.
    if (!control_ || !control_->visible()) return;
    float w = control_->width(), h = control_->height();
    if (!into.lineEmpty() && into.lineX() + w > into.width()) into.newLine();
    into.addBox(this, w, h, false);
}

void UIControlBlock::arrange(float originX, float originY) {
    if (control_) control_->setPosition(originX + x_, originY + y_);
}

// ---------------------------------------------------------------------------
// UIMultiBlock

UIBlockLayout* UIMultiBlock::add(std::unique_ptr<UIBlockLayout> item) {
    items_.push_back(std::move(item));
    return items_.back().get();
}

void UIMultiBlock::measure(float& minWidth, float& maxWidth) {
    for (const auto& item : items_) item->measure(minWidth, maxWidth);
}

bool UIMultiBlock::lineEmpty() const { return lineX_ == 0 && lineRuns_ == runs_.size() && lineBoxes_ == boxes_.size(); }

void UIMultiBlock::newLine() {
    float offset = 0;
    if (lineAlign_ == 1)
        offset = width_ - lineX_;
    else if (lineAlign_ == 2)
        offset = (width_ - lineX_) / 2;
    for (size_t i = lineRuns_; i < runs_.size(); ++i) {
        runs_[i].x += offset;
        runs_[i].y += heightUsed_;
    }
    for (size_t i = lineBoxes_; i < boxes_.size(); ++i) boxes_[i]->move(offset, heightUsed_);
    heightUsed_ += lineHeight_;
    lineX_ = 0;
    lineHeight_ = 0;
    lineRuns_ = runs_.size();
    lineBoxes_ = boxes_.size();
}

void UIMultiBlock::raiseLine(float h) {
    if (!(h > lineHeight_)) return;
    float down = h - lineHeight_;
    for (size_t i = lineRuns_; i < runs_.size(); ++i) runs_[i].y += down;
    for (size_t i = lineBoxes_; i < boxes_.size(); ++i) boxes_[i]->move(0, down);
    lineHeight_ = h;
}

void UIMultiBlock::addRun(const std::string& text, const FontState& font, float advance) {
    raiseLine(font.size);
    TextRun run;
    run.x = lineX_;
    run.y = lineHeight_ - font.size;
    run.font = font;
    run.text = text;
    run.width = scaledTextWidth(font.font, text, font.size);
    runs_.push_back(std::move(run));
    lineX_ += advance;
}

void UIMultiBlock::addBox(UIBlock* box, float width, float height, bool atTop) {
    raiseLine(height);
    box->setOffset(lineX_, atTop ? 0 : lineHeight_ - height);
    boxes_.push_back(box);
    lineX_ += width;
}

void UIMultiBlock::layout(float width) {
    width_ = width;
    heightUsed_ = 0;
    runs_.clear();
    boxes_.clear();
    lineX_ = lineHeight_ = 0;
    lineRuns_ = lineBoxes_ = 0;
    for (const auto& item : items_) item->place(*this);
    newLine();
}

void UIMultiBlock::place(UIMultiBlock& into) {
    float minWidth = 0, required = 0;
    measure(minWidth, required);
    if (!into.lineEmpty() && into.lineX() + required > into.width()) into.newLine();
    layout(std::min(required, into.width()));
    // The block sits at the top of the line and starts where the line has got to.
    into.addBox(this, width_, heightUsed_, true);
}

void UIMultiBlock::arrange(float originX, float originY) {
    float baseX = originX + x_, baseY = originY + y_;
    for (TextRun& run : runs_) {
        run.screenX = baseX + run.x;
        run.screenY = baseY + run.y;
    }
    for (UIBlock* box : boxes_) box->arrange(baseX, baseY);
}

void UIMultiBlock::drawBlock() {
    for (const TextRun& run : runs_)
        uidraw::text(run.font.font, run.font.size, run.screenX, run.screenY, run.text, run.font.color);
    for (UIBlock* box : boxes_) box->drawBlock();
}

void UIMultiBlock::collectRuns(std::vector<const TextRun*>& out) const {
    for (const TextRun& run : runs_) out.push_back(&run);
    for (const UIBlock* box : boxes_) {
        if (auto* block = dynamic_cast<const UIMultiBlock*>(box))
            block->collectRuns(out);
        else if (auto* table = dynamic_cast<const UITable*>(box))
            table->collectRuns(out);
    }
}
