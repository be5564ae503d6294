// A unit's own particle system in the game: the bundled rotor dust switches
// and widens the spray every helicopter shares, moves, and makes particles
// only while its emitters are on; a system left to end itself is let go.
#include "Game/App/Hosts/UnitParticleSystem.h"

#include "Game/Effects/ModifierEmitter.h"
#include "Game/Effects/ParticleSystem.h"
#include "Game/Effects/ParticleSystemCollection.h"
#include "Game/Entities/EntityHost.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/TempTree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
constexpr const char* kRotorDust = "Inf\\Effects\\Particles\\helicopter_dust";

// The game's collection would keep the bundled definition changed for the
// next test: each test reads its own.
class UnitParticleSystemTest : public ::testing::Test
{
protected:
    cGameUnitParticleSystem* Make(const char* name)
    {
        cParticleSystem* system = m_Collection.GetSystem(name);
        return system ? new cGameUnitParticleSystem(*system, m_Host) : nullptr;
    }

    cDataRootGuard m_Data{VANTREL_DATA_DIR};
    cParticleSystemCollection m_Collection;
    cEntityHost m_Host; // no camera: nothing is drawn
};

TEST_F(UnitParticleSystemTest, TheRotorDustSwitchesAndWidensTheSharedSpray)
{
    std::unique_ptr<cGameUnitParticleSystem> first(Make(kRotorDust));
    std::unique_ptr<cGameUnitParticleSystem> second(Make(kRotorDust));
    ASSERT_TRUE(first && second);
    auto* spray = ObjectCast<cModifierEmitterSprayTemplate>(first->GetSprayEmitter());
    ASSERT_NE(spray, nullptr) << "the bundled dust has a spray in its first group";
    EXPECT_EQ(second->GetSprayEmitter(), spray) << "one definition, one spray";

    first->SetSprayEnabled(false);
    EXPECT_FALSE(spray->GetEnable());
    second->SetSprayEnabled(true);
    EXPECT_TRUE(spray->GetEnable());
    first->SetSprayAngle(19.0f);
    EXPECT_FLOAT_EQ(spray->GetAngle()->GetValue(0.0f), 19.0f);
}

TEST_F(UnitParticleSystemTest, ParticlesRiseAtThePositionOnlyWhileTheEmittersAreOn)
{
    std::unique_ptr<cGameUnitParticleSystem> dust(Make(kRotorDust));
    ASSERT_TRUE(dust);
    dust->SetDisableEmitters(true);
    for (int i = 0; i < 5; ++i)
        dust->Update();
    EXPECT_EQ(dust->GetSystem()->GetLiveParticles().count, 0);

    const tVec3<float> ground{40.0f, -25.0f, 3.0f};
    dust->SetPosition(ground);
    dust->SetDisableEmitters(false);
    for (int i = 0; i < 5; ++i)
        dust->Update();
    const auto& particles = dust->GetSystem()->GetLiveParticles();
    ASSERT_GT(particles.count, 0);
    for (const cParticle* particle : particles)
        EXPECT_LT(std::hypot(particle->Position.x - ground.x, particle->Position.y - ground.y), 10.0f);
    dust->Draw(); // without a camera: nothing, and no fault
}

TEST_F(UnitParticleSystemTest, AnAutoRemovedSystemIsLetGoWhenItsLifeEnds)
{
    const cTempTree tree;
    tree.Write("Inf/Effects/Particles/puff.inf", "[puff : cParticleSystemTemplate]\n{\nLifeTime = 2\n}\n");
    const cDataRootGuard data{tree.Root()};
    std::unique_ptr<cGameUnitParticleSystem> kept(Make("Inf\\Effects\\Particles\\puff"));
    std::unique_ptr<cGameUnitParticleSystem> removed(Make("Inf\\Effects\\Particles\\puff"));
    ASSERT_TRUE(kept && removed);
    kept->SetAutoRemove(false);
    removed->SetAutoRemove(true);
    EXPECT_EQ(removed->GetSprayEmitter(), nullptr) << "no group";
    removed->SetSprayEnabled(true); // nothing to switch
    for (int i = 0; i < 4; ++i)
    {
        kept->Update();
        removed->Update();
    }
    EXPECT_NE(kept->GetSystem(), nullptr);
    EXPECT_EQ(removed->GetSystem(), nullptr);
    removed->SetPosition({1.0f, 2.0f, 3.0f}); // a let-go system takes nothing more
    removed->Update();
}
} // namespace
