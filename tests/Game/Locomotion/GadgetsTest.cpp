// A unit's status icons on an injected clock (the world's GameTime): the
// queue counts down its first icon only while it is drawn, takes the time
// spent undrawn in one step, drops icons of busy units and of a full queue,
// and draws nothing for units of other sides.
#include "Common/Reflection/Class.h"
#include "Game/Entities/EntityTestHost.h"
#include "Game/Entities/UnitCompanions.h"
#include "Game/Locomotion/Gadgets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Adds a switch for the player's control to the test world. The base host supplies the rest that
// decides whether icons draw: the clock, the local side and which side sees which unit.
class cGadgetHost : public cEntityTestHost
{
public:
    bool GetSquadPlayerControlEnabled() const override { return playerControl; }
    bool playerControl = true;
};

// Takes the place of the screen: it maps the icon's anchor to pixels by a simple rule and notes
// each picture instead of loading and drawing it.
class cRecordingPainter : public iGadgetPainter
{
public:
    bool Project(const tVec3<float>& point, tVec2& screen) override
    {
        // Ten pixels to a unit, with height running up from the bottom of a screen 600 high; y
        // plays no part. A point behind the eye is reported by the return value alone.
        screen = {point.x * 10.0f, 600.0f - point.z * 10.0f};
        return inFront;
    }
    void Paint(const CString& fileName, cImage3d*&, const tVec2& corner) override
    {
        painted.push_back({fileName.GetString(), corner});
    }

    struct cPainted
    {
        std::string file;
        tVec2 corner;
    };
    std::vector<cPainted> painted;
    bool inFront = true;
};

constexpr const char* kTired = "gfx/interface/ingame/gadgets/tired.tga";
constexpr const char* kSight = "gfx/interface/ingame/gadgets/sight.tga";

class GadgetsTest : public testing::Test
{
protected:
    // Owner, local side and sight all agree on side 1, so icons draw unless a test changes one of
    // them. The list is fetched after AddGadget because that call makes it, at clock 0.
    GadgetsTest()
    {
        host.localSide = 1;
        unit.reset(static_cast<cUnit*>(cClass::FindClass("cUnit")->CreateObject()));
        unit->SetOwner(1);
        unit->SetPos({20, 0, 3});
        host.sight->seenBy.insert({unit.get(), 1});
        unit->AddGadget(kTired, 4000.0f, 0);
        gadgets = ObjectCast<cGadgets>(unit->GetGadgets());
    }
    // The world's GameTime is in hundredths of a second.
    void DrawAt(int milliseconds)
    {
        // The division drops anything below 10 milliseconds, so tests use multiples of 10.
        host.worldGameTime = milliseconds / 10;
        gadgets->DrawWith(painter);
    }
    float FirstTime() const { return gadgets->GetTemporary(0)->GetTime(); }

    cGadgetHost host;
    cRecordingPainter painter;
    // Declared after the host and the painter, so it is destroyed before them; `gadgets` points
    // into it and owns nothing.
    tEntityOf<cUnit> unit;
    cGadgets* gadgets = nullptr;
};
} // namespace

TEST_F(GadgetsTest, TwoTiredIconsShowOneAfterTheOther)
{
    ASSERT_NE(gadgets, nullptr) << "the unit made its icon list on first need";
    unit->AddGadget(kTired, 4000.0f, 0);
    DrawAt(0);
    ASSERT_EQ(painter.painted.size(), 1u);
    EXPECT_EQ(painter.painted[0].file, kTired);
    // The anchor 1 above the model's top (a unit without a model counts 1 high).
    EXPECT_FLOAT_EQ(painter.painted[0].corner.x, 200.0f - 10.0f);
    // The unit stands at z 3, plus 1 for its height and 1 above that: 5 units are 50 pixels up.
    // The further 10 on both axes lead from the anchor to the picture's corner.
    EXPECT_FLOAT_EQ(painter.painted[0].corner.y, 600.0f - 50.0f - 10.0f);
    DrawAt(3000);
    EXPECT_FLOAT_EQ(FirstTime(), 1000.0f);
    EXPECT_FLOAT_EQ(gadgets->GetTemporary(1)->GetTime(), 4000.0f) << "the second waits its turn";
    DrawAt(4000);
    EXPECT_FLOAT_EQ(FirstTime(), 0.0f);
    EXPECT_EQ(gadgets->GetTemporaryCount(), 2) << "time 0 is drawn once more";
    // The first icon, at 0 after the last draw, runs out in this one but is still drawn and
    // counted. The next draw removes it and takes its own 10 milliseconds from the second icon,
    // leaving 3990.
    DrawAt(4010);
    EXPECT_EQ(gadgets->GetTemporaryCount(), 2);
    DrawAt(4020);
    EXPECT_EQ(gadgets->GetTemporaryCount(), 1) << "gone at the draw after its time ran out";
    EXPECT_FLOAT_EQ(FirstTime(), 4000.0f - 10.0f);
    EXPECT_EQ(painter.painted.size(), 5u);
}

TEST_F(GadgetsTest, TimeSpentUndrawnIsTakenInOneStep)
{
    DrawAt(2500);
    EXPECT_FLOAT_EQ(FirstTime(), 1500.0f) << "counted from the list's making at 0";
    painter.inFront = false;
    DrawAt(3000);
    EXPECT_FLOAT_EQ(FirstTime(), 1000.0f) << "counts down behind the eye too";
    // Only the draw at 2500 painted; the one at 3000 took its 500 milliseconds without a picture.
    EXPECT_EQ(painter.painted.size(), 1u);
}

TEST_F(GadgetsTest, OnlyTheLocalSidesUnitsSeenAndAliveDrawIcons)
{
    unit->SetOwner(2);
    // All the draws in this test come before the icon's 4000 milliseconds are over, so a missing
    // picture is never due to an expired icon.
    DrawAt(1000);
    EXPECT_FLOAT_EQ(FirstTime(), 4000.0f) << "another side's icons neither show nor count down";
    unit->SetOwner(1);
    host.playerControl = false;
    DrawAt(2000);
    EXPECT_TRUE(painter.painted.empty());
    host.playerControl = true;
    host.sight->seenBy.clear();
    DrawAt(2100);
    EXPECT_TRUE(painter.painted.empty()) << "unseen by its own side: disabled";
    host.sight->seenBy.insert({unit.get(), 1});
    unit->Hide();
    DrawAt(2200);
    EXPECT_TRUE(painter.painted.empty());
    unit->Show();
    DrawAt(2300);
    EXPECT_EQ(painter.painted.size(), 1u);
}

TEST_F(GadgetsTest, AFullQueueDropsTheNinthAndBusyUnitsDropIdleIcons)
{
    // With the fixture's own icon this makes ten requests, and the count stops at the limit.
    for (int i = 1; i < 10; ++i)
        unit->AddGadget(kSight, 1000.0f, 0);
    EXPECT_EQ(gadgets->GetTemporaryCount(), cGadgets::kMaxQueued);

    tEntityOf<cUnit> other(static_cast<cUnit*>(cClass::FindClass("cUnit")->CreateObject()));
    other->SetOwner(1);
    host.sight->seenBy.insert({other.get(), 1});
    other->AddGadget(kSight, 1000.0f, cGadget::kIdleOnlyKind);
    auto* icons = ObjectCast<cGadgets>(other->GetGadgets());
    cAICommand order;
    order.SetType(1);
    other->SetCommand(order);
    // The clock has not moved since the icon was added, so it goes because of the order and not
    // because its time ran out.
    icons->DrawWith(painter);
    EXPECT_EQ(icons->GetTemporaryCount(), 0) << "an idle-only icon goes once the unit is busy";
    auto* permanent = new cGadget;
    permanent->SetFilename(kTired);
    // The list takes the icon over, so the test does not delete it.
    icons->SetPermanent(permanent);
    icons->DrawWith(painter);
    ASSERT_EQ(painter.painted.size(), 1u);
    EXPECT_EQ(painter.painted[0].file, kTired) << "the permanent icon shows while the queue is empty";
}

TEST_F(GadgetsTest, ADeadUnitsIconsAreDeletedAndItsQueueEmptied)
{
    tEntityOf<cUnit> soldier(new cUnit); // made from the fixture's unit as a placed unit is
    soldier->OnCreated();
    soldier->SetPrototype(unit.get());
    soldier->OnLinked();
    soldier->GetStats()->InsertMaxHP(new cInt(100), -1);
    // Exactly as many hit points as the damage below takes, so the one hit kills.
    soldier->SetHP(100);
    soldier->AddGadget(kSight, 2000.0f, 0);
    auto* icons = ObjectCast<cGadgets>(soldier->GetGadgets());
    ASSERT_NE(icons, nullptr);
    icons->SetPermanent(new cGadget);
    host.running = true;
    soldier->Damage(nullptr, 0, 100, 1 << 20, soldier->GetPos());
    ASSERT_TRUE(soldier->HasDeadStatus());
    // Death empties the list but leaves the list object with the unit, so `icons` may still be
    // read here.
    EXPECT_EQ(icons->GetPermanent(), nullptr);
    EXPECT_EQ(icons->GetTemporaryCount(), 0);
}
