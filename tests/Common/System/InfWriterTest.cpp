// The .inf document model and the text writer: lookups, the file layout byte
// for byte, number and text forms, and text round trips.
#include "InfTestSupport.h"

#include "Common/System/Exception.h"
#include "Common/System/LogChannel.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// Builds .inf documents in memory and checks how the model finds and compares them and what text
// the writer makes of them. Most tests follow one path: fill a cInfAnalyzer, turn it into text,
// then compare the bytes or parse them with a second analyzer and compare the two documents. Tests
// that save to disk first set up a cInfDataTree, so that relative paths resolve inside a temporary
// folder. Tests that must see reader errors create cCapturedReports before the read, because its
// report list is static and is cleared on construction. Strings are copied with their length, so a
// zero byte inside a text survives.
std::string Text(const cInfAnalyzer& inf)
{
    const CString text = inf.WriteText();
    return std::string(text.GetString(), text.GetLength());
}

// Lookups ignore case but match the whole name, and among duplicates the one added first wins:
// "COLOR" finds the item added as "Color", although an item spelled exactly "COLOR" follows it.
// AddSection trims the spaces around a name.
TEST(InfDocument, LooksUpNamesInAnyCaseAndFindsTheFirst)
{
    cInfAnalyzer inf;
    cIASection* root = inf.GetRoot();
    EXPECT_EQ(root->GetName(), "Root");
    cIAItem* color = root->AddItem("Color");
    root->AddItem("COLOR");
    cIAItem* first = root->AddItem("Pos");
    root->AddItem("Pos");
    cIASection* units = root->AddSection(" Units ");

    EXPECT_EQ(root->GetItem("color"), color);
    EXPECT_EQ(root->GetItem("COLOR"), color);
    EXPECT_EQ(root->GetItem("pos"), first);
    EXPECT_EQ(root->GetItem("Po"), nullptr);
    EXPECT_EQ(root->GetItem("Poss"), nullptr);
    EXPECT_EQ(units->GetName(), "Units");
    // A section directly under the root reports no parent, so code that climbs the tree ends here
    // without ever meeting the root.
    EXPECT_EQ(units->GetParent(), nullptr);
    EXPECT_EQ(root->GetSection("UNITS"), units);
    // Items and sections are looked up apart from each other; "Color" exists here only as an item.
    EXPECT_FALSE(root->HasSection("Color"));
    EXPECT_TRUE(root->HasItem("pOS"));
    EXPECT_EQ(root->GetItemCount(), 4);
    EXPECT_EQ(root->GetItemAt(4), nullptr);
    EXPECT_EQ(root->GetSectionAt(-1), nullptr);
}

// Adds each of 100 names three times, the second time in upper case, and looks all of them up
// after each round. Only the pointers of the first round are kept, so a lookup that returned a
// later duplicate, or an item that moved as the section grew, would fail.
TEST(InfDocument, LargeSectionsFindTheFirstOfEachNameAsSmallOnesDo)
{
    cInfAnalyzer inf;
    cIASection* root = inf.GetRoot();
    std::vector<cIAItem*> firsts;
    for (int round = 0; round < 3; ++round)
    {
        for (int i = 0; i < 100; ++i)
        {
            std::string name = "Item" + std::to_string(i);
            if (round == 1)
                for (char& ch : name)
                    ch = char(std::toupper(static_cast<unsigned char>(ch)));
            cIAItem* item = root->AddItem(name.c_str());
            if (round == 0)
                firsts.push_back(item);
            root->AddSection(name.c_str());
        }
        // Lookups between additions: the index follows the section as it grows.
        for (int i = 0; i < 100; ++i)
        {
            const std::string lower = "item" + std::to_string(i);
            EXPECT_EQ(root->GetItem(lower.c_str()), firsts[size_t(i)]);
            // Sections are added in step with the items, so positions 0 to 99 hold the first
            // section of each name.
            EXPECT_EQ(root->GetSection(lower.c_str()), root->GetSectionAt(i));
        }
    }
    EXPECT_EQ(root->GetItem("Item100"), nullptr);
    // Lookups do not trim: the trailing space makes this a different name from "Item1".
    EXPECT_EQ(root->GetItem("Item1 "), nullptr);
    EXPECT_EQ(root->GetItem(""), nullptr);
    root->AddItem("");
    // Three rounds of 100 items fill positions 0 to 299, so the item with the empty name lands at
    // 300. Before it was added, the empty name found nothing.
    EXPECT_EQ(root->GetItem(""), root->GetItemAt(300));
}

// Reading a value as the wrong kind gives the same neutral result as reading past the count or at
// a negative position: 0 for a number, an empty text for a string. Callers that must tell these
// apart need IsNumber, GetValueCount or the null from GetValue.
TEST(InfDocument, ValuesPastTheCountReadAsNothing)
{
    cInfAnalyzer inf;
    cIAItem* item = inf.GetRoot()->AddItem("Colour");
    item->AddNumber(255);
    item->AddString("red");
    EXPECT_EQ(item->GetValueCount(), 2);
    EXPECT_TRUE(item->IsNumber(0));
    EXPECT_EQ(item->GetNumber(0), 255.0f);
    EXPECT_EQ(item->GetString(0), "");
    EXPECT_EQ(item->GetString(1), "red");
    EXPECT_EQ(item->GetNumber(1), 0.0f);
    EXPECT_FALSE(item->IsNumber(2));
    EXPECT_EQ(item->GetNumber(3), 0.0f);
    EXPECT_EQ(item->GetString(-1), "");
    EXPECT_EQ(item->GetValue(2), nullptr);
}

// Equality is stricter than lookup: "S" and "s" name the same section to GetSection but make two
// documents unequal.
TEST(InfDocument, EqualityComparesNamesValuesAndOrder)
{
    auto build = [](cInfAnalyzer& inf, const char* sectionName, float number) {
        cIAItem* item = inf.GetRoot()->AddSection(sectionName)->AddItem("X");
        item->AddNumber(number);
        item->AddString("a");
    };
    cInfAnalyzer a, b, c, d;
    build(a, "S", 1);
    build(b, "S", 1);
    build(c, "s", 1);
    build(d, "S", 2);
    EXPECT_TRUE(a.IsEqual(b));
    EXPECT_FALSE(a.IsEqual(c));
    EXPECT_FALSE(a.IsEqual(d));
    // The kind of a value counts too: the text "1" is not equal to the number 1, even though the
    // digits are the same.
    cInfAnalyzer text, number;
    text.GetRoot()->AddItem("V")->AddString("1");
    number.GetRoot()->AddItem("V")->AddNumber(1);
    EXPECT_FALSE(text.IsEqual(number));
}

// Each level writes its items, then a blank line, then its subsections, with one more tab per
// level. The blank line comes even when there are no items, which is why the second text starts
// with an empty line and why the empty section U still holds one.
TEST(InfTextWriter, WritesTheLayoutByteForByte)
{
    cInfAnalyzer inf;
    cIASection* root = inf.GetRoot();
    root->AddItem("A")->AddNumber(1);
    root->AddItem("B")->AddString("Tank");
    root->AddSection("S")->AddItem("X")->AddNumber(0.5f);
    EXPECT_EQ(Text(inf), "A = 1\r\nB = Tank\r\n\r\n[S]\r\n{\r\n\tX = 0.5\r\n\r\n}\r\n");

    cInfAnalyzer nested;
    cIASection* s = nested.GetRoot()->AddSection("S");
    cIAItem* v = s->AddItem("V");
    v->AddNumber(1);
    v->AddString("Tank");
    v->AddNumber(-1.25f);
    // An item with no values is written with an empty quoted text, so that its line still has
    // something after the equals sign.
    s->AddItem("Empty");
    s->AddSection("T")->AddItem("Z")->AddNumber(2);
    nested.GetRoot()->AddSection("U");
    EXPECT_EQ(Text(nested), "\r\n[S]\r\n{\r\n\tV = 1, Tank, -1.25\r\n\tEmpty = \"\"\r\n\r\n"
                            "\t[T]\r\n\t{\r\n\t\tZ = 2\r\n\r\n\t}\r\n}\r\n[U]\r\n{\r\n\r\n}\r\n");
}

// The usual form has up to seven decimals with trailing zeros cut: 1234.5677f is stored as
// 1234.56774902..., becomes 1234.5677490 and is written as 1234.567749. Where that would read back
// as another float, more decimals are used: 1.2345678e-5f would shrink to 0.0000123, so it gets
// twelve.
TEST(InfTextWriter, WritesNumbersInTheirUsualFormWhereThatReadsBackAndExactlyOtherwise)
{
    struct cCase
    {
        float number;
        const char* text;
    };
    const cCase cases[] = {
        // The form files have always had.
        {2.0f, "2"},
        {0.1f, "0.1"},
        {1234567.5f, "1234567.5"},
        {3.0f, "3"},
        {0.5f, "0.5"},
        {-1.25f, "-1.25"},
        {3e9f, "3000000000"},
        {-0.0f, "-0"},
        {-2147483648.0f, "-2147483648"},
        {0.3f, "0.3"},
        {100.25f, "100.25"},
        {0.0000001f, "0.0000001"},
        {1234.5677f, "1234.567749"},
        // Seven decimals would lose these: the fewest decimals that read back.
        {-0.00000001f, "-0.00000001"},
        {1e-8f, "0.00000001"},
        {1.2345678e-5f, "0.000012345678"},
        {1e-45f, "0.000000000000000000000000000000000000000000001"},
        // Beyond the float range, which the reader makes an infinity.
        {INFINITY, "1000000000000000000000000000000000000000"},
        {-INFINITY, "-1000000000000000000000000000000000000000"},
    };
    for (const cCase& c : cases)
    {
        cInfAnalyzer inf;
        inf.GetRoot()->AddItem("V")->AddNumber(c.number);
        const std::string text = Text(inf);
        EXPECT_EQ(text, std::string("V = ") + c.text + "\r\n\r\n") << c.number;
        cInfAnalyzer read;
        read.ReadImage("t.inf", CString(text.data(), int(text.size())));
        const float back = read.GetRoot()->GetItem("V")->GetNumber(0);
        // The bits are compared because -0.0f == 0.0f holds, so a plain comparison would not
        // notice a lost sign.
        EXPECT_EQ(std::memcmp(&back, &c.number, sizeof(back)), 0) << c.text << " read back as " << back;
    }
}

TEST(InfTextWriter, EveryFloatThatTheReaderMakesIsWrittenBackAsTheSameBits)
{
    // Floats from all over the range, denormals and neighbours of powers of ten included.
    uint32_t bits = 1;
    // The pattern starts at 1, the smallest denormal, and each step wraps at 32 bits, which is
    // well defined for unsigned numbers. The sequence is the same on every run, so a failure can
    // be repeated.
    for (int i = 0; i < 20000; ++i, bits = bits * 1664525u + 1013904223u)
    {
        float number = 0.0f;
        std::memcpy(&number, &bits, sizeof(number));
        // A NaN is written as 0, so it cannot come back with its own bits.
        if (std::isnan(number))
            continue;
        cInfAnalyzer inf;
        inf.GetRoot()->AddItem("V")->AddNumber(number);
        const std::string text = Text(inf);
        cInfAnalyzer read;
        read.ReadImage("t.inf", CString(text.data(), int(text.size())));
        const float back = read.GetRoot()->GetItem("V")->GetNumber(0);
        // ASSERT stops at the first mismatch, which keeps one broken rule from printing thousands
        // of failures.
        ASSERT_EQ(std::memcmp(&back, &number, sizeof(back)), 0) << text;
    }
}

// One text through the writer as a value and as an item name: the bytes
// read back, or the writer's refusal.
struct cWrittenText
{
    bool written = false;
    std::string text;      // the file
    std::string value;     // the value read back
    std::string name;      // the item name read back
    std::string refusal;   // the writer's report
};

// Tests one text in both places at once, since values and names follow different quoting rules. A
// cFileException from the writer fills refusal and ends the trip. If the reader reports an error
// or finds other than two items, written stays false and the caller can print the file text.
cWrittenText WriteAndRead(const std::string& bytes)
{
    const CString text(bytes.data(), int(bytes.size()));
    cInfAnalyzer inf;
    inf.GetRoot()->AddItem("V")->AddString(text);
    // The value goes in first and the name second; the results are fetched by position below,
    // because the second item's name is the very thing under test.
    inf.GetRoot()->AddItem(text)->AddNumber(1);
    cWrittenText result;
    try
    {
        result.text = Text(inf);
    }
    catch (const cFileException& e)
    {
        result.refusal = std::string(e.GetMessage().GetString(), e.GetMessage().GetLength());
        return result;
    }
    cCapturedReports reports;
    cInfAnalyzer read;
    read.ReadImage("t.inf", CString(result.text.data(), int(result.text.size())));
    const cIASection& root = *read.GetRoot();
    if (!cCapturedReports::Reports().empty() || root.GetItemCount() != 2)
        return result;
    result.written = true;
    result.value = std::string(root.GetItemAt(0)->GetString(0).GetString(), root.GetItemAt(0)->GetString(0).GetLength());
    result.name = std::string(root.GetItemAt(1)->Name().GetString(), root.GetItemAt(1)->Name().GetLength());
    return result;
}

TEST(InfTextWriter, AwkwardTextsReadBackByteForByteOrAreRefused)
{
    struct cCase
    {
        std::string text;
        bool holdable;
    };
    // A text that needs quotes and also holds a double quote has no written form. So a "b" is
    // holdable as a bare word, but a "b", c is not: its comma calls for quotes, and its own quotes
    // would end them early. A line feed is refused anywhere, while a lone carriage return or a
    // zero byte is kept.
    const cCase cases[] = {
        {"$\"G\"", true},
        {"$x", true},
        {"#x", true},
        {"#include \"a\"", false},
        {"#define X 1", true},
        {"12", true},
        {"12abc", true},
        {"-x", true},
        {"-1", true},
        {".5", true},
        {"in side", true},
        {" lead", true},
        {"trail ", true},
        {"  ", true},
        {"a=b", true},
        {"=", true},
        {"{", true},
        {"}", true},
        {"[", true},
        {"]", true},
        {"[S]", true},
        {"a;b", true},
        {";", true},
        {"//", true},
        {"a // b", true},
        {"\"", false},
        {"'", true},
        {"'\"", true},
        {"\"'", false},
        {"a\"b", true},
        {"a \"b\"", true},
        {"a \"b\", c", false},
        {"\"q\"", false},
        {"x\" ", false},
        {"\xE9t\xE9", true},
        {"\xE9\"", false},
        {"caf\xC3\xA9", true},
        {"", true},
        {std::string(100000, 'x'), true},
        {std::string(70000, ' ') + "x", true},
        {std::string("a\0b", 3), true},
        {"a\tb", true},
        {"a\rb", true},
        {"a\r", true},
        {"a\nb", false},
        {"\n", false},
        {"a\r\nb", false},
    };
    for (const cCase& c : cases)
    {
        // Two of the texts are tens of thousands of characters long, so the trace shows only the
        // first 40.
        SCOPED_TRACE(c.text.size() > 40 ? c.text.substr(0, 40) + "..." : c.text);
        const cWrittenText result = WriteAndRead(c.text);
        if (!c.holdable)
        {
            EXPECT_FALSE(result.refusal.empty());
            // GetTextRefusal answers the same question without writing anything. It has to agree
            // with the writer in both directions: a reason for each refused text, null for each
            // holdable one.
            EXPECT_NE(cInfAnalyzer::GetTextRefusal(CString(c.text.data(), int(c.text.size()))), nullptr);
            continue;
        }
        ASSERT_TRUE(result.written) << result.refusal << result.text;
        EXPECT_EQ(result.value, c.text) << result.text;
        EXPECT_EQ(result.name, c.text) << result.text;
        EXPECT_EQ(cInfAnalyzer::GetTextRefusal(CString(c.text.data(), int(c.text.size()))), nullptr);
    }
}

// Values go bare only when they are plain words; a digit, space, sign or high byte brings quotes.
// A double quote turns this round: Big Tank is quoted for its space, yet a "b" stays bare, because
// quotes could not hold it. Existing files would change on the next save if these forms did.
TEST(InfTextWriter, KeepsTheFormsFilesHaveAlwaysHad)
{
    struct cCase
    {
        std::string value;
        std::string written;
    };
    const cCase cases[] = {
        {"Tank", "Tank"},
        {"tank_a", "tank_a"},
        {"T34", "\"T34\""},
        {"Big Tank", "\"Big Tank\""},
        {"3rd", "\"3rd\""},
        {"-x", "\"-x\""},
        {"", "\"\""},
        {"a]", "\"a]\""},
        {"\xE9t\xE9", "\"\xE9t\xE9\""},
        {"a,b", "\"a,b\""},
        {"a;b", "\"a;b\""},
        {"a=b", "\"a=b\""},
        {"a#b", "\"a#b\""},
        {"a\tb", "\"a\tb\""},
        {"Tank\v", "\"Tank\v\""},
        // A double quote stays in a bare word where that reads back.
        {"Say\"hi\"", "Say\"hi\""},
        {"$\"G\"", "$\"G\""},
        {"a \"b\"", "a \"b\""},
    };
    for (const cCase& c : cases)
    {
        cInfAnalyzer inf;
        inf.GetRoot()->AddItem("V")->AddString(CString(c.value.data(), int(c.value.size())));
        EXPECT_EQ(Text(inf), "V = " + c.written + "\r\n\r\n") << c.value;
    }
}

// Names need quotes less often than values: Property12 and Full Screen stay bare here, while the
// values T34 and Big Tank are quoted. A leading digit or minus, a comma, a trailing space or an
// empty name still call for them.
TEST(InfTextWriter, QuotesNamesOnlyWhereABareWordWouldNotReadBack)
{
    struct cCase
    {
        std::string name;
        std::string written;
    };
    const cCase cases[] = {
        {"Property12", "Property12"}, {"Full Screen", "Full Screen"}, {"_x(1)", "_x(1)"}, {"a]", "a]"},
        {"12abc", "\"12abc\""},      {"-x", "\"-x\""},               {"a,b", "\"a,b\""},   {"", "\"\""},
        {"a \"q\"", "a \"q\""},     {"trail ", "\"trail \""},       {"$\"G\"", "$\"G\""},
    };
    for (const cCase& c : cases)
    {
        cInfAnalyzer inf;
        inf.GetRoot()->AddItem(CString(c.name.data(), int(c.name.size())))->AddNumber(1);
        EXPECT_EQ(Text(inf), c.written + " = 1\r\n\r\n") << c.name;
    }
}

// Section names are never quoted, so whatever would not read back between the brackets must be
// refused: a closing bracket, white space at either end, or a control character such as \x01. A
// line break inside the name does read back.
TEST(InfTextWriter, SectionNamesAreWrittenAsTheyAreOrRefused)
{
    struct cCase
    {
        std::string name;
        bool holdable;
    };
    const cCase cases[] = {
        {"A : cESEvent", true}, {"a \"q\" [b", true}, {"a\r\nb", true}, {"#x;y=z", true}, {"\xE9", true},
        {"", true},            {"a]b", false},       {" lead", false}, {"trail\t", false}, {"x\x01", false},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        cInfAnalyzer inf;
        // AddSection trims the name it is given, so the names with outer white space go in through
        // AddChildSection to reach the writer unchanged.
        inf.GetRoot()->AddChildSection(CString(c.name.data(), int(c.name.size())))->AddItem("X")->AddNumber(1);
        if (!c.holdable)
        {
            EXPECT_THROW(inf.WriteText(), cFileException);
            continue;
        }
        const std::string text = Text(inf);
        cInfAnalyzer read;
        read.ReadImage("t.inf", CString(text.data(), int(text.size())));
        EXPECT_TRUE(read.IsEqual(inf)) << text;
    }
}

// A refused save must leave the disk as it was. The cases share one tree, so the old file has to
// outlast all of them, and the message must give the path of sections that leads to the text.
TEST(InfTextWriter, ASaveThatMeetsWhatTheFormCannotHoldNamesItAndKeepsThePreviousFile)
{
    cInfDataTree tree;
    tree.Write("inf/units.inf", "Old = 1\r\n");
    struct cCase
    {
        const char* what;
        // Lambdas without captures convert to plain function pointers, so each case can carry the
        // code that spoils the section.
        void (*build)(cIASection& section);
        const char* detail;
    };
    const cCase cases[] = {
        {"a line feed", [](cIASection& s) { s.AddItem("Comment")->AddString("two\nlines"); },
         "Cannot write a value of the item \"Comment\" in [Tanks][T34]: it holds a line feed"},
        {"a double quote", [](cIASection& s) { s.AddItem("Say")->AddString("\"hi\", he said"); },
         "Cannot write a value of the item \"Say\" in [Tanks][T34]: it holds a double quote"},
        {"a name", [](cIASection& s) { s.AddItem("a\nb")->AddNumber(1); },
         "Cannot write the name of the item \"a\nb\" in [Tanks][T34]: it holds a line feed"},
        {"a section", [](cIASection& s) { s.AddSection("Gun]"); },
         "Cannot write the section \"Gun]\" in [Tanks][T34]: a section name cannot hold \"]\""},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        cInfAnalyzer inf;
        cIASection* tank = inf.GetRoot()->AddSection("Tanks")->AddSection("T34");
        tank->AddItem("Armour")->AddNumber(45);
        c.build(*tank);
        try
        {
            inf.SaveAs("inf/units.inf", true);
            ADD_FAILURE() << "saved";
        }
        catch (const cFileException& e)
        {
            EXPECT_EQ(e.GetFileName(), "inf/units.inf");
            EXPECT_NE(std::string(e.GetMessage().GetString()).find(c.detail), std::string::npos) << e.GetMessage();
        }
        EXPECT_EQ(tree.Read("inf/units.inf"), "Old = 1\r\n");
        // A backup was asked for, yet none may appear: the document has to be turned into text
        // completely before the previous file is touched.
        EXPECT_FALSE(std::filesystem::exists(tree.Root() / "inf/units.inf.back"));
    }
}

// Unlike a text that cannot be held, a NaN does not stop the save. All such items are gathered
// into one warning line, each with its section path.
TEST(InfTextWriter, AValueThatIsNotANumberIsWrittenAsZeroAndTheWarningSaysWhere)
{
    cInfDataTree tree;
    tree.MakeFolder("inf");
    std::vector<std::string> warnings;
    WarningLog.SetLineTap([&](const CString& line) { warnings.emplace_back(line.GetString()); });
    cInfAnalyzer inf;
    cIAItem* pos = inf.GetRoot()->AddItem("Pos");
    // The NaN sits between two good numbers to show that a 0 takes its place and the values after
    // it do not move up.
    for (float number : {1.0f, NAN, 3.0f})
        pos->AddNumber(number);
    cIASection* tank = inf.GetRoot()->AddSection("Tanks")->AddSection("T34");
    tank->AddItem("Speed")->AddNumber(-NAN);
    tank->AddItem("Armour")->AddNumber(45);
    inf.SaveAs("inf/units.inf", false);
    // The tap writes into the local list by reference, so it is removed before the list goes out
    // of scope.
    WarningLog.SetLineTap(nullptr);

    EXPECT_EQ(tree.Read("inf/units.inf"),
              "Pos = 1, 0, 3\r\n\r\n[Tanks]\r\n{\r\n\r\n\t[T34]\r\n\t{\r\n\t\tSpeed = 0\r\n\t\tArmour = 45\r\n\r\n\t}\r\n}\r\n")
        << "the rest of the document is saved as it stands";
    EXPECT_EQ(warnings, std::vector<std::string>{"inf/units.inf: values that were not numbers are written as 0: the item "
                                                 "\"Pos\" at the top level; the item \"Speed\" in [Tanks][T34]"});
}

// The empty item comes back with one empty text instead of no values, so the documents are not the
// same; the dump is compared instead of using IsEqual.
TEST(InfTextWriter, AnItemWithoutValuesKeepsTheItemsAfterIt)
{
    cInfAnalyzer inf;
    inf.GetRoot()->AddItem("Empty");
    inf.GetRoot()->AddItem("Next")->AddNumber(2);
    const std::string text = Text(inf);
    cCapturedReports reports;
    cInfAnalyzer read;
    read.ReadImage("t.inf", CString(text.data(), int(text.size())));
    EXPECT_EQ(DumpSection(*read.GetRoot()), "Empty('') Next(2)");
    EXPECT_TRUE(cCapturedReports::Reports().empty());
}

// Mixes the awkward texts, repeated item names, numbers and nested sections in one document, so
// that an error in one item's form could also spoil those after it.
TEST(InfTextWriter, RoundTripsThroughTheReader)
{
    const char* texts[] = {"Tank", "Big Tank", "T34", "-x", "", "a,b;c=d#e", "x\ty", "{[}]", "Say\"hi\"",
                           "Tank\rA", " lead", "trail ", "\xE9", "A \"b\" c\"", "$\"G\""};
    cInfAnalyzer inf;
    cIASection* root = inf.GetRoot();
    for (const char* text : texts)
        root->AddItem("T")->AddString(text);
    cIAItem* numbers = root->AddSection("Numbers")->AddItem("N");
    for (float number : {0.5f, -3.0f, 1234567.5f, 0.25f, 1e-20f, -0.0f})
        numbers->AddNumber(number);
    root->GetSection("Numbers")->AddSection("Deep")->AddItem("Z")->AddString("z");

    const std::string first = Text(inf);
    cCapturedReports reports;
    cInfAnalyzer read;
    read.ReadImage("t.inf", CString(first.data(), int(first.size())));
    EXPECT_TRUE(cCapturedReports::Reports().empty());
    EXPECT_TRUE(read.IsEqual(inf)) << first;
    // Writing the document that was read must give the same bytes again, so repeated loading and
    // saving never drifts.
    EXPECT_EQ(Text(read), first);
}

TEST(InfTextWriter, SavesWithABackupOfThePreviousFile)
{
    cInfDataTree tree;
    tree.Write("inf/options.inf", "Old = 1\r\n");
    cInfAnalyzer inf;
    inf.GetRoot()->AddItem("New")->AddNumber(2);
    // The backslash path must reach the same file as the forward slash path used to read it back.
    inf.SaveAs("inf\\options.inf", true);
    EXPECT_EQ(tree.Read("inf/options.inf"), "New = 2\r\n\r\n");
    EXPECT_EQ(tree.Read("inf/options.inf.back"), "Old = 1\r\n");

    cInfAnalyzer loaded("inf/options.inf", true);
    EXPECT_TRUE(loaded.IsEqual(inf));
    loaded.GetRoot()->AddItem("More")->AddString("x");
    loaded.Save(false);
    EXPECT_EQ(tree.Read("inf/options.inf"), "New = 2\r\nMore = x\r\n\r\n");
    // Save(false) replaces the file but leaves the older backup alone, so it still holds the text
    // from before the first save and not "New = 2".
    EXPECT_EQ(tree.Read("inf/options.inf.back"), "Old = 1\r\n");
}
} // namespace
