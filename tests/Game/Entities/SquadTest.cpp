// Squads: the member summary and centroid, the combat mode's meaning, the
// ignored movement style 0, prototypes that only store, members ended by
// RemoveMember but not by the squad's end, places among living members,
// members standing in formation, the parts a placed squad makes once,
// the squads it supports and those its MayHelpTo chooser offers, and the
// squad props (the formation names picked from the game's formations).
#include "Game/Entities/Squad.h"
#include "Game/Entities/SquadMember.h"
#include "Game/Entities/SquadProps.h"

#include "Common/Math/Quaternion.h"
#include "Common/Reflection/Class.h"
#include "Common/Reflection/EditorAttribute.h"
#include "Common/Reflection/EnumAttribute.h"
#include "Game/AI/CommandTypeNames.h"
#include "Game/AI/Formation.h"
#include "Game/AI/Knowledge.h"
#include "Game/AI/SquadCommandManager.h"
#include "Common/System/Exception.h"
#include "Game/AI/SquadGoalManager.h"
#include "Game/Entities/UnitCompanions.h"
#include "Game/Entities/Weapon.h"
#include "TestSupport/StdString.h"
#include "TestSupport/ThrownMessage.h"

#include "EntityTestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <set>
#include <string>
#include <vector>

namespace
{
// Members side by side along X, 2 apart, turned by the rotation.
class cLineFormation : public iFormation
{
public:
    // The name is fixed whatever name was asked for. A squad told to take "Wedge" therefore
    // reports "Line", which shows that it reads the name back from the formation it was given.
    CString GetName() const override { return "Line"; }
    // The line is laid out from the first place and turned counter-clockwise by the rotation.
    // Index 2 gives {4, 0} at rotation 0 and about {0, 4} at pi/2. Index 0 is {0, 0} at every
    // rotation, so the first living member stands on the squad's own position.
    tVec2 GetMemberOffset(int index, float rotation) const override
    {
        const float x = 2.0f * float(index);
        return {x * std::cos(rotation), x * std::sin(rotation)};
    }
    // Each place faces a tenth of a radian further round.
    float GetPositionDirection(int index) const override { return 0.1f * float(index); }
    // Only the second place keeps its facing.
    bool GetPositionFixedDirection(int index) const override { return index == 1; }
};

// Ties each test to one game host, one formation and one prototype of each kind. The host is
// declared first and so destroyed last, after the prototypes, and squads made inside a test body
// end before all of these members do.
class Squads : public testing::Test
{
protected:
    // The prototypes are made without a prototype of their own. From here on the host answers
    // formation lookups with m_Line, so a test needs no formation data.
    void SetUp() override
    {
        m_UnitPrototype.reset(static_cast<cUnit*>(cUnit::GetStaticClass()->CreateObject()));
        m_SquadPrototype.reset(MakeSquadObject());
        host.formation = &m_Line;
    }

    // Stops after OnCreated, so the result has no prototype and has not been linked. The tests use
    // it in this state as a prototype, and MakeSquad takes it further to a placed squad.
    static cSquad* MakeSquadObject()
    {
        auto* squad = new cSquad;
        squad->OnCreated();
        return squad;
    }
    // A placed squad linked to the prototype.
    tSquadOf MakeSquad(const char* name)
    {
        // The prototype is set before OnLinked, the same order Join uses for units, so the squad
        // already has its prototype when it is linked.
        tSquadOf squad(MakeSquadObject());
        squad->SetPrototype(m_SquadPrototype.get());
        squad->OnLinked();
        squad->SetName(name);
        return squad;
    }
    // A member placed in the world and joined to the squad.
    cUnit& Join(cSquad& squad, const tVec3<float>& position)
    {
        // The unit is returned by reference and no smart pointer here holds it. A test that ends
        // the squad by hand has to take over the members that remain.
        auto* unit = new cUnit;
        unit->OnCreated();
        unit->SetPrototype(m_UnitPrototype.get());
        unit->OnLinked();
        unit->SetPos(position);
        // Each member brings 40 health, the figure behind the 120 expected of three members and
        // behind full health in the right-click test.
        unit->GetStats()->InsertMaxHP(new cInt(40), -1);
        // Index -1 appends, so the order of the Join calls is the order of the formation places.
        // Membership is recorded on both sides: the squad lists the unit here, and the unit learns
        // its squad from SetSquad on the next line.
        squad.InsertMember(unit, -1);
        unit->SetSquad(&squad);
        return *unit;
    }
    // ModifyStatus takes the bits to set, then the bits to clear. The unit stays in the squad's
    // member list, so the squad has to leave the dead out by their status when it counts living
    // members, places or centroids.
    static void Kill(cUnit& unit) { unit.ModifyStatus(cUnit::eDead, cUnit::eEnabled); }

    cEntityTestHost host;
    cLineFormation m_Line;
    tEntityOf<cUnit> m_UnitPrototype;
    tEntityOf<cSquad> m_SquadPrototype;
};
} // namespace

// With no members the summaries take fixed values: maximum health is 1 rather than 0, "all dead"
// and "hidden" hold, and "enabled" does not.
TEST_F(Squads, ASquadWithoutMembers)
{
    tSquadOf squad = MakeSquad("Empty");
    squad->SetPos({5, 6, 7});
    EXPECT_EQ(squad->GetMaxHP(), 1);
    squad->RefreshMemberStatus();
    EXPECT_TRUE(squad->AreAllMembersDead());
    EXPECT_FALSE(squad->IsEnabled());
    squad->RefreshHided();
    EXPECT_TRUE(squad->GetHided());
    // The refresh above left the squad disabled, so the enabled bit is put back by hand before
    // Update. With no living member there is nothing to average, and the position must stay as it
    // was set.
    squad->SetStatus(cSquadStatusEnum::eSomeMemberEnabled);
    squad->Update(4);
    EXPECT_EQ(squad->GetPos(), (tVec3<float>{5, 6, 7}));
}

// Follows one squad from three living members to none, checking the status summary and the
// position separately. The summary changes through RefreshMemberStatus and the position through
// Update.
TEST_F(Squads, TheSquadStandsAtItsLivingMembersCentroid)
{
    tSquadOf squad = MakeSquad("Alpha");
    cUnit& a = Join(*squad, {0, 0, 0});
    cUnit& b = Join(*squad, {6, 0, 0});
    cUnit& c = Join(*squad, {0, 9, 3});
    squad->RefreshMemberStatus();
    EXPECT_TRUE(squad->IsEnabled());
    EXPECT_EQ(squad->GetMaxHP(), 120);
    squad->Update(4);
    // The mean on each axis: (0+6+0)/3 = 2, (0+0+9)/3 = 3 and (0+0+3)/3 = 1.
    EXPECT_EQ(squad->GetPos(), (tVec3<float>{2, 3, 1}));
    EXPECT_EQ(b.GetPos(), (tVec3<float>{6, 0, 0})) << "the members stay where they are";

    Kill(c);
    squad->Update(4);
    // Only a and b count now: (0+6)/2 = 3, and both have y and z at 0.
    EXPECT_EQ(squad->GetPos(), (tVec3<float>{3, 0, 0}));
    Kill(a);
    // The dying bit is added to a unit that is already dead, and the squad still reports a dying
    // member. The summary therefore looks at dead members too.
    c.ModifyStatus(cUnit::eDying, 0);
    squad->RefreshMemberStatus();
    EXPECT_TRUE(squad->IsAnyMemberDying());
    EXPECT_TRUE(squad->IsEnabled()) << "b is still enabled";
    Kill(b);
    squad->RefreshMemberStatus();
    EXPECT_FALSE(squad->IsEnabled());
    EXPECT_TRUE(squad->AreAllMembersDead());
    // No Update ran between the deaths of a and b, so the last computed centroid is that of both,
    // {3, 0, 0}, and not b's own place at {6, 0, 0}. With the enabled bit forced on again, Update
    // finds nobody alive and must leave that value.
    squad->SetStatus(cSquadStatusEnum::eSomeMemberEnabled);
    squad->Update(4);
    EXPECT_EQ(squad->GetPos(), (tVec3<float>{3, 0, 0})) << "the last centroid is kept";
}

TEST_F(Squads, TheCombatModeSetsAggressionAndGuard)
{
    tSquadOf squad = MakeSquad("Alpha");
    struct cCase
    {
        int mode, aggression;
        bool guard;
    };
    // Guard is on for modes 2 and 4, the two whose editor texts say "Hold Position". Aggression
    // steps from 0 to 1 to 2 as the modes go on. Mode 9 is outside the named range: it is stored
    // as given and reads like mode 5.
    const cCase cases[] = {{1, 0, false}, {2, 1, true}, {3, 1, false}, {4, 2, true}, {5, 2, false}, {9, 2, false}};
    for (const cCase& c : cases)
    {
        squad->SetAIMode(c.mode);
        EXPECT_EQ(squad->GetAIMode(), c.mode);
        EXPECT_EQ(squad->GetAggressionLevel(), c.aggression) << c.mode;
        EXPECT_EQ(squad->GetGuardMode(), c.guard) << c.mode;
    }
    // A real style is set first, so that ignoring the 0 can be told apart from a style that was
    // never set.
    squad->SetMovementStyle(3);
    squad->SetMovementStyle(0);
    EXPECT_EQ(squad->GetMovementStyle(), 3) << "0 is ignored";
}

// The host would answer a formation lookup here, yet the prototype keeps only the name and its
// formation pointer stays null. Position and rotation also come back exactly as written.
TEST_F(Squads, APrototypeOnlyStoresItsPlaceAndRotation)
{
    tEntityOf<cSquad> prototype(MakeSquadObject());
    prototype->SetActualFormation("Line");
    EXPECT_EQ(prototype->GetFormation(), nullptr);
    EXPECT_EQ(Str(prototype->GetActualFormation()), "Line");
    prototype->SetPos({1, 2, 3});
    prototype->SetRot({0, 0, 1, 0});
    EXPECT_EQ(prototype->GetPos(), (tVec3<float>{1, 2, 3}));
    EXPECT_FLOAT_EQ(prototype->GetRot().z, 1.0f);
    EXPECT_EQ(prototype->GetMemberCount(), 0);
}

// Places are counted among living members only, so a death moves the later members up by one. The
// test checks this through positions, indexes and facing angles.
TEST_F(Squads, MembersStandInFormationAroundTheSquad)
{
    tSquadOf squad = MakeSquad("Alpha");
    cUnit& a = Join(*squad, {0, 0, 0});
    cUnit& b = Join(*squad, {0, 0, 0});
    cUnit& c = Join(*squad, {0, 0, 0});
    // Without a formation, moving the squad leaves its members where they are. They are placed as
    // soon as the formation is set below, with no further SetPos.
    squad->SetPos({10, 20, 1});
    EXPECT_EQ(c.GetPos(), (tVec3<float>{0, 0, 0})) << "no formation yet";
    squad->SetActualFormation("Wedge");
    EXPECT_EQ(Str(squad->GetActualFormation()), "Line") << "the game's formation that answered";
    EXPECT_EQ(a.GetPos(), (tVec3<float>{10, 20, 1}));
    // c has index 2, so its x is 10 + 2 * 2 = 14.
    EXPECT_EQ(c.GetPos(), (tVec3<float>{14, 20, 1}));
    Kill(a);
    EXPECT_EQ(squad->GetMemberIndex(a), -1);
    EXPECT_EQ(squad->GetMemberIndex(c), 1) << "the dead member's place passes on";
    // c moved from index 2 to 1, so its angle is 0.1 * 1 instead of 0.2. The squad's rotation is
    // still 0 at this point and adds nothing.
    EXPECT_FLOAT_EQ(squad->GetMemberFormationAngle(c), 0.1f) << "and its facing";
    EXPECT_EQ(squad->GetMemberFormationAngle(a), 0.0f) << "a dead member has no place to face from";
    squad->SetRotation(std::numbers::pi_v<float> / 2);
    squad->SetPos({0, 0, 0});
    // b now has index 0 and stands on the squad, while c has index 1 and stands 2 away along Y
    // after the quarter turn. The cosine of pi/2 is not exactly zero in float, hence the
    // tolerance.
    EXPECT_NEAR(b.GetPos().x, 0.0f, 1e-5f);
    EXPECT_NEAR(c.GetPos().y, 2.0f, 1e-5f);
    EXPECT_EQ(a.GetPos(), (tVec3<float>{10, 20, 1})) << "a dead member has no place";
}

// Setting the squad's quaternion also turns its members, but they do not receive a copy of it. The
// member ends with the identity rotation, while the squad returns the quaternion it was given.
TEST_F(Squads, ATurnedSquadTurnsItsMembers)
{
    tSquadOf squad = MakeSquad("Alpha");
    cUnit& a = Join(*squad, {0, 0, 0});
    // This quarter turn about Z takes X to Y (quaternions turn clockwise
    // about their axis): heading pi/2, members turned by 0.
    const float half = std::sqrt(0.5f);
    squad->SetRot({0, 0, -half, half});
    EXPECT_NEAR(a.GetRot().z, 0.0f, 1e-6f);
    EXPECT_NEAR(a.GetRot().w, 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(squad->GetRot().z, -half);
}

// Covers two ways a unit can leave a squad: RemoveMember destroys the unit, while the end of the
// squad only clears the unit's link to it.
TEST_F(Squads, RemoveMemberEndsTheUnitTheSquadsEndDoesNot)
{
    tSquadOf squad = MakeSquad("Alpha");
    // The first unit's reference is deliberately not kept, because RemoveMember(0) destroys that
    // unit and the reference would dangle.
    Join(*squad, {0, 0, 0});
    cUnit& kept = Join(*squad, {0, 0, 0});
    const size_t before = host.world.size();
    squad->RemoveMember(0);
    EXPECT_EQ(squad->GetMemberCount(), 1);
    EXPECT_EQ(host.world.size(), before - 1) << "the removed unit has left the world";
    EXPECT_EQ(squad->GetMember(0), &kept);
    // release() takes the squad out of its smart pointer, so this explicit Destruct is its only
    // end. The pointer must not be used after it.
    squad.release()->Destruct();
    EXPECT_EQ(kept.GetSquad(), nullptr) << "the member outlives its squad";
    // Nothing else owns the surviving unit now, so this holder ends it when the test finishes.
    tEntityOf<cUnit> own(&kept);
}

// The other direction: destroying a unit directly has to remove it from its squad's list, or the
// squad would be left with a dangling pointer. The reference "gone" is dead after the call.
TEST_F(Squads, AMemberThatEndsLeavesItsSquad)
{
    tSquadOf squad = MakeSquad("Alpha");
    cUnit& gone = Join(*squad, {0, 0, 0});
    Join(*squad, {0, 0, 0});
    gone.Destruct();
    EXPECT_EQ(squad->GetMemberCount(), 1);
}

// The getter of a placed squad follows the prototype, so setting the flag on the squad itself does
// not change what it reports. Setting it on the prototype shows at once on the squad already
// placed.
TEST_F(Squads, APlacedSquadShootsInvisibleAsItsPrototypeSays)
{
    tSquadOf squad = MakeSquad("Alpha");
    squad->SetCanShootInvisible(true);
    EXPECT_FALSE(squad->GetCanShootInvisible());
    m_SquadPrototype->SetCanShootInvisible(true);
    EXPECT_TRUE(squad->GetCanShootInvisible());
}

// The limit is 70: 100 is cut to it, while 70 itself and 12.5 pass unchanged.
TEST(SquadProps, RangeOfVisionIsCappedAndTheFormationDefaults)
{
    cEntityTestHost host;
    tEntityOf<cSquad> squad(new cSquad);
    squad->OnCreated();
    auto* props = dynamic_cast<cSquadProps*>(squad->GetProps());
    ASSERT_NE(props, nullptr);
    EXPECT_EQ(Str(props->GetDefaultFormationName()), "Sparse");
    for (const auto& [set, read] : std::vector<std::pair<float, float>>{{100.0f, 70.0f}, {70.0f, 70.0f}, {12.5f, 12.5f}})
    {
        props->SetRangeOfVision(set);
        EXPECT_FLOAT_EQ(props->GetRangeOfVision(), read) << set;
    }
    // Every ordered comparison with NaN is false, so a plain "greater than 70" check would let it
    // through. It has to come out as the limit too.
    props->SetRangeOfVision(std::nanf(""));
    EXPECT_FLOAT_EQ(props->GetRangeOfVision(), 70.0f);
}

TEST(SquadProps, EnumerationTexts)
{
    // The whole text is compared, so the order of the entries is pinned along with their values.
    // The squad status list is not in numeric order: it runs 0, 2, 4, 1.
    EXPECT_EQ(Str(cSquadStatusEnum().GetText()), "#0;0 - Idle|#2;2 - Mounted|#4;4 - Unmounting|#1;1 - Mounting|");
    EXPECT_EQ(Str(cAggressionLevelEnum().GetText()),
              "#0;0 - \"AGGRESSIVE\"|#1;1 - \"DEFENSIVE\"|#2;2 - \"CAUTIOUS\"|");
    EXPECT_EQ(Str(cHelpReasonEnum().GetText()), "#0;0 - \"Fight\"|#1;1 - \"Enemy Detected\"|#2;2 - \"Damage Taken\"|");
    EXPECT_EQ(Str(cAIModeEnum().GetText()),
              "#1;1 - \"Assault\"|#2;2 - \"Fire at will, Hold Position\"|#3;3 - \"Fire at will, Chase\"|"
              "#4;4 - \"Return Fire, Hold Position\"|#5;5 - \"Return Fire, Chase\"|");
}

// The choice lists are built from the installed formations at the time of asking, so the test
// installs its own small list and reads it back through the property attributes.
TEST(SquadProps, TheFormationNamesAreChosenFromTheGamesFormations)
{
    cFormations formations;
    for (const char* name : {"Sparse", "Wedge"})
    {
        auto* formation = new cFormation;
        formation->SetName(name);
        formations.InsertAt(formation, -1);
    }
    // Install keeps a pointer to this local list, which is why null is installed at the end before
    // the list goes out of scope.
    cFormations::Install(&formations);
    // Two properties on different classes have to offer the same list: the squad's own formation
    // and the default in its props.
    const struct
    {
        cClass* owner;
        const char* property;
    } cases[] = {{cSquad::GetStaticClass(), "ActualFormation"},
                 {cSquadProps::GetStaticClass(), "DefaultFormationName"}};
    for (const auto& c : cases)
    {
        const cProperty* property = c.owner->FindProperty(c.property);
        ASSERT_NE(property, nullptr) << c.property;
        const auto* names = dynamic_cast<const cEnumAttribute*>(property->GetAttribute(kAttrEnum));
        ASSERT_NE(names, nullptr) << c.property << " is picked from a list, not typed";
        // The text starts with a separator, so an empty choice comes before the names, which
        // follow in insertion order.
        EXPECT_EQ(Str(names->GetText(nullptr)), "|Sparse|Wedge") << c.property;
    }
    cFormations::Install(nullptr);
}

// Reinit fills only what is missing. On a prototype it makes no managers or machine, and on a
// placed squad a second call must return the same manager pointers as the first.
TEST_F(Squads, APlacedSquadMakesWhatItLacksAndKeepsWhatItHas)
{
    EXPECT_EQ(m_SquadPrototype->GetCommandManager(), nullptr);
    m_SquadPrototype->Reinit();
    EXPECT_EQ(m_SquadPrototype->GetCommandManager(), nullptr) << "prototypes have no managers";
    EXPECT_EQ(m_SquadPrototype->GetMachine(), nullptr);

    tSquadOf squad = MakeSquad("Alpha");
    squad->Reinit();
    cSquadCommandManager* commands = squad->GetCommandManager();
    cSquadGoalManager* goals = squad->GetGoalManager();
    ASSERT_NE(commands, nullptr);
    ASSERT_NE(goals, nullptr);
    ASSERT_NE(squad->GetMachine(), nullptr);
    ASSERT_NE(squad->GetClaymores(), nullptr);
    // No formation name was set on this squad, so Reinit took the default from the props. The host
    // answered with m_Line, and its name is what the squad now reports.
    EXPECT_EQ(Str(squad->GetActualFormation()), "Line") << "the props' default formation, as the game names it";
    squad->Reinit();
    EXPECT_EQ(squad->GetCommandManager(), commands) << "a second reinitialisation keeps the managers";
    EXPECT_EQ(squad->GetGoalManager(), goals);
}

// Activation registers a squad as a supporter with each squad named in its MayHelpTo. Going
// through it twice must still leave a single entry.
TEST_F(Squads, ASquadSupportsTheSquadsItMayHelpOnce)
{
    tSquadOf alpha = MakeSquad("Alpha");
    tSquadOf bravo = MakeSquad("Bravo");
    // The names in MayHelpTo are looked up among the host's squads, so both must be listed before
    // activation. "Nobody" matches none of them and is passed over without an error.
    host.squads = {alpha.get(), bravo.get()};
    alpha->SetMayHelpTo("Bravo|Nobody");
    for (cSquad* squad : {alpha.get(), bravo.get()})
        squad->Reinit();
    alpha->Activate();
    bravo->Activate();
    // Alpha leaves and returns while Bravo stays active, the case in which a second entry for
    // Alpha could appear.
    alpha->Deactivate();
    alpha->Activate();
    ASSERT_EQ(bravo->GetSupportSquads().count, 1);
    EXPECT_EQ(bravo->GetSupportSquads()[0], alpha.get());
    bravo->Deactivate();
    EXPECT_EQ(bravo->GetSupportSquads().count, 0) << "deactivation forgets the supporters";
    // The host outlives the local squads and holds plain pointers to them, so the list is emptied
    // before they end.
    host.squads.clear();
}

TEST_F(Squads, TheMayHelpToChooserOffersTheOtherSquadsOfTheSameSideInTheWorldsOrder)
{
    // Answers the two-list dialog with "Charlie" and keeps what it was offered.
    struct cFirstChoice : cEditorChoosers
    {
        bool ChooseColor(Argb, Argb&) override { return false; }
        bool ChooseFolder(const CString&, CString&) override { return false; }
        bool ChooseFile(const CString&, const CString&, CString&) override { return false; }
        // The only dialog that does anything here. Returning true accepts the result, and the
        // chooser then writes it to the edited squad.
        bool EditMultiString(const CString& choices, const CString&, CString& result) override
        {
            offered = Str(choices);
            result = "Charlie";
            return true;
        }
        bool EditMultilineText(const CString&, CString&) override { return false; }
        CString GetCurrentFolder() override { return "/"; }
        std::string offered;
    } choosers;
    // The chooser object is local to this test, so the previous one is kept and put back at the
    // end.
    cEditorChoosers* const previous = SetEditorChoosers(&choosers);
    tSquadOf alpha = MakeSquad("Alpha");
    tSquadOf delta = MakeSquad("Delta");
    tSquadOf charlie = MakeSquad("Charlie");
    tSquadOf bravo = MakeSquad("Bravo");
    for (cSquad* squad : {alpha.get(), charlie.get(), bravo.get()})
        squad->SetOwner(cEntityOwnerEnum::eInsurgent);
    delta->SetOwner(cEntityOwnerEnum::eAllied);
    // The order is deliberately not alphabetical: Alpha is offered "Charlie|Bravo", which shows
    // that the list follows the world and is not sorted.
    host.squads = {alpha.get(), delta.get(), charlie.get(), bravo.get()};

    const cProperty* mayHelpTo = cSquad::GetStaticClass()->FindProperty("MayHelpTo");
    auto* chooser = dynamic_cast<cEditorAttribute*>(mayHelpTo->GetAttribute(kAttrEditor));
    ASSERT_NE(chooser, nullptr) << "MayHelpTo is chosen, not typed";
    const struct
    {
        // The squad being edited is left out of its own list, and so are squads of another side.
        // Delta is the only allied squad and gets an empty list. Since "offered" still held
        // Bravo's list before that, the empty text also shows that the dialog was opened.
        cSquad* squad;
        const char* offered;
    } cases[] = {{alpha.get(), "Charlie|Bravo"}, {bravo.get(), "Alpha|Charlie"}, {delta.get(), ""}};
    for (const auto& c : cases)
    {
        chooser->Edit(mayHelpTo, c.squad);
        EXPECT_EQ(choosers.offered, c.offered) << Str(c.squad->GetName());
    }
    EXPECT_EQ(Str(alpha->GetMayHelpTo()), "Charlie") << "the choice is stored";

    // An object that is no squad has no side: no squad is offered for it.
    cHelpingSquadsDesc description;
    description.Refresh(m_UnitPrototype.get());
    EXPECT_EQ(description.GetEntries().count, 0);
    // The same description object is refreshed for a second target, so the entries must be rebuilt
    // for Charlie: Alpha and Bravo, without itself or Delta.
    description.Refresh(charlie.get());
    ASSERT_EQ(description.GetEntries().count, 2);
    EXPECT_EQ(Str(*description.GetEntries()[0]), "Alpha");
    SetEditorChoosers(previous);
    host.squads.clear();
}

// CreateMembers turns each listed prototype name into a unit that takes its name, owner and place
// from the squad. An unknown name ends in an exception that names it, with no member added.
TEST_F(Squads, MembersAreMadeFromTheMemberPrototypesInFormation)
{
    host.prototypes["Rifleman"] = m_UnitPrototype.get();
    tSquadOf squad = MakeSquad("Squad");
    tSquadOf lost = MakeSquad("Lost");
    host.squads = {squad.get(), lost.get()};
    // Appends one entry per name, so the order of the names becomes the order of the members and
    // of their formation places.
    const auto list = [](cSquad& target, std::vector<const char*> names) {
        for (const char* name : names)
        {
            auto* entry = new cSquadMember;
            entry->SetMemberPrototype(name);
            target.InsertMemberPrototype(entry, -1);
        }
    };
    list(*squad, {"Rifleman", "Rifleman", "Rifleman"});
    list(*lost, {"Ghost"});
    squad->SetOwner(cEntityOwnerEnum::eInsurgent);
    squad->SetPos({10, 0, 0});
    // Reinit comes before CreateMembers because it gives the squad its default formation, and the
    // places checked below depend on one.
    squad->Reinit();
    squad->CreateMembers();
    lost->Reinit();
    EXPECT_EQ(ThrownMessage([&] { lost->CreateMembers(); }), "Prototype Ghost not found");
    ASSERT_EQ(squad->GetMemberCount(), 3);
    for (int i = 0; i < 3; ++i)
    {
        cUnit& member = *squad->GetMember(i);
        EXPECT_EQ(Str(member.GetName()), "Squad_" + std::to_string(i));
        EXPECT_EQ(member.GetSquad(), squad.get());
        EXPECT_EQ(member.GetOwner(), cEntityOwnerEnum::eInsurgent);
        // Member i stands 2 * i along X from the squad, so the three are at 10, 12 and 14.
        EXPECT_EQ(member.GetPos(), (tVec3<float>{10.0f + 2.0f * float(i), 0, 0}));
        // A unit's Reinit looks up its squad by name and can join it there. These units already
        // belong to the squad, so the count must stay at 3.
        member.Reinit();
    }
    EXPECT_EQ(squad->GetMemberCount(), 3) << "reinitialising a member does not join it twice";
    EXPECT_EQ(lost->GetMemberCount(), 0);
    host.squads.clear();
}

// The host has no squads here, so the lookup made by Reinit fails and its exception reaches the
// caller. The unit is left without a squad but keeps the name.
TEST_F(Squads, AUnitWhoseSquadIsMissingRaisesTheLookupsError)
{
    const uint32_t copyFlags = 1;
    tEntityOf<cUnit> unit(static_cast<cUnit*>(m_UnitPrototype->Clone(&copyFlags)));
    unit->SetName("Stray");
    unit->SetSquadName("Nowhere");
    unit->OnLinked();
    EXPECT_THROW(unit->Reinit(), cItemNotFoundException);
    EXPECT_EQ(unit->GetSquad(), nullptr);
    EXPECT_EQ(Str(unit->GetSquadName()), "Nowhere") << "kept as written";
}

// The squad's knowledge is combined from its members': a skill that one member lacks is lost to
// the squad. The movement style is then lowered if the members cannot all use it.
TEST_F(Squads, ASquadKnowsWhatEveryMemberMayDo)
{
    tSquadOf squad = MakeSquad("Alpha");
    squad->RefreshKnowledge();
    EXPECT_TRUE(squad->GetKnowledge()->CanDo(29)) << "without members: everything";

    cUnit& first = Join(*squad, {0, 0, 0});
    cUnit& second = Join(*squad, {0, 0, 0});
    // Each member its own knowledge (placed units share their prototype's).
    for (cUnit* member : {&first, &second})
    {
        // The member holds the new knowledge after SetKnowledge, so the reference from creation is
        // dropped and the object lives on with the member. Separate objects are needed because the
        // two get different skills below.
        auto* own = new cKnowledge(member);
        member->SetKnowledge(own);
        own->DropReference();
    }
    first.GetKnowledge()->SetSkill("MOVE|FIRE|HIDE|MOVEMENT_STYLE_RUN|MOVEMENT_STYLE_CRAWL");
    second.GetKnowledge()->SetSkill("MOVE|HIDE|MOVEMENT_STYLE_RUN");
    first.GetKnowledge()->Block(ParseCommandType("HIDE"));
    second.GetKnowledge()->Block(ParseCommandType("HIDE"));
    squad->SetMovementStyle(cMovementStyleEnum::eCrawl);
    // The crawl style was set before the squad had combined its members' skills. InitControllers
    // does so and must also correct a style that is already chosen.
    squad->InitControllers();
    EXPECT_TRUE(squad->GetKnowledge()->CanDo(1));
    EXPECT_FALSE(squad->GetKnowledge()->IsKnown(7)) << "one member cannot fire";
    EXPECT_FALSE(squad->GetKnowledge()->IsKnown(ParseCommandType("HIDE"))) << "every member blocks it";
    EXPECT_EQ(squad->GetMovementStyle(), cMovementStyleEnum::eNormal) << "a member cannot crawl";
    squad->SetMovementStyle(cMovementStyleEnum::eFast);
    squad->RefreshKnowledge();
    EXPECT_EQ(squad->GetMovementStyle(), cMovementStyleEnum::eFast) << "both may run";
    // Only the second member is blocked this time, yet the whole squad falls back from fast to
    // normal. For the movement style, one member that cannot follow is enough.
    second.GetKnowledge()->Block(3);
    squad->RefreshKnowledge();
    EXPECT_EQ(squad->GetMovementStyle(), cMovementStyleEnum::eNormal);
}

// A partly mounted squad could be on its way in or out, so the count of mounted members does not
// settle the state. The flag passed to RefreshMountStatus gives the direction, while all or none
// mounted are end states.
TEST_F(Squads, TheMountStateFollowsTheMountedMembers)
{
    tSquadOf squad = MakeSquad("Alpha");
    std::vector<cUnit*> members;
    for (int i = 0; i < 3; ++i)
        members.push_back(&Join(*squad, {0, 0, 0}));
    squad->SetStatus(cSquadStatusEnum::eSomeMemberEnabled);
    // Mounts the first n members and clears the bit on the rest, so each case starts from an exact
    // count whatever the previous one left.
    const auto mountedCount = [&](int n) {
        for (int i = 0; i < 3; ++i)
            members[size_t(i)]->ModifyStatus(i < n ? cUnit::eMounted : 0, i < n ? 0 : cUnit::eMounted);
    };
    struct cCase
    {
        int mounted;
        bool mounting;
        int state;
    };
    const cCase cases[] = {{2, true, cSquadStatusEnum::eMounting},
                           {3, true, cSquadStatusEnum::eMounted},
                           {1, false, cSquadStatusEnum::eUnmounting},
                           {0, false, cSquadStatusEnum::eIdle}};
    for (const cCase& c : cases)
    {
        mountedCount(c.mounted);
        squad->RefreshMountStatus(c.mounting);
        // Exact equality checks two things: the enabled bit survives, and the previous mount state
        // is replaced rather than added to. Going from mounted to unmounting must drop the mounted
        // bit.
        EXPECT_EQ(squad->GetStatus(), cSquadStatusEnum::eSomeMemberEnabled | c.state) << c.mounted << c.mounting;
    }
}

// Rotation 0 faces +Y, +X is pi/2 and -X is -pi/2, measured from the squad at {1, 1}. A line
// formation at rotation 0 runs along X and so stands across the direction it faces.
TEST_F(Squads, TheFormationTurnsTowardsAPoint)
{
    tSquadOf squad = MakeSquad("Alpha");
    squad->SetPos({1, 1, 0});
    struct cCase
    {
        tVec3<float> point;
        float rotation;
    };
    const float pi = std::numbers::pi_v<float>;
    // The last point is the squad's own position, where no direction exists, and the result is
    // pi/2. The case before it leaves -pi/2, so a rotation that was merely kept would fail.
    const cCase cases[] = {{{1, 5, 0}, 0.0f}, {{5, 1, 0}, pi / 2}, {{-3, 1, 0}, -pi / 2}, {{1, 1, 0}, pi / 2}};
    for (const cCase& c : cases)
    {
        squad->SetRotationTowards(c.point);
        EXPECT_NEAR(squad->GetRotation(), c.rotation, 1e-5f) << c.point.x << "," << c.point.y;
    }
}

// The third member carries no weapon and must not disturb the aggregates. The mortar has the
// longest range but does not count towards the primary ranges.
TEST_F(Squads, WeaponAggregatesOverTheMembers)
{
    host.LoadWeaponTypes(TableRow("Rifle", "cWeaponType", "TargetType = 1\r\nMinRange = 5\r\nMaxRange = 100\r\n") +
                         TableRow("Carbine", "cWeaponType", "TargetType = 1\r\nMinRange = 10\r\nMaxRange = 60\r\n") +
                         TableRow("Mortar", "cWeaponType",
                                  "Style = 8\r\nTargetType = 0\r\nMinRange = 20\r\nMaxRange = 300\r\nAmmo = 6\r\n"));
    tSquadOf squad = MakeSquad("Alpha");
    // Returns the weapon so that a test can change its availability and ammunition later. The unit
    // holds it from InsertWeapon on.
    const auto arm = [](cUnit& unit, const char* type) -> cWeapon& {
        auto* weapon = new cWeapon;
        weapon->SetWeaponTypeName(type);
        unit.InsertWeapon(weapon, -1);
        return *weapon;
    };
    EXPECT_EQ(squad->GetMaxPrimaryMaxRange(), 0) << "no members";
    cUnit& a = Join(*squad, {0, 0, 0});
    cUnit& b = Join(*squad, {0, 0, 0});
    Join(*squad, {0, 0, 0});
    arm(a, "Rifle");
    arm(b, "Carbine");
    cWeapon& mortar = arm(b, "Mortar");
    // The larger of the primaries' minimum ranges, 5 and 10, and the larger of their maximums, 100
    // and 60. The mortar's 20 and 300 would give different answers if it were included.
    EXPECT_EQ(squad->GetMaxPrimaryMinRange(), 10);
    EXPECT_EQ(squad->GetMaxPrimaryMaxRange(), 100);
    EXPECT_TRUE(squad->HasPositionTargetWeapon(8));
    EXPECT_FALSE(squad->HasPositionTargetWeapon(7));
    EXPECT_FALSE(squad->HasVehicle());
    EXPECT_TRUE(squad->CanUseCommandWeapon(8));
    // GetAvailable returns a reference, so this assignment switches off the weapon itself. It
    // stays off for the rest of the test.
    mortar.GetAvailable() = false;
    EXPECT_FALSE(squad->CanUseCommandWeapon(8)) << "the only mortar is not available";
    EXPECT_FALSE(squad->CanUseCommandWeapon(18)) << "a weapon command without such a weapon";
    EXPECT_TRUE(squad->CanUseCommandWeapon(1)) << "MOVE needs no weapon";
    // The type gives 6 rounds, and setting 4 shows that the count comes from the weapon and not
    // from its type. The mortar is still unavailable, so supply is counted without regard to
    // availability.
    mortar.SetAmmo(4);
    EXPECT_EQ(squad->CountCommandSupply(8), 4) << "the mortar's rounds";
    EXPECT_EQ(squad->CountCommandSupply(7), 0) << "unlimited rifles count nothing";
    EXPECT_EQ(squad->CountCommandSupply(21), 0) << "no soldier, no healings";
}

// The answer depends on the target's side and condition, on the commands the host offers and on
// the shooter's ammunition. Each case changes the target or the offered set and expects one
// command number, with 0 for none.
TEST_F(Squads, ARightClickMeansTheCommandTheTargetCallsFor)
{
    host.LoadWeaponTypes(TableRow("Rifle", "cWeaponType", "MaxRange = 100\r\n") +
                         TableRow("Sniper", "cWeaponType", "MaxRange = 100\r\nAmmo = 5\r\n"));
    tSquadOf own = MakeSquad("Own");
    tSquadOf friends = MakeSquad("Friends");
    tSquadOf enemies = MakeSquad("Enemies");
    tSquadOf civilians = MakeSquad("Civilians");
    own->SetOwner(cEntityOwnerEnum::eAllied);
    friends->SetOwner(cEntityOwnerEnum::eAllied);
    enemies->SetOwner(cEntityOwnerEnum::eInsurgent);
    cUnit& shooter = Join(*own, {0, 0, 0});
    auto* rifle = new cWeapon;
    rifle->SetWeaponTypeName("Rifle");
    shooter.InsertWeapon(rifle, -1);
    cUnit& friend1 = Join(*friends, {0, 0, 0});
    // 40 is full health for a joined member, so healing is passed over in the table although 21 is
    // offered there.
    friend1.SetHP(40);
    cUnit& enemy = Join(*enemies, {0, 0, 0});
    cUnit& fallen = Join(*enemies, {0, 0, 0});
    Kill(fallen);
    Join(*civilians, {0, 0, 0});
    friends->GetKnowledge()->SetSkill("UNMOUNT");

    struct cCase
    {
        const char* what;
        cEntity* target;
        std::set<int> available;
        int command;
    };
    // A dead enemy is treated like ground for moving but not for firing: with only 7 offered,
    // ground gives 7 and the dead enemy 0. An empty set gives 0 on ground, yet a friendly squad
    // still falls back to 1. The target may be a unit or a whole squad.
    const cCase cases[] = {
        {"ground", nullptr, {1, 7}, 1},
        {"ground, only FIRE", nullptr, {7}, 7},
        {"ground, nothing", nullptr, {}, 0},
        {"a dead enemy", &fallen, {1, 7}, 1},
        {"a dead enemy without MOVE", &fallen, {7}, 0},
        {"a friend at full health", &friend1, {1, 21, 22}, 22},
        {"friends, neither HEAL nor MOUNT", friends.get(), {}, 1},
        {"an enemy", &enemy, {1, 7}, 7},
        {"an enemy, FIRE_MULTIPLE, unlimited rifle", enemies.get(), {1, 7, 28}, 28},
        {"civilians", civilians.get(), {1, 7}, 1},
    };
    for (const cCase& c : cases)
    {
        // The host's set is replaced for each case, so nothing offered earlier carries over.
        host.availableCommands = c.available;
        EXPECT_EQ(own->ChooseCommandForTarget(c.target), c.command) << c.what;
    }
    // The same unit and the same offered commands as in the full-health case, now at 20 of 40
    // health, so the change from 22 to 21 comes from the wound alone.
    friend1.SetHP(20);
    host.availableCommands = {1, 21, 22};
    EXPECT_EQ(own->ChooseCommandForTarget(&friend1), 21) << "a wounded friend is healed";
    // The weapon object stays and only its type changes, from one without an ammunition figure to
    // one with 5 rounds. Command 28 is offered again but is no longer chosen.
    rifle->SetWeaponTypeName("Sniper");
    host.availableCommands = {1, 7, 28};
    EXPECT_EQ(own->ChooseCommandForTarget(&enemy), 7) << "a limited Primary fires singly";
}
