// The keyframe window bound to keyed properties, without a display: loading
// each kind, editing through the window, and what every change writes back.
#include "Editor/Windows/ObjectKeyframer.h"

#include "Common/Reflection/ArgbText.h"
#include "Editor/Windows/PropertyFixtures.h"
#include "Platform/Framework/DialogControls.h"
#include "Platform/Framework/WindowMessages.h"

#include <gtest/gtest.h>

namespace
{
using C = CTrackeditorDlg;

class ObjectKeyframerTest : public testing::Test
{
protected:
    // EXPECT and not ASSERT, because a fatal GoogleTest assertion returns from the function and
    // cannot be used in a constructor.
    ObjectKeyframerTest() { EXPECT_TRUE(editor.Create(C::kTemplateId)); }

    // Binds the window to one property of thing, found by name. The window builds its own key list
    // from it, so a test fills the keys before it calls this.
    void Load(const char* name) { editor.Load(cTestThing::GetStaticClass()->FindProperty(name), &thing); }

    CString Text(int id) const { return editor.GetDlgItem(id)->GetWindowText(); }
    bool Enabled(int id) const { return editor.GetDlgItem(id)->IsWindowEnabled() != FALSE; }
    // Typing counts only when the field loses the focus, so the message that a user would cause by
    // leaving it is sent after the text.
    void Type(int id, const char* text)
    {
        editor.GetDlgItem(id)->SetWindowText(text);
        editor.SendMessage(WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), 0);
    }
    void Click(int id) { editor.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    // The step is an index into the zoom list, not a factor. Choosing an entry from code sends no
    // CBN_SELCHANGE, so it is sent here.
    void Zoom(int step)
    {
        GetDialogItem<CComboBox>(editor, C::kZoomId)->SetCurSel(step);
        editor.SendMessage(WM_COMMAND, MAKEWPARAM(C::kZoomId, CBN_SELCHANGE), 0);
    }

    // Declared before the editor, which keeps a pointer to it while a track is loaded, so the
    // editor is destroyed first.
    cTestThing thing;
    cObjectKeyframer editor;
};
} // namespace

TEST_F(ObjectKeyframerTest, AFloatTrackLoadsItsKeysAndWritesEveryEditBack)
{
    cKeyedFloat& size = *thing.GetSize();
    size.keys.Add({10.0f, 1.5f});
    size.keys.Add({20.0f, 2.5f});
    // As many deviations as keys, and more than one, is what turns the global deviation off below.
    size.deviations.Add(0.1f);
    size.deviations.Add(0.2f);
    size.SetSigned(false);
    Load("Size");
    EXPECT_EQ(editor.GetWindowText(), "KeyFrame Editor - Size {Keyed Float}");
    ASSERT_EQ(editor.GetKeyList()->Count(), 2);
    EXPECT_FALSE(editor.GetGlobalDeviation()) << "one deviation per key";
    EXPECT_FALSE(editor.IsSignedChecked());
    EXPECT_EQ(Text(C::kTimeId), "10.000");
    EXPECT_EQ(Text(C::kFirstValueId), "1.500");
    EXPECT_EQ(Text(C::kFirstDeviationId), "0.100");
    EXPECT_EQ(Text(C::kFirstLabelId), "Float:");
    EXPECT_TRUE(Enabled(C::kFirstValueId));
    EXPECT_FALSE(Enabled(C::kFirstValueId + 1)) << "a float has one channel";
    EXPECT_FALSE(Enabled(C::kFirstDeviationId + 3));
    EXPECT_FALSE(Enabled(C::kLeftId));
    EXPECT_TRUE(Enabled(C::kRightId));

    Type(C::kFirstValueId, "7.25");
    EXPECT_FLOAT_EQ(size.keys[0].value, 7.25f) << "written back at once";
    Type(C::kFirstValueId, "1000");
    EXPECT_FLOAT_EQ(size.keys[0].value, 7.25f) << "outside [0, 100]: ignored";
    Type(C::kFirstDeviationId, "0.5");
    ASSERT_EQ(size.deviations.count, 2);
    EXPECT_FLOAT_EQ(size.deviations[0], 0.5f);
    // The second key sits at 20, so a time of 20 is refused, while 15 lies between the neighbours
    // and is taken.
    Type(C::kTimeId, "20");
    EXPECT_FLOAT_EQ(size.keys[0].time, 10.0f) << "onto the next key: ignored";
    Type(C::kTimeId, "15");
    EXPECT_FLOAT_EQ(size.keys[0].time, 15.0f);

    // One click brings the value back although a deviation and a time were typed after it; Redo
    // then restores 7.25.
    Click(C::kUndoId);
    EXPECT_FLOAT_EQ(size.keys[0].value, 1.5f) << "the typed value is undone";
    Click(C::kRedoId);
    EXPECT_FLOAT_EQ(size.keys[0].value, 7.25f);
    Click(C::kRightId);
    EXPECT_EQ(Text(C::kTimeId), "20.000");
}

TEST_F(ObjectKeyframerTest, TheDeviationCountDecidesGlobalAndGlobalDecidesWhatIsWritten)
{
    // A single deviation is global and keeps its value, none is global with 0, and two belong to
    // the keys one by one.
    const struct
    {
        int deviations;
        bool global;
        float globalDeviation;
    } kCases[] = {{1, true, 4.0f}, {0, true, 0.0f}, {2, false, 0.0f}};
    for (const auto& entry : kCases)
    {
        // Reset writes the loaded track back before letting go of it, so it has to come before the
        // arrays are cleared and refilled for the next row.
        editor.Reset();
        cKeyedInt& count = *thing.GetKeyCount();
        count.keys.Clear();
        count.deviations.Clear();
        count.keys.Add({1.0f, 10});
        count.keys.Add({2.0f, 20});
        for (int i = 0; i < entry.deviations; ++i)
            count.deviations.Add(4 + i);
        Load("KeyCount");
        EXPECT_EQ(editor.GetGlobalDeviation(), entry.global) << entry.deviations;
        EXPECT_EQ(GetDialogItem<CButton>(editor, C::kGlobalId)->GetCheck(), entry.global ? BST_CHECKED : BST_UNCHECKED);
        if (entry.global)
        {
            EXPECT_FLOAT_EQ(editor.GetGlobalKey()->GetDeviation(0), entry.globalDeviation);
        }
        // Loading leaves the first key selected, so the edit lands on keys[0] and causes a
        // write-back: one deviation when global is on, otherwise one for each of the two keys.
        editor.GetTrackEdit().SetChannelValue(0, 11.0f);
        EXPECT_EQ(count.deviations.count, entry.global ? 1 : 2) << entry.deviations;
        EXPECT_EQ(count.keys[0].value, 11);
    }
}

TEST_F(ObjectKeyframerTest, AColourKeyIsStoredAsBlueGreenRedOpacity)
{
    thing.GetKeyColour()->keys.Add({5.0f, 0xFFFFFFFFu});
    Load("KeyColour");
    EXPECT_TRUE(editor.GetGlobalDeviation()) << "no deviation: one for all, zero";
    GraphData* key = editor.GetKeyList()->GetFirst();
    editor.GetTrackEdit().selectedKey = key;
    // The channels get 10, 20, 30 and 40, or 0A, 14, 1E and 28 in hex. The fourth, opacity,
    // becomes the top byte and the other three follow it, which gives 280A141E.
    for (int channel = 0; channel < 4; ++channel)
        editor.GetTrackEdit().SetChannelValue(channel, 10.0f * (channel + 1));
    EXPECT_EQ(thing.GetKeyColour()->keys[0].value, 0x280A141Eu);
    editor.GetGlobalKey()->SetDeviation(0, 300.7f);
    // Setting a deviation on the key itself goes past the window, so the write-back has to be
    // started by hand. 300.7 is cut to 300, and 300 - 256 leaves 44.
    editor.OnTrackChanged();
    ASSERT_EQ(thing.GetKeyColour()->deviations.count, 1) << "Global on: exactly one deviation, colours too";
    EXPECT_EQ(ArgbRed(thing.GetKeyColour()->deviations[0]), 44) << "300 keeps its low 8 bits";
    EXPECT_EQ(Text(C::kFirstLabelId + 3), "A:");
}

TEST_F(ObjectKeyframerTest, BoolAndThreeVectorTracksRoundTrip)
{
    thing.GetKeyFlag()->keys.Add({1.0f, false});
    Load("KeyFlag");
    EXPECT_EQ(editor.GetTrackEdit().valueRange, 1) << "bounds 1 and 0";
    EXPECT_EQ(editor.GetTrackEdit().totalFrames, 100);
    editor.GetTrackEdit().SetChannelValue(0, 0.5f);
    EXPECT_TRUE(thing.GetKeyFlag()->keys[0].value) << "0.5 stores 1";

    cKeyedVec3& drift = *thing.GetKeyDrift();
    drift.keys.Add({3.0f, {1.0f, 2.0f, 3.0f}});
    drift.deviations.Add({0.5f, 0.5f, 0.5f});
    // Loads a second track with no Reset in between; the window must let go of the flag track by
    // itself.
    Load("KeyDrift");
    EXPECT_EQ(Text(C::kFirstValueId + 2), "3.000");
    editor.GetTrackEdit().SetChannelValue(1, 9.0f);
    EXPECT_FLOAT_EQ(drift.keys[0].value.y, 9.0f);
    EXPECT_FLOAT_EQ(drift.deviations[0].z, 0.5f);
}

TEST_F(ObjectKeyframerTest, ATwoVectorValueShowsNoTrackAndWritesNothing)
{
    thing.GetKeyOffset()->keys.Add({1.0f, {2.0f, 3.0f}});
    Load("KeyOffset");
    EXPECT_EQ(editor.GetKeyList(), nullptr);
    EXPECT_EQ(editor.GetWindowText(), "Keyframe Editor");
    // With no track loaded, Reset must not write an empty key list over the property, so its one
    // key is still there.
    editor.Reset();
    EXPECT_EQ(thing.GetKeyOffset()->keys.count, 1);
}

TEST_F(ObjectKeyframerTest, ZoomShowsAShareOfTheFramesAndTheRangeNeverBelowOne)
{
    Load("Size");
    EXPECT_EQ(editor.GetTrackEdit().totalFrames, 100);
    EXPECT_EQ(editor.GetTrackEdit().valueRange, 100);
    EXPECT_EQ(editor.GetTrackEdit().valueMinimum, 0);
    // Entry 9 shows a tenth of the track: 100 frames and a range of 100 both come down to 10.
    Zoom(9);
    EXPECT_EQ(editor.GetTrackEdit().visibleFrames, 10);
    EXPECT_EQ(editor.GetTrackEdit().visibleRange, 10);

    thing.GetSize()->SetTimeMax(5.0f);
    Load("Size");
    EXPECT_EQ(GetDialogItem<CComboBox>(editor, C::kZoomId)->GetCurSel(), 0) << "after loading: the whole track";
    // A tenth of 5 frames would be less than one, so the count is held at 1.
    Zoom(9);
    EXPECT_EQ(editor.GetTrackEdit().visibleFrames, 1);

    thing.GetSize()->SetTimeMax(0.0f);
    thing.GetSize()->SetValueMax(0.0f);
    Load("Size");
    EXPECT_EQ(editor.GetTrackEdit().totalFrames, 1) << "a length of 0 leaves one frame";
    EXPECT_EQ(editor.GetTrackEdit().valueRange, 1) << "equal bounds leave a range of one";
}

TEST_F(ObjectKeyframerTest, UnusualKeyedValuesLoadWithoutLossOrFault)
{
    cKeyedFloat& size = *thing.GetSize();
    size.keys.Add({30.0f, 3.0f});
    size.keys.Add({10.0f, 1.0f});
    size.keys.Add({10.0f, 2.0f});
    // Two deviations for three keys: more than one, so they count per key, and the third key has
    // to borrow the last.
    size.deviations.Add(0.1f);
    size.deviations.Add(0.2f);
    Load("Size");
    ASSERT_EQ(editor.GetKeyList()->Count(), 3) << "out of order and equal times: none dropped";
    EXPECT_FLOAT_EQ(editor.GetKeyList()->GetAt(2)->GetDeviation(0), 0.2f) << "later keys take the last deviation";
    // Reset writes the track back in the order the keys came in, with 30 still first, and the
    // borrowed deviation is now stored as a third entry.
    editor.Reset();
    ASSERT_EQ(size.keys.count, 3);
    EXPECT_FLOAT_EQ(size.keys[0].time, 30.0f);
    EXPECT_EQ(size.deviations.count, 3);
    EXPECT_EQ(editor.GetEditedObject(), nullptr);
}

TEST_F(ObjectKeyframerTest, CloseWritesBackAndAReopenedWindowShowsTheLastKeys)
{
    thing.GetSize()->keys.Add({10.0f, 1.0f});
    Load("Size");
    editor.GetTrackEdit().SetChannelValue(0, 42.0f);
    Click(C::kCloseId);
    EXPECT_EQ(editor.GetKeyList(), nullptr);
    EXPECT_FLOAT_EQ(thing.GetSize()->keys[0].value, 42.0f);
    // A second window shares nothing with the first but thing, so the 42 it shows must have come
    // through the property.
    cObjectKeyframer again;
    ASSERT_TRUE(again.Create(C::kTemplateId));
    again.Load(cTestThing::GetStaticClass()->FindProperty("Size"), &thing);
    EXPECT_FLOAT_EQ(again.GetKeyList()->GetFirst()->GetValue(0), 42.0f);
}
