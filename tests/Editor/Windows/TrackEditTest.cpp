// The keyframe track view without a display: mouse and key messages on a
// view of an injected client size, a clock driven by hand and the key state
// set as the message translator would.
#include "Editor/Windows/TrackEdit.h"

#include "Platform/Framework/Input.h"
#include "Platform/Framework/RecordingDC.h"
#include "Platform/Framework/WindowMessages.h"
#include "Platform/Win32/SystemClock.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Drives a CTrackEdit with window messages and direct calls, then checks the key list, the
// selection, the undo records, the scroll positions and what was painted. Press, Move and Release
// turn a time and a value into client pixels through At, so the view has to convert them back
// itself. The clock and the key state are shared with the rest of the process, which is why the
// fixture sets them up before a test and puts them back after it. Time moves when a test adds to
// now, which makes the drag delay exact.
class cManualClock : public cSystemClock
{
public:
    uint32_t GetMilliseconds() const override { return now; }
    uint32_t now = 1000;
};

// A 400 x 300 view: its plot is (50, 30) - (350, 250). With 100 visible
// frames and a visible range of 100, a frame is 3 pixels and a value unit 2.2.
class TrackEditTest : public testing::Test
{
protected:
    TrackEditTest()
    {
        // The former clock is kept for the destructor to reinstall, because this one is a member
        // of the fixture and is gone after the test.
        previousClock = InstallSystemClock(&clock);
        ResetInputState();
        view.MoveWindow(0, 0, 400, 300);
        Show(crea_FLOAT_Graph);
        view.SetChangeCallback([this] { ++changes; });
    }

    ~TrackEditTest() override
    {
        // Members are destroyed in reverse order, list before view, so the view must let go of the
        // track first or it would hold a freed list while it is destroyed itself.
        view.SetTrack(nullptr);
        InstallSystemClock(previousClock);
        ResetInputState();
    }

    void Show(const GraphDataCreator& creator)
    {
        // Assigning list below frees the old one, so the view is detached before that and attached
        // to the new one after.
        view.SetTrack(nullptr);
        list = std::make_unique<GraphDataList>(&creator);
        view.SetTrack(list.get());
        view.totalFrames = view.valueRange = view.visibleFrames = view.visibleRange = 100;
        // The four fields above are written directly, past the view's own handlers, so the bars
        // have to be brought in line with them here.
        view.UpdateScrollBars();
    }

    static LPARAM At(float t, float v)
    {
        // At(10, 50) is pixel (80, 140). The casts cut fractions off, so use values that are
        // multiples of 5 (11 pixels): a value of 51 would give y = 137.8, cut to 137, and would
        // not read back as 51.
        return MAKELPARAM(static_cast<int>(50 + t * 3.0f), static_cast<int>(250 - v * 2.2f));
    }

    GraphData* AddKey(float t, float v)
    {
        // The key before t is looked up while the new key has no time yet, which keeps the list in
        // time order. The list is changed behind the view's back: no undo record, no change report
        // and no selection.
        GraphData* key = list->InsertAfter(nullptr, list->FindBefore(t));
        key->time = t;
        for (int c = 0; c < key->GetChannelCount(); ++c)
            key->SetValue(c, v);
        // The pointer stays owned by the list; tests use it to watch the key during a drag.
        return key;
    }

    void Press(float t, float v) { view.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(t, v)); }
    void Move(float t, float v) { view.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(t, v)); }
    void Release(float t, float v) { view.SendMessage(WM_LBUTTONUP, 0, At(t, v)); }
    // The key-up message alone is sent, so deletion must not depend on a WM_KEYDOWN before it.
    void Delete() { view.SendMessage(WM_KEYUP, VK_DELETE, 0); }

    std::vector<int> RecordKinds() const
    {
        // The kinds come out oldest first, which lets a test compare the whole history in one
        // expression.
        std::vector<int> kinds;
        for (int i = 0; i < view.GetUndoCount(); ++i)
            kinds.push_back(view.GetUndoRecord(i)->kind);
        return kinds;
    }

    cManualClock clock;
    const cSystemClock* previousClock;
    CTrackEdit view;
    std::unique_ptr<GraphDataList> list;
    int changes = 0;
};
} // namespace

TEST_F(TrackEditTest, AClickOnAnEmptyTrackMakesAKeyThereAndStartsADrag)
{
    Press(10, 50);
    ASSERT_EQ(list->Count(), 1);
    const GraphData* key = list->GetFirst();
    EXPECT_FLOAT_EQ(key->time, 10.0f);
    EXPECT_FLOAT_EQ(key->GetValue(0), 50.0f);
    EXPECT_EQ(view.selectedKey, key);
    EXPECT_EQ(view.mode, CTrackEdit::eModeMove);
    // The press pushes two records: one for the key it made and one opened for the drag, whose
    // after state stays null until the button is released.
    EXPECT_EQ(RecordKinds(), (std::vector<int>{TrackUndoRecord::eInsert, TrackUndoRecord::eModify}));
    EXPECT_EQ(changes, 2) << "each record pushed reports a change";
    Release(10, 50);
    EXPECT_EQ(view.mode, CTrackEdit::eModeNone);
    EXPECT_NE(view.GetUndoRecord(1)->after, nullptr) << "the release completes the drag's record";
    // Completing the drag reports a change as well, although no record was added and the key has
    // not moved.
    EXPECT_EQ(changes, 3);
}

TEST_F(TrackEditTest, AClickBetweenTwoKeysTakesTheirMeanNotTheClickedValue)
{
    AddKey(10, 20);
    AddKey(30, 80);
    // The click is halfway in time, so the expected value is (20 + 80) / 2 = 50, far from the 5
    // under the pointer.
    Press(20, 5);
    ASSERT_EQ(list->Count(), 3);
    EXPECT_FLOAT_EQ(list->GetAt(1)->time, 20.0f);
    EXPECT_FLOAT_EQ(list->GetAt(1)->GetValue(0), 50.0f);
}

TEST_F(TrackEditTest, ClicksThatMakeNoKey)
{
    AddKey(10, 20);
    view.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 100)); // left of the plot
    EXPECT_EQ(list->Count(), 1);
    // A second key at time 10 would be a duplicate, and 90 is 70 units off the key's value, so the
    // click neither inserts nor grabs.
    Press(10, 90); // the time of a key, far from its value
    EXPECT_EQ(list->Count(), 1);
    EXPECT_EQ(view.GetUndoCount(), 0);
}

TEST_F(TrackEditTest, ADragWaitsAHundredMillisecondsThenFollowsUpToTheNeighbours)
{
    GraphData* key = AddKey(10, 50);
    AddKey(30, 50);
    Press(10, 50);
    // The limit is exclusive: at 1100, exactly 100 ms after the press, the move is ignored; at
    // 1101 it counts.
    clock.now += 100;
    Move(15, 60);
    EXPECT_FLOAT_EQ(key->time, 10.0f) << "not within the first 100 ms";
    clock.now += 1;
    Move(15, 60);
    EXPECT_FLOAT_EQ(key->time, 15.0f);
    EXPECT_FLOAT_EQ(key->GetValue(0), 60.0f);
    // A move onto a taken time is dropped as a whole, so the value stays at 60 too instead of
    // going to 70.
    Move(30, 70);
    EXPECT_FLOAT_EQ(key->time, 15.0f) << "never onto a neighbour's time";
    EXPECT_FLOAT_EQ(key->GetValue(0), 60.0f);
    Release(15, 60);
    // One step takes back the whole drag however many moves it had. The same key pointer is read
    // afterwards, so Undo and Redo must write into the existing key.
    view.Undo();
    EXPECT_FLOAT_EQ(key->time, 10.0f);
    EXPECT_FLOAT_EQ(key->GetValue(0), 50.0f);
    view.Redo();
    EXPECT_FLOAT_EQ(key->time, 15.0f);
}

TEST_F(TrackEditTest, TheLeftControlKeyMovesEveryChannelByTheSameAmount)
{
    Show(crea_VEC3_Graph);
    GraphData* key = AddKey(10, 50);
    // Different start values per channel show whether the others are shifted or simply set to the
    // dragged value.
    key->SetValue(1, 40);
    key->SetValue(2, 30);
    Press(10, 50);
    clock.now += 200;
    SetKeyState(VK_RCONTROL, true);
    Move(10, 55);
    EXPECT_FLOAT_EQ(key->GetValue(1), 40.0f) << "the right Control key does not count";
    SetKeyState(VK_LCONTROL, true);
    // The shift is the step since the previous move, 60 - 55 = 5, not the 10 since the press: 40
    // becomes 45 and 30 becomes 35.
    Move(10, 60);
    EXPECT_FLOAT_EQ(key->GetValue(0), 60.0f);
    EXPECT_FLOAT_EQ(key->GetValue(1), 45.0f);
    EXPECT_FLOAT_EQ(key->GetValue(2), 35.0f);
}

TEST_F(TrackEditTest, DeletingTheOnlyKeyIsUndoneAndRedone)
{
    AddKey(10, 50);
    view.SelectFirstKey();
    Delete();
    EXPECT_EQ(list->Count(), 0);
    EXPECT_EQ(view.selectedKey, nullptr);
    view.Undo();
    ASSERT_EQ(list->Count(), 1);
    // The key is fetched from the list again, since a pointer taken before the deletion need not
    // be valid any more.
    EXPECT_FLOAT_EQ(list->GetFirst()->time, 10.0f);
    view.Redo();
    EXPECT_EQ(list->Count(), 0);
}

TEST_F(TrackEditTest, DeleteDuringADragCompletesTheDragFirst)
{
    Press(10, 50);
    clock.now += 200;
    Move(12, 55);
    // No release has come yet, so the drag's record is still open and must be closed before the
    // delete record goes on top of it.
    Delete();
    EXPECT_EQ(view.mode, CTrackEdit::eModeNone);
    EXPECT_EQ(RecordKinds(),
              (std::vector<int>{TrackUndoRecord::eInsert, TrackUndoRecord::eModify, TrackUndoRecord::eDelete}));
    EXPECT_NE(view.GetUndoRecord(1)->after, nullptr);
    Release(12, 55);
    EXPECT_EQ(view.GetUndoRecord(2)->after, nullptr) << "a late release touches no other record";
    // Three steps back undo the deletion, the drag and the insertion in that order, which leaves
    // the track empty again.
    view.Undo();
    view.Undo();
    view.Undo();
    EXPECT_EQ(list->Count(), 0);
    view.Redo();
    view.Redo();
    ASSERT_EQ(list->Count(), 1);
    EXPECT_FLOAT_EQ(list->GetFirst()->time, 12.0f);
    view.Redo();
    EXPECT_EQ(list->Count(), 0);
}

TEST_F(TrackEditTest, TheUndoStackKeepsAHundredStepsAndANewStepDropsTheRedoSide)
{
    AddKey(10, 0);
    view.SelectFirstKey();
    view.SetChannelValue(0, 60.0f);
    EXPECT_FLOAT_EQ(list->GetFirst()->GetValue(0), 60.0f);
    view.Undo();
    EXPECT_FLOAT_EQ(list->GetFirst()->GetValue(0), 0.0f);
    view.Redo();
    EXPECT_FLOAT_EQ(list->GetFirst()->GetValue(0), 60.0f);

    view.SetTrack(nullptr);
    view.SetTrack(list.get());
    view.SelectFirstKey();
    // The first of the 101 changes takes 60 to 1 and falls off the stack; the 100 kept run from 1
    // to 2 up to 100 to 101, so undoing them ends at 1.
    for (int i = 1; i <= 101; ++i)
        view.SetChannelValue(0, static_cast<float>(i));
    EXPECT_EQ(view.GetUndoCount(), CTrackEdit::kMaxUndo);
    while (view.GetUndoPosition() > 0)
        view.Undo();
    EXPECT_FLOAT_EQ(list->GetFirst()->GetValue(0), 1.0f) << "the first change can no longer be undone";

    view.Redo();
    // One step has been redone, so the new change becomes the second record and the 99 steps ahead
    // of it are dropped.
    view.SetChannelValue(0, 7.0f);
    EXPECT_EQ(view.GetUndoCount(), 2);
    view.Redo();
    EXPECT_FLOAT_EQ(list->GetFirst()->GetValue(0), 7.0f) << "nothing left to redo";
}

TEST_F(TrackEditTest, SetChannelValueNeedsASelectedKeyAndAChannelItHas)
{
    AddKey(10, 5);
    view.SetChannelValue(0, 9.0f);
    view.SelectFirstKey();
    // A float key has channel 0 alone, so channel 1 must be refused without leaving a record.
    view.SetChannelValue(1, 9.0f);
    EXPECT_EQ(view.GetUndoCount(), 0);
    EXPECT_FLOAT_EQ(list->GetFirst()->GetValue(0), 5.0f);
}

TEST_F(TrackEditTest, HitsLieWithinAFiftyFifthOfTheVisibleSpans)
{
    // With both spans at 55 the tolerance is 55 / 55 = 1 unit: 0.9 off is a hit and 1.1 off is a
    // miss, along time and along value.
    view.visibleFrames = 55;
    view.visibleRange = 55;
    AddKey(20, 30);
    EXPECT_NE(view.HitTest(20.9f, 30.0f), nullptr);
    EXPECT_NE(view.HitTest(19.1f, 30.9f), nullptr);
    EXPECT_EQ(view.HitTest(21.1f, 30.0f), nullptr);
    EXPECT_EQ(view.HitTest(20.0f, 31.1f), nullptr);
}

TEST_F(TrackEditTest, KeysNeverReachOrPassTheirNeighbours)
{
    const GraphData* first = AddKey(10, 0);
    AddKey(20, 0);
    const struct
    {
        // The neighbour's own time of 20 is already refused, while the start of the track at 0 is
        // allowed.
        float t;
        bool valid;
    } kCases[] = {{19.9f, true}, {20.0f, false}, {25.0f, false}, {0.0f, true}, {-0.1f, false}, {100.1f, false}};
    for (const auto& entry : kCases)
        EXPECT_EQ(view.IsValidKeyTime(first, entry.t), entry.valid) << entry.t;
}

TEST_F(TrackEditTest, TheVerticalBarShowsTheHighestValuesAtItsTop)
{
    view.visibleRange = 50;
    view.UpdateScrollBars();
    // The bar runs against the values: its position is (100 - 50) - scrollY, so scrollY 0 gives 50
    // and one line up gives 49.
    EXPECT_EQ(view.GetScrollPos(SB_VERT), 50) << "zoomed to half: the thumb at the bottom, lowest values shown";
    EXPECT_TRUE(view.IsScrollBarEnabled(SB_VERT));
    EXPECT_FALSE(view.IsScrollBarEnabled(SB_HORZ)) << "the page covers the whole time line";
    view.SendMessage(WM_VSCROLL, SB_LINEUP, 0);
    EXPECT_EQ(view.scrollY, 1);
    EXPECT_EQ(view.GetScrollPos(SB_VERT), 49);
    // The high word carries the thumb position; 0 is the top of the bar and gives scrollY = 50 -
    // 0.
    view.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 0), 0);
    EXPECT_EQ(view.scrollY, 50) << "the top of the bar: the highest values";
    view.SendMessage(WM_VSCROLL, SB_PAGEUP, 0);
    EXPECT_EQ(view.scrollY, 50) << "clamped";
}

TEST_F(TrackEditTest, TheTipNamesTheModeThePointAndTheKeyUnderThePointer)
{
    AddKey(10, 50);
    // No button flag is passed, so this is hovering. Both points used here fall on whole pixels,
    // (110, 195) and (80, 140), and so read back without a rounding error.
    view.SendMessage(WM_MOUSEMOVE, 0, At(20, 25));
    EXPECT_EQ(view.GetToolTipText(), "mode:NONE x:20.000 y:25.000");
    EXPECT_EQ(view.GetCursorShape(), eCursorShape::eArrow);
    view.SendMessage(WM_MOUSEMOVE, 0, At(10, 50));
    EXPECT_EQ(view.GetToolTipText(), "mode:NONE x:10.000 y:50.000 key:10.0000 subkey:0");
    EXPECT_EQ(view.GetCursorShape(), eCursorShape::eCross);
}

TEST_F(TrackEditTest, KeysAreDrawnAsMarkersJoinedBySegments)
{
    AddKey(10, 50);
    AddKey(20, 25);
    view.SelectFirstKey();
    cRecordingDC dc(400, 300);
    view.Paint(&dc);
    int blits = 0;
    for (const cDrawRecord& record : dc.GetRecords())
        blits += record.kind == cDrawRecord::eBlit ? 1 : 0;
    EXPECT_EQ(blits, 1) << "drawn off-screen and copied once";
    bool redFrame = false;
    // Any rectangle with a pure red pen will do; the first key was selected before painting, and
    // the test does not check where the frame lies.
    for (const cDrawRecord& record : dc.GetRecords())
        redFrame = redFrame || (record.kind == cDrawRecord::eRectangle && record.pen.GetColour() == RGB(255, 0, 0));
    EXPECT_TRUE(redFrame);
}
