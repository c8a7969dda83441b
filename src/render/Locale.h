// The localised table of the chosen language ("ui\<language>\locale.yml"): named
// texts, translations of catalogue names, and the bitmap fonts the screens use.
// It lives beside the fonts because its "font" tags load them.
// Its "locale" tag names the language's code (code="de"), which the
// configuration reads to match the desktop's language.
#pragma once

#include <map>
#include <string>

#include "core/Service.h"
#include "markup/XMLParser.h"

class YLocale : public XMLParser {
public:
    enum TagId { kLocale, kFont, kStr, kMap };
    enum LocaleAttr { kLocaleCode };
    enum FontAttr { kFontName, kFontTex, kFontDim };
    enum StrAttr { kStrName };
    enum MapAttr { kMapIncoming };

    YLocale();

    // Empties both tables, then reads the file; a missing file leaves them empty.
    // Fonts loaded by an earlier load stay registered.
    void load(const std::string& path);

    // The text stored under the name; a name not in the table yields "" and is
    // added with "" (so later lookups yield "" as well).
    const std::string& str(const std::string& name);
    // The translation of a catalogue name (looked up in lower case), or the name
    // itself, unchanged, when there is none.
    std::string translate(const std::string& name) const;
    // The key of the first translation (in key order) equal to the text without
    // regard to ASCII case, or the text itself when none is.
    std::string untranslate(const std::string& text) const;

    const std::map<std::string, std::string>& strings() const { return strings_; }
    const std::map<std::string, std::string>& translations() const { return translations_; }

protected:
    void onOpenTag(int tagId) override;
    void onCloseTag(int tagId) override;
    bool onError(const std::string& message) override;

private:
    std::map<std::string, std::string> strings_;
    std::map<std::string, std::string> translations_;
    int errorCount_ = 0;
    int firstErrorLine_ = 0;
    std::string firstError_;
};

// The process-wide table; a test puts another in force through LocaleService.
using LocaleService = ServiceSlot<YLocale>;
inline YLocale& gLocale() { return LocaleService::get(); }
