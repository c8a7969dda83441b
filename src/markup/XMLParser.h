// The reader and writer of the game's ".yml" tag language. A push reader with a
// fixed vocabulary: the owning document class registers every tag it accepts with
// the attributes of that tag and their defaults; while parsing, the reader fills
// in the attribute values of each tag it meets and calls the owner back through
// onOpenTag / onCloseTag / onError. It builds no tree.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// An error a handler raises while the document is read (for example a bad colour
// text). The reader catches it and reports it through onError like a syntax error.
class MarkupError : public std::runtime_error {
public:
    explicit MarkupError(const std::string& message) : std::runtime_error(message) {}
};

// One registered attribute of a tag with its current value and its default.
struct XMLAttribute {
    std::string name;
    std::string value;
    std::string defaultValue;

    XMLAttribute(std::string name_, std::string defaultValue_)
        : name(std::move(name_)), value(defaultValue_), defaultValue(std::move(defaultValue_)) {}

    // C library atoi of the value (out-of-range numbers saturate).
    int asInt() const;
    // C library atof of the value.
    float asFloat() const;
    // True when asInt() is not 0.
    bool asBool() const { return asInt() != 0; }
    const std::string& asString() const { return value; }

    void setBool(bool b) { value = b ? "1" : "0"; }
    void setInt(int i) { value = std::to_string(i); }
    // The number as an output stream writes a float by default: six significant
    // digits, no trailing zeros ("0.75").
    void setFloat(float f);
    void setString(const std::string& s) { value = s; }
};

// One registered tag: its name, its attributes in registration order and its id
// (its position in the tag table).
struct XMLTag {
    std::string name;
    std::vector<XMLAttribute> attributes;
    int id = -1;

    // Attributes are (name, default) pairs in the order the tag carries them.
    XMLTag(std::string name_, std::initializer_list<std::pair<const char*, const char*>> attrs);

    XMLAttribute& attribute(int index) { return attributes[index]; }
    const XMLAttribute& attribute(int index) const { return attributes[index]; }
    // The first attribute of that exact name, or null.
    XMLAttribute* findAttribute(std::string_view attrName);
};

class XMLParser {
public:
    // The states of the reader. Recover follows an error and behaves as Start.
    enum State { Start, Tag, Text, EndTag, Comment, Special, Recover };

    XMLParser() = default;
    virtual ~XMLParser() = default;
    XMLParser(const XMLParser&) = delete;
    XMLParser& operator=(const XMLParser&) = delete;

    // Appends a tag to the table and returns its id (its position, 0 first).
    int addTag(XMLTag tag);
    XMLTag& tag(int id) { return tags_[id]; }
    const XMLTag& tag(int id) const { return tags_[id]; }
    XMLAttribute& attribute(int tagId, int index) { return tags_[tagId].attributes[index]; }
    const XMLAttribute& attribute(int tagId, int index) const { return tags_[tagId].attributes[index]; }
    int tagCount() const { return static_cast<int>(tags_.size()); }

    // Parses a whole document. Every attribute starts from its default; the
    // handlers are called as the document is read; the parse ends when the input
    // runs out or onError answers false.
    void parse(std::string_view document);

    // Reads a file as text (a "\r\n" reaches the reader as '\n') and parses it.
    // A file that does not open is skipped silently and false is returned;
    // every value then keeps what it had.
    bool parseFile(const std::string& path);

    // Writes "<name attr="value" ...>" (or ".../>" when selfClose). Unless
    // writeAll is set, attributes equal to their defaults are left out. Values
    // are written as they are.
    void writeOpenTag(std::string& out, int tagId, bool selfClose = false) const;
    // Writes "</name>".
    void writeCloseTag(std::string& out, int tagId) const;

    // Number of '\n' read so far in the current (or last) parse.
    int line() const { return line_; }
    State state() const { return state_; }

    // Write every attribute, also those equal to their defaults.
    bool writeAll = false;
    // The character data collected since the last start, empty-element or end tag.
    std::string text;

protected:
    // Reads the next character of the input. When the input already ran out on
    // the previous read, the parse ends here; the read that runs into the end
    // returns the end marker (char)-1. A '\n' advances the line counter. A derived
    // class may override it to see every character; it must call this one.
    virtual char getChar();
    // After a start tag or an empty-element tag, with its attribute values in place.
    virtual void onOpenTag(int tagId) { (void)tagId; }
    // For an end tag, and right after onOpenTag for an empty-element tag.
    virtual void onCloseTag(int tagId) { (void)tagId; }
    // For every error; true goes on parsing, false ends the parse.
    virtual bool onError(const std::string& message) {
        (void)message;
        return true;
    }

private:
    struct EndOfInput {};

    char next();
    void pushBack(char c);
    char peek();
    void skipWhitespace();
    std::string readToken();
    std::string readQuoted();
    int findTag(std::string_view name) const;

    // The one error path: state Recover, read the next character, report.
    void fail(const std::string& message);
    // Each handles the current state and leaves the next state and character.
    void startTag();
    void endTag();
    void characterData();
    void special();
    void comment();
    void entity();

    std::vector<XMLTag> tags_;
    std::string_view input_;
    size_t position_ = 0;
    bool atEnd_ = false;
    bool hasPushed_ = false;
    char pushed_ = 0;
    char current_ = 0;
    bool stop_ = false;
    bool resetText_ = true;
    int line_ = 0;
    State state_ = Start;
    XMLTag* currentTag_ = nullptr;
};
