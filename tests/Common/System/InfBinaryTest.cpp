// The binary .inf form: its bytes, its equivalence with the text form, and
// damaged files.
#include "InfTestSupport.h"

#include "Common/System/Exception.h"

#include <gtest/gtest.h>

namespace
{
std::string Binary(cInfAnalyzer& inf)
{
    // The length is passed on explicitly because the form is full of zero bytes, which would
    // otherwise end the string.
    const CString bytes = inf.WriteBinary("t.inf");
    return std::string(bytes.GetString(), bytes.GetLength());
}

// Takes int values so that bytes above 127, such as 0xAD, can be written in a braced list without
// a narrowing error where char is signed.
std::string Bytes(std::initializer_list<int> values)
{
    std::string bytes;
    for (int value : values)
        bytes += char(value);
    return bytes;
}

CString Image(const std::string& bytes)
{
    return CString(bytes.data(), int(bytes.size()));
}

TEST(InfBinaryForm, EmptyRootIsTwentyBytes)
{
    cInfAnalyzer inf;
    // Four magic bytes, then the offset of the string table (0x10 = 16), the item count, the
    // section count and, at 16, the string count. The last three are zero.
    EXPECT_EQ(Binary(inf), Bytes({0xAD, 0xA5, 0xFF, 0xFF, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(InfBinaryForm, OneItemIsThirtyBytes)
{
    cInfAnalyzer inf;
    inf.GetRoot()->AddItem("A")->AddNumber(1);
    // The body starts at 8 with the two counts. The item follows with a two-byte name index, a
    // one-byte value count, a kind byte (1 for a number) and the four bytes of the float 1.0. That
    // ends at 24 = 0x18, where the table holds its count and "A".
    EXPECT_EQ(Binary(inf), Bytes({0xAD, 0xA5, 0xFF, 0xFF, 0x18, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1,
                                  0x00, 0x00, 0x80, 0x3F, 1, 0, 0, 0, 'A', 0}));
}

TEST(InfBinaryForm, StoresEachTextOnceInTraversalOrder)
{
    cInfAnalyzer inf;
    cIASection* root = inf.GetRoot();
    cIAItem* item = root->AddItem("Name");
    item->AddString("Tank");
    item->AddString("Name");
    cIASection* s = root->AddSection("S");
    s->AddItem("Tank")->AddString("x");
    root->AddItem("Second");
    // Names and text values share one table, numbered by first use. The item "Tank" inside S
    // therefore reuses index 1, which the value "Tank" received earlier. Items are written before
    // sections.
    const std::string bytes = Binary(inf);
    // Root body: 2 items, 1 section; Name(0) 2 values: text Tank(1), text Name(0); Second(2) no values;
    // S(3): 1 item, 0 sections; Tank(1) one text x(4).
    EXPECT_EQ(bytes.substr(8), Bytes({2, 0, 0, 0, 1, 0, 0, 0, 0, 0, 2, 0, 1, 0, 0, 0, 0, 2, 0, 0, 3, 0,
                                      1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 4, 0, 5, 0, 0, 0}) +
                                   "Name" + '\0' + "Tank" + '\0' + "Second" + '\0' + "S" + '\0' + "x" + '\0');
}

TEST(InfBinaryForm, ReadsBackWhatTheTextFormHolds)
{
    const std::string text = "Name = Tank, 1.5, \"Big Tank\"\r\n\r\n[Weapons]\r\n{\r\n\tGun = 3\r\n"
                             "\r\n\t[ Inner ]\r\n\t{\r\n\t\tX = -0.25, tank\r\n\r\n\t}\r\n}\r\n[Other]\r\n{\r\n\r\n}\r\n";
    cInfAnalyzer fromText;
    fromText.ReadImage("t.inf", Image(text));
    const std::string bytes = Binary(fromText);

    cInfAnalyzer fromBinary;
    fromBinary.ReadImage("t.inf", Image(bytes));
    EXPECT_TRUE(fromBinary.IsEqual(fromText));
    EXPECT_EQ(fromBinary.GetRoot()->GetName(), "Root");
    EXPECT_EQ(DumpSection(*fromBinary.GetRoot()), "Name('Tank',1.5,'Big Tank') "
                                                  "[Weapons]{Gun(3) [Inner]{X(-0.25,'tank')}} [Other]{}");
    // Writing the tree again must give the same bytes, so nothing was lost or reordered on the way
    // through the binary form.
    EXPECT_EQ(Binary(fromBinary), bytes);
}

TEST(InfBinaryForm, SavesAndLoadsThroughFiles)
{
    cInfDataTree tree;
    tree.MakeFolder("saves");
    cInfAnalyzer inf;
    inf.GetRoot()->AddSection("Campaign")->AddItem("Mission")->AddNumber(4);
    inf.SaveBinaryFile("saves/campaign.inf", false);
    cInfAnalyzer loaded("saves/campaign.inf", true);
    EXPECT_TRUE(loaded.IsEqual(inf));
    // Shows that the file on disk really is in the binary form, since a loaded text file could
    // compare equal as well.
    EXPECT_EQ(tree.Read("saves/campaign.inf").substr(0, 4), Bytes({0xAD, 0xA5, 0xFF, 0xFF}));
}

TEST(InfBinaryForm, TextStartingWithTheMagicIsReadAsBinary)
{
    cInfAnalyzer inf;
    // The first four bytes alone decide the form. The text after them is then taken for the table
    // offset, and "A = " read as a number lies far past the end.
    EXPECT_THROW(inf.ReadImage("t.inf", Image(Bytes({0xAD, 0xA5, 0xFF, 0xFF}) + "A = 1\r\n")), cFileException);
    EXPECT_TRUE(cInfAnalyzer::IsBinary("\xAD\xA5\xFF\xFF", 4));
    EXPECT_FALSE(cInfAnalyzer::IsBinary("\xAD\xA5\xFF", 3));
}

TEST(InfBinaryForm, TreesBeyondTheFormAreRefusedBeforeWriting)
{
    cInfDataTree tree;
    tree.Write("pool.inf", "Kept = 1\r\n");
    cInfAnalyzer values;
    cIAItem* item = values.GetRoot()->AddItem("Many");
    // The value count is stored in one byte, so 255 values fit and the 256th makes the tree
    // unwritable.
    for (int i = 0; i < 256; ++i)
        item->AddNumber(float(i));
    EXPECT_THROW(values.SaveBinary("pool.inf", false), cFileException);

    cInfAnalyzer texts;
    // A string index has two bytes and covers 0 to 65535. This loop runs one step further and
    // creates 65537 different names.
    for (int i = 0; i <= 65536; ++i)
        texts.GetRoot()->AddItem(std::to_string(i).c_str());
    EXPECT_THROW(texts.SaveBinary("pool.inf", false), cFileException);
    // The tree is checked before the file is opened for writing, so a refused save leaves the old
    // contents complete.
    EXPECT_EQ(tree.Read("pool.inf"), "Kept = 1\r\n");

    cInfAnalyzer zeroByte;
    zeroByte.GetRoot()->AddItem("Name")->AddString(CString("Second pu\0sh", 12));
    zeroByte.GetRoot()->AddItem("Level")->AddString("3");
    EXPECT_THROW(zeroByte.SaveBinary("pool.inf", false), cFileException)
        << "stored, the text would end early and every later text would move";
    EXPECT_EQ(tree.Read("pool.inf"), "Kept = 1\r\n");

    cInfAnalyzer justFits;
    // Exactly 65536 names use the last index, 65535, and must still survive the round trip.
    for (int i = 0; i < 65536; ++i)
        justFits.GetRoot()->AddItem(std::to_string(i).c_str());
    cInfAnalyzer back;
    back.ReadImage("t.inf", justFits.WriteBinary("t.inf"));
    EXPECT_TRUE(back.IsEqual(justFits));
}

TEST(InfBinaryForm, DamagedFilesAreFileErrors)
{
    cInfAnalyzer inf;
    cIASection* root = inf.GetRoot();
    cIAItem* item = root->AddItem("Name");
    item->AddString("Tank");
    item->AddNumber(2);
    root->AddSection("S")->AddItem("X")->AddString("y");
    const std::string good = Binary(inf);

    // Every shorter file is refused as damaged, never read past its end.
    for (size_t length = 4; length < good.size(); ++length)
    {
        cInfAnalyzer damaged;
        EXPECT_THROW(damaged.ReadImage("t.inf", Image(good.substr(0, length))), cFileException) << length;
    }

    auto patched = [&](size_t offset, std::initializer_list<int> bytes) {
        std::string copy = good;
        // Replaces as many bytes as it inserts, so the length stays the same and only the chosen
        // field is wrong.
        copy.replace(offset, bytes.size(), Bytes(bytes));
        return copy;
    };
    // The table begins at 43: 8 header bytes, 8 for the root's counts, 11 for "Name" with its two
    // values and 16 for section S. That fits in the offset's lowest byte. In the patches below, 4
    // is the table offset, 8 the item count, 16 the first item's name index and 19 the kind of its
    // first value.
    const size_t table = size_t(good[4]);
    const std::string cases[] = {
        patched(4, {0xFF, 0xFF, 0, 0}),          // table offset past the end
        patched(4, {4, 0, 0, 0}),                // table offset inside the header
        patched(table, {0xFF, 0xFF, 0xFF, 0x7F}), // string count past the end
        patched(table, {0xFF, 0xFF, 0xFF, 0xFF}), // negative string count
        patched(8, {0xFF, 0xFF, 0xFF, 0xFF}),    // negative item count
        patched(8, {9, 0, 0, 0}),                // more items than the body holds
        patched(16, {9, 0}),                     // name index past the table
        patched(19, {7}),                        // unknown value kind
        good.substr(0, good.size() - 1) + 'x',   // last string without its NUL
    };
    for (const std::string& bytes : cases)
    {
        cInfAnalyzer damaged;
        try
        {
            damaged.ReadImage("camp.inf", Image(bytes));
            ADD_FAILURE() << "read a damaged file";
        }
        catch (const cFileException& error)
        {
            // Each kind of damage gives the same detail text, and the message carries the name
            // passed to ReadImage.
            EXPECT_EQ(error.GetMessage(), "File Error: camp.inf\nDetail: Damaged binary .inf file");
        }
    }
}
} // namespace
