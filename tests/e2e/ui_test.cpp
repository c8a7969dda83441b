// Draws a screen built from a screen document in a real window (OpenGL through
// SDL2), with the shipped locale's fonts and the content build's control
// pictures: text, menu items (one focused, with its glow), a selection list,
// a slider, an entry box and a picture. A journal asks for the screenshot; the
// test reads pixels where the layout put things. The screenshot stays in the
// build folder as tests/e2e/ui_screen.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "app/Framework.h"
#include "platform/Files.h"
#include "platform/Native.h"
#include "platform/Platform.h"
#include "render/Device.h"
#include "render/Locale.h"
#include "shell/Log.h"
#include "ui/UILayout.h"
#include "ui/UIManager.h"
#include "ui/UITracker.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 800, kHeight = 600;
const Color kClear{0.1f, 0.1f, 0.15f, 1.0f};
const std::string kOutput = TESSARA_E2E_OUTPUT;

const char* const kScreen =
    "<layout align=\"center\" valign=\"center\" alignment=\"center\">"
    "<font name=\"menu\" size=\"48\" color=\"ffcc00\">Tessara</font><br>"
    "<font size=\"28\"><menuitem name=\"onPlay\" focus=\"1\">Play</menuitem><br>"
    "<menuitem name=\"onExit\">Exit</menuitem><br></font>"
    "<table cellspacing=\"8\"><tr><td align=\"right\">Tiles</td>"
    "<td><select name=\"tileset\" width=\"120\"><option>Buddy</option><option>Scripts</option></select></td></tr>"
    "<tr><td align=\"right\">Music</td><td><tracker name=\"musicVol\" width=\"160\" height=\"24\" fcolor=\"00ff00\"/>"
    "</td></tr><tr><td align=\"right\">Name</td><td><edit name=\"name\" width=\"160\" value=\"Ada\"/></td></tr>"
    "</table><img name=\"thumb\" src=\"textures\\tile.jpg\" width=\"64\" height=\"64\"/></layout>";

class ScreenScene : public XFramework {
public:
    explicit ScreenScene(const std::string& folder) : XFramework(folder) {
        createWindow("Tessara screen test", kWidth, kHeight);
        gLocale().load(std::string(TESSARA_SOURCE_DIR) + "/data/ui/english/locale.yml");
        screen.loadLayoutText("e2e.yml", kScreen);
        screen.findControlAs<UITracker>("musicVol")->setValue(0.5f);
        root.setSize(kWidth, kHeight);
        root.addChild(&screen);
    }
    ~ScreenScene() override { root.removeChild(&screen); }

    void onFrame() override {
        XDevice* d = device();
        if (!d || !d->checkDevice()) return;
        d->beginFrame();
        d->clear(kClear);
        d->begin2D(0, kWidth, 0, kHeight);
        root.update(0.5f);  // the focused item's glow at half its pulse
        root.draw();
        d->endFrame();
        ++frames;
    }

    int frames = 0;
    UIControl root;
    UILayout screen;
};

int brightness(const Image& shot, int x, int y) {
    const uint8_t* p = shot.pixel(x, y);
    return p[0] + p[1] + p[2];
}

// The brightest pixel of a rectangle of the screenshot.
int brightest(const Image& shot, float x0, float y0, float x1, float y1) {
    int best = 0;
    for (int y = static_cast<int>(y0); y < static_cast<int>(y1); ++y)
        for (int x = static_cast<int>(x0); x < static_cast<int>(x1); ++x)
            if (x >= 0 && y >= 0 && x < shot.width && y < shot.height) best = std::max(best, brightness(shot, x, y));
    return best;
}

}  // namespace

TEST(UIScreen, AScreenDocumentDrawsWhereItsLayoutSays) {
    const std::string folder = kOutput + "/ui_screen_files/";
    const std::string shotPath = kOutput + "/ui_screen.png";
    fs::create_directories(folder);
    fs::remove(shotPath);
    {
        std::ofstream journal(folder + "journal.txt");
        journal << "# one frame, its screenshot, then close\n0 start\n40 screenshot " << shotPath << "\n80 close\n";
    }
    gLog().open(kOutput + "/ui_screen_log.txt");
    // The fonts and pictures are where the content build put them.
    fs::path previous = fs::current_path();
    fs::current_path(TESSARA_GAME_DIR);
    useNativePlatform();
    setJournalFiles("", folder + "journal.txt");
    float titleX = 0, titleY = 0, titleW = 0, emptyY = 0;
    float sliderX = 0, sliderY = 0;
    {
        ScreenScene scene(folder);
        scene.run();
        EXPECT_GT(scene.frames, 0);
        const UILayout& screen = scene.screen;
        const TextRun* title = screen.textRuns().at(0);
        ASSERT_EQ(title->text, "Tessara");
        titleX = screen.x() + title->screenX;
        titleY = screen.y() + title->screenY;
        titleW = title->width;
        emptyY = screen.y() - 20;
        const UIControl* slider = screen.findControl("musicVol");
        sliderX = screen.x() + slider->x();
        sliderY = screen.y() + slider->y();
        EXPECT_GT(screen.width(), 200);
        EXPECT_LT(screen.width(), kWidth);
    }
    setJournalFiles("", "");
    fs::current_path(previous);
    gLog().close();

    Image shot;
    ASSERT_TRUE(loadImageFile(shotPath, shot)) << "no screenshot at " << shotPath;
    ASSERT_EQ(shot.width, kWidth);
    // The title's glyphs light up its line box; the screen leaves the rest dark.
    EXPECT_GT(brightest(shot, titleX, titleY, titleX + titleW, titleY + 48), 400);
    EXPECT_LT(brightest(shot, 0, emptyY - 10, kWidth, emptyY), 120);
    // The slider's filled left half is green; its right half is not.
    const uint8_t* fill = shot.pixel(static_cast<int>(sliderX + 40), static_cast<int>(sliderY + 12));
    EXPECT_GT(fill[1], fill[0] + 60);
    EXPECT_GT(fill[1], fill[2] + 60);
}
