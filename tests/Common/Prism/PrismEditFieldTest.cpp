// The edit field: typed characters through the frame's key and character
// messages (two in one frame, filtered, bounded by length and width, long
// texts), editing keys, the history, Enter and Escape with their
// events, and what is drawn.
#include "PrismTextFixture.h"

#include "Common/Prism/Prism2dAreas.h"
#include "Common/Prism/PrismEditField.h"
#include "Common/Prism/PrismEvents.h"
#include "Platform/Framework/WindowMessages.h"

#include <gtest/gtest.h>

namespace
{
constexpr const char* kFields = R"(
[Edit]
{
    [Five] { type = "EditField" TwoDArea = 100, 100, 300, 20 MaxLength = 5 }
    [Narrow] { type = "EditField" TwoDArea = 100, 150, 45, 20 DefaultText = "ab" }
    [Digits] { type = "EditField" TwoDArea = 100, 200, 300, 20 MaxLength = 10 ValidChars = "0123456789" }
    [Wide] { type = "EditField" TwoDArea = 100, 250, 300, 20 MaxLength = 5000 }
    [Keep] { type = "EditField" TwoDArea = 100, 300, 300, 20 MaxLength = 50 RetainsInputFocus = 1 }
}
)";

// The virtual key that types the character on a US layout.
int KeyOf(char c)
{
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 'A';
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return c;
    switch (c)
    {
    case ' ': return VK_SPACE;
    case '#': return '3';
    case '"': return VK_OEM_7;
    case '.': return VK_OEM_PERIOD;
    case '-': return VK_OEM_MINUS;
    default: return VK_OEM_102;
    }
}

class PrismEditFieldTest : public cPrismTextFixture
{
protected:
    void SetUp() override
    {
        cPrismTextFixture::SetUp();
        Build(kFields);
        Activate({"Edit"});
        Frame();
    }

    cPrismEditField& Field(const char* name) { return dynamic_cast<cPrismEditField&>(Control("Edit", name)); }
    std::string Text(const char* name) { return Field(name).GetText().GetString(); }

    void Focus(const char* name)
    {
        root->SetFocus(&Field(name));
        ASSERT_EQ(root->GetFocus(), &Field(name));
    }

    // Each character a key going down and up with its character message, one frame each.
    void Type(const std::string& text)
    {
        for (char c : text)
            TapKeys({c});
    }

    // The keys of the characters go down and up within one frame, their
    // character messages in order.
    void TapKeys(std::initializer_list<char> characters)
    {
        for (char c : characters)
        {
            Down(KeyOf(c));
            SetTypedCharacter(c);
        }
        for (char c : characters)
            Up(KeyOf(c));
        Frame();
    }

    std::vector<std::string> Tap(int key)
    {
        Down(key);
        Up(key);
        return Frame();
    }
};
} // namespace

TEST_F(PrismEditFieldTest, TypedCharactersAreFilteredAndBounded)
{
    const struct
    {
        const char* field;
        std::string typed;
        std::string expected;
    } cases[] = {
        {"Five", "abcdefg", "abcde"},         // MaxLength 5 keeps 5 of 7
        {"Narrow", "cdef", "abcd"},           // 10 units a glyph: "abcde" would be 50, not below 45
        {"Digits", "1a2b3", "123"},           // only the valid characters
        {"Wide", "a#b\"c", "abc"},            // '#' and '"' never
        {"Wide", "x y", "abcx y"},            // spaces through the character path
        {"Wide", "\xE4\xDF", "abcx y\xE4\xDF"}, // bytes 128 .. 255 as typed
    };
    for (const auto& c : cases)
    {
        Focus(c.field);
        Type(c.typed);
        EXPECT_EQ(Text(c.field), c.expected) << c.field << " " << c.typed;
    }
}

TEST_F(PrismEditFieldTest, TwoKeysInOneFrameEachInsertTheirOwnCharacter)
{
    Focus("Wide");
    TapKeys({'a', 'b'});
    EXPECT_EQ(Text("Wide"), "ab");
    // Shift down in the same frame takes no character.
    Down(VK_SHIFT);
    TapKeys({'C'});
    Up(VK_SHIFT);
    Frame();
    EXPECT_EQ(Text("Wide"), "abC");
}

TEST_F(PrismEditFieldTest, LongTextsRunToTheMaximumLengthAndSetTextKeepsThemWhole)
{
    // Past a thousand characters typing still stops only at "MaxLength":
    // through the character path and through the Space key without one.
    Field("Wide").SetText(CString('q', 4998));
    Focus("Wide");
    Type("abc");
    EXPECT_EQ(Text("Wide"), std::string(4998, 'q') + "ab");
    Field("Wide").SetText(CString('q', 4999));
    Tap(VK_SPACE);
    Tap(VK_SPACE);
    EXPECT_EQ(Text("Wide"), std::string(4999, 'q') + " ");
    // The cursor stands after the whole text; the text area covers its first thousand characters.
    EXPECT_EQ(Field("Wide").GetCursor(), 5000);
    EXPECT_FLOAT_EQ(Field("Wide").GetCursorOffset(), 4999 * 10.0f + 8.0f) << "a space is 8 wide";
    EXPECT_FLOAT_EQ(Field("Wide").GetAreas().GetArea(Field("Wide").GetTextArea()).width, 10000.0f);

    // SetText loses nothing of a text longer than the field takes by typing.
    Field("Five").SetText(CString('r', 3000));
    Focus("Five");
    Type("s");
    Tap(VK_ESCAPE);
    EXPECT_EQ(Text("Five"), std::string(3000, 'r'));
    EXPECT_EQ(Field("Five").GetCursor(), 3000);
}

TEST_F(PrismEditFieldTest, EditingKeysMoveTheCursorAndRemoveCharacters)
{
    Focus("Wide");
    Type("abcd");
    const struct
    {
        int key;
        std::string text;
        int cursor;
    } steps[] = {
        {VK_DELETE, "abcd", 4}, // at the end: nothing
        {VK_LEFT, "abcd", 3},   {VK_BACK, "abd", 2},  {VK_HOME, "abd", 0}, {VK_BACK, "abd", 0},
        {VK_DELETE, "bd", 0},   {VK_RIGHT, "bd", 1},  {VK_END, "bd", 2},   {VK_RIGHT, "bd", 2},
        {VK_DOWN, "bd", 2}, // no Down key
    };
    for (const auto& s : steps)
    {
        Tap(s.key);
        EXPECT_EQ(Text("Wide"), s.text) << s.key;
        EXPECT_EQ(Field("Wide").GetCursor(), s.cursor) << s.key;
    }
    EXPECT_FLOAT_EQ(Field("Wide").GetCursorOffset(), 20.0f);
}

TEST_F(PrismEditFieldTest, EnterKeepsOneHistoryLinePerTextAndUpRecallsNewestFirst)
{
    WatchControl("Edit", "Keep", {kGuiValueChanged, kGuiFocusLost});
    Focus("Keep");
    for (const char* line : {"one", "two", "two", "three"})
    {
        Field("Keep").SetText("");
        Type(line);
        EXPECT_EQ(Tap(VK_RETURN), std::vector<std::string>{"Keep#32"}) << line;
    }
    const tArray<CString>& history = Field("Keep").GetHistory();
    ASSERT_EQ(history.count, 3);
    EXPECT_EQ(history[2], "three");
    for (const char* recalled : {"three", "two", "one", "three"})
    {
        Tap(VK_UP);
        EXPECT_EQ(Text("Keep"), recalled);
    }
    // Enter while another key is held does nothing but event 20.
    Down(VK_SHIFT);
    EXPECT_EQ(Tap(VK_RETURN), std::vector<std::string>());
    Up(VK_SHIFT);
    Frame();
}

TEST_F(PrismEditFieldTest, TheHistoryKeepsEveryCommittedLine)
{
    Focus("Keep");
    constexpr int kLines = 300;
    for (int i = 0; i < kLines; ++i)
    {
        Field("Keep").SetText(CString(std::to_string(i).c_str()));
        Tap(VK_RETURN);
    }
    const tArray<CString>& history = Field("Keep").GetHistory();
    ASSERT_EQ(history.count, kLines);
    EXPECT_EQ(history[0], "0") << "the oldest line is still there";
    for (int i = 0; i < kLines; ++i)
        Tap(VK_UP);
    EXPECT_EQ(Text("Keep"), "0");
}

TEST_F(PrismEditFieldTest, EnterDropsTheFocusUnlessTheFieldRetainsIt)
{
    WatchControl("Edit", "Five", {kGuiFocusTaken, kGuiFocusLost, kGuiValueChanged});
    cPrismLog::Lines().clear();
    Focus("Five");
    EXPECT_EQ(cPrismLog::Lines(), std::vector<std::string>{"Five#29"});
    EXPECT_EQ(Tap(VK_RETURN), (std::vector<std::string>{"Five#32", "Five#30"}));
    EXPECT_FALSE(Field("Five").HasFocus());
    EXPECT_EQ(root->GetFocus(), nullptr);
}

TEST_F(PrismEditFieldTest, EscapeRestoresTheLastCommittedText)
{
    WatchControl("Edit", "Wide", {kGuiFocusLost, kGuiEscape, kGuiKeyPressed});
    Field("Wide").SetText("kept");
    Focus("Wide");
    Type("xy");
    EXPECT_EQ(Text("Wide"), "keptxy");
    EXPECT_EQ(Tap(VK_ESCAPE), (std::vector<std::string>{"Wide#34", "Wide#30", "Wide#34", "Wide#20"}));
    EXPECT_EQ(Text("Wide"), "kept");
    EXPECT_FALSE(Field("Wide").HasFocus());
}

// The text is laid out; the cursor is a plain "|" in the text's colour at
// the cursor's offset from the field's corner, drawn while the blink
// counter is below 44.
TEST_F(PrismEditFieldTest, TheCursorBlinksWhileFocused)
{
    Focus("Narrow");
    const auto drawnCursors = [this] {
        cTextRuns::Runs().clear();
        cTextRuns::Plain().clear();
        Field("Narrow").Render();
        EXPECT_EQ(cTextRuns::Runs().size(), 1u) << "the text";
        return cTextRuns::Plain();
    };
    const std::vector<cTextRuns::cPlain> shown = drawnCursors();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "|");
    EXPECT_FLOAT_EQ(shown[0].x, 100.0f + Field("Narrow").GetCursorOffset());
    EXPECT_FLOAT_EQ(shown[0].y, 150.0f);
    EXPECT_EQ(shown[0].color, 0xFFFFFFFFu);
    for (int i = 0; i < cPrismEditField::kCursorShownBelow; ++i)
        Field("Narrow").BlinkCursor(0);
    EXPECT_TRUE(drawnCursors().empty());
    for (int i = cPrismEditField::kCursorShownBelow; i <= cPrismEditField::kBlinkLast; ++i)
        Field("Narrow").BlinkCursor(0);
    EXPECT_EQ(Field("Narrow").GetBlinkCounter(), 0);
    EXPECT_EQ(drawnCursors().size(), 1u);
    // The first area is one font line high; the text area as wide as the text.
    EXPECT_FLOAT_EQ(Field("Narrow").GetAreas().GetArea(0).height, 16.0f);
    EXPECT_FLOAT_EQ(Field("Narrow").GetAreas().GetArea(Field("Narrow").GetTextArea()).width, 20.0f);
}
