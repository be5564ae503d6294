// Vulnerable, owned and damager entities: hit points kept as a fraction of
// the maximum, the damage rule with armour, the world's switches, the side
// rules, the model versions chosen by the hit points, and where shots leave.
#include "Game/Entities/VulnerableEntity.h"

#include "Common/Reflection/Class.h"
#include "Common/Reflection/MessageLog.h"
#include "Common/Scene/Models/ModelFixture.h"
#include "Game/Entities/EffectEnum.h"
#include "Game/Entities/OwnedEntity.h"
#include "Game/Entities/VulnerableEntityCompanions.h"
#include "TestSupport/StdString.h"

#include "EntityTestHost.h"
#include "MultiLogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// A maximum of 0 or less leaves the list of maxima empty, which is how the tests get an entity
// without one. The index -1 adds the value at the end.
template <class T>
tEntityOf<T> MakePrototype(int maxHP)
{
    tEntityOf<T> prototype(static_cast<T*>(T::GetStaticClass()->CreateObject()));
    prototype->SetName("Crate");
    if (maxHP > 0)
        prototype->GetStats()->InsertMaxHP(new cInt(maxHP), -1);
    return prototype;
}

// The clone shares its companions with the prototype, so a test that changes the prototype's stats
// changes them for the placed entity too. Many tests below rely on this.
template <class T>
tEntityOf<T> Place(const T& prototype)
{
    tEntityOf<T> placed(static_cast<T*>(prototype.Clone(&cEntity::kShareCompanions)));
    placed->SetName("Crate1");
    placed->Reinit();
    return placed;
}

// The entity must carry effects of this kind, because the result of the cast is dereferenced at
// once.
cVulnerableEntityEffects& EffectsOf(cVulnerableEntity& entity)
{
    return *ObjectCast<cVulnerableEntityEffects>(entity.GetEffects());
}

// Counts the lines posted to the message log while it lives.
class cPostedLines
{
public:
    cPostedLines() : m_Before(MessageLog.GetMessageCount()) {}
    int Count() const { return MessageLog.GetMessageCount() - m_Before; }

private:
    // The log is shared by the whole program, so only the difference from this starting count
    // belongs to the object's lifetime.
    int m_Before;
};

class VulnerableEntity : public testing::Test
{
protected:
    void SetUp() override
    {
        // All three factors are exact in binary, so the expected hit points are whole numbers
        // without rounding.
        host.SetParameters({{"damage_higherlevel_multiplier", "0.5"},
                            {"damage_higherlevel_multiplier2", "0.25"},
                            {"enemy_hp_mul_1", "1.5"}});
        host.shotServers = {"Crates"};
        prototype = MakePrototype<cOwnedEntity>(20);
        prototype->GetEffects()->SetEffectName("Crates");
        EffectsOf(*prototype).SetDestroyEffect("Boom");
        EffectsOf(*prototype).SetHitEffect("Ouch");
        crate = Place(*prototype);
    }

    cEntityTestHost host;
    tEntityOf<cOwnedEntity> prototype;
    tEntityOf<cOwnedEntity> crate;
};
} // namespace

TEST_F(VulnerableEntity, AHitTakesAtMostTheHitPointsLeftAndDestroysOnce)
{
    // The crate starts at its maximum of 20, and its default side has no difficulty factor, so 20
    // - 5 = 15.
    EXPECT_TRUE(crate->Damage(nullptr, 0, 0, 5, {}));
    EXPECT_EQ(crate->GetHP(), 15);
    EXPECT_EQ(host.effectLog, std::vector<std::string>{"start Ouch"});

    // The hit of 30 meets 15 points and stops at 0. The lethal hit plays the destroy effect in
    // place of the hit effect, so the log gains one entry and not two.
    EXPECT_TRUE(crate->Damage(nullptr, 0, 0, 30, {}));
    EXPECT_EQ(crate->GetHP(), 0);
    EXPECT_TRUE(crate->IsDead());
    EXPECT_EQ(host.effectLog, (std::vector<std::string>{"start Ouch", "start Boom"}));

    EXPECT_TRUE(crate->Damage(nullptr, 0, 0, 30, {})) << "applied, though it takes nothing";
    EXPECT_EQ(host.effectLog.size(), 2u) << "a second lethal hit plays nothing";
}

TEST_F(VulnerableEntity, ANegativeAmountHealsNothing)
{
    crate->SetHP(10);
    // The negative amount counts as no damage. The call still returns true, because the hit was
    // allowed, but no hit effect starts when nothing is taken.
    EXPECT_TRUE(crate->Damage(nullptr, 0, 0, -50, {}));
    EXPECT_EQ(crate->GetHP(), 10);
    EXPECT_TRUE(host.effectLog.empty());
}

TEST_F(VulnerableEntity, ArmourAboveTheAttackLevelScalesTheAmount)
{
    // A power of two keeps every fraction exact.
    prototype->GetStats()->RemoveMaxHP(0);
    // Hit points are stored as a fraction of the maximum and turned back into a whole number. With
    // 1024, values such as 1004/1024 are held exactly, so no result is off by one.
    prototype->GetStats()->InsertMaxHP(new cInt(1024), -1);
    prototype->GetStats()->SetDamageLevel(3);
    struct cCase
    {
        int attackLevel;
        int taken;
    };
    // The armour level is 3. One level below it takes 40 x 0.5 = 20; two levels below take 40 x
    // 0.25 = 10, and three levels use that same factor. At the armour's level or above, the full
    // 40 goes through.
    const cCase cases[] = {{2, 20}, {1, 10}, {0, 10}, {3, 40}, {5, 40}};
    for (const cCase& c : cases)
    {
        // The crate is filled up before each case, so what is taken depends on that case alone.
        crate->SetHP(1024);
        crate->Damage(nullptr, 0, c.attackLevel, 40, {});
        EXPECT_EQ(1024 - crate->GetHP(), c.taken) << "attack level " << c.attackLevel;
    }
}

TEST_F(VulnerableEntity, NoDamageKeepsTheHitPointsButStillWritesTheLine)
{
    cMultiLogCapture multiLog;
    host.noDamage = true;
    // The line in the log begins with this time, followed by the amount asked for and not by the
    // amount taken, which is 0 here.
    host.timerTime = 725;
    EXPECT_FALSE(crate->Damage(nullptr, 0, 0, 7, {}));
    EXPECT_EQ(crate->GetHP(), 20);
    EXPECT_EQ(multiLog.Read(), "725 cVulnerableEntity::Damage 7\n");

    // The first switch is turned back before the next is tried, so each refusal has a single
    // cause. The same holds for the running game before the prototype is hit.
    host.noDamage = false;
    host.running = false;
    EXPECT_FALSE(crate->Damage(nullptr, 0, 0, 7, {})) << "no damage outside a running game";
    host.running = true;
    EXPECT_FALSE(prototype->Damage(nullptr, 0, 0, 7, {})) << "nor to a prototype";
    EXPECT_EQ(crate->GetHP(), 20);
}

TEST_F(VulnerableEntity, GodModeProtectsOnlyTheAlliedSide)
{
    host.godMode = true;
    crate->SetOwner(cEntityOwnerEnum::eAllied);
    // A refused hit returns false, unlike a hit that is allowed but takes nothing.
    EXPECT_FALSE(crate->Damage(nullptr, 0, 0, 5, {}));
    EXPECT_EQ(crate->GetHP(), 20);
    // Changing the side leaves the stored fraction at 1 while the maximum rises to 20 x 1.5 = 30,
    // so the points rise with it.
    crate->SetOwner(cEntityOwnerEnum::eInsurgent);
    EXPECT_TRUE(crate->Damage(nullptr, 0, 0, 15, {}));
    EXPECT_EQ(crate->GetHP(), 15) << "30 at the difficulty's 1.5, less 15";
}

TEST_F(VulnerableEntity, TheEnemyMaximumFollowsTheDifficultyOutsideNetworkGames)
{
    prototype->GetStats()->RemoveMaxHP(0);
    // The crate was placed before this change and still sees the new maximum, because the stats
    // are shared and the maximum is worked out at each query.
    prototype->GetStats()->InsertMaxHP(new cInt(100), -1);
    EXPECT_EQ(crate->GetMaxHP(), 100) << "side 3";
    crate->SetOwner(cEntityOwnerEnum::eInsurgent);
    EXPECT_EQ(crate->GetMaxHP(), 150);
    EXPECT_EQ(crate->GetHP(), 150) << "the fraction is kept, so the hit points follow";
    // In a network game the factor is left out, so the same insurgent crate falls back from 150 to
    // 100.
    host.multiplayer = true;
    EXPECT_EQ(crate->GetMaxHP(), 100);

    host.multiplayer = false;
    // A factor of 0 would make the maximum 100 x 0 = 0; it is raised to 1. The new parameter takes
    // effect at the next query, without a Reinit.
    host.SetParameters({{"enemy_hp_mul_1", "0"}});
    EXPECT_EQ(crate->GetMaxHP(), 1) << "never below 1, so SetHP never divides by 0";
    crate->SetHP(0);
    EXPECT_TRUE(std::isfinite(crate->GetHPMultiplier()));
}

TEST_F(VulnerableEntity, AMissingOrSmallMaximumCountsAsOne)
{
    tEntityOf<cVulnerableEntity> empty = MakePrototype<cVulnerableEntity>(0);
    EXPECT_EQ(empty->GetMaxHP(), 1);
    // The first value, -5, is raised to 1, and the 40 behind it is not used in its place.
    empty->GetStats()->InsertMaxHP(new cInt(-5), -1);
    empty->GetStats()->InsertMaxHP(new cInt(40), -1);
    EXPECT_EQ(empty->GetMaxHP(), 1) << "only the first value counts";
}

TEST_F(VulnerableEntity, AMultiplierThatIsNoNumberCountsAsZero)
{
    crate->SetHPMultiplier(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(crate->GetHPMultiplier(), 0.0f);
    // Infinity is refused in the same way as NaN; both would otherwise spread into every later hit
    // point sum.
    crate->SetHPMultiplier(std::numeric_limits<float>::infinity());
    EXPECT_EQ(crate->GetHPMultiplier(), 0.0f);
    // This value is finite, so it is kept, but 1e30 x 20 does not fit an int. It must be limited
    // before the conversion, whose result would otherwise be undefined.
    crate->SetHPMultiplier(1e30f);
    EXPECT_EQ(crate->GetHP(), std::numeric_limits<int>::max()) << "a far value saturates";
}

TEST_F(VulnerableEntity, ANewTemplateClearsOnlyTheNamesChosenFromAnother)
{
    tEntityOf<cVulnerableEntity> barrel = MakePrototype<cVulnerableEntity>(10);
    cVulnerableEntityEffects& effects = EffectsOf(*barrel);
    // The name is set while no template is chosen yet. The first template keeps it, the same
    // template again keeps it, and only the change to Crates clears it.
    effects.SetDestroyEffect("Burst");
    effects.SetEffectName("Barrels");
    EXPECT_EQ(Str(effects.GetDestroyEffect()), "Burst") << "a file may list the names before the template";
    effects.SetEffectName("Barrels");
    EXPECT_EQ(Str(effects.GetDestroyEffect()), "Burst");
    effects.SetEffectName("Crates");
    EXPECT_EQ(Str(effects.GetDestroyEffect()), "");
}

TEST_F(VulnerableEntity, ACloneKeepsTheStatsOfAPrototypeThatGoesFirst)
{
    cVulnerableEntityStats* stats = prototype->GetStats();
    EXPECT_EQ(crate->GetStats(), stats);
    // The prototype goes while the crate still uses its stats, so the clone must keep the shared
    // companion alive by itself.
    prototype.reset();
    EXPECT_EQ(crate->GetMaxHP(), 20) << "ASan guards the read";
}

TEST_F(VulnerableEntity, EnumerationsListTheirValues)
{
    EXPECT_EQ(Str(DamageTypeEnum().GetText()), "#0;0 - \"BULLET\"|#1;1 - \"BLAST\"|#2;2 - \"ALL\"|");
    EXPECT_EQ(Str(cEntityOwnerEnum().GetText()), "#1;1 - Insurgent|#2;2 - Allied|#3;3 - Civilian|");
    const cProperty* owner = cOwnedEntity::GetStaticClass()->FindProperty("Owner");
    ASSERT_NE(owner, nullptr);
    // The property must carry the enumeration as an attribute; the cast checks its real type and
    // not just that some attribute is set.
    EXPECT_NE(dynamic_cast<const cEntityOwnerEnum*>(owner->GetAttribute(kAttrEnum)), nullptr);
    EXPECT_EQ(crate->GetOwner(), cEntityOwnerEnum::eCivilian);

    host.effectNames["Crates"] = {"Boom", "Ouch"};
    const cEntityEffectEnum effects;
    // The text starts with a bar, which makes an empty first entry ahead of the two names.
    EXPECT_EQ(Str(effects.GetText(prototype->GetEffects())), "|Boom|Ouch|");
    // The list belongs to the template of an effects companion, so any other object, even the
    // entity that owns the companion, yields an empty text.
    EXPECT_EQ(Str(effects.GetText(prototype.get())), "") << "not an effects companion";
}

TEST_F(VulnerableEntity, CompanionsAreMadeByNameOrRefused)
{
    cObject* stats = cClass::FindClass("cVulnerableEntityStats")->CreateObject();
    EXPECT_NE(ObjectCast<cVulnerableEntityStats>(stats), nullptr);
    // Stats can be made by name, unlike effects, and an object made that way is ended with
    // Destruct.
    stats->Destruct();
    EXPECT_EQ(ThrownMessage([] { delete cClass::FindClass("cVulnerableEntityEffects")->CreateObject(); }),
              "cVulnerableEntityEffects cannot be created indirectly.");
}

// ---------------------------------------------------------------- with a model

namespace
{
class VulnerableModel : public cModelFixture
{
protected:
    void SetUp() override
    {
        cModelFixture::SetUp();
        cBmodWriter writer(bmod::kVersionVertexExtras);
        // This box takes node 0, ahead of all the barrel's parts, so a search that simply took the
        // first node would pick it as the intact version.
        bmod_pieces::TexturedBox(writer, 0, "PF_OBJECT", "box.tga", kBoxMaterial);
        int node = 1;
        // The order is chosen to mislead a simple search: the damaged part stands before the
        // intact one, the lid's name carries both the damaged and the destroyed mark, and the hoop
        // carries neither but comes after the barrel.
        for (const char* part : {"Barrel_DAM", "Barrel", "Barrel_dest", "Lid_damaged_dest", "Hoop"})
            bmod_pieces::BoxObject(writer, node++, part);
        cBmodTransform at;
        // Added to the barrel's position of (10, 20, 0) this gives (11, 22, 3), the point the
        // shooting test expects.
        at.position = {1, 2, 3};
        writer.BeginNode(bmod::kTagDummy, node, "ShootPos", at);
        writer.End();
        const std::string model = WriteModel("barrel.bmod", writer.Finish());

        m_Host = std::make_unique<cEntityTestHost>(&m_Tree);
        // With the game not running, setting the hit point multiplier also refreshes the version
        // shown; the test of play turns it on.
        m_Host->running = false;
        m_Prototype.reset(static_cast<cDamagerEntity*>(cDamagerEntity::GetStaticClass()->CreateObject()));
        m_Prototype->SetName("Barrel");
        m_Prototype->GetProps()->SetModelName(model.c_str());
        m_Prototype->GetStats()->InsertMaxHP(new cInt(100), -1);
        m_Barrel.reset(static_cast<cDamagerEntity*>(m_Prototype->Clone(&cEntity::kShareCompanions)));
        m_Barrel->SetName("Barrel1");
        m_Barrel->SetPos({10, 20, 0});
        m_Barrel->Reinit();
    }
    void TearDown() override
    {
        // The entities go before the host, and the host before the base class takes down the
        // scene, since the host was given the scene's tree. Left to the member destructors, this
        // would happen only after the base's TearDown.
        m_Barrel.reset();
        m_Prototype.reset();
        m_Host.reset();
        cModelFixture::TearDown();
    }

    static std::string NodeName(const c3dNode* node)
    {
        return node ? Str(node->GetDefinition()->GetName()) : "none";
    }
    // Which version shows: "intact", "damaged", "destroyed", or "mixed".
    std::string Shown() const
    {
        // All three nodes must have been found, as each is dereferenced. The booleans add up to
        // the number of visible versions, and any number but 1 counts as mixed.
        const bool intact = !m_Barrel->GetIntactNode()->IsHidden();
        const bool damaged = !m_Barrel->GetDamagedNode()->IsHidden();
        const bool destroyed = !m_Barrel->GetDestroyedNode()->IsHidden();
        if (intact + damaged + destroyed != 1)
            return "mixed";
        return intact ? "intact" : damaged ? "damaged" : "destroyed";
    }

    std::unique_ptr<cEntityTestHost> m_Host;
    tEntityOf<cDamagerEntity> m_Prototype;
    tEntityOf<cDamagerEntity> m_Barrel;
};
} // namespace

TEST_F(VulnerableModel, TheVersionsAreFoundDamagedFirstFootprintsNever)
{
    // The parts were written in mixed case and their names come back in capitals.
    EXPECT_EQ(NodeName(m_Barrel->GetIntactNode()), "BARREL");
    EXPECT_EQ(NodeName(m_Barrel->GetDamagedNode()), "BARREL_DAM");
    EXPECT_EQ(NodeName(m_Barrel->GetDestroyedNode()), "BARREL_DEST");
    // The lid has both marks and counts as damaged, because that mark is looked for first. It is
    // not the chosen damaged node, yet it must be hidden while the intact version shows.
    const c3dNode* lid = static_cast<c3dNode*>(m_Barrel->GetModel()->FindNode("Lid_damaged_dest"));
    ASSERT_NE(lid, nullptr);
    EXPECT_TRUE(lid->IsHidden()) << "a second damaged part is hidden too";
    EXPECT_EQ(m_Prototype->GetIntactNode(), nullptr) << "a prototype looks for none";
}

TEST_F(VulnerableModel, TheHitPointsChooseTheVersion)
{
    struct cCase
    {
        int maxHP;
        int hp;
        const char* shown;
    };
    // At half the maximum or below the damaged version shows, and at 0 the destroyed one. The odd
    // maximum of 101 checks the rounding: its half is 50.5, so 50 is damaged and 51 intact.
    const cCase cases[] = {{100, 100, "intact"},  {100, 51, "intact"},   {100, 50, "damaged"}, {100, 1, "damaged"},
                           {100, 0, "destroyed"}, {101, 50, "damaged"},  {101, 51, "intact"}};
    for (const cCase& c : cases)
    {
        m_Prototype->GetStats()->GetMaxHPAt(0)->SetValue(c.maxHP);
        // The hit points are passed in, so the barrel's own stay as they are and the cases do not
        // affect each other.
        m_Barrel->RefreshDamageLevel(c.hp);
        EXPECT_EQ(Shown(), c.shown) << c.hp << " of " << c.maxHP;
    }
    m_Prototype->GetStats()->GetMaxHPAt(0)->SetValue(100);
    // The last case left the intact version showing, so the damaged one can only come from this
    // call: 0.5 x 100 = 50, just at the limit.
    m_Barrel->SetHPMultiplier(0.5f);
    EXPECT_EQ(Shown(), "damaged") << "in the editor the multiplier's setter shows the version";
}

TEST_F(VulnerableModel, InPlayOnlyAutoCrushFollowsTheHitPoints)
{
    m_Host->running = true;
    // The barrel drops to 40 of 100, below half, and still shows the intact version.
    m_Barrel->Damage(nullptr, 0, 0, 60, {});
    EXPECT_EQ(Shown(), "intact") << "without AutoCrush the model stays";
    m_Prototype->GetStats()->SetAutoCrush(true);
    // A hit of 1 is enough: it leaves 39 points and makes Damage choose the version anew. Setting
    // the switch alone is not shown to change the model.
    m_Barrel->Damage(nullptr, 0, 0, 1, {});
    EXPECT_EQ(Shown(), "damaged");
    // Only the 39 points left are taken, which ends at exactly 0 and so at the destroyed version.
    m_Barrel->Damage(nullptr, 0, 0, 100, {});
    EXPECT_EQ(Shown(), "destroyed");
}

TEST_F(VulnerableModel, ShotsLeaveFromTheShootPosNodeElseFromThePosition)
{
    const cPostedLines posted;
    const tVec3<float> from = m_Barrel->GetShootPos();
    EXPECT_EQ(from, (tVec3<float>{11, 22, 3}));
    EXPECT_EQ(posted.Count(), 0);

    m_Prototype->GetProps()->SetModelName("");
    // Reinit takes up the changed model name; without it the barrel would keep its old model and
    // the ShootPos node in it.
    m_Barrel->Reinit();
    EXPECT_EQ(m_Barrel->GetShootPos(), (tVec3<float>{10, 20, 0}));
    // The second query is there for the count: the position alone would not show whether the
    // message comes at each query or just once.
    EXPECT_EQ(m_Barrel->GetShootPos(), (tVec3<float>{10, 20, 0}));
    EXPECT_EQ(posted.Count(), 2) << "one message a query";
}
