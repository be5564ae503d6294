// The key framer: the curve through hand-computed Hermite values, keys
// inserted, dragged, deleted and typed, the range fields, the linked time
// bar, the hit box at another resolution, refused set-ups, and the fatal
// report of a linked control that is no edit field.
#include "PrismTextFixture.h"

#include "Common/Prism/PrismEditField.h"
#include "Common/Prism/PrismEvents.h"
#include "Common/Prism/PrismHorizontalScrollBar.h"
#include "Common/Prism/PrismKeyFramer.h"
#include "Common/System/LogChannel.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace
{
// Curve finds its scroll bar and four edit fields by the names given here, so renaming a control
// breaks the link. Flat covers two odd cases at once: an area of zero width, and a ValueEditField
// naming a control that does not exist.
constexpr const char* kFramer = R"(
[Frames]
{
    [Time] { type = "HorizontalScrollBar" TwoDArea = 100, 420, 400, 20 }
    [T] { type = "EditField" TwoDArea = 100, 450, 100, 20 MaxLength = 20 }
    [V] { type = "EditField" TwoDArea = 220, 450, 100, 20 MaxLength = 20 }
    [Lo] { type = "EditField" TwoDArea = 340, 450, 100, 20 MaxLength = 20 }
    [Hi] { type = "EditField" TwoDArea = 460, 450, 100, 20 MaxLength = 20 }
    [Curve] { type = "KeyFramer" TwoDArea = 100, 100, 400, 300 ScrollBar = "Time" TimeEditField = "T"
              ValueEditField = "V" MinValueEditField = "Lo" MaxValueEditField = "Hi" }
    [Flat] { type = "KeyFramer" TwoDArea = 100, 500, 0, 50 ValueEditField = "Nothing" }
}
)";

using tChannels = std::vector<cPrismKeyFramer::cChannel>;
// A channel is a name, a colour and a default value. One channel is enough where only times and
// values matter; the second in kTwo shows what a step does to a channel that is not selected.
const tChannels kOne = {{"a", 0xFFFF0000, 0.0f}};
const tChannels kTwo = {{"a", 0xFFFF0000, 0.0f}, {"b", 0xFF00FF00, 0.0f}};

// In the area (100, 100, 400, 300) with time 0 .. 10 and values -10 .. 10:
// x = 100 + 40 t, y = 400 - 15 (v + 10).
float XOf(float t) { return 100.0f + 40.0f * t; }
// Screen y grows downwards, so the lowest value lies at the bottom edge: -10 gives 400, 0 gives
// 250 and 10 gives 100.
float YOf(float v) { return 400.0f - 15.0f * (v + 10.0f); }

// Drives the framer without the root's input routing: presses and releases go straight to OnInput,
// and typed values go through the linked fields' events. Only a drag needs the fixture's cursor,
// which Render reads. Each test calls Setup before it adds keys, since the ranges given there fix
// the scale of XOf and YOf.
class PrismKeyFramerTest : public cPrismTextFixture
{
protected:
    // The base comes first because it starts the device that the areas read while Build makes
    // them. Activate looks its screen up in the root, so it has to follow Build.
    void SetUp() override
    {
        cPrismTextFixture::SetUp();
        Build(kFramer);
        Activate({"Frames"});
        Frame();
    }

    // Looked up anew on each call, because Build replaces the root and leaves older references
    // dangling. A control of another kind makes the cast throw std::bad_cast, which fails the
    // test.
    cPrismKeyFramer& Curve(const char* name = "Curve") { return dynamic_cast<cPrismKeyFramer&>(Control("Frames", name)); }
    cPrismEditField& Field(const char* name) { return dynamic_cast<cPrismEditField&>(Control("Frames", name)); }
    std::string FieldText(const char* name) { return Field(name).GetText().GetString(); }

    // The ranges are time 0 .. 10 and values -10 .. 10, the ones XOf and YOf assume. A failed
    // ASSERT leaves only this helper, not the test that called it.
    void SetUpCurve(const tChannels& channels) { ASSERT_TRUE(Curve().Setup(0, 10, -10, 10, 1, channels)); }

    // Keys of one channel, in time order.
    void AddKeys(std::initializer_list<std::pair<float, float>> keys)
    {
        // AddKey returns the index the key received, and the value is written there at once,
        // before a later insertion can shift it. Only channel 0 is set.
        for (const auto& [time, value] : keys)
            Curve().SetKeyValue(Curve().AddKey(time), 0, value);
    }

    void Press(float x, float y, int button)
    {
        // Input records carry whole coordinates, so fractions are cut off. The tests pick times
        // and values that fall on whole units, such as time 2.25 at x = 190; others would come
        // back slightly off.
        Curve().OnInput(cPrismUserInput(cPrismUserInput::eButtonPressed, 0, int(x), int(y), button));
    }
    void Release(float x, float y)
    {
        Curve().OnInput(cPrismUserInput(cPrismUserInput::eButtonReleased, 0, int(x), int(y), cPrismUserInput::eLeftButton));
    }
    // The user types into a field and commits it.
    void Enter(const char* field, const char* text)
    {
        // SetText alone tells the framer nothing; the event is what makes it read the fields. A
        // test can therefore fill one range field silently and commit both by entering the other.
        Field(field).SetText(text);
        Field(field).FireEvent(kGuiValueChanged);
    }
    float ValueOf(int key, int channel = 0) { return Curve().GetKeys()[key].values[channel]; }
};
} // namespace

TEST_F(PrismKeyFramerTest, TheCurveFollowsHermiteSegmentsBetweenKeys)
{
    SetUpCurve(kOne);
    AddKeys({{0, 0}, {1, 2}, {4, 5}, {5, 3}});
    // Halfway through a segment the curve is (p0 + p1) / 2 + (m0 - m1) / 8, with the tangents
    // scaled to the segment's length. At 0.5 that is 1 + (2 - 1.5) / 8 = 1.0625; at 2.5 it is 3.5
    // + (4.5 + 1.5) / 8 = 4.25.
    const struct
    {
        float t;
        float expected;
    } cases[] = {
        {-1.0f, 0.0f},  // before the first key
        {0.5f, 1.0625f}, // no key before: m0 = 2, m1 = (2 + 3 / 3) / 2
        {2.5f, 4.25f},   // uneven spacing: m0 = (3 + 2 x 3) / 2, m1 = (3 - 2 x 3) / 2
        {4.0f, 5.0f},    // on a key
        {9.0f, 3.0f},    // after the last key
    };
    for (const auto& c : cases)
    {
        const std::vector<float> values = Curve().Evaluate(c.t);
        ASSERT_EQ(values.size(), 1u);
        EXPECT_NEAR(values[0], c.expected, 1e-5f) << c.t;
    }

    // A successful Setup drops the earlier keys. Without keys Evaluate returns an empty vector,
    // not the channel defaults, so a caller must check before indexing.
    SetUpCurve(kOne);
    EXPECT_TRUE(Curve().Evaluate(1.0f).empty());
    AddKeys({{0, 0}, {2, 4}}); // two keys: a straight line
    EXPECT_NEAR(Curve().Evaluate(0.5f)[0], 1.0f, 1e-6f);

    SetUpCurve(kOne);
    AddKeys({{1, 2}, {1, 6}}); // equal times: the first key's values, no division
    EXPECT_FLOAT_EQ(Curve().Evaluate(1.0f)[0], 2.0f);
    EXPECT_FLOAT_EQ(Curve().Evaluate(3.0f)[0], 2.0f);
}

TEST_F(PrismKeyFramerTest, ALeftPressOnEmptySpaceInsertsAnInterpolatedKey)
{
    SetUpCurve(kTwo);
    Press(XOf(1), YOf(5), cPrismUserInput::eLeftButton); // the only key: the cursor's value everywhere
    Release(XOf(1), YOf(5));
    ASSERT_EQ(Curve().GetKeys().size(), 1u);
    EXPECT_FLOAT_EQ(ValueOf(0, 0), 5.0f);
    EXPECT_FLOAT_EQ(ValueOf(0, 1), 5.0f);

    Press(XOf(6), YOf(-5), cPrismUserInput::eLeftButton); // the last of several: a copy of the previous
    Release(XOf(6), YOf(-5));
    EXPECT_FLOAT_EQ(ValueOf(1, 0), -5.0f);
    EXPECT_FLOAT_EQ(ValueOf(1, 1), 5.0f);

    // Channel 1 now falls from 5 at time 1 to -5 at time 6. The new key lies a quarter of the way
    // along, so it gets 5 - 0.25 x 10 = 2.5, while the selected channel 0 takes the cursor's value
    // 0.
    Curve().SetKeyValue(1, 1, -5.0f);
    Press(XOf(2.25f), YOf(0), cPrismUserInput::eLeftButton); // between: linear at the new time
    Release(XOf(2.25f), YOf(0));
    ASSERT_EQ(Curve().GetKeys().size(), 3u);
    EXPECT_FLOAT_EQ(Curve().GetKeys()[1].time, 2.25f);
    EXPECT_FLOAT_EQ(ValueOf(1, 0), 0.0f);
    EXPECT_FLOAT_EQ(ValueOf(1, 1), 2.5f);
    EXPECT_EQ(Curve().GetSelectedKey(), 1);
    EXPECT_EQ(FieldText("T"), "2.2500");
    // The range fields show the smallest and largest value of the selected channel, here over 5, 0
    // and -5.
    EXPECT_EQ(FieldText("Lo"), "-5.0000");
    EXPECT_EQ(FieldText("Hi"), "5.0000");
}

TEST_F(PrismKeyFramerTest, ADraggedKeyStopsAtItsNeighbours)
{
    SetUpCurve(kOne);
    AddKeys({{1, 0}, {3, 0}, {6, 0}});
    Press(XOf(3), YOf(0), cPrismUserInput::eLeftButton);
    ASSERT_EQ(Curve().GetSelectedKey(), 1);
    // The first row points at time 15 and value 13.3, cut to the next key's time 6 and the upper
    // limit 10. The second points at time -2 and value -30, cut to the previous key's time 1 and
    // to -10. The third lies inside both bounds and is taken as it is.
    const struct
    {
        float x, y;
        float time, value;
    } cases[] = {{700, 50, 6, 10}, {20, 700, 1, -10}, {XOf(4), YOf(2), 4, 2}};
    for (const auto& c : cases)
    {
        // No input record is sent between the press and the release: Render itself reads the
        // cursor and moves the dragged key.
        MoveTo(c.x, c.y);
        Curve().Render();
        EXPECT_FLOAT_EQ(Curve().GetKeys()[1].time, c.time) << c.x;
        EXPECT_NEAR(ValueOf(1), c.value, 1e-5f) << c.y;
    }
    Release(XOf(4), YOf(2));
    EXPECT_FALSE(Curve().IsDragging());
    EXPECT_FLOAT_EQ(Curve().GetKeys()[0].time, 1.0f);
    EXPECT_FLOAT_EQ(Curve().GetKeys()[2].time, 6.0f);
}

TEST_F(PrismKeyFramerTest, DeletingAKeyBeforeTheSelectionKeepsTheSameKeySelected)
{
    SetUpCurve(kOne);
    AddKeys({{1, 0}, {3, 0}, {6, 0}});
    Press(XOf(6), YOf(0), cPrismUserInput::eLeftButton);
    Release(XOf(6), YOf(0));
    // The selection is an index, so removing key 0 must lower it from 2 to 1 to stay on the key at
    // time 6. Deleting the selected key itself resets it to -1 and empties the time field.
    Press(XOf(1), YOf(0), cPrismUserInput::eRightButton);
    ASSERT_EQ(Curve().GetKeys().size(), 2u);
    EXPECT_EQ(Curve().GetSelectedKey(), 1);
    EXPECT_FLOAT_EQ(Curve().GetKeys()[1].time, 6.0f);
    Press(XOf(6), YOf(0), cPrismUserInput::eRightButton);
    EXPECT_EQ(Curve().GetSelectedKey(), -1);
    EXPECT_EQ(FieldText("T"), "");
    Press(XOf(9), YOf(9), cPrismUserInput::eRightButton); // nothing there
    EXPECT_EQ(Curve().GetKeys().size(), 1u);
}

TEST_F(PrismKeyFramerTest, TheRangeFieldsRescaleTheSelectedChannelOnly)
{
    SetUpCurve(kTwo);
    for (const auto& [time, a] : {std::pair{1.0f, 1.0f}, {2.0f, 3.0f}, {3.0f, 5.0f}})
    {
        const int key = Curve().AddKey(time);
        Curve().SetKeyValue(key, 0, a);
        Curve().SetKeyValue(key, 1, 7.0f);
    }
    // Channel 0 holds 1, 3 and 5, and its span 1 .. 5 is stretched linearly onto 0 .. 8: 3 becomes
    // (3 - 1) / 4 x 8 = 4.
    Field("Lo").SetText("0");
    Enter("Hi", "8");
    for (int key = 0; key < 3; ++key)
    {
        EXPECT_FLOAT_EQ(ValueOf(key, 0), 4.0f * float(key)) << key;
        EXPECT_FLOAT_EQ(ValueOf(key, 1), 7.0f) << key;
    }
    Press(XOf(9), YOf(9), cPrismUserInput::eMiddleButton); // the next channel, whose values are all equal
    ASSERT_EQ(Curve().GetSelectedChannel(), 1);
    Field("Lo").SetText("4");
    Enter("Hi", "2"); // swapped: 2 .. 4; equal values collapse to the minimum
    for (int key = 0; key < 3; ++key)
        EXPECT_FLOAT_EQ(ValueOf(key, 1), 2.0f) << key;
    Field("Lo").SetText("-50");
    Enter("Hi", "50"); // limited to the value limits
    EXPECT_EQ(FieldText("Lo"), "-10.0000");
}

TEST_F(PrismKeyFramerTest, ATypedTimeStaysBetweenTheNeighboursAndIsRewritten)
{
    SetUpCurve(kOne);
    AddKeys({{1, 0}, {3, 0}, {6, 0}});
    Press(XOf(3), YOf(0), cPrismUserInput::eLeftButton);
    Release(XOf(3), YOf(0));
    // The rows build on one another, each starting from the time the previous one left. The field
    // is rewritten with the time actually taken, so "7.25" turns into "6.0000".
    const struct
    {
        const char* typed;
        float time;
        const char* shown;
    } cases[] = {{"7.25", 6.0f, "6.0000"}, {"0", 1.0f, "1.0000"}, {"nonsense", 1.0f, "1.0000"}, {"2.5", 2.5f, "2.5000"}};
    for (const auto& c : cases)
    {
        Enter("T", c.typed);
        EXPECT_FLOAT_EQ(Curve().GetKeys()[1].time, c.time) << c.typed;
        EXPECT_EQ(FieldText("T"), c.shown) << c.typed;
    }
    Enter("V", "99");
    EXPECT_FLOAT_EQ(ValueOf(1), 10.0f);
    EXPECT_EQ(FieldText("V"), "10.0000");

    // The windowing library may switch the process to a decimal comma.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    // Stays null when none of these locales is installed; the check then runs in the current
    // locale, and the failure text says "C".
    const char* chosen = nullptr;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"})
    {
        if (std::setlocale(LC_NUMERIC, name))
        {
            chosen = name;
            break;
        }
    }
    Enter("T", "4.5");
    const float time = Curve().GetKeys()[1].time;
    const std::string shown = FieldText("T");
    // The locale belongs to the whole process, so it is put back before the checks, or later tests
    // would inherit it. Under a decimal comma, locale-bound conversions would read "4.5" as 4 and
    // write "4,5000".
    std::setlocale(LC_NUMERIC, previous.c_str());
    EXPECT_FLOAT_EQ(time, 4.5f) << (chosen ? chosen : "C");
    EXPECT_EQ(shown, "4.5000") << (chosen ? chosen : "C");
}

TEST_F(PrismKeyFramerTest, TheTimeMovesTheLinkedBar)
{
    SetUpCurve(kOne);
    auto& bar = dynamic_cast<cPrismHorizontalScrollBar&>(Control("Frames", "Time"));
    EXPECT_EQ(bar.GetSteps(), cPrismKeyFramer::kScrollSteps);
    // Time 5 of 0 .. 10 is the fraction 0.5, which puts the bar at 2500. A time past the end stops
    // the bar at its last position.
    Curve().SetTime(5.0f);
    EXPECT_FLOAT_EQ(Curve().GetTimeCursor(), 0.5f);
    EXPECT_EQ(bar.GetPosition(), 2500);
    Curve().SetTime(40.0f);
    EXPECT_EQ(bar.GetPosition(), 4999);
}

TEST_F(PrismKeyFramerTest, TheHitBoxGrowsWithTheBackBuffer)
{
    // The device must change before Build, since areas take the back buffer's size when they are
    // built. At 800 wide the half-width would be 5 and an offset of 6.375 would miss; at 1024 it
    // hits.
    UseBackBuffer(1024, 768);
    Build(kFramer);
    Activate({"Frames"});
    SetUpCurve(kOne);
    AddKeys({{5, 0}});
    // 5 x 1024 / 800 = 6.4 reference units either way.
    EXPECT_EQ(Curve().HitTestKey(XOf(5) + 6.375f, YOf(0) - 6.375f), 0);
    EXPECT_EQ(Curve().HitTestKey(XOf(5) + 6.5f, YOf(0)), -1);
    EXPECT_EQ(Curve().HitTestKey(XOf(5), YOf(0) + 6.5f), -1);
}

TEST_F(PrismKeyFramerTest, SetUpRefusesWhatTheCurveCannotShow)
{
    SetUpCurve(kTwo);
    AddKeys({{5, 1}});
    // No channels, an empty time range and an empty value range are each refused, and a refusal
    // leaves the earlier channels and keys untouched.
    EXPECT_FALSE(Curve().Setup(0, 10, -1, 1, 1, {}));
    EXPECT_FALSE(Curve().Setup(3, 3, -1, 1, 1, kOne));
    EXPECT_FALSE(Curve().Setup(0, 10, 2, 2, 1, kOne));
    EXPECT_EQ(Curve().GetChannels().size(), 2u);
    EXPECT_EQ(Curve().GetKeys().size(), 1u);
    // Reversed ranges are swapped; defaults are clamped into the values.
    ASSERT_TRUE(Curve().Setup(10, 0, 1, -1, 1, {{"c", 0xFFFFFFFF, 5.0f}}));
    EXPECT_FLOAT_EQ(Curve().GetChannels()[0].defaultValue, 1.0f);
    EXPECT_EQ(Curve().AddKey(-3.0f), 0);
    EXPECT_FLOAT_EQ(Curve().GetKeys()[0].time, 0.0f);
}

TEST_F(PrismKeyFramerTest, AfterConstructionOneGreyChannelAndNoKeys)
{
    Curve().Reset();
    ASSERT_EQ(Curve().GetChannels().size(), 1u);
    EXPECT_EQ(Curve().GetChannels()[0].name, "Default");
    EXPECT_EQ(Curve().GetChannels()[0].colour, cPrismKeyFramer::kDefaultChannelColour);
    EXPECT_TRUE(Curve().GetKeys().empty());
    // A zero-wide area hits and inserts nothing; a name finding no control is no link.
    Curve("Flat").OnInput(cPrismUserInput(cPrismUserInput::eButtonPressed, 0, 100, 520, cPrismUserInput::eLeftButton));
    EXPECT_TRUE(Curve("Flat").GetKeys().empty());
    EXPECT_EQ(Curve("Flat").HitTestKey(100, 520), -1);
}

using PrismKeyFramerDeathTest = PrismKeyFramerTest;

// EXPECT_EXIT builds the GUI in a child process, so the parent survives and reads the log the
// child wrote. Bar exists but is of the wrong kind, which is fatal, unlike a name that finds
// nothing. The log is compared whole, so a change to the line number or file text in that message
// must be repeated here.
TEST_F(PrismKeyFramerDeathTest, ALinkedControlThatIsNoEditFieldEndsTheProgram)
{
    const std::string text = "[S]\n{\n[Bar] { type = \"ScrollBar\" TwoDArea = 0, 0, 10, 10 }\n"
                             "[Curve] { type = \"KeyFramer\" TwoDArea = 0, 0, 100, 100 MinValueEditField = \"Bar\" }\n}\n";
    EXPECT_EXIT(Build(text), testing::ExitedWithCode(kFatalErrorExitCode), "");
    EXPECT_EQ(m_Logs.Read("ErrorLog"), "Assertion failed at line 106\nIn file Source\\Common\\Prism\\PrismKeyFramer\n\nBad EditField\n");
}
