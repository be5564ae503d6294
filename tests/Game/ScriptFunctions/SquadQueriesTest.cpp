// The squad value kinds and queries on a world of four real squads: how a
// call finds its squad, each query's answer and its neutral answer, the
// nearest enemy's rules, and the printed forms.
#include "Common/Reflection/BoxedValue.h"
#include "Common/Reflection/Class.h"
#include "Common/Script/ESFunctions.h"
#include "Game/AI/SquadCommandManager.h"
#include "Game/Entities/VulnerableEntityCompanions.h"
#include "Game/ScriptFunctions/EntityValueCalls.h"
#include "Game/ScriptFunctions/SquadCommands.h"
#include "Game/ScriptFunctions/SquadQueries.h"
#include "SquadCallScene.h"
#include "TestSupport/ThrownMessage.h"

#include <functional>
#include <memory>

namespace
{
// A fixed point.
class cSquadTestPoint : public cPosReturn
{
public:
    // Ignores the context, so it answers even where no squad runs. The tests plug it into Squad,
    // Object and Entity properties to supply a target that is valid but names neither squad nor
    // entity.
    tVec3<float> GetPos(cESContext*) override { return {1, 2, 3}; }
};

// Builds the node the way a script would hold it, with the name in a separate variable object. The
// caller owns the returned node.
cSGetByVariable* SquadOfVariable(const char* name)
{
    auto* variable = new cScriptVar;
    variable->SetVarName(name);
    auto* node = new cSGetByVariable;
    node->SetVariableName(variable);
    return node;
}
} // namespace

TEST_F(SquadCallTest, TheAbstractKindsAndGroupsAreNeverMadeByName)
{
    for (const char* name : {"cSquadReturn", "cCommandTargetReturn", "cUnitReturn", "cPosReturn", "cSSquad"})
    {
        // These kinds are registered, so the lookup must succeed; it is only CreateObject that
        // throws. The ASSERT stops the test before a null metaclass is dereferenced.
        cClass* metaclass = cClass::FindClass(name);
        ASSERT_NE(metaclass, nullptr) << name;
        EXPECT_EQ(ThrownMessage([&] { metaclass->CreateObject(); }), std::string(name) + " cannot be created indirectly.");
    }
    // The counterpart: concrete kinds are made by the same route without a throw. The new object
    // belongs to the caller, hence the delete.
    for (const char* name : {"cSGetByName", "cSSetCommand", "cSProcessNextTask", "cESFIntFromMember"})
        delete cClass::FindClass(name)->CreateObject();
}

TEST_F(SquadCallTest, SquadFunctionsFindTheirSquadAndNameItAsATarget)
{
    // One context for each kind of caller: a squad, a unit of Alpha, and the world, which has
    // neither. The two nodes below each answer only for their own kind and give null for the
    // other.
    cESContext squad = SquadContext(bravo), unit = UnitContext(), world = WorldContext();
    cSGetByThisSquad thisSquad;
    cSGetByThisUnit thisUnit;
    EXPECT_EQ(thisSquad.GetSquad(&squad), &bravo);
    EXPECT_EQ(thisSquad.GetSquad(&world), nullptr);
    EXPECT_EQ(thisUnit.GetSquad(&unit), &alpha) << "a unit stands for its squad";
    EXPECT_EQ(thisUnit.GetSquad(&squad), nullptr);

    // The target made from a squad is an entity target that carries the squad's name, while a
    // missing squad gives an empty target, not an entity target without a name.
    const cCommandTarget named = thisSquad.GetCommandTarget(&squad);
    EXPECT_EQ(named.GetType(), cCommandTarget::eEntity);
    EXPECT_EQ(Str(named.GetEntityName()), "Bravo");
    EXPECT_EQ(thisSquad.GetCommandTarget(&world).GetType(), cCommandTarget::eEmpty);

    const std::unique_ptr<cSGetByName> byName(SquadNamed("Charlie"));
    EXPECT_EQ(byName->GetSquad(&world), &charlie);
    // Both calls below miss, and GetCommandTarget looks the squad up again by itself, so two equal
    // lines are expected. The earlier hit on "Charlie" adds none.
    byName->SetSquadName("charlie");
    EXPECT_EQ(byName->GetSquad(&world), nullptr) << "case counts";
    EXPECT_EQ(byName->GetCommandTarget(&world).GetType(), cCommandTarget::eEmpty);
    EXPECT_EQ(scene.TakeErrors(), (std::vector<std::string>{"cSGetByName: charlie squad not found",
                                                              "cSGetByName: charlie squad not found"}))
        << "posted on every evaluation that misses";
    EXPECT_EQ(Str(SquadNamesEnum().GetText()), "Alpha;Alpha|Bravo;Bravo|Charlie;Charlie|Delta;Delta|");
}

TEST_F(SquadCallTest, ByVariableTakesOnlyACommandTargetAndAUnitStandsForItsSquad)
{
    // The node reads the variable from the machine of the squad in the context, which is why the
    // loop below stores its values in Alpha's machine.
    cESContext context = SquadContext(alpha);
    const std::unique_ptr<cSGetByVariable> node(SquadOfVariable("Seen"));
    // The order matters: all cases share the variable "Seen", so the case without a variable has
    // to come first, before anything has been stored. Each later value replaces the one before it.
    const struct
    {
        const char* what;
        std::function<cObject*()> value; // null: no variable
        cNamedObject* squad;
    } cases[] = {
        {"no variable", [] { return nullptr; }, nullptr},
        {"a unit's target", [&] { return new cCommandTarget(charlie.GetMember(1)); }, &charlie},
        {"a squad's target", [&] { return new cCommandTarget(&delta); }, &delta},
        {"a point target", [] { return new cCommandTarget(tVec3<float>{1, 2, 3}); }, nullptr},
        {"a number", [] { return new cInt(7); }, nullptr},
    };
    for (const auto& c : cases)
    {
        // A null value stores nothing. Otherwise kVarOwned hands the new object to the machine, so
        // the test must not delete it.
        if (cObject* value = c.value())
            alpha.GetMachine()->SetVariable("Seen", value, kVarKept | kVarOwned);
        EXPECT_EQ(node->GetSquad(&context), c.squad) << c.what;
    }
    EXPECT_EQ(cSGetByVariable().GetSquad(&context), nullptr) << "no variable named";
}

TEST_F(SquadCallTest, RunningSquadQueriesAndTheirNeutralAnswers)
{
    cESContext squad = SquadContext(alpha), world = WorldContext();
    alpha.SetAggressionLevel(2);
    alpha.SetHelpReason(1);
    alpha.SetMovementStyle(1);

    cSGetSquadName name;
    cSGetMovementStyle style;
    cSGetAggressionLevel level;
    cSHelpReasonEnum reason;
    // The property is set to 2 while the squad holds 1, so the two sources can be told apart:
    // GetInt answers 1 from the squad, and the printed form shows 2 from the property.
    reason.SetHelpReason(2);
    EXPECT_EQ(Str(name.GetString(&squad)), "Alpha");
    EXPECT_EQ(style.GetInt(&squad), 1);
    EXPECT_EQ(level.GetInt(&squad), 2);
    // GetInt has a side effect: it also leaves the level in the variable "Return" of the machine
    // that runs the call.
    EXPECT_EQ(ObjectCast<cInt>(alpha.GetMachine()->GetVariable("Return"))->GetValue(), 2);
    EXPECT_EQ(reason.GetInt(&squad), 1) << "the squad's reason, not the property's";
    EXPECT_EQ(PrintedForm(reason), "2 - \"Damage Taken\"");

    // The neutral answers differ by query: an empty text for the name, -1 for style and level, but
    // 0 for the help reason.
    EXPECT_EQ(Str(name.GetString(&world)), "");
    EXPECT_EQ(style.GetInt(&world), -1);
    EXPECT_EQ(level.GetInt(&world), -1);
    EXPECT_EQ(ObjectCast<cInt>(worldMachine.GetVariable("Return"))->GetValue(), -1) << "published also when missing";
    EXPECT_EQ(reason.GetInt(&world), 0);

    // This one is a constant, not a query: it answers its own property, so the world context
    // without a squad does not matter.
    cSEnumAggressionLevel constant;
    constant.SetAggressionLevel(1);
    EXPECT_EQ(constant.GetInt(&world), 1);
    EXPECT_EQ(PrintedForm(constant), "1 - \"DEFENSIVE\"");
}

TEST_F(SquadCallTest, CommandTypeAndTargetOfASquadsActualCommand)
{
    cAICommand move(1, cCommandTarget(tVec3<float>{5, 6, 7}));
    charlie.GetCommandManager()->SetActualCommand(move);
    cESContext squad = SquadContext(charlie), world = WorldContext();

    cSGetCommand type;
    EXPECT_EQ(type.GetInt(&squad), 1);
    EXPECT_EQ(type.GetInt(&world), -1);
    // A Squad property takes the place of the running squad, so the call that gave -1 in the world
    // context now finds Charlie's command type, 1.
    type.SetSquad(SquadNamed("Charlie"));
    EXPECT_EQ(type.GetInt(&world), 1);
    // Charlie is running and has a command of type 1, so -1 shows that a source which yields no
    // squad is not replaced by the running one. The nearest enemy query behaves differently here.
    type.SetSquad(new cSquadTestPoint);
    EXPECT_EQ(type.GetInt(&squad), -1) << "a point names no squad";
    EXPECT_EQ(PrintedForm(type), "Squad.GetCommandType()");

    cSGetCommandTarget target;
    EXPECT_EQ(target.GetCommandTarget(&squad).GetPos(), (tVec3<float>{5, 6, 7}));
    EXPECT_EQ(target.GetCommandTarget(&world).GetType(), cCommandTarget::eEmpty);
}

TEST_F(SquadCallTest, TheFirstMemberOfANamedSquadOnly)
{
    cESContext squad = SquadContext(alpha);
    cSGetSingleMember member;
    EXPECT_EQ(member.GetCommandTarget(&squad).GetType(), cCommandTarget::eEmpty) << "no fallback to ThisSquad";
    member.SetSquad(SquadNamed("Bravo"));
    EXPECT_EQ(member.GetCommandTarget(&squad).GetEntity(), bravo.GetMember(0));
    EXPECT_EQ(PrintedForm(member), "Squad.GetSingleMember(Bravo)");
    // The last argument leaves the squad without members, so the squad is found but has no first
    // member to name.
    scene.Add("Empty", 1, {0, 0, 0}, 0);
    member.SetSquad(SquadNamed("Empty"));
    EXPECT_EQ(member.GetCommandTarget(&squad).GetType(), cCommandTarget::eEmpty);
}

TEST_F(SquadCallTest, TheNearestEnemyIsSeenActiveNotTooDamagedAndCloserThan5000)
{
    // Far stands exactly on the limit and Near well inside it. Far must never be chosen, not even
    // when the nearer enemies drop out one by one.
    cSquad& far = scene.Add("Far", 2, {5000, 0, 0});
    cSquad& near = scene.Add("Near", 2, {200, 0, 0});
    for (cSquad* other : {&bravo, &charlie, &delta, &far, &near})
        scene.Sees(alpha, *other);
    cESContext context = SquadContext(alpha);
    cSGetNearestEnemySquad nearest;
    EXPECT_EQ(nearest.GetCommandTarget(&context).GetEntity(), &near) << "own side and civilians are no enemies";

    // Level 101 is just over the default limit, so the choice moves on to Charlie. Raising the
    // limit to the same 101 brings Near back, which makes the limit inclusive.
    near.GetStats()->SetDamageLevel(101);
    EXPECT_EQ(nearest.GetCommandTarget(&context).GetEntity(), &charlie) << "too damaged";
    nearest.SetMaxLevel(101);
    EXPECT_EQ(nearest.GetCommandTarget(&context).GetEntity(), &near);

    scene.host.sight->sees.clear();
    EXPECT_EQ(nearest.GetCommandTarget(&context).GetType(), cCommandTarget::eEmpty) << "unseen";
    // With the sight list still empty, only this switch can bring Near back. It stays off for the
    // rest of the test, so later answers do not depend on sight.
    nearest.SetRequiresLOS(false);
    EXPECT_EQ(nearest.GetCommandTarget(&context).GetEntity(), &near);

    // Every member loses the enabled flag first, and the squad is refreshed afterwards so that its
    // own status follows from the changed members.
    for (int i = 0; i < near.GetMemberCount(); ++i)
        near.GetMember(i)->ModifyStatus(0, cUnit::eEnabled);
    near.RefreshMemberStatus();
    // With Near inactive, Charlie at 4999 and Far at 5000 are the enemies left, one on each side
    // of the limit.
    charlie.SetPos({4999, 0, 0});
    EXPECT_EQ(nearest.GetCommandTarget(&context).GetEntity(), &charlie) << "inactive squads are skipped; 5000 is too far";

    // In a squad's context this node finds no squad, so the query falls back to the running Alpha
    // and the answer stays Charlie.
    nearest.SetSquad(new cSGetByThisUnit);
    EXPECT_EQ(nearest.GetCommandTarget(&context).GetEntity(), &charlie) << "a source that is no squad: ThisSquad";
    cESContext civilian = SquadContext(delta);
    // Clearing the source makes Delta, the running squad, the one that searches. Sight is not
    // required any more, so the empty answer comes from its side alone.
    nearest.SetSquad(nullptr);
    EXPECT_EQ(nearest.GetCommandTarget(&civilian).GetType(), cCommandTarget::eEmpty) << "civilians have no enemies";
    cESContext world = WorldContext();
    EXPECT_EQ(nearest.GetCommandTarget(&world).GetType(), cCommandTarget::eEmpty);
}

TEST_F(SquadCallTest, IntFromMemberAndEntityGetName)
{
    cESContext context = WorldContext();
    // 4 differs from both the neutral -1 and the 1 of a true bool, so a right answer cannot come
    // about by chance.
    alpha.SetAIMode(4);
    // Only int and bool properties are read, a true bool as 1. Other property types, unknown names
    // and objects that are no entity share the neutral -1, so a caller cannot tell these apart,
    // nor from a property that really holds -1.
    const struct
    {
        const char* what;
        std::function<cCommandTargetReturn*()> object;
        const char* variable;
        int value;
    } cases[] = {
        {"an int", [] { return SquadNamed("Alpha"); }, "AIMode", 4},
        {"a bool", [] { return SquadNamed("Alpha"); }, "GuardMode", 1},
        {"a float", [] { return SquadNamed("Alpha"); }, "Rotation", -1},
        {"a text", [] { return SquadNamed("Alpha"); }, "MayHelpTo", -1},
        {"no such property", [] { return SquadNamed("Alpha"); }, "Nothing", -1},
        {"a point", [] { return new cSquadTestPoint; }, "AIMode", -1},
        {"empty", [] { return nullptr; }, "AIMode", -1},
    };
    for (const auto& c : cases)
    {
        // A fresh node for each case keeps an object or name from an earlier case out of the
        // result.
        cESFIntFromMember member;
        member.SetObject(c.object());
        member.SetVariableName(c.variable);
        EXPECT_EQ(member.GetInt(&context), c.value) << c.what;
    }
    cESFIntFromMember printed;
    printed.SetVariableName("AIMode");
    EXPECT_EQ(PrintedForm(printed), "IntFromMember:\"AIMode\"");

    cSGetEntityName name;
    EXPECT_EQ(Str(name.GetString(&context)), "");
    name.SetEntity(SquadNamed("Delta"));
    EXPECT_EQ(Str(name.GetString(&context)), "Delta");
    name.SetEntity(new cSquadTestPoint);
    EXPECT_EQ(Str(name.GetString(&context)), "");
}
