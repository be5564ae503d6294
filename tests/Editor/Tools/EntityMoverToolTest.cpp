// The entity mover's arithmetic driven as the viewport drives it, over the
// entities it is handed: Alt drags over the ground (axis decision, snapping
// with its carried remainder), turns about the common centre and about each
// entity, duplication beside the original, and the keys. Which entities
// those are (the entity list's selected rows), and the click and
// rubber-band selection that fill them, are the real list's, in the
// editor's window tests (EntityMoverAppTest).
#include "Editor/Tools/EntityMoverTool.h"

#include "Common/Math/Heading.h"
#include "Common/Reflection/Class.h"
#include "Game/App/WorldTestSupport.h"
#include "Game/Entities/Entity.h"
#include "Game/Entities/Vegetable.h"
#include "LandscapeTestWorld.h"
#include "Platform/Framework/WindowMessages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <set>
#include <vector>

namespace
{
// Ends an entity through Destruct() instead of delete, so that unique_ptr can own what
// CreateObject and Clone hand out.
struct cMoverEntityEnder
{
    void operator()(cEntity* entity) const
    {
        if (entity)
            entity->Destruct();
    }
};
using tMoverEntity = std::unique_ptr<cEntity, cMoverEntityEnder>;

constexpr float kPi = std::numbers::pi_v<float>;

// The heading of a pure rotation about z, in [0, 2 pi).
float HeadingIn(const cEntity& entity)
{
    // A turn by h about z is the quaternion (0, 0, sin(h/2), cos(h/2)), so atan2 of z and w gives
    // half the heading.
    const Quaternion q = entity.GetRot();
    float heading = 2.0f * std::atan2(q.z, q.w);
    // Doubling atan2 gives at least -2 pi, so adding a single full turn is enough. A turn of -30
    // degrees reads as 330.
    return heading < 0 ? heading + 2.0f * kPi : heading;
}

// Plays both sides the tool talks to, the entity list and the viewport host, and keeps what the
// tool tells it in plain members. Tests set rows, keys, snap and pick by hand, call the tool's
// mouse and key handlers, then read the members back.
class EntityMoverToolTest : public testing::Test, public cEntityRows, public cEntityMoverHost
{
protected:
    EntityMoverToolTest()
    {
        prototype.reset(static_cast<cEntity*>(cClass::FindClass("cEntity")->CreateObject()));
        prototype->SetName("Crate");
    }
    // Copies passed to AddEntity belong to the fixture and are ended here, before the members go.
    // The prototype they link to is therefore still alive.
    ~EntityMoverToolTest() override
    {
        for (cEntity* copy : added)
            copy->Destruct();
    }

    // Clones the current prototype and keeps ownership in placed. The reference stays good when
    // the vector grows, because only the pointers move. Nothing is selected by this: a test adds
    // the entity to rows or to the selector itself.
    cEntity& Place(const char* name, tVec3<float> position)
    {
        placed.emplace_back(static_cast<cEntity*>(prototype->Clone(&cEntity::kShareCompanions)));
        placed.back()->SetName(name);
        placed.back()->SetPos(position);
        return *placed.back();
    }

    // ---------------------------------------------------------- cEntityRows
    void ShowBar(bool show) override { barShown = show; }
    void TakeFocus() override { ++focusCount; }
    void DeleteSelected() override { ++deleteCount; }
    std::vector<cEntity*> GetSelectedEntities() override { return rows; }
    void ClearSelection() override { rows.clear(); }
    void SelectEntity(cEntity& entity) override { rows.push_back(&entity); }
    void ToggleEntity(cEntity& entity) override
    {
        const auto found = std::find(rows.begin(), rows.end(), &entity);
        // The cast to void gives both arms of the conditional the same type, since push_back
        // returns nothing and erase returns an iterator.
        found == rows.end() ? rows.push_back(&entity) : (void)rows.erase(found);
    }
    void AddEntity(cEntity& entity) override { added.push_back(&entity); }
    void SuspendRedraw(bool) override {}

    // ---------------------------------------------------------- cEntityMoverHost
    cWorldSelector* GetSelector() override { return &selector; }
    bool IsKeyDown(int key) override { return keys.count(key) != 0; }
    bool IsShiftDown() override { return IsKeyDown(VK_LSHIFT) || IsKeyDown(VK_RSHIFT); }
    bool IsSnapOn() override { return snap; }
    // A slope that differs in x and y, so an entity's height shows which point was sampled: (3, 0)
    // gives 3 and (4.5, 1.5) gives 7.5.
    float GetGroundHeight(float x, float y) override { return x + 2 * y; }
    cNamedObject* PickEntityAt(int, int) override { return nullptr; }
    cObject* FindOnScreenAt(int, int) override { return nullptr; }
    std::vector<cNamedObject*> CollectEntities(float x0, float y0, float x1, float y1) override
    {
        // Keeps the area asked for and finds nothing, so a band drag in these tests selects no
        // entity.
        searched = {x0, y0, x1, y1};
        return {};
    }
    void SetRubberBandVisible(bool visible) override { bandVisible = visible; }
    void SetRubberBandCorners(tVec2 first, tVec2 second) override { corners = {first.x, first.y, second.x, second.y}; }
    void SetStatusText(const CString&) override {}
    void CaptureMouse() override { captured = true; }
    void ReleaseMouse() override { captured = false; }
    void SetCameraTarget(const tVec3<float>& point) override { cameraTarget.push_back(point); }
    void ShowWarning(const char* text, const char* caption) override { warnings.push_back({text, caption}); }
    void RefreshInfo() override { ++refreshCount; }
    void ClearBrush() override { brushCleared = true; }
    // Appends a fixed "1", so a copy of "Crate1" is called "Crate11".
    CString MakeUniqueName(const cEntity& entity) override { return entity.GetName() + "1"; }
    tVec2 GetModelFootprint(cEntity&) override { return footprint; }
    bool EditDuplicateSettings(float& x, float& y, float& angle) override
    {
        // Stands for a cancelled dialog: the three outputs are left untouched.
        if (!acceptSettings)
            return false;
        x = 50;
        y = 25;
        angle = 45;
        return true;
    }

    // A mouse move to a ground point with the buttons of `flags`.
    void MoveTo(float x, float y, UINT flags, int pixelX = 0, int pixelY = 0)
    {
        pick.point = {x, y, 0};
        tool.OnMouseMove(flags, pixelX, pixelY);
    }

    // Declared before placed, so it is destroyed after it: the clones end before the prototype
    // they link to.
    tMoverEntity prototype;
    std::vector<tMoverEntity> placed;
    std::vector<cEntity*> rows;
    std::vector<cEntity*> added;
    cWorldTestSelector selector;
    cHandPick pick;
    std::set<int> keys;
    bool snap = false;
    // The band's corners as last drawn, and the area last searched for entities.
    std::vector<float> corners, searched;
    // bandVisible starts true so that a test can see the tool's constructor turn it off.
    bool bandVisible = true, captured = false, brushCleared = false, barShown = false;
    bool acceptSettings = true;
    int focusCount = 0, deleteCount = 0, refreshCount = 0;
    std::vector<tVec3<float>> cameraTarget;
    std::vector<std::pair<CString, CString>> warnings;
    tVec2 footprint{1, 1};
    // Has to stay the last member. Its constructor already calls back into the host to hide the
    // band, and the members above must be initialized by then; a later bandVisible would also
    // overwrite what the tool had set.
    cEntityMoverTool tool{*this, *this};
};
} // namespace

TEST_F(EntityMoverToolTest, AltDragMovesTheUnpinnedRowsOntoTheGround)
{
    cEntity& crate = Place("Crate1", {1, 1, 0});
    cEntity& pinned = Place("Crate2", {5, 5, 0});
    pinned.SetEditorFlags(cEntityMoverTool::kPinnedFlag);
    rows = {&crate, &pinned};
    keys = {VK_MENU};
    EXPECT_FALSE(bandVisible) << "the constructor hides the band";
    // The press fixes the ground point that the first move is measured from.
    pick.point = {10, 10, 0};
    tool.OnLButtonDown(MK_LBUTTON, 0, 0);
    EXPECT_TRUE(captured);
    EXPECT_FALSE(tool.IsRubberBandShown()) << "Alt moves; it draws no band";
    MoveTo(12, 9, MK_LBUTTON);
    // The cursor went by (2, -1), which takes the crate from (1, 1) to (3, 0). Its z is the ground
    // height there, 3 + 2 * 0 = 3.
    EXPECT_EQ(crate.GetPos(), (tVec3<float>{3, 0, 3}));
    EXPECT_EQ(pinned.GetPos(), (tVec3<float>{5, 5, 0}));
    tool.OnLButtonUp(0, 0, 0);
    EXPECT_FALSE(captured);
    EXPECT_EQ(rows.size(), 2u) << "Alt released over the ground does not click-select";

    // Off the ground nothing moves.
    tool.OnLButtonDown(MK_LBUTTON, 0, 0);
    // The press was still on the ground and the pick is lost during the drag, so this covers the
    // move handler and not the press.
    pick.onGround = false;
    tool.OnMouseMove(MK_LBUTTON, 0, 0);
    EXPECT_EQ(crate.GetPos(), (tVec3<float>{3, 0, 3}));
}

TEST_F(EntityMoverToolTest, SnapLandsOnCellCentresAndCarriesTheCutIntoTheNextMove)
{
    cEntity& crate = Place("Crate1", {3.5f, 1.5f, 0});
    rows = {&crate};
    keys = {VK_MENU};
    snap = true;
    tool.OnLButtonDown(MK_LBUTTON, 0, 0);
    MoveTo(0.2f, 0, MK_LBUTTON);
    // 3.5 + 0.2 = 3.7 is still in cell 3, whose middle is 3.5. The crate stays, and the 0.2 cut
    // off is kept as the remainder.
    EXPECT_FLOAT_EQ(crate.GetPos().x, 3.5f);
    EXPECT_NEAR(tool.GetSnapRemainder().x, 0.2f, 1e-5f);
    MoveTo(1.1f, 0, MK_LBUTTON);
    EXPECT_FLOAT_EQ(crate.GetPos().x, 4.5f) << "0.9 more plus the 0.2 carried reach 4.6";
    // The height is taken at the snapped position: 4.5 + 2 * 1.5 = 7.5.
    EXPECT_FLOAT_EQ(crate.GetPos().z, 4.5f + 2 * 1.5f);
}

TEST_F(EntityMoverToolTest, AltShiftDragFirstDecidesTheAxisThenKeepsToIt)
{
    cEntity& crate = Place("Crate1", {0, 0, 0});
    rows = {&crate};
    // Shift on top of Alt ties the drag to one axis, which stays undecided until the cursor has
    // gone far enough.
    keys = {VK_MENU, VK_LSHIFT};
    tool.OnLButtonDown(MK_LBUTTON, 0, 0);
    EXPECT_EQ(tool.GetAxisMode(), cEntityMoverTool::eUndecided);
    MoveTo(0.3f, 0.2f, MK_LBUTTON);
    EXPECT_EQ(crate.GetPos(), (tVec3<float>{0, 0, 0})) << "the first half unit only decides";
    MoveTo(0.6f, 0.3f, MK_LBUTTON);
    // 0.6 along x against 0.3 along y, so x wins.
    EXPECT_EQ(tool.GetAxisMode(), cEntityMoverTool::eAlongX);
    // The crate moves by the step from 0.3 to 0.6. The 0.3 covered while the axis was undecided is
    // not made up for.
    EXPECT_FLOAT_EQ(crate.GetPos().x, 0.3f);
    EXPECT_FLOAT_EQ(crate.GetPos().y, 0.0f);
    MoveTo(2.6f, 3.3f, MK_LBUTTON);
    // This step is 2 along x and 3 along y. The larger y changes nothing once the axis is set: x
    // goes from 0.3 to 2.3 and y stays.
    EXPECT_FLOAT_EQ(crate.GetPos().x, 2.3f);
    EXPECT_FLOAT_EQ(crate.GetPos().y, 0.0f);
}

TEST_F(EntityMoverToolTest, RightDragTurnsTheSelectionAboutItsCentre)
{
    cEntity& west = Place("West", {0, 0, 0});
    cEntity& east = Place("East", {2, 0, 0});
    cEntity& pinned = Place("Pinned", {1, 3, 0});
    pinned.SetEditorFlags(cEntityMoverTool::kPinnedFlag);
    // The pinned entity does not turn but still counts towards the centre. The mean of (0, 0), (2,
    // 0) and (1, 3) is (1, 1); without it the centre would be (1, 0).
    rows = {&west, &east, &pinned};
    tool.OnMouseMove(0, 100, 0);
    tool.OnRButtonDown(MK_RBUTTON, 100, 0);
    // 90 pixels to the left make 90 degrees, and dragging left raises the heading.
    tool.OnMouseMove(MK_RBUTTON, 10, 0);
    // Centre (1, 1); heading 90 degrees turns (0, 1) onto (1, 0).
    EXPECT_NEAR(HeadingIn(east), kPi / 2, 1e-5f);
    // The turn takes an offset (x, y) to (y, -x). East lies at (1, -1) from the centre, which
    // becomes (-1, -1), so it lands on (0, 0). West lies at (-1, -1), which becomes (-1, 1), so it
    // lands on (0, 2).
    EXPECT_NEAR(east.GetPos().x, 0.0f, 1e-5f);
    EXPECT_NEAR(east.GetPos().y, 0.0f, 1e-5f);
    EXPECT_NEAR(west.GetPos().x, 0.0f, 1e-5f);
    EXPECT_NEAR(west.GetPos().y, 2.0f, 1e-5f);
    EXPECT_EQ(pinned.GetPos(), (tVec3<float>{1, 3, 0}));
    EXPECT_NEAR(HeadingIn(pinned), 0.0f, 1e-6f);
    tool.OnRButtonUp(0, 10, 0);
    EXPECT_FALSE(captured);
}

TEST_F(EntityMoverToolTest, AltRightDragTurnsEachInPlaceAndSnapsToSteps)
{
    cEntity& crate = Place("Crate1", {4, 4, 0});
    cEntity& other = Place("Crate2", {8, 4, 0});
    rows = {&crate, &other};
    // Alt makes the entities turn about themselves, and Shift makes the turn go in steps of 90
    // degrees.
    keys = {VK_MENU, VK_LSHIFT};
    tool.OnMouseMove(0, 100, 0);
    tool.OnRButtonDown(MK_RBUTTON, 100, 0);
    tool.OnMouseMove(MK_RBUTTON, 55, 0);
    // A step takes 20 pixels, so 45 pixels give two steps and leave 5 over.
    EXPECT_NEAR(HeadingIn(crate), kPi, 1e-5f) << "45 pixels: two steps of 90 degrees";
    EXPECT_NEAR(HeadingIn(other), kPi, 1e-5f);
    // A turn in place leaves the height alone too: the ground at (4, 4) is 12, yet z stays 0.
    EXPECT_EQ(crate.GetPos(), (tVec3<float>{4, 4, 0}));
    tool.OnMouseMove(MK_RBUTTON, 40, 0);
    EXPECT_NEAR(HeadingIn(crate), 1.5f * kPi, 1e-5f) << "the 5 pixels kept and 15 more make a step";

    // Without the snap one pixel is one degree; a -z axis keeps its sense.
    keys = {VK_MENU};
    // This is a turn of 30 degrees about the -z axis, a heading of 330. The tool must not take the
    // angle without its axis, or it would start from 30.
    crate.SetRot({0, 0, -std::sin(kPi / 12), std::cos(kPi / 12)});
    tool.OnRButtonDown(MK_RBUTTON, 40, 0);
    tool.OnMouseMove(MK_RBUTTON, 30, 0);
    // 10 pixels add 10 degrees: 360 - 30 + 10 = 340.
    EXPECT_NEAR(HeadingIn(crate), 2 * kPi - kPi / 6 + kPi / 18, 1e-4f);
}

TEST_F(EntityMoverToolTest, DuplicateSetsTheCopyBesideTheOriginalTurnedWithIt)
{
    cEntity& crate = Place("Crate1", {10, 10, 1});
    crate.SetRot(HeadingRotation(kPi / 2));
    crate.SetScale({2, 2, 2});
    footprint = {4, 2};
    tool.Duplicate();
    EXPECT_TRUE(added.empty()) << "nothing selected, nothing copied";
    // Duplication takes its entity from the world selector, not from the list's rows, which stay
    // empty in this test.
    selector.Select(&crate);
    keys = {VK_LCONTROL};
    tool.OnKeyUp('D');
    ASSERT_EQ(added.size(), 1u);
    const cEntity& copy = *added[0];
    EXPECT_EQ(copy.GetName(), "Crate11");
    // The copy is not linked to the crate it was made from, so its link does not depend on that
    // crate.
    EXPECT_EQ(copy.GetPrototype(), prototype.get()) << "the copy links to the library's prototype";
    // (4, 2, 0) turned by heading 90 degrees is (2, -4, 0).
    EXPECT_NEAR(copy.GetPos().x, 12.0f, 1e-5f);
    EXPECT_NEAR(copy.GetPos().y, 6.0f, 1e-5f);
    // The height comes from the original and not from the ground, which would be 12 + 2 * 6 = 24
    // here.
    EXPECT_FLOAT_EQ(copy.GetPos().z, 1.0f);
    EXPECT_NEAR(HeadingIn(copy), kPi / 2, 1e-6f);
    EXPECT_EQ(copy.GetScale(), (tVec3<float>{2, 2, 2}));

    // This adds to the selection, so two entities are now selected. Duplication then warns and
    // copies neither.
    selector.Select(&Place("Crate2", {0, 0, 0}));
    tool.OnKeyUp('D');
    EXPECT_EQ(added.size(), 1u);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].first, cEntityMoverTool::kDuplicateWarning);
    EXPECT_EQ(warnings[0].second, cEntityMoverTool::kWarningCaption);
}

TEST_F(EntityMoverToolTest, ShiftDEditsTheDuplicationSettingsUnlessCancelled)
{
    keys = {VK_LSHIFT};
    // Cancelling comes first, while the settings still hold their defaults, so the 100 below
    // proves that nothing was written.
    acceptSettings = false;
    tool.OnKeyUp('D');
    EXPECT_EQ(tool.GetXAddPercent(), 100.0f);
    acceptSettings = true;
    tool.OnKeyUp('D');
    EXPECT_EQ(tool.GetXAddPercent(), 50.0f);
    EXPECT_EQ(tool.GetYAddPercent(), 25.0f);
    EXPECT_EQ(tool.GetRotationStep(), 45.0f);
}

// The band runs from the press to the cursor, its corners the low and the
// high of the two whichever way it is dragged, and the world is searched
// over it; the release hides it and draws its corners back at the origin.
// A press off the ground has no corner to start from.
TEST_F(EntityMoverToolTest, TheRubberBandSpansThePressAndTheCursorAndAPressOffTheGroundStartsNone)
{
    // The press point (5, 0) stays one corner of the band through all three drags.
    pick.point = {5, 0, 0};
    tool.OnLButtonDown(MK_LBUTTON, 0, 0);
    EXPECT_TRUE(tool.IsRubberBandShown());
    EXPECT_TRUE(bandVisible);
    const struct
    {
        float x, y;
        // The order is low x, low y, high x, high y, taken per axis and not per point. In the last
        // drag, to (2, 4), the low x comes from the cursor and the low y from the press, giving
        // {2, 0, 5, 4}.
        std::vector<float> corners;
    } drags[] = {{0, -3, {0, -3, 5, 0}}, {7, 2, {5, 0, 7, 2}}, {2, 4, {2, 0, 5, 4}}};
    for (const auto& drag : drags)
    {
        MoveTo(drag.x, drag.y, MK_LBUTTON);
        EXPECT_EQ(corners, drag.corners) << drag.x << ", " << drag.y;
        EXPECT_EQ(searched, drag.corners) << "the world is searched over the band";
    }
    tool.OnLButtonUp(0, 2, 4);
    EXPECT_FALSE(tool.IsRubberBandShown());
    EXPECT_FALSE(bandVisible);
    EXPECT_EQ(corners, (std::vector<float>{0, 0, 0, 0}));

    pick.onGround = false;
    tool.OnLButtonDown(MK_LBUTTON, 0, 0);
    EXPECT_FALSE(tool.IsRubberBandShown());
    EXPECT_FALSE(bandVisible);
    // Empties what the drags above left, so that a search made by the next move would show.
    searched.clear();
    tool.OnMouseMove(MK_LBUTTON, 9, 9);
    EXPECT_TRUE(searched.empty()) << "nor does a drag from it search";
    tool.OnLButtonUp(0, 9, 9);
}

TEST_F(EntityMoverToolTest, KeysDeleteCentreTheCameraAndActivationShowsTheList)
{
    tool.Activate();
    EXPECT_TRUE(barShown);
    EXPECT_EQ(focusCount, 1);
    EXPECT_TRUE(brushCleared);
    // The tool passes the key on to the list even with nothing selected; what there is to delete
    // is the list's business.
    tool.OnKeyUp(VK_DELETE);
    EXPECT_EQ(deleteCount, 1);

    cEntity& crate = Place("Crate1", {7, 8, 9});
    selector.Select(&crate);
    tool.OnKeyUp('C');
    ASSERT_EQ(cameraTarget.size(), 1u);
    // The camera gets the entity's own position with its z of 9, not the ground height there,
    // which would be 23.
    EXPECT_EQ(cameraTarget[0], (tVec3<float>{7, 8, 9}));
    selector.Select(&Place("Crate2", {0, 0, 0}));
    tool.OnKeyUp('C');
    EXPECT_EQ(cameraTarget.size(), 1u) << "two selected: the camera stays";
    tool.Deactivate();
    EXPECT_FALSE(barShown);
}

// The plant bender copies what it reads of a plant and reads it again only
// when told: every drag and turn of a plant in the editor must tell it.
TEST_F(EntityMoverToolTest, DraggingOrTurningAPlantTellsItsBendKeeperEachTime)
{
    // Counts the change notices. Release takes the keeper off the plant again, so the plant is not
    // left pointing at it.
    class cCountingKeeper : public iPlantBendKeeper
    {
    public:
        tPlantBendSpring& KeptSpring(int) override { return spring; }
        void PlantChanged(int) override { ++changes; }
        void Release(int) override { plant->SetBendKeeper(nullptr, -1); }

        tPlantBendSpring spring{};
        cVegetable* plant = nullptr;
        int changes = 0;
    } keeper;
    // Nothing has been placed yet, so no clone still links to the prototype replaced here. The
    // clones that follow are trees.
    prototype.reset(static_cast<cEntity*>(cClass::FindClass("cTree")->CreateObject()));
    prototype->SetName("Oak");
    // The static_cast is not checked at run time: it holds because cTree is a kind of cVegetable.
    auto& oak = static_cast<cVegetable&>(Place("Oak1", {1, 1, 0}));
    keeper.plant = &oak;
    oak.SetBendKeeper(&keeper, 0);
    rows = {&oak};

    keys = {VK_MENU};
    pick.point = {10, 10, 0};
    tool.OnLButtonDown(MK_LBUTTON, 0, 0);
    MoveTo(12, 9, MK_LBUTTON);
    tool.OnLButtonUp(0, 0, 0);
    ASSERT_EQ(oak.GetPos(), (tVec3<float>{3, 0, 3}));
    // One gesture may send several notices, so the turn below is checked against this count and
    // not against a fixed number.
    const int afterDrag = keeper.changes;
    EXPECT_GE(afterDrag, 1) << "the drag";

    // With Alt gone the turn is about the common centre, which for a single plant is its own
    // position.
    keys.clear();
    tool.OnMouseMove(0, 100, 0);
    tool.OnRButtonDown(MK_RBUTTON, 100, 0);
    tool.OnMouseMove(MK_RBUTTON, 10, 0);
    tool.OnRButtonUp(0, 10, 0);
    EXPECT_NEAR(HeadingIn(oak), kPi / 2, 1e-5f);
    EXPECT_GT(keeper.changes, afterDrag) << "the turn";
    // The keeper is a local and is gone before the fixture's members are destroyed. Left in
    // placed, the plant would end with a pointer to a dead keeper.
    placed.clear(); // the plant ends while its keeper lives
}
