// The interface texts read from a table of the test's own (first row of an
// identifier wins, rows without one and short rows, a missing file or
// column raised, or told once in the editor form), their enumeration in the
// map's order, and the four interface calls on a recording Covers screen:
// the game's own cover holds the text, the text stays while it fades out,
// letterbox or none.
#include "Common/System/DataErrors.h"
#include "Common/System/HashString.h"
#include "Game/ScriptFunctions/InterfaceCalls.h"
#include "Game/ScriptFunctions/ScriptCovers.h"
#include "Game/ScriptFunctions/UserInterfaceLanguage.h"
#include "RecordingWorldHost.h"
#include "SquadCallScene.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/TempTree.h"
#include "TestSupport/ThrownMessage.h"

#include <algorithm>

namespace
{
// Stands in for the Covers screen and keeps the last value each call handed over, with no fading
// of its own. A test hangs it into the host, sets gameCover to choose the answer the calls get,
// and reads the public fields afterwards. The starting values of the text fields are ones the
// calls are not expected to write, so an untouched field can be told from a written one.
class cRecordingCovers : public cScriptCovers
{
public:
    bool IsGameCoverUp() const override { return gameCover; }
    void SetTextTarget(float level) override { textTarget = level; }
    void SetText(const CString& value) override { text = Str(value); }
    void SetTextFadeSpeed(float perTick) override { fadeSpeed = perTick; }
    void HideInterface(bool withBars) override
    {
        // Records the goal, not a current level: 0 is hidden and 1 is shown. ShowInterface leaves
        // the letterbox flag as the last hiding set it.
        interfaceTarget = 0.0f;
        letterbox = withBars;
    }
    void ShowInterface() override { interfaceTarget = 1.0f; }

    bool gameCover = false;
    // Outside the two targets the tests expect, 0 and 1, so -1 means that no call set it.
    float textTarget = -1.0f;
    std::string text = "unset";
    float fadeSpeed = -1.0f;
    float interfaceTarget = 1.0f;
    bool letterbox = false;
};

// Identifiers whose buckets run against their order in the file.
constexpr const char* kInterfaceTable = "TEXT\tENGLISH\tGERMAN\r\n"
                                        "TITLE\tThe valley\tDas Tal\r\n"
                                        "\tno identifier\r\n"
                                        "CAPTION_A\tDawn over the river\r\n"
                                        "TITLE\tA second title\r\n"
                                        "SHORT\r\n"
                                        "CAPTION_B\tThe patrol sets out\r\n";

// The order of the members counts. The temporary tree must exist before the guard that points the
// data root at it, and the machine before the context that holds its address. The scene collects
// script errors and message boxes, and the calls find no Covers screen until a test sets
// host.covers.
class InterfaceCallsTest : public testing::Test
{
protected:
    cAITestScene scene;
    cTempTree tree;
    cDataRootGuard root{tree.Root()};
    cRecordingWorldHost host;
    cRecordingCovers covers;
    cESVirtualMachine machine;
    cESContext context{&machine};
};
} // namespace

TEST_F(InterfaceCallsTest, TextsComeFromTheFirstRowOfTheirIdentifier)
{
    tree.Write("Inf/UserInterface.txt", kInterfaceTable);
    // Built directly, not through Instance(), and only after the table is written, so it reads
    // this test's file.
    const cUserInterfaceLanguage texts;
    EXPECT_EQ(Str(texts.GetText("TITLE")), "The valley");
    EXPECT_EQ(Str(texts.GetText("CAPTION_B")), "The patrol sets out");
    EXPECT_EQ(Str(texts.GetText("SHORT")), "") << "a row without the language's cell";
    EXPECT_EQ(Str(texts.GetText("")), "") << "the row without an identifier added nothing";
    EXPECT_EQ(Str(texts.GetText("MISSING")), "");

    // The identifiers in file order, with the second TITLE and the row without an identifier left
    // out.
    std::vector<std::string> ids = {"TITLE", "CAPTION_A", "SHORT", "CAPTION_B"};
    // The enumeration follows the map's 251 buckets. The stable sort keeps file order for
    // identifiers that share a bucket.
    std::stable_sort(ids.begin(), ids.end(), [](const std::string& a, const std::string& b) {
        return HashString(a.c_str(), 251) < HashString(b.c_str(), 251);
    });
    // The list opens with a None entry, then each identifier stands as both value and label, for
    // example "#TITLE;TITLE|".
    std::string expected = "None;None|";
    for (const std::string& id : ids)
        expected += "#" + id + ";" + id + "|";
    EXPECT_EQ(Str(texts.GetEnumText()), expected);
    EXPECT_TRUE(scene.TakeErrors().empty());
}

// Played, the reader's error goes to whoever first asks for the table; in
// the editor form the designer is told once and every text is empty.
TEST_F(InterfaceCallsTest, AMissingTableOrColumnRaisesOrInTheEditorFormIsToldOnceAndLeavesNoTexts)
{
    // The case without a file has to stay first: the later ones write the file into the same tree,
    // and nothing deletes it between cases.
    const struct
    {
        const char* table; // null: no file
        const char* fault;
    } cases[] = {
        {nullptr, "UserInterface.txt"},
        {"ID\tENGLISH\r\nTITLE\tThe valley\r\n", "Item 'TEXT' not found"},
        {"TEXT\tGERMAN\r\nTITLE\tDas Tal\r\n", "Item 'ENGLISH' not found"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.table ? c.table : "no file");
        if (c.table)
            tree.Write("Inf/UserInterface.txt", c.table);
        // Every case expects a message box of its own, so each starts a new run and does not
        // inherit what the previous one already told.
        cDataErrors::NewRun();
        const std::string raised = ThrownMessage([] { const cUserInterfaceLanguage texts; });
        EXPECT_NE(raised.find("UserInterface.txt"), std::string::npos) << raised;
        EXPECT_NE(raised.find(c.fault), std::string::npos) << raised;

        // The editor form is switched on only while the table is read. It is shared static state,
        // so it is switched off again before the checks.
        cDataErrors::Start(true);
        const cUserInterfaceLanguage texts;
        cDataErrors::Start(false);
        EXPECT_EQ(Str(texts.GetText("TITLE")), "");
        EXPECT_EQ(Str(texts.GetEnumText()), "None;None|");
        const std::vector<std::string> boxes = scene.TakeMessageBoxes();
        // Asserted, not just expected, because the next line reads the first box. Its text must
        // equal the message raised in the played form.
        ASSERT_EQ(boxes.size(), 1u) << testing::PrintToString(boxes);
        EXPECT_EQ(boxes[0], raised);
    }
    EXPECT_TRUE(scene.TakeErrors().empty()) << "no script line of its own";
}

TEST_F(InterfaceCallsTest, TheTextScreenFadesUnlessTheGameHoldsTheCover)
{
    tree.Write("Inf/UserInterface.txt", kInterfaceTable);
    // The shared instance outlives a single test and may already hold other texts. The language is
    // changed and set back after the table is written, so that the lookups below find this test's
    // rows.
    cUserInterfaceLanguage::Instance().SetLanguage("GERMAN");
    cUserInterfaceLanguage::Instance().SetLanguage("ENGLISH");
    cSUserInterfaceTextScreenOn on;
    on.SetMessage("TITLE");
    EXPECT_TRUE(on.Execute(&context)) << "no Covers screen";

    host.covers = &covers;
    // With the game's cover up the call still answers true but must write nothing, so both fields
    // keep their starting values.
    covers.gameCover = true;
    EXPECT_TRUE(on.Execute(&context));
    EXPECT_EQ(covers.textTarget, -1.0f) << "the game's please-wait text keeps the screen";
    EXPECT_EQ(covers.text, "unset");

    covers.gameCover = false;
    EXPECT_TRUE(on.Execute(&context));
    EXPECT_EQ(covers.textTarget, 1.0f);
    EXPECT_EQ(covers.text, "The valley");

    cSUserInterfaceTextScreenOff off;
    EXPECT_TRUE(off.Execute(&context));
    EXPECT_EQ(covers.textTarget, 0.0f);
    // At 0.1 a tick, a full text takes ten ticks to reach 0.
    EXPECT_FLOAT_EQ(covers.fadeSpeed, 0.1f);
    EXPECT_EQ(covers.text, "The valley") << "the text stays while it fades out";

    // The previous text is still "The valley", so an empty one proves that the call replaced it
    // and did not skip the unknown identifier.
    on.SetMessage("NOT_IN_TABLE");
    on.Execute(&context);
    EXPECT_EQ(covers.text, "") << "an unknown identifier fades in an empty text";
}

TEST_F(InterfaceCallsTest, SwitchingTheInterfaceOffAndOn)
{
    host.covers = &covers;
    cSUserInterfaceSwitchOff off;
    EXPECT_TRUE(off.Execute(&context));
    EXPECT_EQ(covers.interfaceTarget, 0.0f);
    // False is also the starting value, so the second call asks for the wide screen to show that
    // the flag really reaches the screen.
    EXPECT_FALSE(covers.letterbox);
    off.SetWideScreenMode(true);
    off.Execute(&context);
    EXPECT_TRUE(covers.letterbox);
    cSUserInterfaceSwitchOn on;
    EXPECT_TRUE(on.Execute(&context));
    // The target stood at 0 after the two calls above, so 1 can only come from switching on.
    EXPECT_EQ(covers.interfaceTarget, 1.0f);
}

// Needs no fixture: printing uses neither a context nor a screen. The group class is looked up by
// its registered name, and creating an object from it must throw.
TEST(InterfaceCalls, PrintedFormsAndTheAbstractGroup)
{
    EXPECT_EQ(PrintedForm(cSUserInterfaceTextScreenOn()), "UserInterface.TextScreenOn()");
    EXPECT_EQ(PrintedForm(cSUserInterfaceTextScreenOff()), "UserInterface.TextScreenOff()");
    EXPECT_EQ(PrintedForm(cSUserInterfaceSwitchOn()), "UserInterface.SwitchOn()");
    EXPECT_EQ(PrintedForm(cSUserInterfaceSwitchOff()), "UserInterface.SwitchOff()");
    EXPECT_EQ(ThrownMessage([] { cClass::FindClass("cSUserInterface")->CreateObject(); }),
              "cSUserInterface cannot be created indirectly.");
}
