// A rifleman whose prototype gives him a defence far below zero, in a copy
// of the bundled tree played by the real game: the demo level's allied
// rifleman fires his rifle at an insurgent one. The shot's fire power is
// divided by that negative defence like by any other (not taken as 1), so
// the hit comes out negative and does the victim no harm; nothing is told.
#include "DemoDuel.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/Recorder.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/App/World/World.h"
#include "Game/Entities/Unit.h"
#include "Game/Entities/Weapon.h"
#include "TestSupport/DamagedTree.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr const char* kNegativeDefenceRifleman = "inf/Prototypes/Rifleman.inf";

struct cDefenceHit
{
    float damage = 0.0f;  // as the weapon computes it
    float defence = 0.0f; // the victim's at the shot's distance
    int hpBefore = 0, hpAfter = 0;
};

// The allied rifleman's shot at the insurgent one in the demo level, played.
cDefenceHit FireAcrossTheDemo()
{
    cTrace trace;
    cGame game(RecordingServices(trace));
    const cDemoDuel duel = PlayTheDemoDuel(game);
    cUnit* const shooter = duel.shooter;
    cUnit* const victim = duel.victim;
    EXPECT_NE(shooter, nullptr);
    EXPECT_NE(victim, nullptr);
    cDefenceHit hit;
    if (!shooter || !victim || shooter->GetWeaponCount() == 0)
        return hit;
    cWeapon& rifle = *shooter->GetWeapon(0);
    const tVec3<float> from = shooter->GetPos(), to = victim->GetPos();
    const float distance = std::hypot(to.x - from.x, to.y - from.y, to.z - from.z);
    hit.damage = rifle.ComputeDamage(*victim, *shooter);
    hit.defence = victim->GetDefence(distance);
    hit.hpBefore = victim->GetHP();
    EXPECT_EQ(rifle.Shoot(*shooter, cCommandTarget(victim)), cWeapon::eFired);
    hit.hpAfter = victim->GetHP();
    return hit;
}
} // namespace

TEST(NegativeDefenceGame, TheFirePowerIsDividedByANegativeDefenceAndTheHitDoesNoHarm)
{
    cDefenceHit bundled;
    {
        const cDamagedTree data;
        bundled = FireAcrossTheDemo();
        EXPECT_TRUE(data.boxes.empty()) << testing::PrintToString(data.boxes);
    }
    ASSERT_GT(bundled.defence, 0.0f);
    ASSERT_GT(bundled.damage, 0.0f);
    EXPECT_LT(bundled.hpAfter, bundled.hpBefore) << "the bundled rifleman is hurt";

    const cDamagedTree data;
    ASSERT_TRUE(data.Replace(kNegativeDefenceRifleman, "DefenceModifier = 0\r\n", "DefenceModifier = -20\r\n"));
    const cDefenceHit negative = FireAcrossTheDemo();
    ASSERT_LT(negative.defence, 0.0f);
    // The same fire power over either defence.
    EXPECT_NEAR(negative.damage * negative.defence, bundled.damage * bundled.defence, 1e-3f * bundled.damage);
    EXPECT_LT(negative.damage, 0.0f);
    EXPECT_EQ(negative.hpAfter, negative.hpBefore) << "a negative hit takes nothing";
    EXPECT_TRUE(data.boxes.empty()) << testing::PrintToString(data.boxes);
}
