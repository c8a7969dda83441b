/*
 * Reads a locale markup file through the XMLParser callbacks. An opening "font" tag loads that
 * font at once. A closing "str" or "map" tag stores the element's text under its attribute. Errors
 * are counted, and only the first is kept for one log line after parsing.
 */
#include "render/Locale.h"

#include "markup/Catalogue.h"
#include "render/Font.h"
#include "shell/Log.h"

YLocale::YLocale() {
    // Tags are added in TagId order and each tag's attributes in the order of its attribute enum,
    // the pairs attribute() is later called with.
    addTag(XMLTag("locale", {{"code", ""}}));
    addTag(XMLTag("font", {{"name", ""}, {"tex", ""}, {"dim", ""}}));
    addTag(XMLTag("str", {{"name", ""}}));
    addTag(XMLTag("map", {{"incoming", ""}}));
}

void YLocale::load(const std::string& path) {
    strings_.clear();
    translations_.clear();
    errorCount_ = 0;
    firstError_.clear();
    parseFile(path);
    if (errorCount_ > 0)
        gLog().printf("Locale %s: %d syntax errors, the first on line %d: %s", path.c_str(), errorCount_,
                      firstErrorLine_ + 1, firstError_.c_str());
}

void YLocale::onOpenTag(int tagId) {
    if (tagId != kFont) return;
    // findFont reuses a registered font of that name, so reloading a locale reloads the same
    // object; dim names the metrics file, tex the texture.
    XFont* font = findFont(attribute(kFont, kFontName).value);
    font->load(attribute(kFont, kFontDim).value, attribute(kFont, kFontTex).value);
}

void YLocale::onCloseTag(int tagId) {
    // A later str of the same name replaces the earlier text; map keys are stored lower-cased so
    // translate matches without regard to case.
    if (tagId == kStr)
        strings_[attribute(kStr, kStrName).value] = text;
    else if (tagId == kMap)
        translations_[toLowerAscii(attribute(kMap, kMapIncoming).value)] = text;
}

bool YLocale::onError(const std::string& message) {
    // Only the first error's message and line are kept; load adds one to the line when logging.
    if (errorCount_++ == 0) {
        firstError_ = message;
        firstErrorLine_ = line();
    }
    return true;
}

// operator[] inserts an empty string for an unknown name, which is why this lookup is not const.
const std::string& YLocale::str(const std::string& name) { return strings_[name]; }

std::string YLocale::translate(const std::string& name) const {
    auto it = translations_.find(toLowerAscii(name));
    return it == translations_.end() ? name : it->second;
}

std::string YLocale::untranslate(const std::string& text) const {
    std::string wanted = toLowerAscii(text);
    for (const auto& [key, translation] : translations_)
        if (toLowerAscii(translation) == wanted) return key;
    return text;
}
