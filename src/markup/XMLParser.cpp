/*
 * Reads and writes the registered tags. A character source with one character of pushback feeds a
 * state machine; each handler consumes one construct and sets the next state. parse resets every
 * attribute and the reader, then loops until onError stops it or the input ends. The end of input
 * throws on the read after the one that returned the end marker, so a handler in the middle of a
 * construct simply ends the parse. Every error goes through fail, which switches to Recover and
 * consumes one character; the reader then picks up again at the next '<'.
 */
#include "markup/XMLParser.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "platform/Files.h"

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool isDelimiter(char c) { return c == '&' || c == '/' || c == ';' || c == '<' || c == '=' || c == '>'; }

}  // namespace

// ---------------------------------------------------------------------------
// Attributes and tags

int XMLAttribute::asInt() const {
    errno = 0;
    long v = std::strtol(value.c_str(), nullptr, 10);
    // long may be wider than int, so large values are clamped: "99999999999" gives INT_MAX; text
    // that is not a number gives 0.
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

float XMLAttribute::asFloat() const { return static_cast<float>(std::atof(value.c_str())); }

void XMLAttribute::setFloat(float f) {
    char buffer[64];
    // %g gives six significant digits with no trailing zeros: 0.75f writes "0.75" and 1.0f writes
    // "1".
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(f));
    value = buffer;
}

XMLTag::XMLTag(std::string name_, std::initializer_list<std::pair<const char*, const char*>> attrs)
    : name(std::move(name_)) {
    // A null default is stored as "", so every attribute has a string default.
    for (const auto& [attrName, defaultValue] : attrs)
        attributes.emplace_back(attrName, defaultValue ? defaultValue : "");
}

XMLAttribute* XMLTag::findAttribute(std::string_view attrName) {
    for (XMLAttribute& a : attributes)
        if (a.name == attrName) return &a;
    return nullptr;
}

int XMLParser::addTag(XMLTag tag) {
    // The id is the tag's position, so tags_[id] finds it again and ids count 0, 1, 2... in the
    // order the tags are added.
    tag.id = static_cast<int>(tags_.size());
    tags_.push_back(std::move(tag));
    return tags_.back().id;
}

int XMLParser::findTag(std::string_view name) const {
    // A linear scan returning the first match; when two tags share a name, the later one is never
    // found.
    for (const XMLTag& t : tags_)
        if (t.name == name) return t.id;
    return -1;
}

// ---------------------------------------------------------------------------
// Characters

char XMLParser::getChar() {
    // The read after the one that met the end stops the parse wherever it is.
    if (atEnd_) throw EndOfInput{};
    // This first read past the end returns (char)-1, which callers handle like any other
    // character; only the next read throws.
    if (position_ >= input_.size()) {
        atEnd_ = true;
        return static_cast<char>(EOF);
    }
    char c = input_[position_++];
    if (c == '\n') ++line_;
    return c;
}

// A pushed-back character is delivered again without passing getChar a second
// time, so an overriding getChar sees every character of the input exactly once.
char XMLParser::next() {
    // There is only one slot: a second pushBack before a next overwrites the first character.
    if (hasPushed_) {
        hasPushed_ = false;
        return pushed_;
    }
    return getChar();
}

void XMLParser::pushBack(char c) {
    pushed_ = c;
    hasPushed_ = true;
}

char XMLParser::peek() {
    char c = next();
    pushBack(c);
    return c;
}

void XMLParser::skipWhitespace() {
    char c;
    do {
        c = next();
    } while (isSpace(c));
    // The first non-space character stays pending for the caller.
    pushBack(c);
}

// A name or an unquoted value: ends at a delimiter (pushed back) or at
// whitespace (consumed); may be empty.
std::string XMLParser::readToken() {
    std::string token;
    for (;;) {
        char c = next();
        // The delimiter stays pending so the caller can check it: "width=800>" yields "width" with
        // '=' still to read.
        if (isDelimiter(c)) {
            pushBack(c);
            return token;
        }
        if (isSpace(c)) return token;
        token += c;
    }
}

// Everything up to the next occurrence of the opening quote; no entities.
std::string XMLParser::readQuoted() {
    // This consumes the opening quote. The closing quote ends the value and is consumed too, so
    // the other quote kind may appear inside ("it's"). A quote that is never closed runs into the
    // end of input and ends the parse.
    char quote = next();
    std::string value;
    for (char c = next(); c != quote; c = next()) value += c;
    return value;
}

// ---------------------------------------------------------------------------
// The parse

void XMLParser::fail(const std::string& message) {
    // The character after the error becomes current_. In Recover, each character that is not '<'
    // causes another fail, so every skipped character is reported until a '<' is found.
    state_ = Recover;
    current_ = next();
    if (!onError(message)) stop_ = true;
}

void XMLParser::parse(std::string_view document) {
    // Every parse starts from the defaults, so values from an earlier document do not carry over.
    for (XMLTag& t : tags_)
        for (XMLAttribute& a : t.attributes) a.value = a.defaultValue;
    resetText_ = true;
    currentTag_ = nullptr;
    line_ = 0;
    state_ = Start;
    input_ = document;
    position_ = 0;
    atEnd_ = false;
    hasPushed_ = false;
    stop_ = false;

    try {
        skipWhitespace();
        // current_ is read only in Start and Recover; the other states read from the input
        // themselves.
        current_ = next();
        while (!stop_) {
            try {
                switch (state_) {
                    case Start:
                    case Recover:
                        if (current_ == '<')
                            state_ = Tag;
                        else
                            fail("Expected '<'.");
                        break;
                    case Tag: {
                        char c = next();
                        if (c == '!') {
                            state_ = Special;
                        } else if (c == '/') {
                            state_ = EndTag;
                        } else {
                            pushBack(c);
                            startTag();
                        }
                        break;
                    }
                    case EndTag:
                        endTag();
                        break;
                    case Text:
                        characterData();
                        break;
                    case Special:
                        special();
                        break;
                    case Comment:
                        comment();
                        break;
                }
            } catch (const MarkupError& error) {
                // A handler's error takes the same path as a syntax error.
                fail(error.what());
            }
        }
    } catch (const EndOfInput&) {
        // The input ran out: the parse ends without a report.
    }
    input_ = {};
}

void XMLParser::startTag() {
    skipWhitespace();
    std::string name = readToken();
    int id = findTag(name);
    // A void call can be returned from a void function, so fail ends startTag here.
    if (id < 0) return fail("Unknown tag: " + name);
    currentTag_ = &tags_[id];
    // An attribute left out of this occurrence has its default again.
    for (XMLAttribute& a : currentTag_->attributes) a.value = a.defaultValue;

    for (;;) {
        skipWhitespace();
        char c = next();
        if (c == '/') {
            // For "<x/>", the handlers see onOpenTag, then text cleared, then onCloseTag, so an
            // empty element always closes with empty text.
            if (next() != '>') return fail("Expected '>' after '/'.");
            onOpenTag(id);
            text.clear();
            onCloseTag(id);
            state_ = Text;
            return;
        }
        if (c == '>') {
            onOpenTag(id);
            state_ = Text;
            return;
        }
        pushBack(c);
        std::string attrName = readToken();
        XMLAttribute* attr = currentTag_->findAttribute(attrName);
        if (!attr) return fail("Unknown attribute: " + attrName + " of tag: " + currentTag_->name);
        skipWhitespace();
        if (next() != '=') return fail("Expected '='.");
        skipWhitespace();
        // peek leaves the quote pending, so readQuoted can take it as the delimiter. An unquoted
        // value ends at whitespace or a delimiter: "a=1/>" gives "1".
        char first = peek();
        attr->value = (first == '"' || first == '\'') ? readQuoted() : readToken();
    }
}

void XMLParser::endTag() {
    skipWhitespace();
    std::string name = readToken();
    int id = findTag(name);
    if (id < 0) return fail("Unknown tag: " + name);
    // onCloseTag runs before the '>' is checked, so it still sees the collected text; a missing
    // '>' is reported after the handler has run.
    onCloseTag(id);
    skipWhitespace();
    if (next() != '>') return fail("Expected '>'.");
    state_ = Text;
}

void XMLParser::characterData() {
    // resetText_ is false only after a comment, which lets text on both sides of a comment join.
    if (resetText_) text.clear();
    for (;;) {
        char c = next();
        if (c == '<') {
            // The text is kept until the next character data begins, so the end tag's onCloseTag
            // can read it.
            resetText_ = true;
            state_ = Tag;
            return;
        }
        if (c == '&') {
            // An unknown entity calls fail, which changes the state, so collection stops here.
            entity();
            if (state_ != Text) return;
            continue;
        }
        text += c;
    }
}

void XMLParser::entity() {
    // readToken stops at ';' and leaves it pending: "&lt;" adds '<'.
    std::string name = readToken();
    if (next() != ';') return fail("Expected ';'");
    if (name == "lt")
        text += '<';
    else if (name == "rt")
        text += '>';
    else
        fail("Unknown character &" + name + ";");
}

void XMLParser::special() {
    // Only "<!--" is accepted; any other "<!" construct is an error.
    if (next() != '-') return fail("Invalid special '!'.");
    if (next() != '-') return fail("Expected '--'.");
    state_ = Comment;
}

// Ends at two or more '-' directly followed by '>'. Character data before and
// after a comment joins in `text`.
void XMLParser::comment() {
    int dashes = 0;
    for (;;) {
        char c = next();
        if (c == '-') {
            // Counts consecutive dashes: "--->" closes the comment, but "-- >" does not.
            ++dashes;
        } else if (c == '>' && dashes >= 2) {
            break;
        } else {
            dashes = 0;
        }
    }
    resetText_ = false;
    state_ = Text;
}

bool XMLParser::parseFile(const std::string& path) {
    std::string contents;
    // If the file cannot be read, no parse happens, so every attribute keeps its current value.
    if (!readFile(path, contents)) return false;
    // Text mode: a "\r\n" reaches the reader as '\n'.
    std::string document;
    document.reserve(contents.size());
    for (size_t i = 0; i < contents.size(); ++i) {
        // Only a '\r' directly followed by '\n' is dropped; a lone '\r' stays in the text.
        if (contents[i] == '\r' && i + 1 < contents.size() && contents[i + 1] == '\n') continue;
        document += contents[i];
    }
    parse(document);
    return true;
}

// ---------------------------------------------------------------------------
// The writer

void XMLParser::writeOpenTag(std::string& out, int tagId, bool selfClose) const {
    const XMLTag& t = tags_[tagId];
    out += '<';
    out += t.name;
    for (const XMLAttribute& a : t.attributes) {
        // With writeAll off, a window width left at its default produces no attribute, and the
        // reader restores the default from the table.
        if (!writeAll && a.value == a.defaultValue) continue;
        out += ' ';
        out += a.name;
        out += "=\"";
        // The value goes out without escaping, so a '"' inside it would end the attribute early.
        out += a.value;
        out += '"';
    }
    out += selfClose ? "/>" : ">";
}

void XMLParser::writeCloseTag(std::string& out, int tagId) const {
    out += "</";
    out += tags_[tagId].name;
    out += '>';
}
