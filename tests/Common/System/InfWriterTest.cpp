// The .inf document model and the text writer: lookups, the file layout byte
// for byte, number and text forms, and text round trips.
#include "InfTestSupport.h"

#include "Common/System/Exception.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <string>
#include <vector>

namespace
{
std::string Text(const cInfAnalyzer& inf)
{
    const CString text = inf.WriteText();
    return std::string(text.GetString(), text.GetLength());
}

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
    EXPECT_EQ(units->GetParent(), nullptr);
    EXPECT_EQ(root->GetSection("UNITS"), units);
    EXPECT_FALSE(root->HasSection("Color"));
    EXPECT_TRUE(root->HasItem("pOS"));
    EXPECT_EQ(root->GetItemCount(), 4);
    EXPECT_EQ(root->GetItemAt(4), nullptr);
    EXPECT_EQ(root->GetSectionAt(-1), nullptr);
}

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
            EXPECT_EQ(root->GetSection(lower.c_str()), root->GetSectionAt(i));
        }
    }
    EXPECT_EQ(root->GetItem("Item100"), nullptr);
    EXPECT_EQ(root->GetItem("Item1 "), nullptr);
    EXPECT_EQ(root->GetItem(""), nullptr);
    root->AddItem("");
    EXPECT_EQ(root->GetItem(""), root->GetItemAt(300));
}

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
    cInfAnalyzer text, number;
    text.GetRoot()->AddItem("V")->AddString("1");
    number.GetRoot()->AddItem("V")->AddNumber(1);
    EXPECT_FALSE(text.IsEqual(number));
}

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
    s->AddItem("Empty");
    s->AddSection("T")->AddItem("Z")->AddNumber(2);
    nested.GetRoot()->AddSection("U");
    EXPECT_EQ(Text(nested), "\r\n[S]\r\n{\r\n\tV = 1, Tank, -1.25\r\n\tEmpty = \"\"\r\n\r\n"
                            "\t[T]\r\n\t{\r\n\t\tZ = 2\r\n\r\n\t}\r\n}\r\n[U]\r\n{\r\n\r\n}\r\n");
}

TEST(InfTextWriter, WritesNumbers)
{
    struct cCase
    {
        float number;
        const char* text;
    };
    const cCase cases[] = {
        {2.0f, "2"},       {0.1f, "0.1"},           {-0.00000001f, "-0"},       {1234567.5f, "1234567.5"},
        {3.0f, "3"},       {0.5f, "0.5"},           {-1.25f, "-1.25"},          {3e9f, "3000000000"},
        {-0.0f, "-0"},     {1e-8f, "0"},            {-2147483648.0f, "-2147483648"}, {0.3f, "0.3"},
        {100.25f, "100.25"}, {0.0000001f, "0.0000001"}, {NAN, "0"}, {-INFINITY, "0"},
    };
    for (const cCase& c : cases)
    {
        cInfAnalyzer inf;
        inf.GetRoot()->AddItem("V")->AddNumber(c.number);
        EXPECT_EQ(Text(inf), std::string("V = ") + c.text + "\r\n\r\n") << c.number;
    }
}

TEST(InfTextWriter, QuotesTextsTheReaderWouldTakeApart)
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
        // Beyond the layout the program always wrote: these would be split or cut.
        {"a,b", "\"a,b\""},
        {"a;b", "\"a;b\""},
        {"a=b", "\"a=b\""},
        {"a#b", "\"a#b\""},
        {"a\tb", "\"a\tb\""},
        {"Tank\v", "\"Tank\v\""},
        // No quoted form holds a double quote or a line feed, and a line feed ends a word.
        {"Say\"hi\"", "Say\"hi\""},
        {"Tank\nA", "TankA"},
        {"\"x\"", "\"'x'\""},
        {"1\nb", "\"1b\""},
        {"a \"b\", c", "\"a 'b', c\""},
    };
    for (const cCase& c : cases)
    {
        cInfAnalyzer inf;
        inf.GetRoot()->AddItem("V")->AddString(CString(c.value.data(), int(c.value.size())));
        EXPECT_EQ(Text(inf), "V = " + c.written + "\r\n\r\n") << c.value;
    }
}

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
        {"a \"q\"", "a \"q\""},     {"#x=\"q\"", "\"#x='q'\""},   {"trail ", "\"trail \""},
    };
    for (const cCase& c : cases)
    {
        cInfAnalyzer inf;
        inf.GetRoot()->AddItem(CString(c.name.data(), int(c.name.size())))->AddNumber(1);
        EXPECT_EQ(Text(inf), c.written + " = 1\r\n\r\n") << c.name;
    }
}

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

TEST(InfTextWriter, RoundTripsThroughTheReader)
{
    const char* texts[] = {"Tank", "Big Tank", "T34", "-x", "", "a,b;c=d#e", "x\ty", "{[}]", "Say\"hi\"", "Tank\nA",
                           "\"q\"", "1\nb", " lead", "trail ", "\xE9", "A \"b\" = c"};
    cInfAnalyzer inf;
    cIASection* root = inf.GetRoot();
    for (const char* text : texts)
        root->AddItem("T")->AddString(text);
    cIAItem* numbers = root->AddSection("Numbers")->AddItem("N");
    for (float number : {0.5f, -3.0f, 1234567.5f, 0.25f})
        numbers->AddNumber(number);
    root->GetSection("Numbers")->AddSection("Deep")->AddItem("Z")->AddString("z");

    const std::string first = Text(inf);
    cCapturedReports reports;
    cInfAnalyzer read;
    read.ReadImage("t.inf", CString(first.data(), int(first.size())));
    EXPECT_TRUE(cCapturedReports::Reports().empty());
    EXPECT_EQ(Text(read), first);

    // Every text but those that hold a line feed, or a double quote inside quotes, comes back unchanged.
    for (int i = 0; i < root->GetItemCount(); ++i)
    {
        const std::string text = texts[i];
        const bool lossy = text == "\"q\"" || text == "1\nb" || text == "A \"b\" = c" || text == "Tank\nA";
        EXPECT_EQ(read.GetRoot()->GetItemAt(i)->GetString(0) == root->GetItemAt(i)->GetString(0), !lossy) << text;
    }
}

TEST(InfTextWriter, SavesWithABackupOfThePreviousFile)
{
    cInfDataTree tree;
    tree.Write("inf/options.inf", "Old = 1\r\n");
    cInfAnalyzer inf;
    inf.GetRoot()->AddItem("New")->AddNumber(2);
    inf.SaveAs("inf\\options.inf", true);
    EXPECT_EQ(tree.Read("inf/options.inf"), "New = 2\r\n\r\n");
    EXPECT_EQ(tree.Read("inf/options.inf.back"), "Old = 1\r\n");

    cInfAnalyzer loaded("inf/options.inf", true);
    EXPECT_TRUE(loaded.IsEqual(inf));
    loaded.GetRoot()->AddItem("More")->AddString("x");
    loaded.Save(false);
    EXPECT_EQ(tree.Read("inf/options.inf"), "New = 2\r\nMore = x\r\n\r\n");
    EXPECT_EQ(tree.Read("inf/options.inf.back"), "Old = 1\r\n");
}
} // namespace
