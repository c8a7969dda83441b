// The game's settings: the document "config.yml" with typed fields, and the four
// content catalogues whose positions the settings store. Both applications load
// it once at start and save it when a setting changes.
#pragma once

#include <functional>
#include <string>

#include "core/Service.h"
#include "markup/Catalogue.h"
#include "markup/Splash.h"
#include "markup/XMLParser.h"
#include "platform/Files.h"

// The language code the desktop's locale names: the first of LC_ALL,
// LC_MESSAGES and LANG that is set and not empty (as the C library reads them),
// up to its first '_', '.' or '@', in lower case ("de_AT.UTF-8" gives "de").
// "" for "C", "POSIX" or none set.
std::string desktopLanguageCode(const Environment& environment);

class Init : public XMLParser {
public:
    // Tag ids, in registration order.
    enum TagId { kConfig, kVideo, kWindow, kSound, kGame, kRender, kUi, kEditor, kSplash };
    // Attribute positions of each tag.
    enum VideoAttr { kVideoFullscreen, kVideoMode };
    enum WindowAttr { kWindowWidth, kWindowHeight, kWindowMaximize };
    enum SoundAttr { kSoundVolume, kSoundMusic };
    enum GameAttr { kGameBackground, kGameTileset, kGameLayout, kGameLightning, kGameWinnable };
    enum RenderAttr { kRenderMipmap, kRenderBumpmap, kRenderShadow, kRenderAutorotate, kRenderFps };
    enum UiAttr { kUiLanguage };
    enum EditorAttr { kEditorLayout };
    enum SplashAttr { kSplashTexture, kSplashWidth, kSplashHeight, kSplashBackground };

    // The shipped defaults and the player's own file, read in this order.
    static constexpr const char* kShippedFile = "configs.yml";
    static constexpr const char* kFile = "config.yml";

    // Registers the nine tags and lists the content folders of the working folder.
    Init();

    // Lists "ui\*" (folders), "layouts\*.qlw", "backgrounds\*" and
    // "tilesets\*.yml" (files) again; an installed copy adds the layouts the
    // player saved (the "layouts" folder of fileLocations().data), each in place
    // of the shipped one of its name.
    void scanCatalogues();
    // Lists the layouts again as scanCatalogues does (a layout saved meanwhile
    // joins the list, a player's copy takes the place of the shipped one); the
    // current layout stays the same by name (the first one when it is gone).
    // True when the list changed.
    bool relistLayouts();

    // Remembers the name, parses the file if it opens (a missing file leaves the
    // values of the last parse, the defaults at first) and fills the fields.
    void load(const std::string& fileName);
    // What the game does at start: "configs.yml", then "config.yml" (in the
    // player's configuration folder of fileLocations() when there is one), which
    // also becomes the file that save writes. While there is no config.yml (the
    // first start) the language is the one of desktopLanguage, English when no
    // language folder declares that code.
    void loadStartup();

    // The language code a language folder's "locale.yml" declares
    // (<locale code="de">), in lower case; "" when it declares none or the
    // entry does not exist.
    std::string languageCode(int index) const;
    // Position of the first language folder whose code is the given one
    // (without regard to ASCII case), or fallback when none is.
    int findLanguageCode(const std::string& code, int fallback) const;

    // Copies the fields into the attributes and returns the document save writes.
    std::string documentText();
    // Replaces the remembered file atomically with documentText(). False (and a
    // log line) when it could not be written; the old file then stays whole.
    bool save();

    // The background picture to show: a random entry of the backgrounds
    // catalogue when the choice is 0 (drawn from gRandom()), else entry choice - 1;
    // "" when there are no backgrounds.
    std::string backgroundPath() const;
    // Full paths of the current entries ("" when the catalogue has no such entry).
    std::string languagePath() const { return languages.path(languageIndex); }
    std::string localePath() const { return languagePath() + "\\locale.yml"; }
    std::string layoutPath() const { return layouts.path(layoutIndex); }
    std::string tilesetPath() const { return tilesets.path(tilesetIndex); }
    // The folder where saved layouts go: "layouts\", or the player's own
    // layouts folder in an installed copy.
    const std::string& layoutsFolder() const { return layouts.prefix(); }
    // The file a layout of this name is saved to, always in layoutsFolder(): a
    // listed layout's own file when it lies there, else a file of the listed
    // one's file name (a shipped layout saved by the player takes its place in
    // the list), else name + ".qlw". "" when the name is not a plain file name,
    // so that no name leads out of the folder.
    std::string savedLayoutPath(const std::string& name) const;

    // The settings, as the rest of the program reads and changes them.
    std::string fileName;
    bool fullscreen = true;
    std::string mode = "800x600:32";
    int windowWidth = 800;
    int windowHeight = 600;
    bool maximize = false;
    float soundVolume = 1.0f;   // 0..1
    float musicVolume = 0.75f;  // 0..1
    int backgroundChoice = 0;   // 0 random, else 1 + position in backgrounds
    int tilesetIndex = 0;
    int layoutIndex = 0;
    bool lightning = true;
    // New games take only game numbers whose deal has a found winning line; a
    // configuration that does not say so has it on.
    bool winnable = true;
    bool mipmap = true;
    bool bumpmap = true;
    bool shadow = true;
    bool autorotate = false;
    bool fps = false;
    int languageIndex = 0;
    std::string editorLayout = "Default";

    // The catalogues, in this order.
    Catalogue languages;
    Catalogue layouts;
    Catalogue backgrounds;
    Catalogue tilesets;

    // Turns a stored mode text into the text of the display mode that the best
    // match chooses; the program connects the display-mode list here. Without
    // it the text is kept as written.
    std::function<std::string(const std::string&)> modeFilter;
    // The desktop's language code (desktopLanguageCode of the environment),
    // which chooses the language of the first start; the program sets it from
    // its environment. "" (English) unless set.
    std::string desktopLanguage;
    // Where "splash" elements go; the process-wide sequence unless a test points
    // it elsewhere.
    SplashSequence* splash = &gSplashSequence();

protected:
    void onOpenTag(int tagId) override;
    bool onError(const std::string& message) override;

private:
    // The shipped layouts, and in an installed copy the player's over them.
    void listLayouts();

    int errorCount_ = 0;
    int firstErrorLine_ = 0;
    std::string firstError_;
};

// The process-wide configuration; created (and the content folders listed) on
// first use. A test puts another in force through ConfigService.
using ConfigService = ServiceSlot<Init>;
inline Init& gInit() { return ConfigService::get(); }
