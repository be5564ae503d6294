// Enumeration texts, the argb text form, and the editor attributes driven
// through a scripted set of choosers.
#include "Common/Reflection/ArgbText.h"
#include "Common/Reflection/EditorAttribute.h"
#include "Common/Reflection/EnumAttribute.h"
#include "Common/Reflection/NamedObjectCollection.h"
#include "Common/System/Exception.h"
#include "Platform/Framework/MessageBox.h"
#include "TestClasses.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace
{
// Entries end with a bar, and a semicolon parts the number from the shown text. Tank with 3 stands
// before Soldier with 1, so a lookup by position instead of number would fail.
const char* const kModes = "#3;3 - Tank|#1;1 - Soldier|";

class cEnumTestUnit : public cObject
{
    DECLARE_CLASS(cEnumTestUnit, cObject);

public:
    virtual int GetMode() const { return m_Mode; }
    virtual void SetMode(int mode) { m_Mode = mode; }
    virtual float GetLevel() const { return 1.0f; }
    virtual void SetLevel(float) {}
    virtual int GetPlain() const { return 1; }
    virtual void SetPlain(int) {}

    static void DeclareClass(cClass1& c);

private:
    int m_Mode = 1;
};

// An enumeration with a fixed text.
class cFixedEnum : public cEnumAttribute
{
public:
    explicit cFixedEnum(const char* text) : m_Text(text) {}
    CString GetText() const override { return m_Text; }

private:
    CString m_Text;
};

IMPLEMENT_CLASS(cEnumTestUnit);

void cEnumTestUnit::DeclareClass(cClass1& c)
{
    // The three properties cover the cases of GetEnumPropertyText: an int with an enumeration, a
    // float with one, and an int without one.
    c.AddProperty("Mode", &cEnumTestUnit::GetMode, &cEnumTestUnit::SetMode).SetAttribute(kAttrEnum, new cFixedEnum(kModes));
    c.AddProperty("Level", &cEnumTestUnit::GetLevel, &cEnumTestUnit::SetLevel).SetAttribute(kAttrEnum, new cFixedEnum(kModes));
    c.AddProperty("Plain", &cEnumTestUnit::GetPlain, &cEnumTestUnit::SetPlain);
}

// The number sign is optional, empty entries between two bars are skipped, and digits count up to
// the first other character, so "12abc" is 12. An unknown number or an entry without a semicolon
// gives an empty string, not null.
TEST(EnumAttribute, EntryTextTable)
{
    struct Case
    {
        const char* text;
        int number;
        const char* shown;
    } cases[] = {
        {kModes, 1, "1 - Soldier"},
        {kModes, 3, "3 - Tank"},
        {kModes, 2, ""},
        {"|#0;Off||#1;On|", 0, "Off"},
        {"|#0;Off||#1;On|", 1, "On"},
        {"#-5;Below|", -5, "Below"},
        {" 7;Seven|", 7, "Seven"},   // atoi skips leading blanks
        {"12abc;Twelve|", 12, "Twelve"},
        {"#4|", 4, ""},              // no shown text
        {"", 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(FindEnumEntryText(c.text, c.number), c.shown) << c.text << " " << c.number;
}

TEST(EnumAttribute, PropertyTextNeedsAnIntPropertyWithAnEnumeration)
{
    cEnumTestUnit unit;
    EXPECT_STREQ(GetEnumPropertyText(&unit, "Mode"), "1 - Soldier");
    // 2 is not in the list, so the text is empty. "<unknown>" is kept for a property that cannot
    // be read as an enumeration, a missing one or a null object.
    unit.SetMode(2);
    EXPECT_STREQ(GetEnumPropertyText(&unit, "Mode"), "");
    EXPECT_STREQ(GetEnumPropertyText(&unit, "Level"), "<unknown>");
    EXPECT_STREQ(GetEnumPropertyText(&unit, "Plain"), "<unknown>");
    EXPECT_STREQ(GetEnumPropertyText(&unit, "Missing"), "<unknown>");
    EXPECT_STREQ(GetEnumPropertyText(nullptr, "Mode"), "<unknown>");
}

TEST(EnumAttribute, ClassTreeTexts)
{
    // With true as second argument the class itself is left out, so a class with nothing below it
    // gives an empty text. The names are joined by bars without one at the end, unlike the
    // prototype and squad lists.
    cSimpleClassEnumAttribute parts(cTestPart::GetStaticClass(), false);
    cSimpleClassEnumAttribute partsWithoutRoot(cTestPart::GetStaticClass(), true);
    cSimpleClassEnumAttribute leaf(cTestHeavyPart::GetStaticClass(), false);
    cSimpleClassEnumAttribute leafWithoutRoot(cTestHeavyPart::GetStaticClass(), true);
    EXPECT_STREQ(parts.GetText(), "cTestPart|cTestHeavyPart|cTestEntity");
    EXPECT_STREQ(partsWithoutRoot.GetText(), "cTestHeavyPart|cTestEntity");
    EXPECT_STREQ(leaf.GetText(), "cTestHeavyPart");
    EXPECT_STREQ(leafWithoutRoot.GetText(), "");
    EXPECT_STREQ(parts.GetText(nullptr), parts.GetText()) << "the object form answers the plain one";
}

// A prototype library of A (a part), B (an entity standing for a unit) and two squads.
class cTestSources : public cEnumSources
{
public:
    // The object is installed while its first member is initialised, before the library exists.
    // The body fills the library before a test can ask for it.
    cTestSources() : m_Previous(SetEnumSources(this))
    {
        m_A.SetName("A");
        m_B.SetName("B");
        m_Library.AddObject(&m_A);
        m_Library.AddObject(&m_B);
    }
    // The body runs before the members are destroyed, so the earlier sources are back before the
    // library goes.
    ~cTestSources() override { SetEnumSources(m_Previous); }

    const cNamedObjectCollection* GetPrototypes() const override { return &m_Library; }
    // Only B is of this class, which is why the unit list is "|B|" while the full prototype list
    // is "|A|B|".
    cClass* GetUnitClass() const override { return cTestEntity::GetStaticClass(); }
    void GetSquadNames(tArray<CString>& names) const override
    {
        names.Add("Alpha");
        names.Add("Bravo");
    }

private:
    const cEnumSources* m_Previous;
    cTestPart m_A;
    cTestEntity m_B;
    cNamedObjectCollection m_Library; // declared last: it goes before the objects it names
};

TEST(EnumAttribute, GameDataListsAskTheInstalledSources)
{
    // Without sources the prototype list is still a single bar, while the squad list is empty.
    // Both checks must come before the sources are installed on the next line.
    EXPECT_STREQ(cPrototypeEnumAttribute().GetText(), "|");
    EXPECT_STREQ(cSquadEnumAttribute().GetText(), "");
    cTestSources sources;
    EXPECT_STREQ(cPrototypeEnumAttribute().GetText(), "|A|B|");
    EXPECT_STREQ(cUnitPrototypeEnumAttribute().GetText(), "|B|");
    EXPECT_STREQ(cSquadEnumAttribute().GetText(), "Alpha|Bravo|");
    // This attribute was given no collection and stays empty although sources are installed.
    EXPECT_STREQ(cNamedCollectionEnumAttribute().GetText(), "");
}

TEST(ArgbText, WritesRedGreenBlueOpacityAndReadsThemBack)
{
    EXPECT_STREQ(ArgbToText(0xFFFFFFFF), "255,255,255,255");
    // The text puts opacity last while MakeArgb takes it first, so 128 moves from the first
    // argument to the fourth piece.
    EXPECT_STREQ(ArgbToText(MakeArgb(128, 255, 0, 0)), "255,0,0,128");
    struct Case
    {
        const char* text;
        Argb colour;
    } cases[] = {
        {"255,0,0,128", MakeArgb(128, 255, 0, 0)},
        {"300,0,0,255", MakeArgb(255, 44, 0, 0)}, // low 8 bits only
        {"1,2,3,4,5", MakeArgb(4, 1, 2, 3)},      // pieces after the fourth are ignored
        {" 9,x,-1,7", MakeArgb(7, 9, 0, 255)},    // atoi: blanks, no digits, a sign
        {"99999999999,0,0,0", MakeArgb(0, 255, 0, 0)},
    };
    // 300 is 256 + 44 and leaves 44, and -1 leaves 255. 99999999999 does not fit an int, but its
    // low 8 bits are 255, as are those of the largest int, so cutting and clamping give the same
    // red.
    for (const Case& c : cases)
        EXPECT_EQ(ArgbFromText(c.text), c.colour) << c.text;
}

TEST(ArgbText, RefusesTextsWithoutFourPieces)
{
    // Empty pieces are not counted: "1,,2,3" and "1,2,3," both hold three. A piece without digits,
    // such as "x" in the table above, does count and reads as 0.
    for (const char* text : {"255,0,0", "", "1,,2,3", "1,2,3,"})
    {
        try
        {
            ArgbFromText(text);
            // Reached only when the call did not throw, so a text that is accepted fails the test
            // by name.
            ADD_FAILURE() << "accepted " << text;
        }
        catch (const cException& e)
        {
            EXPECT_EQ(e.GetMessage(), CString("Cannot read argb value: ") + text);
            EXPECT_STREQ(e.GetKind(), "Simple Exception");
        }
    }
}

// Choosers that answer from a script and record what they were shown.
class cScriptedChoosers : public cEditorChoosers
{
public:
    cScriptedChoosers() : m_Previous(SetEditorChoosers(this)) {}
    ~cScriptedChoosers() override { SetEditorChoosers(m_Previous); }

    bool ChooseColor(Argb initial, Argb& chosen) override
    {
        shownColor = initial;
        // The colour is handed over whatever confirm says; only the return value tells the editor
        // whether to use it.
        chosen = color;
        return confirm;
    }
    bool ChooseFolder(const CString& title, CString& path) override
    {
        shownTitle = title;
        return Next(path);
    }
    bool ChooseFile(const CString& extension, const CString& filter, CString& path) override
    {
        // Extension and filter are joined by a blank, so one string checks both arguments.
        shownTitle = extension + " " + filter;
        ++fileDialogs;
        return Next(path);
    }
    bool EditMultiString(const CString& choices, const CString& current, CString& result) override
    {
        shownChoices = choices;
        shownTitle = current;
        result = "b|c";
        return confirm;
    }
    bool EditMultilineText(const CString& text, CString& result) override
    {
        shownTitle = text;
        // The result is filled in even when confirm is false, so a test can notice an editor that
        // stores a cancelled text.
        result = multiline;
        return confirm;
    }
    CString GetCurrentFolder() override { return folder; }

    bool Next(CString& path)
    {
        // An empty queue stands for a cancelled dialog. It also ends the loop of the file
        // selector, which opens the chooser again after each No.
        if (paths.empty())
            return false;
        path = paths.front().c_str();
        paths.pop_front();
        return true;
    }

    // Lower case on purpose: the tests choose paths such as "C:\Game\Maps", which must still count
    // as inside this folder.
    CString folder = "c:\\game";
    std::deque<std::string> paths;
    bool confirm = true;
    Argb color = 0;
    Argb shownColor = 0;
    int fileDialogs = 0;
    CString shownTitle, shownChoices;
    CString multiline = "line 1\r\nline 2";

private:
    cEditorChoosers* m_Previous;
};

// Answers the message boxes in turn and records their texts.
class cScriptedBoxes
{
public:
    explicit cScriptedBoxes(std::vector<int> answers) : m_Answers(answers)
    {
        // The handler keeps the address of this object, so it must stay where it is until the
        // destructor puts the earlier handler back.
        m_Previous = SetMessageBoxHandler([this](const char* text, const char* caption, unsigned type) {
            texts.push_back(text);
            captions.push_back(caption);
            // The mask removes icon and button flags and leaves the kind of box, which must be a
            // yes/no question.
            EXPECT_EQ(type & MB_TYPEMASK, unsigned(MB_YESNO));
            // Answers are used from the front. Once they run out every box gets No, so an
            // unexpected question changes no value and still shows up in texts.
            const int answer = m_Answers.empty() ? IDNO : m_Answers.front();
            if (!m_Answers.empty())
                m_Answers.erase(m_Answers.begin());
            return answer;
        });
    }
    ~cScriptedBoxes() { SetMessageBoxHandler(m_Previous); }

    std::vector<std::string> texts, captions;

private:
    std::vector<int> m_Answers;
    tMessageBoxHandler m_Previous;
};

cProperty* Text() { return cTestAllTypes::GetStaticClass()->FindProperty("Text"); }

TEST(EditorAttribute, PathsInsideTheCurrentFolderAreStoredRelativeAndLowerCased)
{
    // Case and the kind of slash do not matter. The folder and the separator after it are cut off,
    // and the rest is lower-cased with backslashes.
    EXPECT_STREQ(MakeRelativeToFolder("C:\\Game\\Maps\\A.inf", "c:\\game"), "maps\\a.inf");
    EXPECT_STREQ(MakeRelativeToFolder("/home/u/Game/Maps/A.inf", "/home/u/game"), "maps\\a.inf");
    // An empty result means that the path is not inside the folder. This holds for the folder
    // itself, with or without a closing separator, and for "c:\gamedata", which shares the letters
    // but has no separator after "game".
    EXPECT_STREQ(MakeRelativeToFolder("c:\\game", "c:\\game"), "");
    EXPECT_STREQ(MakeRelativeToFolder("c:\\game\\", "c:\\game"), "");
    EXPECT_STREQ(MakeRelativeToFolder("c:\\gamedata\\x", "c:\\game"), "");

    cScriptedChoosers choosers;
    cTestAllTypes object;
    // The chosen path lies in "c:\game" when case is ignored, so "maps" is stored and no question
    // is asked.
    choosers.paths = {"C:\\Game\\Maps"};
    cDirSelectorAttribute().Edit(Text(), &object);
    EXPECT_STREQ(object.GetText(), "maps");
    EXPECT_STREQ(choosers.shownTitle, "Select Folder");
}

TEST(EditorAttribute, AFolderOutsideAsksAndNoChangesNothing)
{
    cScriptedChoosers choosers;
    cTestAllTypes object;
    object.SetText("old");
    {
        // The inner block ends these boxes before the next set is installed, so each set restores
        // the handler it found.
        cScriptedBoxes boxes({IDNO});
        choosers.paths = {"c:\\game"}; // the current folder itself is not inside it
        cDirSelectorAttribute().Edit(Text(), &object);
        EXPECT_STREQ(object.GetText(), "old");
        // ASSERT, because the next lines read element 0, which does not exist if no box was shown.
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_EQ(boxes.captions[0], "Error");
        EXPECT_EQ(boxes.texts[0], "Cannot convert the selected dir to relative path. The program may not find this "
                                  "file if running on an another machine. Do you want to continue?");
    }
    // After Yes the full path is stored, still in lower case.
    cScriptedBoxes yes({IDYES});
    choosers.paths = {"D:\\Other"};
    cDirSelectorAttribute().Edit(Text(), &object);
    EXPECT_STREQ(object.GetText(), "d:\\other");
}

TEST(EditorAttribute, TheFileChooserReopensAfterNoUntilAPathIsStoredOrCancelled)
{
    cScriptedChoosers choosers;
    cTestAllTypes object;
    cScriptedBoxes boxes({IDNO});
    // The first path is outside and gets No, so the chooser opens again. The second is inside and
    // is stored as "textures\y.tga", which makes two dialogs but only one box.
    choosers.paths = {"D:\\Elsewhere\\X.tga", "C:\\GAME\\Textures\\Y.TGA"};
    cFileSelectorAttribute().Edit(Text(), &object);
    EXPECT_STREQ(object.GetText(), "textures\\y.tga");
    EXPECT_EQ(choosers.fileDialogs, 2);
    EXPECT_STREQ(choosers.shownTitle, "* All Files (*.*)|*.*||");
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_NE(boxes.texts[0].find("selected file"), std::string::npos);

    object.SetText("kept");
    cFileSelectorAttribute().Edit(Text(), &object); // no path left: cancelled
    EXPECT_STREQ(object.GetText(), "kept");
}

TEST(EditorAttribute, ColourMultiStringAndMultilineEditors)
{
    cScriptedChoosers choosers;
    cTestAllTypes object;
    cProperty* color = cTestAllTypes::GetStaticClass()->FindProperty("Color");
    object.SetColor(MakeArgb(128, 1, 2, 3));
    // The chooser returns opacity 0 and the object has 128. The stored colour takes red, green and
    // blue from the chooser and keeps 128.
    choosers.color = MakeArgb(0, 10, 20, 30);
    cColorPickerAttribute().Edit(color, &object);
    EXPECT_EQ(object.GetColor(), MakeArgb(128, 10, 20, 30)) << "opacity kept";
    EXPECT_EQ(choosers.shownColor, MakeArgb(128, 1, 2, 3));

    struct cLetters : cMultiStringDescription
    {
        void Refresh(const cObject*) override
        {
            // Without this a repeated Refresh would add the three letters again.
            ClearEntries();
            for (const char* entry : {"a", "b", "c"})
                AddEntry(entry);
        }
    };
    object.SetText("a");
    cMultiStringAttribute(new cLetters, false).Edit(Text(), &object);
    EXPECT_STREQ(choosers.shownChoices, "a|b|c");
    EXPECT_STREQ(choosers.shownTitle, "a");
    EXPECT_STREQ(object.GetText(), "b|c");

    cMultiStringDescription empty;
    // This description lives on the stack and must not be deleted by the attribute, so the flag is
    // true here. It is false above, where the description comes from new.
    cMultiStringAttribute(&empty, true).Edit(Text(), &object);
    EXPECT_STREQ(choosers.shownChoices, "");

    // Line breaks are stored as the CR a saved file gives back, and shown as CR LF.
    cMultilineTextEditorAttribute().Edit(Text(), &object);
    EXPECT_STREQ(object.GetText(), "line 1\rline 2");
    // A lone LF and a CR LF pair must each become one CR, so "a\nb\r\nc" is stored as "a\rb\rc".
    choosers.multiline = "a\nb\r\nc";
    cMultilineTextEditorAttribute().Edit(Text(), &object);
    // The chooser records the text it was opened with. This is the value stored by the first edit,
    // with its CR turned back into CR LF.
    EXPECT_STREQ(choosers.shownTitle, "line 1\r\nline 2");
    EXPECT_STREQ(object.GetText(), "a\rb\rc");

    // The chooser still offers "a\nb\r\nc", but the answer is now false, so "same" must remain.
    choosers.confirm = false;
    object.SetText("same");
    cMultilineTextEditorAttribute().Edit(Text(), &object);
    cColorPickerAttribute().Edit(color, &object);
    EXPECT_STREQ(object.GetText(), "same");
    EXPECT_EQ(object.GetColor(), MakeArgb(128, 10, 20, 30));
}
} // namespace

TEST(EditorAttribute, AChosenTextThatCouldNotBeSavedIsRefusedInABoxAndTheValueKept)
{
    cScriptedChoosers choosers;
    cTestAllTypes object;
    object.SetText("kept");
    std::vector<std::string> boxes;
    // The lambda refers to the local vector, so the earlier handler must be restored before the
    // test ends. Only EXPECT checks run in between, because a failed ASSERT would return and skip
    // that step.
    const tMessageBoxHandler previous = SetMessageBoxHandler([&](const char* text, const char*, unsigned type) {
        boxes.push_back(text);
        EXPECT_EQ(type & MB_TYPEMASK, unsigned(MB_OK));
        return IDOK;
    });
    // The path is inside "c:\game", so the question about outside paths does not come up. The
    // quotes in the remaining text are what gets it refused, in a box with only an OK button.
    choosers.paths = {"C:\\Game\\say \"hi\", folks"};
    cDirSelectorAttribute().Edit(Text(), &object);
    choosers.multiline = "\"Quoted\" first line";
    cMultilineTextEditorAttribute().Edit(Text(), &object);
    SetMessageBoxHandler(previous);

    EXPECT_STREQ(object.GetText(), "kept");
    const std::string refusal = "The text cannot be saved: it holds a double quote, which the text form holds only "
                                "in a word that reads back without quotes";
    // One refusal for each of the two editors, with the same wording, shows that both check the
    // text before they store it.
    EXPECT_EQ(boxes, (std::vector<std::string>{refusal, refusal}));
}
