/*
 * Holds the game's configuration as a parsed document. The constructor registers each tag with its
 * default attributes and lists the content catalogues. load parses one file and copies its
 * attributes into the public fields, turning names into catalogue positions, and documentText does
 * the reverse before save writes the file. loadStartup reads the shipped file, then the player's,
 * and on a first start picks a language by the locale codes in the language folders.
 */
#include "markup/Init.h"

#include <cmath>
#include <string>
#include <vector>

#include "core/Random.h"
#include "markup/ColorText.h"
#include "platform/Files.h"
#include "shell/Log.h"

namespace {

// A volume outside 0..1 (or not a number) would overdrive or silence the mixer.
float volumeOr(float value, float fallback) {
    if (!std::isfinite(value)) return fallback;
    // Clamps into 0..1 and replaces NaN or infinity by the fallback: 1.4 gives 1, -0.2 gives 0.
    return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}

// Every entry's full path, to tell whether a listing changed.
std::vector<std::string> pathsOf(const Catalogue& catalogue) {
    std::vector<std::string> paths;
    for (int i = 0; i < catalogue.count(); ++i) paths.push_back(catalogue.path(i));
    return paths;
}

// Reads the language code of a locale document, the "code" of its <locale>
// tag; the rest of the locale's vocabulary is not registered, so the first of
// its other tags ends the reading.
class LocaleCodeReader : public XMLParser {
public:
    LocaleCodeReader() { addTag(XMLTag("locale", {{"code", ""}})); }

    std::string code;

protected:
    void onOpenTag(int tagId) override {
        (void)tagId;
        // The only registered tag is locale, whose attribute 0 is code.
        code = toLowerAscii(attribute(0, 0).value);
        seen_ = true;
    }
    bool onError(const std::string& message) override {
        (void)message;
        // Errors before the code keep the reading going; the first one after it, from an
        // unregistered tag, ends it.
        return !seen_;
    }

private:
    bool seen_ = false;
};

}  // namespace

std::string desktopLanguageCode(const Environment& environment) {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const std::string value = environment(variable);
        if (value.empty()) continue;
        // The first variable that is set decides: "de_DE.UTF-8" gives "de", while "C" or "POSIX"
        // give no code without looking at the later variables.
        const std::string code = toLowerAscii(value.substr(0, value.find_first_of("_.@")));
        return code == "c" || code == "posix" ? std::string() : code;
    }
    return std::string();
}

Init::Init() {
    addTag(XMLTag("config", {}));
    addTag(XMLTag("video", {{"fullscreen", "1"}, {"mode", "800x600:32"}}));
    addTag(XMLTag("window", {{"width", "800"}, {"height", "600"}, {"maximize", "0"}}));
    addTag(XMLTag("sound", {{"volume", "1"}, {"music", "0.75"}}));
    addTag(XMLTag("game", {{"background", "Castle"},
                           {"tileset", "Buddy"},
                           {"layout", "Default"},
                           {"lightning", "1"},
                           {"winnable", "1"}}));
    addTag(XMLTag("render", {{"mipmap", "1"}, {"bumpmap", "1"}, {"shadow", "1"}, {"autorotate", "0"}, {"fps", "0"}}));
    addTag(XMLTag("ui", {{"language", "english"}}));
    addTag(XMLTag("editor", {{"layout", "Default"}}));
    addTag(XMLTag("splash", {{"texture", ""}, {"width", "500"}, {"height", "500"}, {"background", "000000"}}));
    writeAll = true;
    // The catalogues are listed once here; relistLayouts refreshes only the layouts.
    scanCatalogues();
}

void Init::scanCatalogues() {
    languages.build("ui\\*", Catalogue::Folders);
    listLayouts();
    backgrounds.build("backgrounds\\*", Catalogue::Files);
    tilesets.build("tilesets\\*.yml", Catalogue::Files);
}

void Init::listLayouts() {
    layouts.build("layouts\\*.qlw", Catalogue::Files);
    const std::string& data = fileLocations().data;
    // Player layouts from the data folder replace shipped ones with the same catalogue name.
    if (!data.empty()) layouts.overlay(data + "layouts\\*.qlw", Catalogue::Files);
}

bool Init::relistLayouts() {
    // The choice is remembered by name because overlay and sorting can move it; a name that is
    // gone falls back to entry 0.
    const std::string current = layouts.name(layoutIndex);
    const std::vector<std::string> before = pathsOf(layouts);
    listLayouts();
    if (!current.empty()) layoutIndex = layouts.find(current, 0);
    // True when any entry's path changed, was added or went away.
    return pathsOf(layouts) != before;
}

void Init::load(const std::string& name) {
    fileName = name;
    errorCount_ = 0;
    firstError_.clear();
    parseFile(name);
    // onError counts the errors while parsing; only the first is quoted in the log.
    if (errorCount_ > 0)
        gLog().printf("Config %s: %d syntax errors, the first on line %d: %s", name.c_str(), errorCount_,
                      firstErrorLine_ + 1, firstError_.c_str());

    fullscreen = attribute(kVideo, kVideoFullscreen).asBool();
    const std::string& modeText = attribute(kVideo, kVideoMode).value;
    mode = modeFilter ? modeFilter(modeText) : modeText;
    windowWidth = attribute(kWindow, kWindowWidth).asInt();
    windowHeight = attribute(kWindow, kWindowHeight).asInt();
    maximize = attribute(kWindow, kWindowMaximize).asBool();
    soundVolume = volumeOr(attribute(kSound, kSoundVolume).asFloat(), 1.0f);
    musicVolume = volumeOr(attribute(kSound, kSoundMusic).asFloat(), 0.75f);
    // 0 means no background of that name (backgroundPath then picks one at random); a found entry
    // i is stored as i + 1.
    backgroundChoice = backgrounds.find(attribute(kGame, kGameBackground).value, -1) + 1;
    // Unknown tileset, layout or language names fall back to the first entry.
    tilesetIndex = tilesets.find(attribute(kGame, kGameTileset).value, 0);
    layoutIndex = layouts.find(attribute(kGame, kGameLayout).value, 0);
    lightning = attribute(kGame, kGameLightning).asBool();
    winnable = attribute(kGame, kGameWinnable).asBool();
    editorLayout = attribute(kEditor, kEditorLayout).value;
    mipmap = attribute(kRender, kRenderMipmap).asBool();
    bumpmap = attribute(kRender, kRenderBumpmap).asBool();
    shadow = attribute(kRender, kRenderShadow).asBool();
    autorotate = attribute(kRender, kRenderAutorotate).asBool();
    fps = attribute(kRender, kRenderFps).asBool();
    languageIndex = languages.find(attribute(kUi, kUiLanguage).value, 0);
}

void Init::loadStartup() {
    load(kShippedFile);
    const std::string playerFile = fileLocations().config + kFile;
    const bool firstStart = !isFile(playerFile);
    load(playerFile);
    if (!firstStart) return;
    // The first start speaks the desktop's language; the file saved from now on
    // keeps the choice, and the options screen changes it.
    const int english = findLanguageCode("en", languageIndex);
    // English is found by its locale code "en", falling back to the language loaded from the
    // files; a desktop code that no folder declares falls back to English.
    languageIndex = desktopLanguage.empty() ? english : findLanguageCode(desktopLanguage, english);
    gLog().printf("First start: the language is %s (the desktop's language code is \"%s\")",
                  languages.name(languageIndex).c_str(), desktopLanguage.c_str());
}

std::string Init::languageCode(int index) const {
    if (index < 0 || index >= languages.count()) return std::string();
    LocaleCodeReader reader;
    // Each call parses the folder's locale.yml, so findLanguageCode reads one file per language it
    // tries.
    reader.parseFile(languages.path(index) + "\\locale.yml");
    return reader.code;
}

int Init::findLanguageCode(const std::string& code, int fallback) const {
    const std::string wanted = toLowerAscii(code);
    if (wanted.empty()) return fallback;
    for (int i = 0; i < languages.count(); ++i)
        if (languageCode(i) == wanted) return i;
    return fallback;
}

std::string Init::savedLayoutPath(const std::string& name) const {
    if (!isPlainFileName(name)) return std::string();
    // An unlisted name becomes a new .qlw under layoutsFolder(); a listed one keeps its on-disk
    // file name, in place when it already lies there, else placed under layoutsFolder().
    const int listed = layouts.find(name, -1);
    if (listed < 0) return layoutsFolder() + name + ".qlw";
    return layouts.folder(listed) == layoutsFolder() ? layouts.path(listed)
                                                     : layoutsFolder() + layouts.fileName(listed);
}

void Init::onOpenTag(int tagId) {
    // Only splash tags act while parsing: each one adds a splash entry when a splash list is set,
    // and a bad background colour throws MarkupError from parseColor.
    if (tagId != kSplash) return;
    Color background = parseColor(attribute(kSplash, kSplashBackground).value);
    float height = attribute(kSplash, kSplashHeight).asFloat();
    float width = attribute(kSplash, kSplashWidth).asFloat();
    if (splash) splash->add(attribute(kSplash, kSplashTexture).value, width, height, background);
}

bool Init::onError(const std::string& message) {
    // Every error is counted but only the first message and line are kept; true lets parsing go on
    // past it.
    if (errorCount_++ == 0) {
        firstError_ = message;
        firstErrorLine_ = line();
    }
    return true;
}

std::string Init::documentText() {
    attribute(kVideo, kVideoFullscreen).setBool(fullscreen);
    attribute(kVideo, kVideoMode).setString(mode);
    attribute(kWindow, kWindowWidth).setInt(windowWidth);
    attribute(kWindow, kWindowHeight).setInt(windowHeight);
    attribute(kWindow, kWindowMaximize).setBool(maximize);
    attribute(kSound, kSoundVolume).setFloat(soundVolume);
    attribute(kSound, kSoundMusic).setFloat(musicVolume);
    // Choice 0 is written as an empty name, any other as the name of entry choice - 1.
    attribute(kGame, kGameBackground)
        .setString(backgroundChoice == 0 ? std::string() : backgrounds.name(backgroundChoice - 1));
    // With an empty catalogue there is no name to write: the stored one stays.
    if (!tilesets.empty()) attribute(kGame, kGameTileset).setString(tilesets.name(tilesetIndex));
    if (!layouts.empty()) attribute(kGame, kGameLayout).setString(layouts.name(layoutIndex));
    attribute(kGame, kGameLightning).setBool(lightning);
    attribute(kGame, kGameWinnable).setBool(winnable);
    attribute(kRender, kRenderMipmap).setBool(mipmap);
    attribute(kRender, kRenderBumpmap).setBool(bumpmap);
    attribute(kRender, kRenderShadow).setBool(shadow);
    attribute(kRender, kRenderAutorotate).setBool(autorotate);
    attribute(kRender, kRenderFps).setBool(fps);
    if (!languages.empty()) attribute(kUi, kUiLanguage).setString(languages.name(languageIndex));
    attribute(kEditor, kEditorLayout).setString(editorLayout);

    std::string out = "<config>\n";
    // Only tags from kVideo through kEditor are written, so <config> is written by hand around
    // them and tags with ids outside this range are not saved.
    for (int id = kVideo; id <= kEditor; ++id) {
        out += "  ";
        writeOpenTag(out, id);
        out += '\n';
    }
    out += "</config>\n";
    return out;
}

bool Init::save() {
    // fileName is the last file loaded, so after loadStartup this writes the player's file.
    if (writeFileAtomic(fileName, documentText())) return true;
    gLog().printf("Could not save the configuration to %s", fileName.c_str());
    return false;
}

std::string Init::backgroundPath() const {
    if (backgrounds.empty()) return std::string();
    int index = backgroundChoice - 1;
    // A choice of 0 or one beyond the list picks a random background: with 3 backgrounds choice 2
    // gives entry 1, while choice 0 gives draw() % 3.
    if (index < 0 || index >= backgrounds.count()) index = gRandom().draw() % backgrounds.count();
    return backgrounds.path(index);
}
