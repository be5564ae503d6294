// Particle entities and effect players: the particle effect runs while the
// entity is activated or for Delay x 24 game-logic ticks, nothing starts
// without an effect name or a server, the effect chosen from a template is
// emptied when another template replaces it but kept when it was read
// first; effect players publish SourcePos and WeaponPos at their place and
// start their SubEffect.
#include "Game/Entities/EffectPlayerEntity.h"
#include "Game/Entities/ParticleEntity.h"

#include "NatureFixture.h"

#include "Common/Reflection/ObjectSerializer.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Common/System/TimerServer.h"
#include "TestSupport/ResetOnOwnTime.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// The nature host, with one effect-server template "Smoke" whose servers
// note every transform, start and stop.
class cEffectsHost : public cNatureHost
{
public:
    using cNatureHost::cNatureHost;

    // The handles are made-up addresses, 0x1000 for the first server and 0x2000 for the second:
    // distinct and not null, but with no object behind them. The overrides here must therefore
    // never dereference or delete one. Names other than "Smoke" get null and do not count as
    // servers.
    cEffectServer* CreateEffectServer(const CString& name) override
    {
        return name == "Smoke" ? reinterpret_cast<cEffectServer*>(uintptr_t(0x1000) * uintptr_t(++servers)) : nullptr;
    }
    void DeleteEffectServer(cEffectServer*) override {}
    // Each call adds one entry to both lists, but starts and stops go to events alone, so the
    // indices of events and positions do not correspond.
    void SetEffectTransform(cEffectServer&, const CString& name, const tVec3<float>& position, const float*) override
    {
        events.push_back(std::string("pos ") + name.GetString());
        positions.push_back(position);
    }
    void StartEffect(cEffectServer&, const CString& name) override { events.push_back(std::string("start ") + name.GetString()); }
    void StopEffect(cEffectServer&, const CString& name) override { events.push_back(std::string("stop ") + name.GetString()); }

    int servers = 0;
    std::vector<std::string> events;
    std::vector<tVec3<float>> positions;
};

class EffectEntitiesTest : public cNatureFixture
{
protected:
    void SetUp() override
    {
        cNatureFixture::SetUp();
        ResetOnOwnTime(GameLogicTimerServer);
        smoke = &Prototype<cParticleEntity>("Smoke");
        smoke->GetEffects()->SetEffectName("Smoke");
        smoke->GetParticleEffects()->SetParticleEffect("Puff");
    }

    // Game-logic steps of 20 ms.
    static void Tick(int count)
    {
        // One Update per step instead of a single jump, so that a test can look at the state
        // between any two ticks.
        for (int i = 0; i < count; ++i)
        {
            GameLogicTimerServer.SetSourceTime(GameLogicTimerServer.GetSourceTime() + 20);
            GameLogicTimerServer.Update();
        }
    }

    size_t Count(const std::string& event) const { return size_t(std::count(effects.events.begin(), effects.events.end(), event)); }

    cEffectsHost effects{root, scene};
    cParticleEntity* smoke = nullptr;
};

// With a positive delay the stop falls on tick 24 x delay + 1: 25 for a delay of 1 and 49 for 2. A
// negative delay stops on the first tick, and zero never stops by itself.
TEST_F(EffectEntitiesTest, ADelayStopsTheEffectOnTheTickAfterItsCountdown)
{
    struct tCase
    {
        int delay;
        int stopTick; // 0: never
    };
    for (const tCase c : {tCase{0, 0}, tCase{1, 25}, tCase{-1, 1}, tCase{2, 49}})
    {
        SCOPED_TRACE(c.delay);
        // The host serves all the cases, so events left from the one before would spoil the
        // counts.
        effects.events.clear();
        cParticleEntity& placed = Place(*smoke, "Smoke1", {1, 2, 3});
        placed.SetDelay(c.delay);
        placed.Activate();
        EXPECT_EQ(Count("start Puff"), 1u);
        EXPECT_EQ(GameLogicTimerServer.HasCallback(&placed, &cParticleEntity::OnExpire), c.delay != 0);
        // 60 ticks reach past 49, the latest stop in the table.
        for (int tick = 1; tick <= 60; ++tick)
        {
            Tick(1);
            // Checks the tick just before the stop, such as 24 for a delay of 1. With a delay of
            // -1 that would be tick 0, which the loop never visits, so only the stop itself is
            // checked. A delay of 0 is checked once, at the end.
            if (tick == c.stopTick - 1 || (c.stopTick == 0 && tick == 60))
            {
                EXPECT_EQ(Count("stop Puff"), 0u) << "tick " << tick;
            }
            if (tick == c.stopTick)
            {
                EXPECT_EQ(Count("stop Puff"), 1u) << "tick " << tick;
            }
        }
        placed.Deactivate();
        // Deactivate sends a stop even after the countdown has sent one: two in all for an expired
        // effect, one for a delay of 0.
        EXPECT_EQ(Count("stop Puff"), c.stopTick ? 2u : 1u) << "a stopped effect is stopped again";
        EXPECT_FALSE(placed.IsStarted());
        End(placed);
    }
}

TEST_F(EffectEntitiesTest, APausedClockHoldsTheCountdown)
{
    cParticleEntity& placed = Place(*smoke, "Smoke1", {1, 2, 3});
    placed.SetDelay(1);
    placed.Activate();
    Tick(10);
    GameLogicTimerServer.SetPauseSource(0);
    // A running clock would pass the stop on tick 25 during these 40 steps. Only the 10 before the
    // pause and the 15 after it count, and together they make exactly 25.
    Tick(40);
    EXPECT_EQ(Count("stop Puff"), 0u);
    GameLogicTimerServer.ClearPauseSource(0);
    Tick(15);
    EXPECT_EQ(Count("stop Puff"), 1u);
}

TEST_F(EffectEntitiesTest, WithoutAnEffectOrAServerNothingStarts)
{
    // The two kinds fail for different reasons: "Quiet" has a known template but no particle
    // effect, while "Lost" has an effect but a template for which the host returns null.
    cParticleEntity& quiet = Prototype<cParticleEntity>("Quiet");
    quiet.GetEffects()->SetEffectName("Smoke");
    cParticleEntity& lost = Prototype<cParticleEntity>("Lost");
    lost.GetEffects()->SetEffectName("Nowhere");
    lost.GetParticleEffects()->SetParticleEffect("Puff");
    for (cParticleEntity* kind : {&quiet, &lost})
    {
        cParticleEntity& placed = Place(*kind, "Placed", {0, 0, 0});
        // With a delay other than zero, the missing OnExpire callback below can only come from the
        // effect not having started.
        placed.SetDelay(3);
        placed.Activate();
        EXPECT_TRUE(placed.GetActivatedFlag());
        EXPECT_FALSE(placed.IsStarted());
        EXPECT_FALSE(GameLogicTimerServer.HasCallback(&placed, &cParticleEntity::OnExpire));
        placed.Deactivate();
        End(placed);
    }
    EXPECT_TRUE(effects.events.empty() || Count("start Puff") == 0);
    // This one has both a known template and an effect, so being a prototype is all that keeps it
    // from starting.
    smoke->Activate();
    EXPECT_EQ(Count("start Puff"), 0u) << "a prototype starts nothing";
}

TEST_F(EffectEntitiesTest, AnEffectIsEmptiedByAnotherTemplateButKeptWhenReadFirst)
{
    cParticleEntityEffects& particle = *smoke->GetParticleEffects();
    particle.SetEffectName("Smoke");
    EXPECT_EQ(std::string(particle.GetParticleEffect().GetString()), "Puff") << "the same template";
    particle.SetEffectName("Fire");
    EXPECT_TRUE(particle.GetParticleEffect().IsEmpty());

    cEffectPlayerEntity& player = Prototype<cEffectPlayerEntity>("Boom");
    cEffectPlayerEntityEffects& effectsOf = *player.GetPlayerEffects();
    // Set while the player has no template yet, as when a file lists the effect first. The first
    // template name then keeps it, and only the change from "Smoke" to "Fire" empties it.
    effectsOf.SetSubEffect("Bang");
    effectsOf.SetEffectName("Smoke");
    EXPECT_EQ(std::string(effectsOf.GetSubEffect().GetString()), "Bang") << "read before its template";
    effectsOf.SetEffectName("Fire");
    EXPECT_TRUE(effectsOf.GetSubEffect().IsEmpty());
    EXPECT_EQ(player.GetModelColor(), 0x80FFFFFFu);
}

TEST_F(EffectEntitiesTest, EffectPlayersPlayTheirSubEffectUnderSourceAndWeaponPos)
{
    cEffectPlayerEntity& kind = Prototype<cEffectPlayerEntity>("Boom");
    kind.GetEffects()->SetEffectName("Smoke");
    kind.GetPlayerEffects()->SetSubEffect("Bang");
    cEffectPlayerEntity& player = Place(kind, "Boom1", {4, 5, 6});
    // Equal counts show that the two places are published together; how often that happens is left
    // open, as long as it is at least once.
    EXPECT_EQ(Count("pos SourcePos"), Count("pos WeaponPos"));
    EXPECT_GE(Count("pos SourcePos"), 1u);
    EXPECT_EQ(Count("pos Pos"), 0u) << "Pos stays where the server made it";
    EXPECT_EQ(effects.positions.back(), (tVec3<float>{4, 5, 6}));
    player.PlayEffect();
    EXPECT_EQ(Count("start Bang"), 1u);

    cEffectPlayerEntity& silent = Prototype<cEffectPlayerEntity>("Silent");
    silent.GetEffects()->SetEffectName("Nowhere");
    silent.GetPlayerEffects()->SetSubEffect("Bang");
    // The log is not cleared in between, so the count of 1 is still the start by the first player.
    Place(silent, "Silent1", {0, 0, 0}).PlayEffect();
    EXPECT_EQ(Count("start Bang"), 1u) << "no server, nothing played";
}
} // namespace
