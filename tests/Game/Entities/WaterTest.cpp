// Water: a surface's three layer transforms from the 10 ms tick counter,
// standing still while the game is paused, given to every mesh of its
// model; a flowing-water entity emitting its effect on fresh servers every
// (WaterEffectSpeed + 1) game-logic ticks, at its position, in lock step.
#include "Game/Entities/WaterEntity.h"
#include "Game/Entities/WaterSurface.h"

#include "NatureFixture.h"

#include "Common/Reflection/Property.h"
#include "Common/Scene/Models/Meshes/3dObject.h"
#include "Common/System/Time.h"
#include "Common/System/TimerServer.h"
#include "TestSupport/StdString.h"
#include "TestSupport/ThrownMessage.h"

#include <cmath>

// Checks moving water in two halves, each with its own fixture and prototype. The surface tests
// build a two-mesh model, set the shared tick counter, draw, and read the result back from the
// meshes' bone matrices, which carry the layer transforms. The entity tests configure the
// prototype's effects companion, place a water from it and count the servers the host makes,
// stepping ticks either by direct OnTick calls or through the game-logic timer server. In both,
// the prototype has to be configured before a water is placed and used.
class WaterSurfaceTest : public cNatureFixture
{
protected:
    void SetUp() override
    {
        cNatureFixture::SetUp();
        cBmodWriter writer(bmod::kVersionVertexExtras);
        bmod_pieces::TexturedBox(writer, 0, "Sheet", "box.tga", kBoxMaterial);
        bmod_pieces::BoxObject(writer, 1, "Rim");
        pond = &Prototype<cWaterSurface>("Pond");
        pond->GetProps()->SetModelName(WriteModel("pond.bmod", writer.Finish()).c_str());
        clock = cTime::Instance();
        // The tick counter belongs to a singleton that outlives the test, so a value left by an
        // earlier test would otherwise shift the animation time.
        clock->tickCount = 0;
    }

    // Draws at the tick count and answers the v offset of each layer.
    std::vector<float> DrawAt(cWaterSurface& water, int32_t ticks)
    {
        clock->tickCount = ticks;
        water.Draw();
        std::vector<float> offsets;
        // A layer's transform sits in the bone matrix of the same index, and m[2][1] is its v
        // translation. Reading mesh 0 stands for the whole model here; another test compares the
        // meshes.
        for (int layer = 0; layer < 3; ++layer)
            offsets.push_back(Mesh(water, 0).GetBoneMatrix(layer).m[2][1]);
        return offsets;
    }

    static c3dObject& Mesh(cWaterSurface& water, int index)
    {
        // The cast is unchecked, so index must name a mesh node: 0 or 1 in the pond model.
        return *static_cast<c3dObject*>(water.GetModel()->GetChildNodes()[index]);
    }

    cWaterSurface* pond = nullptr;
    cTime* clock = nullptr;
};

TEST_F(WaterSurfaceTest, ThirtyParametersThenAnimSeqWithTwoScrollingDefaults)
{
    const tArray<CString>& names = cWaterSurface::GetStaticClass()->GetPropertyNames();
    std::vector<std::string> own;
    for (const CString& name : names)
        own.push_back(Str(name));
    const auto first = std::find(own.begin(), own.end(), "TextUScrollSpeed");
    ASSERT_NE(first, own.end());
    // Thirty parameters are six groups of five, with the scroll speed first in its group, so
    // first[5] opens the second group and first[29] closes the sixth. The one name after them is
    // AnimSeq, which makes 31.
    ASSERT_EQ(own.end() - first, 31);
    EXPECT_EQ(first[1], "TextUSinFreq1");
    EXPECT_EQ(first[5], "TextVScrollSpeed");
    EXPECT_EQ(first[29], "RefMapVSinAmp2");
    EXPECT_EQ(first[30], "AnimSeq");
    EXPECT_EQ(pond->GetParameterAt(5), 0.9842f);
    EXPECT_EQ(pond->GetParameterAt(15), 0.1232f);
    EXPECT_FALSE(pond->IsOrdinaryEntity());
}

TEST_F(WaterSurfaceTest, LayersScrollFromTheTickCounterAndTheThirdIsHalfScale)
{
    cWaterSurface& water = Place(*pond, "Pond1", {10, 10, 1});
    DrawAt(water, 1000);
    // The earlier draw at 1000 tells a clock counted from tick 0 from one counted from the first
    // draw: 0.9842 * 3 = 2.9526 wraps to 0.9526, whereas two seconds would give 0.9684.
    const std::vector<float> v = DrawAt(water, 3000);
    EXPECT_FLOAT_EQ(v[0], std::fmod(0.9842f * 3000 * 0.001f, 1.0f)) << "the animation runs from tick 0";
    EXPECT_FLOAT_EQ(v[1], 0.1232f * 3.0f);
    EXPECT_FLOAT_EQ(v[2], 0.5f) << "the third layer does not scroll";
    for (int mesh = 0; mesh < 2; ++mesh)
    {
        const Matrix4& third = Mesh(water, mesh).GetBoneMatrix(2);
        EXPECT_EQ(third.m[0][0], 0.5f);
        EXPECT_EQ(third.m[1][1], 0.5f);
        EXPECT_EQ(third.m[2][0], 0.0f) << "the u translation stays 0";
        EXPECT_EQ(Mesh(water, mesh).GetBoneMatrix(1).m[2][1], v[1]) << "every mesh of the model";
    }

    water.SetParameter<cWaterSurface::kLayerGroups[0] * cWaterSurface::kGroupSize>(-0.7f);
    water.SetParameter<cWaterSurface::kLayerGroups[0] * cWaterSurface::kGroupSize + cWaterSurface::eSinAmp1>(0.01f);
    water.SetParameter<cWaterSurface::kLayerGroups[0] * cWaterSurface::kGroupSize + cWaterSurface::eSinFreq1>(0.002f);
    // With a negative speed the wrapped offset keeps its sign, as fmod does, so it lies in (-1, 0]
    // and not in [0, 1). At 3000 the scroll alone gives -2.1, which wraps to -0.1; the small sine
    // is added on top.
    for (int32_t ticks = 3000; ticks < 20000; ticks += 1370)
    {
        const float offset = DrawAt(water, ticks)[0];
        EXPECT_LE(offset, 0.0f);
        EXPECT_GT(offset, -1.0f);
    }
}

TEST_F(WaterSurfaceTest, APauseFreezesTheWaterWhichGoesOnWithoutAJump)
{
    cWaterSurface& water = Place(*pond, "Pond1", {10, 10, 1});
    const std::vector<float> before = DrawAt(water, 2000);
    host.paused = true;
    // Drawing goes on during the pause, the last time at 12000, so the draw at 12010 has ten
    // unpaused milliseconds to add. The offset goes from 0.9684 to about 0.9782 without passing 1,
    // which is why a plain difference can be compared.
    for (int32_t ticks = 2000; ticks <= 12000; ticks += 500)
        EXPECT_EQ(DrawAt(water, ticks), before);
    host.paused = false;
    const std::vector<float> after = DrawAt(water, 12010);
    EXPECT_NEAR(after[0] - before[0], 0.9842f * 0.01f, 1e-5f) << "ten milliseconds on, not ten seconds";
}

TEST_F(WaterSurfaceTest, AModelWithoutMeshesAndWaterWithoutAModelAreLeftAlone)
{
    cBmodWriter writer(bmod::kVersionVertexExtras);
    bmod_pieces::NodeTree(writer, 0);
    cWaterSurface& dummies = Prototype<cWaterSurface>("Dummies");
    dummies.GetProps()->SetModelName(WriteModel("dummies.bmod", writer.Finish()).c_str());
    cWaterSurface& placed = Place(dummies, "Dummies1", {1, 1, 1});
    ASSERT_NE(placed.GetModel(), nullptr);
    clock->tickCount = 500;
    placed.Draw();
    // The animation time moves on even when the model has no mesh to receive a transform.
    EXPECT_EQ(placed.GetAnimTime(), 500.0f);
    cWaterSurface& bare = Place(Prototype<cWaterSurface>("Bare"), "Bare1", {1, 1, 1});
    bare.Draw();
    bare.Activate();
    EXPECT_FALSE(bare.GetActivatedFlag()) << "water never registers any work";
}

class WaterEntityTest : public cNatureFixture
{
protected:
    void SetUp() override
    {
        cNatureFixture::SetUp();
        brook = &Prototype<cWaterEntity>("Brook");
        Effects().SetEffectName("Water");
        Effects().SetWaterEffect("Flow");
    }

    // The cast relies on a cWaterEntity carrying a cWaterEntityEffects companion. It returns the
    // prototype's own, so a change made here concerns the waters placed from brook.
    cWaterEntityEffects& Effects() { return static_cast<cWaterEntityEffects&>(*brook->GetEffects()); }

    // Runs the game-logic server on by `ms` milliseconds.
    static void Run(int ms)
    {
        // Setting the source time alone runs nothing; Update is what calls the ticks that have
        // become due.
        GameLogicTimerServer.SetSourceTime(GameLogicTimerServer.GetSourceTime() + ms);
        GameLogicTimerServer.Update();
    }

    // The ticks (from 1) on which the entity made a server, over `ticks` ticks.
    std::vector<int> EmittingTicks(cWaterEntity& water, int ticks)
    {
        std::vector<int> emitted;
        for (int tick = 1; tick <= ticks; ++tick)
        {
            // OnTick is called directly, without the timer server, so the loop variable is the
            // exact tick number and no clock enters the result.
            const int before = host.serverCount;
            EXPECT_EQ(water.OnTick(cWaterEntity::kTickSlot), 0u) << "the tick stays registered";
            if (host.serverCount != before)
                emitted.push_back(tick);
        }
        return emitted;
    }

    cWaterEntity* brook = nullptr;
};

TEST_F(WaterEntityTest, EffectsStartEveryWaterEffectSpeedPlusOneTicks)
{
    struct cCase
    {
        int speed;
        std::vector<int> ticks;
    };
    // The first tick always emits in these cases. Speed 4 then waits five ticks, giving 1, 6 and
    // 11, and speed 0 emits on every tick. Of the negative speeds, -1 stops after the first effect
    // while -7 and the lowest int behave like 0.
    for (const cCase& c : {cCase{4, {1, 6, 11}}, cCase{0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
                           cCase{-1, {1}}, cCase{-7, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
                           cCase{std::numeric_limits<int>::min(), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}}})
    {
        SCOPED_TRACE(c.speed);
        Effects().SetWaterEffectSpeed(c.speed);
        cWaterEntity& water = Place(*brook, "Brook1", {4, 5, 6});
        water.Activate();
        EXPECT_EQ(EmittingTicks(water, 12), c.ticks);
        End(water);
    }
}

TEST_F(WaterEntityTest, EachEffectRunsOnAFreshServerAtTheEntitysPosition)
{
    cWaterEntity& water = Place(*brook, "Brook1", {4, 5, 6});
    water.Activate();
    ASSERT_TRUE(GameLogicTimerServer.HasCallback(&water, &cWaterEntity::OnTick));
    Run(200); // slot 24: a tick every 20 ms of game time
    // An effect leaves three calls in the log (create, position, start), so six calls are the two
    // complete servers examined below.
    ASSERT_GE(host.calls.size(), 6u);
    water.Deactivate();
    const size_t made = host.calls.size();
    Run(200);
    EXPECT_EQ(host.calls.size(), made) << "deactivated: no more ticks";
    for (int server = 1; server <= 2; ++server)
    {
        // Servers are numbered from 1 and their calls are not interleaved, so server 2 starts at
        // index 3.
        const size_t at = size_t(server - 1) * 3;
        EXPECT_EQ(host.calls[at].what, "create Water");
        EXPECT_EQ(host.calls[at + 1].what, "pos");
        EXPECT_EQ(host.calls[at + 1].server, server);
        EXPECT_EQ(host.calls[at + 1].position, (tVec3<float>{4, 5, 6}));
        EXPECT_EQ(host.calls[at + 2].what, "start Flow");
        EXPECT_EQ(host.calls[at + 2].server, server);
    }
    EXPECT_TRUE(brook->GetClass()->FindProperty("FlowSpeed") != nullptr);
    EXPECT_EQ(ThrownMessage([] { cClass::FindClass("cWaterEntityEffects")->CreateObject(); }),
              "cWaterEntityEffects cannot be created indirectly.");
}

TEST_F(WaterEntityTest, WithoutAnEffectOrAServerNothingStarts)
{
    Effects().SetWaterEffect("");
    cWaterEntity& quiet = Place(*brook, "Quiet", {1, 1, 1});
    quiet.Activate();
    EXPECT_EQ(quiet.GetCountdown(), cWaterEntity::kNever);
    EXPECT_TRUE(GameLogicTimerServer.HasCallback(&quiet, &cWaterEntity::OnTick)) << "registered all the same";
    EmittingTicks(quiet, 20);
    // An effect without a name is no error: the warning count further down would be 2 if this
    // water had warned as well.
    EXPECT_EQ(host.serverCount, 0);
    quiet.Deactivate();

    Effects().SetWaterEffect("Flow");
    Effects().SetEffectName("NoSuchServer");
    cWaterEntity& lost = Place(*brook, "Lost", {1, 1, 1});
    lost.Activate();
    EmittingTicks(lost, 20);
    EXPECT_EQ(host.serverCount, 0);
    ASSERT_EQ(warnings.size(), 1u) << "one warning for the entity, not one a tick";
    EXPECT_NE(warnings[0].find("Lost"), std::string::npos);

    cWaterEntity& prototype = *brook;
    prototype.Activate();
    // Activation still sets the flag on a prototype; what it leaves out is the registration with
    // the timer server.
    EXPECT_TRUE(prototype.GetActivatedFlag());
    EXPECT_FALSE(GameLogicTimerServer.HasCallback(&prototype, &cWaterEntity::OnTick)) << "a prototype never emits";
}

TEST_F(WaterEntityTest, TwoRunsMakeTheSameServersAtTheSameTicks)
{
    std::vector<int> runs[2];
    for (std::vector<int>& run : runs)
    {
        host.serverCount = 0;
        Effects().SetWaterEffectSpeed(2);
        cWaterEntity& water = Place(*brook, "Brook1", {4, 5, 6});
        water.Activate();
        run = EmittingTicks(water, 3000); // 60 s of game time
        End(water);
    }
    // Speed 2 means a period of three ticks, so the effects fall on ticks 1, 4, 7 and so on up to
    // 2998, which is 1000 of them.
    EXPECT_EQ(runs[0].size(), 1000u);
    EXPECT_EQ(runs[0], runs[1]);
}
