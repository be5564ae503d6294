// The pressed-key list: what the window's messages put in it, how the
// frame's ageing moves keys through their first and last frames, and the
// hot keys that read it.
#include "Common/Prism/PressedKeys.h"
#include "KeyMessages.h"
#include "Common/Prism/PrismEvents.h"
#include "Common/Prism/PrismHotKeys.h"
#include "Common/Reflection/Event.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Platform/Framework/Input.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// "key:flags" of every entry, in list order.
std::string ListText()
{
    std::string text;
    // An empty list gives an empty string, so comparing with "" proves that no entry is left.
    // Flags add up: 2 marks the first frame, 1 the last, 3 both at once and 0 the frames between.
    for (int i = 0; i < GetPressedKeyCount(); ++i)
        text += (text.empty() ? "" : " ") + std::to_string(GetPressedKey(i).key) + ":" +
                std::to_string(GetPressedKey(i).flags);
    return text;
}

// The key list and the platform's key state are reached through free functions and outlive a test,
// so both are cleared before and after each one; a key left down would show up in the next test's
// list.
class PressedKeysTest : public ::testing::Test
{
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }

    static void Reset()
    {
        ClearPressedKeys();
        ResetInputState();
    }

    // Goes through both the key state and the list, because ageing compares them: a listed key
    // that the platform does not report down is moved to its last frame.
    static void Down(int key) { KeyDown(key); }
    static void Up(int key) { KeyUp(key); }
};

// Records the events of hot keys as "name:key".
struct cHotKeyLog
{
    // Stays the first member: the logs below are built as {{}, "Both"}, an empty list and then the
    // name.
    std::vector<std::string> lines;
    std::string name;
    void On(uint32_t key) { lines.push_back(name + ":" + std::to_string(key)); }
};
} // namespace

TEST_F(PressedKeysTest, KeysPassThroughTheirFirstAndLastFrames)
{
    Down('A');
    EXPECT_EQ(ListText(), "65:2");
    UpdatePressedKeys();
    EXPECT_EQ(ListText(), "65:0") << "held";
    Down(kLeftButtonKey);
    // The entry of A keeps its place and only its flags change, from 0 to 1; the next ageing drops
    // it and the button moves to the front.
    Up('A');
    EXPECT_EQ(ListText(), "65:1 1:2") << "list order is the order of first presses";
    UpdatePressedKeys();
    EXPECT_EQ(ListText(), "1:0");
    UpdatePressedKeys();
    EXPECT_EQ(ListText(), "1:0") << "a button the platform still reports down stays";
}

TEST_F(PressedKeysTest, QuickTapsReleasesWithoutPressesAndLostReleases)
{
    Down('B');
    Up('B');
    EXPECT_EQ(ListText(), "66:3") << "a tap in one frame is pressed and released";
    PressKeyOnce('C');
    EXPECT_EQ(ListText(), "66:3 67:1") << "a release without a press is seen for one frame";
    UpdatePressedKeys();
    EXPECT_EQ(ListText(), "");

    // Without SetKeyState the first ageing finds the key up and turns flags 2 into 1; the second
    // removes the entry.
    PressKey('D'); // the platform never saw it go down (its release was lost)
    UpdatePressedKeys();
    EXPECT_EQ(ListText(), "68:1") << "a key not down any more gets its last frame";
    UpdatePressedKeys();
    EXPECT_EQ(ListText(), "");
}

TEST_F(PressedKeysTest, TheTypedCharacterLastsOneFrame)
{
    SetTypedCharacter('q');
    EXPECT_EQ(GetTypedCharacter(), 'q');
    UpdatePressedKeys();
    EXPECT_EQ(GetTypedCharacter(), 0);
}

TEST_F(PressedKeysTest, HotKeysFireWhileExactlyTheirKeysAreListed)
{
    cInfAnalyzer inf;
    inf.ReadImage("screen.inf", "shortcut = \"Both\", 17, 65\n"
                                "Shortcut = \"Capital\", 65\n"
                                "shortcut = \"Nothing\"\n"
                                "shortcut = \"Wrapped\", 321\n");
    // Three of the four lines count, so index 2 below is "Wrapped", whose code 321 is kept as 321
    // - 256 = 65.
    cPrismHotKeys hotKeys(inf.GetRoot());
    ASSERT_EQ(hotKeys.GetCount(), 3) << "\"Shortcut\" is no hot key";
    EXPECT_EQ(hotKeys.GetAt(2)->GetKeys()[0], 65) << "codes are stored as bytes";
    cHotKeyLog both{{}, "Both"}, nothing{{}, "Nothing"};
    for (int key : {kGuiKeyPressed, kGuiKeyHeld, kGuiKeyReleased})
    {
        // The bound argument is the event's own number, so each logged line tells which event
        // fired.
        hotKeys.AddCallback("Both", MakeEvent(key, &both, &cHotKeyLog::On, uint32_t(key)));
        hotKeys.AddCallback("Nothing", MakeEvent(key, &nothing, &cHotKeyLog::On, uint32_t(key)));
    }
    hotKeys.AddCallback("Unknown", MakeEvent(kGuiKeyPressed, &both, &cHotKeyLog::On, 0u)); // deleted, not leaked

    cPrismProcessedHotKeys processed;
    const auto frame = [&] {
        // Hot keys read the list before it ages; the other way round, a key tapped within one
        // frame would be gone before they saw it. The handled key sets are cleared so that the
        // same combination can fire again in the next frame.
        hotKeys.Update(processed);
        processed.Clear();
        UpdatePressedKeys();
    };
    frame();
    EXPECT_EQ(nothing.lines, (std::vector<std::string>{"Nothing:20", "Nothing:18"}))
        << "a hot key without codes is down while the list is empty";
    Down(17);
    Down(65);
    frame();
    frame();
    // The list now holds 17, 65 and the button, one more than "Both" names, so this frame logs its
    // release and the following one nothing.
    Down(kLeftButtonKey);
    frame();
    frame();
    EXPECT_EQ(both.lines, (std::vector<std::string>{"Both:20", "Both:18", "Both:18", "Both:19"}))
        << "a button added to the combination ends it";
    EXPECT_EQ(nothing.lines.back(), "Nothing:19");
}

TEST_F(PressedKeysTest, OneHotKeyAFrameHandlesAKeySet)
{
    cInfAnalyzer upperFile, lowerFile;
    upperFile.ReadImage("upper.inf", "shortcut = \"Upper\", 27\n");
    lowerFile.ReadImage("lower.inf", "shortcut = \"Lower\", 27\nshortcut = \"Other\", 27, 13\n");
    cPrismHotKeys upper(upperFile.GetRoot()), lower(lowerFile.GetRoot());
    cPrismProcessedHotKeys processed;
    // The upper set runs first and records what it handled, which the lower set then respects. The
    // list is not aged here, so key 27 stays listed from one check to the next.
    const auto check = [&] {
        upper.Update(processed);
        lower.Update(processed);
        processed.Clear();
    };
    Down(27);
    check();
    EXPECT_TRUE(upper.Find("Upper")->IsActive());
    EXPECT_FALSE(lower.Find("Lower")->IsActive()) << "the upper screen handled the key set";
    EXPECT_TRUE(SameKeySet(*upper.Find("Upper"), *lower.Find("Lower")));
    EXPECT_FALSE(SameKeySet(*lower.Find("Lower"), *lower.Find("Other")));

    upper.DisableHotKey("Upper");
    check();
    EXPECT_TRUE(lower.Find("Lower")->IsActive()) << "a disabled hot key blocks nothing";
    EXPECT_TRUE(upper.Find("Upper")->IsActive()) << "unchecked, it keeps its state";
    upper.SetDisabled(true);
    // The hot key itself is enabled again, so only the disabled set can keep it from being
    // checked.
    upper.EnableHotKey("Upper");
    Up(27);
    check();
    // Drops the released key 27 from the list; the next check ends "Lower", while "Upper" keeps
    // its old state.
    UpdatePressedKeys();
    check();
    EXPECT_TRUE(upper.Find("Upper")->IsActive()) << "a disabled set checks nothing";
    EXPECT_FALSE(lower.Find("Lower")->IsActive());
}
