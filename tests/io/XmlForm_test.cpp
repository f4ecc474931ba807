/*
 * Pins down the XML text in which records are stored, and checks that reading it gives the same
 * fields back. A table pairs records with their exact text; the tests after it cover awkward
 * strings, a foreign locale, documents with missing or unknown elements, and text that must be
 * rejected. Since the expected text is compared character by character, a change in field order,
 * number format or escaping fails here even when it still reads back.
 */
#include "io/XmlForm.h"

#include <gtest/gtest.h>

#include <clocale>
#include <functional>
#include <limits>
#include <locale>

#include "Records.h"
#include "game/records/EquiptData.h"
#include "game/records/GameData.h"
#include "game/records/LimitData.h"
#include "game/records/SignData.h"

namespace {

using engine::reflect::fieldsEqual;

// Puts point and meter at the two ends of the 32-bit range and leaves bestMeter at its default.
// The minimum is written as a subtraction because 2147483648 does not fit an int, so negating that
// literal would not give an int.
GameData someGame() {
    GameData g;
    g.players = {0, 2, 5};
    g.tutorial = "rush";
    g.gem = 7;
    g.coin = -12;
    g.point = 2147483647;
    g.meter = -2147483647 - 1;
    g.player = 2;
    return g;
}

Journal someJournal() {
    Journal j;
    j.quests = {{1, "Chạy 100 m", true, 0.5f}, {2, "", false, 1.0f / 3.0f}};
    j.since = YearData{23, 12, 2024};
    j.note = "a <b> & \"c\" 'd'";
    // This is 2 to the power 53 plus 1, which a double cannot hold: a conversion through double
    // would store 9007199254740992.
    j.total = 9007199254740993LL;
    j.precise = 0.1;
    return j;
}

/// One row per record kind: the record and the exact text it is stored as.
struct FormCase {
    // The two functions hide the record's type, so rows for different records fit in one array.
    const char* name;
    std::function<std::string()> write;
    std::string expected;
    std::function<bool(const std::string&)> readsBackEqual;
};

// Both lambdas keep their own copy of the record, so a row does not depend on the locals it was
// built from.
template <class T>
FormCase formCase(const char* name, T record, std::string expected) {
    return {name, [record] { return toXml(record); }, std::move(expected),
            [record](const std::string& text) { return fieldsEqual(fromXml<T>(text), record); }};
}

// Optional fields without a value leave no element, while an empty list that is present is written
// as an empty one: LimitData gives <LimitData/> in the first case and <items/> inside it in the
// second. Reading must keep the two apart. Floats take the shortest text that reads back to the
// same value, so 0.1f is 0.1 and a third is 0.33333334.
TEST(XmlForm, EachRecordKindHasItsExactStoredFormAndReadsBackFieldForField) {
    TimeData time;
    time.dayData = {23, 59, 1};
    time.yearData = {31, 12, 2025};
    LimitData held;
    held.items = std::vector<std::int32_t>{2, 0, 1};
    LimitData heldNone;
    heldNone.items = std::vector<std::int32_t>{};
    SignData signedIn;
    signedIn.signToken = "tok";
    signedIn.userId = "u1";
    SignData userOnly;
    userOnly.userId = "u1";

    const FormCase cases[] = {
        formCase("new game", GameData{},
                 "<GameData><players><int>0</int></players><tutorial>jump</tutorial><gem>0</gem><coin>0</coin>"
                 "<point>0</point><meter>0</meter><player>0</player><bestMeter>0</bestMeter></GameData>"),
        formCase("played game", someGame(),
                 "<GameData><players><int>0</int><int>2</int><int>5</int></players><tutorial>rush</tutorial>"
                 "<gem>7</gem><coin>-12</coin><point>2147483647</point><meter>-2147483648</meter>"
                 "<player>2</player><bestMeter>0</bestMeter></GameData>"),
        formCase("hats", EquiptData{{0, 3, 7}, 3},
                 "<EquiptData><equips><int>0</int><int>3</int><int>7</int></equips><equip>3</equip></EquiptData>"),
        formCase("signed out", SignData{}, "<SignData/>"),
        formCase("signed in", signedIn, "<SignData><signToken>tok</signToken><userId>u1</userId></SignData>"),
        formCase("user id only", userOnly, "<SignData><userId>u1</userId></SignData>"),
        formCase("no vehicles", LimitData{}, "<LimitData/>"),
        formCase("vehicles", held, "<LimitData><items><int>2</int><int>0</int><int>1</int></items></LimitData>"),
        formCase("empty vehicle list", heldNone, "<LimitData><items/></LimitData>"),
        formCase("time", time,
                 "<TimeData><dayData><hour>23</hour><minute>59</minute><second>1</second></dayData>"
                 "<yearData><day>31</day><month>12</month><year>2025</year></yearData></TimeData>"),
        formCase("volumes", AudioData{0.5f, 1.0f, 0.1f},
                 "<AudioData><sound>0.5</sound><music>1</music><theme>0.1</theme></AudioData>"),
        formCase("list of nested records", someJournal(),
                 "<Journal><quests>"
                 "<QuestEntry><id>1</id><name>Chạy 100 m</name><done>true</done><ratio>0.5</ratio></QuestEntry>"
                 "<QuestEntry><id>2</id><name/><done>false</done><ratio>0.33333334</ratio></QuestEntry>"
                 "</quests><since><day>23</day><month>12</month><year>2024</year></since>"
                 "<note>a &lt;b&gt; &amp; \"c\" 'd'</note><total>9007199254740993</total><precise>0.1</precise>"
                 "</Journal>"),
        formCase("empty journal", Journal{},
                 "<Journal><quests/><total>0</total><precise>0</precise></Journal>"),
    };
    for (const FormCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = c.write();
        EXPECT_EQ(text, c.expected);
        // Reads the text just written, not the expected one, so a row can fail on its form and
        // still show whether the round trip holds.
        EXPECT_TRUE(c.readsBackEqual(text));
    }
}

// These are strings an XML reader tends to alter: blanks may be dropped or trimmed, and a raw \r\n
// is normalised to \n unless the \r is written as a character reference. The text &amp; must have
// its ampersand escaped again, or it would come back as a single &.
TEST(XmlForm, StringsReadBackExactly) {
    for (const std::string& text : {std::string(" "), std::string("  padded  "), std::string("line\nbreak\r\nend"),
                                    std::string("tab\there"), std::string("]]> <!-- &amp;"),
                                    std::string("Tiếng Việt có dấu")}) {
        QuestEntry entry;
        entry.name = text;
        EXPECT_EQ(fromXml<QuestEntry>(toXml(entry)).name, text) << toXml(entry);
    }
}

TEST(XmlForm, NumbersIgnoreTheLocale) {
    // With this facet a stream using the global locale would print 1234.5 as 1.234,5, as "\3"
    // groups digits by three.
    struct CommaDecimal : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
        char do_thousands_sep() const override { return '.'; }
        std::string do_grouping() const override { return "\3"; }
    };
    // The new locale owns the facet and deletes it, so there is no delete here.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    const std::string text = toXml(AudioData{0.75f, 1234.5f, 0.0f});
    const AudioData back = fromXml<AudioData>(text);
    // Restored before the expectations, so their messages and later tests do not run under the
    // comma locale.
    std::locale::global(previous);
    EXPECT_EQ(text, "<AudioData><sound>0.75</sound><music>1234.5</music><theme>0</theme></AudioData>");
    EXPECT_TRUE(fieldsEqual(back, AudioData{0.75f, 1234.5f, 0.0f}));
}

// Elements are matched by name, not by position: coin comes before tutorial here, the reverse of
// the written order. Unknown elements are skipped with their contents, so the int inside pets does
// not end up in players, and an item of the wrong name inside a list is passed over too. Blanks
// around a number are accepted, so " 40 " reads as 40.
TEST(XmlForm, AnOlderOrNewerDocumentKeepsDefaultsAndIgnoresUnknownElements) {
    // Written before "player" existed, and by a version that had a "rank" and a list of "pets".
    const GameData game = fromXml<GameData>(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<GameData xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
        "  <players>\n    <int>4</int>\n    <string>ignored item</string>\n  </players>\n"
        "  <rank>gold</rank>\n  <pets><int>1</int></pets>\n  <!-- a comment -->\n"
        "  <coin> 40 </coin>\n  <tutorial>done</tutorial>\n"
        "</GameData>\n");
    GameData expected;
    expected.players = {4};  // replaced whole, not appended to the default [0]
    expected.coin = 40;
    expected.tutorial = "done";
    EXPECT_TRUE(fieldsEqual(game, expected));

    const Journal journal = fromXml<Journal>("<Journal><quests><QuestEntry><id>9</id></QuestEntry></quests></Journal>");
    ASSERT_EQ(journal.quests.size(), 1u);
    EXPECT_EQ(journal.quests[0].id, 9);
    EXPECT_FALSE(journal.quests[0].done) << "a nested record's missing field keeps its default";
    // The optional fields were not in the text, so they stay without a value instead of becoming
    // empty records or strings.
    EXPECT_FALSE(journal.since);
    EXPECT_FALSE(journal.note);
}

// Stored text may hold a sign-in token, so the error names the place, as in GameData/coin, and not
// the value found there. The planted word appears as loose text, a comment, a value and even the
// root element's name.
TEST(XmlForm, TextThatIsNotADocumentOfTheRecordFailsWithoutQuotingIt) {
    const struct {
        const char* name;
        const char* text;
        const char* message;
    } cases[] = {
        {"not XML", "secret-token-1 is not xml", "not an XML document"},
        {"cut short", "<GameData><coin>5</coin><gem>secret-token-1", "not an XML document"},
        {"no element", "<!-- secret-token-1 -->", "not an XML document"},
        {"another record", "<secret-token-1><coin>1</coin></secret-token-1>", "root element is not <GameData>"},
        {"word for a number", "<GameData><coin>secret-token-1</coin></GameData>", "<GameData/coin> is not a 32-bit integer"},
        {"number too big", "<GameData><coin>2147483648</coin></GameData>", "<GameData/coin> is not a 32-bit integer"},
        {"trailing text", "<GameData><gem>5secret-token-1</gem></GameData>", "<GameData/gem> is not a 32-bit integer"},
        {"empty number", "<GameData><gem/></GameData>", "<GameData/gem> is not a 32-bit integer"},
        {"bad list item", "<GameData><players><int>x</int></players></GameData>", "<GameData/players/int> is not"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            fromXml<GameData>(c.text);
            // Reached only if nothing was thrown. It does not stop the loop, so the remaining rows
            // are still tried.
            ADD_FAILURE() << "read without failing";
        } catch (const XmlReadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            EXPECT_EQ(std::string(e.what()).find("secret-token-1"), std::string::npos) << e.what();
        }
    }
    // Booleans are stored as true or false, so another word is an error, not a silent false.
    EXPECT_THROW(fromXml<QuestEntry>("<QuestEntry><done>yes</done></QuestEntry>"), XmlReadError);
    // The decimal separator is a point when reading too; 0,5 must not be cut down to 0.
    EXPECT_THROW(fromXml<AudioData>("<AudioData><sound>0,5</sound></AudioData>"), XmlReadError);
}

}  // namespace
