#include "markup/XMLParser.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// A small vocabulary that writes down every callback:
// "<a x=.. y=..>" for onOpenTag, "</a:text>" for onCloseTag, "!message" for onError.
class Recorder : public XMLParser {
public:
    enum { kA, kB };
    Recorder() {
        addTag(XMLTag("a", {{"x", "1"}, {"y", "def"}}));
        addTag(XMLTag("b", {}));
    }

    std::string events;
    bool answer = true;
    const char* raiseOnOpen = nullptr;

protected:
    void onOpenTag(int id) override {
        if (id == kA)
            events += "<a x=" + attribute(kA, 0).value + " y=" + attribute(kA, 1).value + ">";
        else
            events += "<" + tag(id).name + ">";
        if (raiseOnOpen) throw MarkupError(raiseOnOpen);
    }
    void onCloseTag(int id) override { events += "</" + tag(id).name + ":" + text + ">"; }
    bool onError(const std::string& message) override {
        events += "!" + message;
        return answer;
    }
};

std::string run(const std::string& doc) {
    Recorder r;
    r.parse(doc);
    return r.events;
}

struct Case {
    const char* doc;
    const char* events;
};

class ParseCases : public ::testing::TestWithParam<Case> {};

TEST_P(ParseCases, DeliversExactlyTheseCallbacks) {
    EXPECT_EQ(run(GetParam().doc), GetParam().events) << "document: " << GetParam().doc;
}

INSTANTIATE_TEST_SUITE_P(
    Documents, ParseCases,
    ::testing::Values(
        Case{"<a>hi</a>", "<a x=1 y=def></a:hi>"},
        // Data, a comment, more data: both pieces joined at the end tag.
        Case{"<b>one <!-- gone --> two</b>", "<b></b:one  two>"},
        // Empty-element tag: open, then close with empty text; blank before '/'.
        Case{"<b>zz<a x='5' /></b>", "<b><a x=5 y=def></a:></b:>"},
        // Whitespace after '<' of a start tag is fine; before '/' of an end tag not.
        Case{"< a >t< /a><b/>", "<a x=1 y=def>!Unknown tag: !Expected '<'.!Expected '<'.!Expected '<'.<b></b:>"},
        // Unquoted, single- and double-quoted values are the same value.
        Case{"<a x=7 y='7'/><a x=\"7\" y=7/>", "<a x=7 y=7></a:><a x=7 y=7></a:>"},
        // Quoted values keep '>', '/', '<', '&' and line breaks; no entities.
        Case{"<a y='p>q/r<&lt;\n'/>", "<a x=1 y=p>q/r<&lt;\n></a:>"}, Case{"<a y=\"it's\"/>", "<a x=1 y=it's></a:>"},
        // An unquoted value stops at a delimiter, so a '/' inside it breaks the tag.
        Case{"<a y=p/q><b/>", "!Expected '>' after '/'.!Expected '<'.<b></b:>"},
        // Entities: only "lt" and "rt"; a blank may end the name before ';'.
        Case{"<b>&lt;&rt;&lt ;</b>", "<b></b:<><>"},
        Case{"<b>1&gt;2</b>", "<b>!Unknown character &gt;!Expected '<'.</b:1>"},
        Case{"<b>&amp;</b>", "<b>!Unknown character &amp;</b:>"}, Case{"<b>&lt x</b>", "<b>!Expected ';'</b:>"},
        // An omitted attribute has its default, not the earlier occurrence's value.
        Case{"<a x=5 y=6/><a/>", "<a x=5 y=6></a:><a x=1 y=def></a:>"},
        // The shortest comment; a single '-' before '>' does not end one.
        Case{"<b>1<!---->2<!-- ->x -->3</b>", "<b></b:123>"}, Case{"<b>1<!--->2-->3</b>", "<b></b:13>"},
        // The end of the input inside a start tag, a comment or data: nothing more.
        Case{"<a>t</a><a x=3", "<a x=1 y=def></a:t>"}, Case{"<b/><a x='3", "<b></b:>"}, Case{"<b><!-- open", "<b>"},
        Case{"<b/>tail data", "<b></b:>"}, Case{"<a/", ""}, Case{"", ""}, Case{"   \n\t ", ""},
        // An unknown tag in the middle: one "Expected '<'." per skipped character.
        Case{"<b></b><zz>ab<b/>", "<b></b:>!Unknown tag: zz!Expected '<'.!Expected '<'.!Expected '<'.<b></b:>"},
        // Text before the first tag.
        Case{"hi<b/>", "!Expected '<'.!Expected '<'.<b></b:>"},
        Case{"<!x><b/>", "!Invalid special '!'.!Expected '<'.<b></b:>"},
        Case{"<!-x><b/>", "!Expected '--'.!Expected '<'.<b></b:>"},
        Case{"<a z=1><b/>", "!Unknown attribute: z of tag: a!Expected '<'.!Expected '<'.!Expected '<'.<b></b:>"},
        Case{"<a x 1><b/>", "!Expected '='.!Expected '<'.<b></b:>"},
        Case{"<b></b x><b/>", "<b></b:>!Expected '>'.!Expected '<'.<b></b:>"},
        // No nesting check: a stray end tag only closes; unclosed tags are fine.
        Case{"</a><b>", "</a:><b>"},
        // The character that ran into the end is skipped like any other.
        Case{"<B/>", "!Unknown tag: B!Expected '<'.!Expected '<'."}));

TEST(XMLParser, OnErrorAnsweringFalseEndsTheParse) {
    Recorder r;
    r.answer = false;
    r.parse("<b/><zz/><b/>");
    EXPECT_EQ(r.events, "<b></b:>!Unknown tag: zz");
}

TEST(XMLParser, HandlerErrorsTakeTheErrorPath) {
    Recorder r;
    r.raiseOnOpen = "Error color format.";
    r.parse("<a>x</a>");
    // The error replaces the rest of the start tag's processing; recovery skips "x".
    EXPECT_EQ(r.events, "<a x=1 y=def>!Error color format.!Expected '<'.</a:>");
}

TEST(XMLParser, CountsLinesAndKeepsLineBreaksInText) {
    Recorder r;
    r.parse("<b>\nline one\r\nline two\n</b>\n<b/>");
    EXPECT_EQ(r.events, "<b></b:\nline one\r\nline two\n><b></b:>");
    EXPECT_EQ(r.line(), 4);
}

// An overriding getChar sees every character once, then the end marker.
TEST(XMLParser, OverriddenGetCharSeesEveryCharacterOnce) {
    struct Spy : Recorder {
        std::string seen;
        char getChar() override {
            char c = XMLParser::getChar();
            seen += c;
            return c;
        }
    };
    const std::string doc = "<a x='1' y=2>t&lt;</a> <b/>";
    Spy spy;
    spy.parse(doc);
    EXPECT_EQ(spy.seen, doc + static_cast<char>(EOF));
    EXPECT_EQ(spy.events, "<a x=1 y=2></a:t<><b></b:>");
}

TEST(XMLParser, ValuesStayAfterTheParseAndResetOnTheNext) {
    Recorder r;
    r.parse("<a x=9/>");
    EXPECT_EQ(r.attribute(Recorder::kA, 0).value, "9");
    r.parse("<b/>");
    EXPECT_EQ(r.attribute(Recorder::kA, 0).value, "1");
}

TEST(XMLParser, ParseFileReadsTextModeAndSkipsMissingFiles) {
    const char* path = "xmlparser_test.yml";
    std::FILE* f = std::fopen(path, "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("<a x=4>one\r\ntwo\r</a>", f);
    std::fclose(f);

    Recorder r;
    EXPECT_TRUE(r.parseFile(path));
    EXPECT_EQ(r.events, "<a x=4 y=def></a:one\ntwo\r>");
    std::remove(path);

    EXPECT_FALSE(r.parseFile("no such file.yml"));
    EXPECT_EQ(r.attribute(Recorder::kA, 0).value, "4");
}

TEST(XMLParser, WriterLeavesOutDefaultsUnlessWriteAll) {
    Recorder r;
    r.attribute(Recorder::kA, 0).value = "7";
    std::string out;
    r.writeOpenTag(out, Recorder::kA);
    r.writeCloseTag(out, Recorder::kA);
    EXPECT_EQ(out, "<a x=\"7\"></a>");

    r.writeAll = true;
    out.clear();
    r.writeOpenTag(out, Recorder::kA, true);
    r.writeOpenTag(out, Recorder::kB);
    EXPECT_EQ(out, "<a x=\"7\" y=\"def\"/><b>");

    // What is written reads back to the same values.
    r.attribute(Recorder::kA, 1).value = "a b>c";
    out.clear();
    r.writeOpenTag(out, Recorder::kA, true);
    Recorder back;
    back.parse(out);
    EXPECT_EQ(back.events, "<a x=7 y=a b>c></a:>");
}

TEST(XMLAttribute, TypedGettersAndSetters) {
    struct Row {
        const char* value;
        int asInt;
        float asFloat;
        bool asBool;
    };
    for (const Row& row : {Row{"12abc", 12, 12.0f, true}, Row{"abc", 0, 0.0f, false}, Row{" -3", -3, -3.0f, true},
                           Row{"0x1", 0, 1.0f, false}, Row{"0.75", 0, 0.75f, false}, Row{"", 0, 0.0f, false},
                           Row{"99999999999", 2147483647, 99999999999.0f, true}}) {
        XMLAttribute a("n", row.value);
        EXPECT_EQ(a.asInt(), row.asInt) << row.value;
        EXPECT_FLOAT_EQ(a.asFloat(), row.asFloat) << row.value;
        EXPECT_EQ(a.asBool(), row.asBool) << row.value;
    }
    XMLAttribute a("n", "");
    a.setFloat(0.75f);
    EXPECT_EQ(a.value, "0.75");
    a.setFloat(1.0f);
    EXPECT_EQ(a.value, "1");
    a.setFloat(0.1f);
    EXPECT_EQ(a.value, "0.1");
    a.setFloat(1234567.0f);
    EXPECT_EQ(a.value, "1.23457e+06");
    a.setInt(-5);
    EXPECT_EQ(a.value, "-5");
    a.setBool(true);
    EXPECT_EQ(a.value, "1");
    a.setBool(false);
    EXPECT_EQ(a.value, "0");
}

}  // namespace
