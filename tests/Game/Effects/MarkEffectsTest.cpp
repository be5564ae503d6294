// Marks and dust of moving units: the mark server's ageing, fade and
// drawing, the mark sub-effect turning one start into one decal under the
// unit, the inert water mark, and the dust effect starting only the
// sub-effect of the ground under the unit and passing on its speed.
#include "EffectTestSupport.h"

#include "Common/Reflection/Class.h"
#include "Common/Reflection/TerrainTable.h"
#include "Common/System/Startup.h"
#include "Common/System/TimerServer.h"
#include "Common/Win32/RecordingFixture.h"
#include "Game/Effects/DustEffect.h"
#include "Game/Effects/MarkEffect.h"
#include "Game/Effects/MarkEffectServer.h"
#include "Game/Effects/UnitEffectTransform.h"
#include "Game/Terrain/TerrainQuads.h"
#include "Game/Entities/EntityHost.h"
#include "Game/Entities/Unit.h"
#include "Game/Terrain/TerrainTestSupport.h"
#include "TestSupport/StdString.h"

#include <cmath>

namespace
{
// ---------------------------------------------------------------- the server

constexpr const char* kTrack = "textures\\particles\\track.tga";

class MarkServer : public cRecordingGfx
{
protected:
    void SetUp() override
    {
        cRecordingGfx::SetUp();
        RunStartupRegistration();
        StartDevice();
    }

    // The alpha of the texture factor of each decal drawn in one frame of the server.
    std::vector<int> DrawnAlphas(cMarkEffectServer& server)
    {
        // The log holds calls as text, and the number after this prefix is the whole texture
        // factor with the alpha in its top byte.
        const std::string factor = "SetRenderState 60 ";
        // Calls from the device's start or from earlier frames would otherwise be counted as draws
        // of this one.
        log->clear();
        server.Draw({m_Flat, nullptr});
        // The factor in force at each draw.
        std::vector<int> alphas;
        // Stays -1 until a factor is set, so a draw without one shows up as -1 in the result
        // instead of passing for a real alpha.
        int current = -1;
        for (const std::string& call : *log)
        {
            // Parsed as 64 bits because a factor with its top bit set does not fit an int. The
            // cast back to 32 bits gives the same alpha whether the log wrote it signed or
            // unsigned: 4294967295 and -1 both give 255.
            if (call.rfind(factor, 0) == 0)
                current = int(uint32_t(std::stoll(call.substr(factor.size()))) >> 24);
            else if (call.rfind("DrawIndexedPrimitiveUP", 0) == 0)
                alphas.push_back(current);
        }
        return alphas;
    }

    // The bundled mark material and track texture.
    cDataRootGuard m_Root{VANTREL_DATA_DIR};
    const cGroundHeights m_Flat{[](float, float) { return 0.0f; }};
};

// Tick is called directly, without the timer, so each pass of the loop is exactly one tick of age.
// Lifetime 2 is 48 ticks, the same as the length of the fade, so the alpha starts to fall with the
// first tick.
TEST_F(MarkServer, AMarkOfLifetimeTwoFadesOverItsLast48TicksAndGoesOnThe49th)
{
    cMarkEffectServer server;
    EXPECT_EQ(Str(server.GetName()), "Mark Server");
    server.AddMark(2, {5, 5, 0}, 0.5f, 2, kTrack, 1, 0.01f);
    ASSERT_EQ(server.GetMarkCount(), 1);
    EXPECT_EQ(server.GetMark(0)->GetFadeTime(), 48);
    EXPECT_EQ(DrawnAlphas(server), std::vector<int>{255}) << "opaque until the first tick";
    for (int tick = 1; tick <= 48; ++tick)
    {
        server.Tick(0);
        ASSERT_EQ(server.GetMarkCount(), 1) << tick;
        EXPECT_EQ(server.GetMark(0)->GetFadeTime(), 48 - tick);
        // The expected alpha is cut, not rounded: tick 24 leaves 24 / 48 * 255 = 127.5, so 127. At
        // tick 48 it is 0, and the mark is still there and still drawn.
        EXPECT_EQ(DrawnAlphas(server), std::vector<int>{int(float(48 - tick) / 48 * 255)}) << tick;
    }
    server.Tick(0);
    EXPECT_EQ(server.GetMarkCount(), 0) << "removed on the 49th tick";
}

TEST_F(MarkServer, MarksExpiringTogetherGoTogetherAndTheOthersKeepTheirOrder)
{
    cMarkEffectServer server;
    // The two marks of lifetime 0 are neighbours on purpose: a removal loop that steps on after
    // erasing one would miss the second.
    for (int lifetime : {1, 0, 0, 1})
        server.AddMark(lifetime, {float(lifetime), 0, 0}, 0, 1, kTrack, 1, 0);
    server.AddMark(0, {}, 0, 1, "", 1, 0);
    // Four alphas for five marks. Lifetime 1 is 24 ticks, half of the 48-tick fade, hence 127;
    // lifetime 0 is drawn at alpha 0 until its first tick.
    EXPECT_EQ(DrawnAlphas(server), (std::vector<int>{255 / 2, 0, 0, 255 / 2})) << "a mark without a texture is skipped";
    server.Tick(0);
    // The mark without a texture ages like the others, so three marks go on this tick. The two of
    // lifetime 1 remain and drop from 24 to 23.
    ASSERT_EQ(server.GetMarkCount(), 2);
    EXPECT_EQ(server.GetMark(0)->GetFadeTime(), 23);
    EXPECT_EQ(server.GetMark(1)->GetFadeTime(), 23);
    // At 24 ticks per unit of lifetime this product is about twelve times what an int holds, so
    // the conversion has to clamp it.
    server.AddMark(INT_MAX / 2, {}, 0, 1, kTrack, 1, 0);
    EXPECT_EQ(server.GetMark(2)->GetFadeTime(), INT_MAX) << "a long life saturates";
    server.DeleteAll();
    EXPECT_EQ(server.GetMarkCount(), 0);
}

TEST_F(MarkServer, MarksAgeOnTheVisualClockAndNotWhileThePauseHoldsIt)
{
    constexpr uint32_t kPausedCategory = 4;
    cMarkEffectServer server;
    server.AddMark(1, {}, 0, 1, kTrack, 1, 0);
    // The test never registers the server itself. Without this callback the steps below would not
    // reach the mark, so there would be nothing to measure.
    ASSERT_TRUE(VisualTimerServer.HasCallback(&server, &cMarkEffectServer::Tick));
    StepTimer(VisualTimerServer, 20); // the clock catches up with the source first
    // The baseline is read after the first step, so it does not matter how many ticks the catching
    // up took; only the differences from here on count.
    const int start = server.GetMark(0)->GetFadeTime();
    StepTimer(VisualTimerServer, 20, 2);
    EXPECT_EQ(server.GetMark(0)->GetFadeTime(), start - 2);
    // The lock is released again before the checks because the categories are shared state and
    // would hold the clock for later tests too. The five steps in between must leave the fade time
    // alone.
    LockTimerCategories(kPausedCategory);
    StepTimer(VisualTimerServer, 20, 5);
    UnlockTimerCategories(kPausedCategory);
    EXPECT_EQ(server.GetMark(0)->GetFadeTime(), start - 2) << "paused";
    EXPECT_EQ(DrawnAlphas(server), std::vector<int>{int(float(start - 2) / 48 * 255)}) << "still drawn while paused";
}

// ---------------------------------------------------------------- mark effects

// The effect was started (it counts as running until stopped, also after its end).
bool Ran(const cEffectServer& server, const char* effect)
{
    cEffect* found = server.FindEffect(effect);
    return found && found->IsRunning();
}

class MarkEffects : public cEffectsTest
{
protected:
    void SetUp() override
    {
        // The game's start makes the server, reading the bundled material.
        const cDataRootGuard bundled(VANTREL_DATA_DIR);
        // The guard lasts only for this function, so the bundled data is the root while the
        // material is read and not during the test itself.
        cMarkEffectServer::Instance().ReadMaterial();
    }
    void TearDown() override
    {
        // The instance is shared by the whole process; marks left behind would be counted by the
        // next test.
        cMarkEffectServer::Instance().DeleteAll();
        cEffectsTest::TearDown();
    }
    // Publishes under the name the mark and dust effects look up. The server is handed the
    // transform and the test never deletes it; the returned reference serves for later changes
    // such as setting the owner.
    static cUnitEffectTransform& PublishUnit(cEffectServer& server, const tVec3<float>& position, int fadeTime)
    {
        auto* transform = new cUnitEffectTransform;
        transform->SetVec(position);
        transform->SetMarkFadeTime(fadeTime);
        server.SetParameter("UnitTransform", transform);
        return *transform;
    }
};

TEST_F(MarkEffects, EachStartLeavesOneDecalTurnedByTheUnitAndTheEffectEndsAtOnce)
{
    Load(ServerText("Vehicle",
                    {{"Tracks", "After",
                      Part("cMarkSubEffectTemplate", "Radius = 2\nResolution = 0.5\nDistanceFromPlane = 0.02\n"),
                      "cMarkEffectTemplate"},
                     {"After", "", ""}}));
    cEffectServer& server = OwnServer("Vehicle");
    cUnitEffectTransform& transform = PublishUnit(server, {3, 4, 5}, 3);
    cObject* unit = cClass::FindClass("cUnit")->CreateObject();
    static_cast<cUnit*>(unit)->SetDirection(0.75f);
    transform.SetOwner(static_cast<cUnit*>(unit));
    // The stop in between makes the second call a new start and not a repeat on a running effect.
    // Each start adds a mark at the same place, and the stop does not take the first one away.
    server.StartEffect("Tracks");
    server.StopEffect("Tracks");
    server.StartEffect("Tracks");
    // Only now may the unit go: both starts needed its direction, which the marks carry negated,
    // 0.75 becoming -0.75.
    unit->Destruct();

    EXPECT_TRUE(Ran(server, "After")) << "the chain ran: nothing held the effect";
    EXPECT_EQ(Str(server.FindEffect("Tracks")->GetClass()->GetName()), "cMarkEffect");
    const cMarkEffectServer& marks = cMarkEffectServer::Instance();
    ASSERT_EQ(marks.GetMarkCount(), 2) << "two overlapping decals";
    const cMarkEffectEntry& mark = *marks.GetMark(1);
    EXPECT_EQ(mark.GetPos(), (tVec3<float>{3, 4, 5}));
    EXPECT_FLOAT_EQ(mark.GetRotation(), -0.75f);
    EXPECT_FLOAT_EQ(mark.GetSize(), 2);
    EXPECT_FLOAT_EQ(mark.GetResolution(), 0.5f);
    EXPECT_FLOAT_EQ(mark.GetDistance(), 0.02f);
    // The fade time comes from the published transform and not from the template: 3 * 24 ticks =
    // 72.
    EXPECT_EQ(mark.GetFadeTime(), 72);
}

// FootMarks is started three times: with nothing published, with a plain transform, and last with
// a unit's transform. Only the third leaves a mark, and the first two do so without a message.
TEST_F(MarkEffects, NoUnitTransformNoMarkAndWaterMarksDoNothing)
{
    Load(ServerText("Soldier",
                    {{"FootMarks", "", Part("cMarkSubEffectTemplate"), "cMarkEffectTemplate"},
                     {"Splash", "After", Part("cWaterMarkSubEffectTemplate", "MaxTransparency = 64\n")},
                     {"After", "", ""}}));
    cEffectServer& server = OwnServer("Soldier");
    server.StartEffect("FootMarks");
    server.StopEffect("FootMarks");
    Publish(server, "UnitTransform", {1, 1, 1});
    server.StartEffect("FootMarks");
    server.StopEffect("FootMarks");
    EXPECT_EQ(cMarkEffectServer::Instance().GetMarkCount(), 0) << "a plain transform is not a unit's";
    EXPECT_TRUE(m_Messages.lines.empty());

    PublishUnit(server, {1, 1, 1}, 0);
    server.StartEffect("Splash");
    EXPECT_TRUE(Ran(server, "After")) << "a water mark holds nothing";
    EXPECT_FALSE(server.FindEffect("Splash")->GetSubEffect(0)->IsRunning());
    EXPECT_EQ(cMarkEffectServer::Instance().GetMarkCount(), 0);

    server.StartEffect("FootMarks");
    ASSERT_EQ(cMarkEffectServer::Instance().GetMarkCount(), 1);
    // A fade time of 0 still gives a mark. It lives until the next tick finds nothing left to
    // count down.
    EXPECT_EQ(cMarkEffectServer::Instance().GetMark(0)->GetFadeTime(), 0) << "MarkFadeTime 0";
    cMarkEffectServer::Instance().Tick(0);
    EXPECT_EQ(cMarkEffectServer::Instance().GetMarkCount(), 0) << "gone on the next tick";
}

TEST_F(MarkEffects, TheInstancesCannotBeMadeByNameTheirTemplatesCan)
{
    // CreateObject is expected to throw, so the delete is normally not reached; it is there to
    // free the object should one be made after all.
    for (const char* name : {"cMarkEffect", "cMarkSubEffect", "cWaterMarkSubEffect", "cDustEffect"})
        EXPECT_ANY_THROW(delete cClass::FindClass(name)->CreateObject()) << name;
    for (const char* name : {"cMarkEffectTemplate", "cMarkSubEffectTemplate", "cWaterMarkSubEffectTemplate",
                             "cDustEffectTemplate", "cUnitEffectTransform"})
    {
        cObject* made = cClass::FindClass(name)->CreateObject();
        EXPECT_EQ(Str(made->GetClass()->GetName()), name);
        made->Destruct();
    }
}

// ---------------------------------------------------------------- dust

// Ground by columns of ten units: open, road, open, rice paddy, then water.
class cDustGround : public cTerrainTypeMap
{
public:
    float GetCellWidth() const override { return 10; }
    float GetCellHeight() const override { return 10; }
    // Cells along x: open, road, open, rice paddy, then water (a type is a row of the table).
    int GetValue(int x, int) const override { return x < 4 ? (x == 1 ? 1 : x == 3 ? 3 : 0) : 2; }
};
cDustGround g_DustGround;
// The type map source is set as a plain function, which can carry no state; hence the global map
// behind it.
const cTerrainTypeMap* DustGround() { return &g_DustGround; }

class cDustEntityHost : public cEntityHost
{
public:
    cDustEntityHost() : m_Previous(SetEntityHost(this)) {}
    ~cDustEntityHost() override { SetEntityHost(m_Previous); }
    const cTerrainTable* GetTerrainTable() const override { return &table; }

    // Declared before m_Previous, whose initialiser installs this host, so the table is already
    // built when the host becomes the current one.
    cTerrainTable table;

private:
    cEntityHost* m_Previous;
};

std::string GroundRow(const char* name, const char* text, int id)
{
    return std::string("[") + name + " : cTerrainTableEntry]\r\n{\r\nName = \"" + name + "\"\r\nDisplayedName = \"" +
           text + "\"\r\nID = " + std::to_string(id) + "\r\n}\r\n";
}

class Dust : public cEffectsTest
{
protected:
    void SetUp() override
    {
        m_Tree.Write("Inf/Gamelogic/TerrainTable.inf", GroundRow("Open", "#iOpen#", 0) +
                                                           GroundRow("Road", "#iRoad#", 1) +
                                                           GroundRow("Water", "#iWater#", 2) +
                                                           GroundRow("Paddy", "#iRicePaddy#", 3));
        m_Entities.table.Load(cTerrainTable::kFileName);
        cTerrainTable::SetTerrainTypeMapSource(&DustGround);
        for (const char* name : {"open", "road", "field"})
            m_Host.cullRadii[name] = 5;
        // The order of the parts matters: the dust effect picks its sub-effect by the ground's
        // place in its list. Open is first and road second; the third has no ground in this table,
        // and paddy, the fourth, has no part.
        std::string parts;
        for (const char* name : {"open", "road", "field"})
            parts += Part("cParticleSubEffectTemplate",
                          std::string("InfFile = \"") + name + ".inf\"\nTransformName = \"UnitTransform\"\n");
        Load(ServerText("Vehicle", {{"Dust", "After", parts, "cDustEffectTemplate"}, {"After", "", ""}}));
    }
    void TearDown() override
    {
        // The source is a global setting, so it is cleared before other tests can meet this
        // ground.
        cTerrainTable::SetTerrainTypeMapSource(nullptr);
        cEffectsTest::TearDown();
    }
    // Starts the dust of a unit at x moving at the speed.
    cEffectServer& StartAt(float x, float speed)
    {
        cEffectServer& server = OwnServer("Vehicle");
        auto* transform = new cUnitEffectTransform;
        transform->SetVec({x, 5, 0});
        transform->SetUnitSpeedFloat(speed);
        server.SetParameter("UnitTransform", transform);
        server.StartEffect("Dust");
        return server;
    }
    std::vector<std::string> Made() const
    {
        std::vector<std::string> names;
        for (const auto& system : m_Host.systems)
            names.push_back(system->name);
        return names;
    }

    cDustEntityHost m_Entities;
};

TEST_F(Dust, OnlyTheSubEffectOfTheGroundStartsAndTheFirstSystemTakesFourTimesTheSpeed)
{
    cEffectServer& server = StartAt(5, 2.5f);
    EXPECT_EQ(Made(), std::vector<std::string>{"open"});
    // 2.5 * 4 = 10.
    EXPECT_FLOAT_EQ(m_Host.systems[0]->dustSpeed, 10.0f);
    EXPECT_FALSE(Ran(server, "After")) << "held by its particles";
    EXPECT_EQ(Str(server.FindEffect("Dust")->GetClass()->GetName()), "cDustEffect");

    StartAt(25, 0);
    // The second system made, as x = 25 is open ground again. A system that was given no speed
    // shows -1, so 0 proves that the speed was passed on.
    EXPECT_FLOAT_EQ(m_Host.systems[1]->dustSpeed, 0.0f) << "standing still: speed 0";
}

TEST_F(Dust, TheSpeedGoesToTheFirstParticleSubEffectEvenWhenAnotherStarted)
{
    // Cell 1 is road, so the second sub-effect runs. The speed is offered to the first, which has
    // made no system, and the road system keeps its -1.
    StartAt(15, 3);
    EXPECT_EQ(Made(), std::vector<std::string>{"road"});
    EXPECT_FLOAT_EQ(m_Host.systems[0]->dustSpeed, -1.0f) << "the first has no system to adjust";
}

TEST_F(Dust, GroundBeyondItsSubEffectsOrOutsideTheListOrNoUnitEndsAtOnce)
{
    for (float x : {35.0f, 45.0f}) // rice paddy (fourth in the list, three sub-effects), water (not in it)
    {
        cEffectServer& server = StartAt(x, 1);
        EXPECT_TRUE(Made().empty()) << x;
        EXPECT_TRUE(Ran(server, "After")) << x;
    }
    // No transform is published on this server, so there is no ground to choose by, and the chain
    // must still go on to the next effect.
    cEffectServer& bare = OwnServer("Vehicle");
    bare.StartEffect("Dust");
    EXPECT_TRUE(Made().empty());
    EXPECT_TRUE(Ran(bare, "After"));
}
} // namespace
