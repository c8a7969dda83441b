// The text of every shipped screen reads well over every shipped background:
// each line of text keeps the WCAG contrast ratio (4.5:1 under 24 px, 3:1 from
// 24 px) against the light behind it. The frame behind the text is composed as
// the game draws it with the text left out: the background picture covering
// the window, the screen's backdrop blended over it; the light behind a line is
// the 95th percentile of the luminance of the window pixels in the line's box.
// Both window shapes are measured (1024 x 768 and 1920 x 1080), and the worst
// line of each screen, background, language and size is printed as a table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "ContentFiles.h"
#include "core/Service.h"
#include "render/Locale.h"
#include "support/LogCapture.h"
#include "ui/UILayout.h"
#include "ui/UIManager.h"
#include "ui/UITextControls.h"

using namespace content;

namespace {

const char* const kDocuments[] = {"mainmenu.yml",   "newgame.yml", "cmenu.yml", "emenu.yml",
                                  "info1.yml",      "info2.yml",   "info3.yml", "scores.yml",
                                  "viewScores.yml", "options.yml", "editor.yml"};
const char* const kLanguages[] = {"english", "german"};
struct WindowSize {
    int width, height;
};
const WindowSize kWindows[] = {{1024, 768}, {1920, 1080}};

// WCAG relative luminance of an sRGB colour given in 0..1.
double channel(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
double luminance(double r, double g, double b) {
    return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b);
}
double contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

// The 2D space the screens are drawn in for a window: the 800 x 600 box
// widened (or heightened) to the window's shape, as ScreenBox makes it.
struct Space {
    double left, top, width, height, scale;
};
Space spaceFor(const WindowSize& w) {
    const double shape = static_cast<double>(w.width) / w.height;
    Space s{};
    if (shape >= 800.0 / 600.0) {
        s.width = 600 * shape;
        s.height = 600;
    } else {
        s.width = 800;
        s.height = 800 / shape;
    }
    s.left = -(s.width - 800) / 2;
    s.top = -(s.height - 600) / 2;
    s.scale = w.height / s.height;
    return s;
}

// One line measured: where, what, and its contrast.
struct Measure {
    std::string text;
    double size = 0;
    double ratio = 0, needed = 0;
    double textLuminance = 0, behind = 0;
};

// The light behind a box (in the box's 2D space units) of the frame without
// text: the picture covering the window (cut evenly where it sticks out, as
// GameBackground draws it) with the backdrop's colour blended over at its
// alpha inside the backdrop's inner box.
double behind(const Picture& picture, const Space& space, const WindowSize& window, double x0, double y0, double x1,
              double y1, bool backdrop, const float* panel) {
    const double shown = (space.width / space.height) / (4.0 / 3.0);
    double u0 = 0, u1 = 1, v0 = 0, v1 = 1;
    if (shown > 1) {
        v0 = 0.5 - 0.5 / shown;
        v1 = 0.5 + 0.5 / shown;
    } else {
        u0 = 0.5 - 0.5 * shown;
        u1 = 0.5 + 0.5 * shown;
    }
    const Color& c = UILayout::kBackdropColor;
    std::vector<double> light;
    // Every window pixel whose centre lies in the box.
    const int px0 = static_cast<int>(std::ceil((x0 - space.left) * space.scale - 0.5));
    const int px1 = static_cast<int>(std::floor((x1 - space.left) * space.scale - 0.5));
    const int py0 = static_cast<int>(std::ceil((y0 - space.top) * space.scale - 0.5));
    const int py1 = static_cast<int>(std::floor((y1 - space.top) * space.scale - 0.5));
    for (int py = std::max(py0, 0); py <= std::min(py1, window.height - 1); ++py)
        for (int px = std::max(px0, 0); px <= std::min(px1, window.width - 1); ++px) {
            const double u = u0 + (px + 0.5) / window.width * (u1 - u0);
            const double v = v0 + (py + 0.5) / window.height * (v1 - v0);
            const int tx = std::clamp(static_cast<int>(u * picture.width), 0, picture.width - 1);
            const int ty = std::clamp(static_cast<int>(v * picture.height), 0, picture.height - 1);
            const uint8_t* p = picture.at(tx, ty);
            double rgb[3] = {p[0] / 255.0, p[1] / 255.0, p[2] / 255.0};
            // The box coordinates of the pixel, for the backdrop's inner box.
            const double bx = space.left + (px + 0.5) / space.scale, by = space.top + (py + 0.5) / space.scale;
            if (backdrop && bx >= panel[0] && bx <= panel[0] + panel[2] && by >= panel[1] &&
                by <= panel[1] + panel[3]) {
                const double colour[3] = {c.r, c.g, c.b};
                for (int i = 0; i < 3; ++i) rgb[i] = rgb[i] * (1 - c.a) + colour[i] * c.a;
            }
            light.push_back(luminance(rgb[0], rgb[1], rgb[2]));
        }
    if (light.empty()) return 0;
    const size_t at = static_cast<size_t>(0.95 * static_cast<double>(light.size() - 1));
    std::nth_element(light.begin(), light.begin() + static_cast<std::ptrdiff_t>(at), light.end());
    return light[at];
}

class ScreenContrast : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(gameDir());
        manager_.screenWidth = 800;
        manager_.screenHeight = 600;
    }
    void TearDown() override { std::filesystem::current_path(previous_); }

    support::LogCapture log_;

private:
    std::filesystem::path previous_;
    UIManager manager_;
    ScopedService<ServiceSlot<UIManager>, UIManager> managerInForce_{manager_};
};

TEST_F(ScreenContrast, EveryLineOfEveryScreenReadsOverEveryBackground) {
    std::vector<std::string> backgrounds;
    for (const std::string& file : listFiles(gameDir() / "backgrounds")) backgrounds.push_back(file);
    ASSERT_FALSE(backgrounds.empty());
    std::printf("%-15s %-12s %-8s %-10s %7s %6s %5s  %s\n", "screen", "background", "language", "window", "ratio",
                "needs", "size", "worst line");
    for (const char* language : kLanguages) {
        gLocale().load("ui/" + std::string(language) + "/locale.yml");
        for (const char* document : kDocuments) {
            UILayout screen;
            ASSERT_TRUE(screen.loadLayout("ui/" + std::string(language) + "/" + document)) << document;
            EXPECT_TRUE(screen.hasBackdrop()) << language << " " << document;
            float panel[4] = {0, 0, 0, 0};
            const bool backdrop = screen.backdropBox(panel[0], panel[1], panel[2], panel[3]);
            panel[0] += screen.x();
            panel[1] += screen.y();
            // Every line, and the menu items once more in their focused colour.
            std::vector<UILayout::TextLine> lines = screen.textLines();
            for (const UIControl* c : screen.children())
                if (auto* item = dynamic_cast<const UIMenuItem*>(c); item && item->visible())
                    lines.push_back({c->x(), c->y(), c->width(), c->fontSize(), item->hotColor(), item->label()});
            ASSERT_FALSE(lines.empty()) << document;
            for (const std::string& background : backgrounds) {
                const Picture picture = decode(gameDir() / "backgrounds" / background);
                ASSERT_TRUE(picture.ok()) << background;
                for (const WindowSize& window : kWindows) {
                    const Space space = spaceFor(window);
                    Measure worst;
                    worst.ratio = 1e9;
                    for (const UILayout::TextLine& line : lines) {
                        if (!(line.width > 0)) continue;
                        const double x0 = screen.x() + line.x, y0 = screen.y() + line.y;
                        Measure m;
                        m.text = line.text;
                        m.size = line.height;
                        m.textLuminance = luminance(line.color.r, line.color.g, line.color.b);
                        m.behind =
                            behind(picture, space, window, x0, y0, x0 + line.width, y0 + line.height, backdrop, panel);
                        m.ratio = contrast(m.textLuminance, m.behind);
                        // The threshold by the size the line is written in (the
                        // size at 800 x 600), the stricter reading for larger windows.
                        m.needed = line.height < 24 ? 4.5 : 3.0;
                        EXPECT_GE(m.ratio, m.needed) << language << " " << document << " over " << background << " at "
                                                     << window.width << "x" << window.height << ": \"" << m.text
                                                     << "\" (" << m.textLuminance << " on " << m.behind << ")";
                        if (m.ratio / m.needed < worst.ratio / std::max(worst.needed, 1e-9)) worst = m;
                    }
                    const std::string size = std::to_string(window.width) + "x" + std::to_string(window.height);
                    std::printf("%-15s %-12s %-8s %-10s %6.2f:1 %5.1f %5.0f  %.40s\n", document, background.c_str(),
                                language, size.c_str(), worst.ratio, worst.needed, worst.size, worst.text.c_str());
                }
            }
        }
    }
}

}  // namespace
