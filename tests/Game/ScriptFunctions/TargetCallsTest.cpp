// Stored targets, target tests, entity lookups, distances, global
// parameters and state variables.
#include "Common/Reflection/BoxedValue.h"
#include "Common/Script/ESGlobalVariables.h"
#include "Game/ScriptFunctions/MathCalls.h"
#include "Game/ScriptFunctions/TargetCalls.h"
#include "SquadCallScene.h"

#include <functional>
#include <memory>

namespace
{
// The caller owns the node until it is passed on, here through AddNodeOf or to a unique_ptr.
cEGetByName* EntityNamed(const char* name)
{
    auto* node = new cEGetByName;
    node->SetEntityName(name);
    return node;
}

cMVec3* Point(float x, float y, float z)
{
    auto* node = new cMVec3;
    node->SetX(x);
    node->SetY(y);
    node->SetZ(z);
    return node;
}
} // namespace

TEST_F(SquadCallTest, AStoredTargetComesBackAndFollowsItsEntityUntilConverted)
{
    cESContext context = SquadContext(alpha);
    cUStoreCmdTarget store;
    store.SetVarName("Seen");
    EXPECT_FALSE(store.Execute(&context)) << "no Target";
    // The target is in place from here on, so the next failure is due to the blank name alone.
    AddNodeOf(store, "Target", EntityNamed("Charlie_1"));
    store.SetVarName("");
    EXPECT_FALSE(store.Execute(&context)) << "no name";
    store.SetVarName("Seen");
    EXPECT_TRUE(store.Execute(&context));
    EXPECT_EQ(PrintedForm(store), "Script.StoreCmdTarget(\"Seen\",N,Entity.GetByName(Charlie_1))");

    cSRetrieveCmdTarget retrieve;
    retrieve.SetVarName("Seen");
    EXPECT_EQ(retrieve.GetCommandTarget(&context).GetEntity(), charlie.GetMember(1));
    // The unit moves after its target was stored. The conversion below still yields the new place,
    // 7, 8, 9, because the stored target refers to the unit and its position is read only on
    // conversion.
    cUnit& moved = *charlie.GetMember(1);
    moved.SetPos({7, 8, 9});
    cSConvertToPosTarget convert;
    AddNodeOf(convert, "Target", new cSRetrieveCmdTarget);
    // The node was handed over above, so it is fetched back through the property. The static cast
    // holds because that property was just given a cSRetrieveCmdTarget.
    static_cast<cSRetrieveCmdTarget*>(convert.GetClass()->FindProperty("Target")->GetObjectPtr(&convert))
        ->SetVarName("Seen");
    const cCommandTarget point = convert.GetCommandTarget(&context);
    EXPECT_EQ(point.GetType(), cCommandTarget::ePosition);
    EXPECT_EQ(point.GetPosition(), (tVec3<float>{7, 8, 9}));

    // A variable of another type is treated like one that does not exist: both give the empty
    // target.
    alpha.GetMachine()->SetVariable("Number", new cInt(4), kVarOwned | kVarKept);
    retrieve.SetVarName("Number");
    EXPECT_EQ(retrieve.GetCommandTarget(&context).GetType(), cCommandTarget::eEmpty) << "not a target";
    retrieve.SetVarName("Nothing");
    EXPECT_EQ(retrieve.GetCommandTarget(&context).GetType(), cCommandTarget::eEmpty);
}

TEST_F(SquadCallTest, TargetTestsLookupsAndDistances)
{
    cESContext context = WorldContext();
    // A missing parameter is not the same as an empty target: with no node at all both tests are
    // false, and only a node that yields an empty target makes the first one true.
    const struct
    {
        const char* what;
        std::function<cCommandTargetReturn*()> target; // null: empty parameter
        bool empty, entity;
    } cases[] = {
        {"empty parameter", [] { return nullptr; }, false, false},
        {"an empty target", [] { return new cEmptyCommandTarget; }, true, false},
        {"a point", [] { return Point(1, 2, 3); }, false, false},
        {"an entity", [] { return EntityNamed("Alpha_0"); }, false, true},
    };
    for (const auto& c : cases)
    {
        cMIsEmptyTarget isEmpty;
        cIsCommandTargetEntity isEntity;
        // The factory is called once for each test node, so each gets a parameter of its own and
        // no node is shared by two owners.
        AddNodeOf(isEmpty, "Target", c.target());
        AddNodeOf(isEntity, "Target", c.target());
        EXPECT_EQ(isEmpty.Evaluate(&context), c.empty) << c.what;
        EXPECT_EQ(isEntity.Evaluate(&context), c.entity) << c.what;
    }

    const std::unique_ptr<cEGetByName> wrongCase(EntityNamed("alpha_0"));
    EXPECT_EQ(wrongCase->GetCommandTarget(&context).GetType(), cCommandTarget::eEmpty);
    EXPECT_EQ(scene.TakeErrors(), (std::vector<std::string>{"cEGetByName: alpha_0 entity not found"}));

    // The distance from the origin is then 5, by 3, 4 and 5. That is the answer below because an
    // empty Dest counts as the point 0, 0, 0.
    charlie.GetMember(0)->SetPos({3, 4, 0});
    cEGetDistance distance;
    // With neither Source nor Dest set the answer is 0 and an error is posted. It is the single
    // line expected further down, as the two later calls have both.
    EXPECT_EQ(distance.GetInt(&context), 0);
    AddNodeOf(distance, "Source", EntityNamed("Charlie_0"));
    AddNodeOf(distance, "Dest", new cEmptyCommandTarget);
    EXPECT_EQ(distance.GetInt(&context), 5);
    // Replaces the earlier Source. The distance of 2.9 is cut to 2, not rounded to 3.
    AddNodeOf(distance, "Source", Point(2.9f, 0, 0));
    EXPECT_EQ(distance.GetInt(&context), 2);
    EXPECT_EQ(scene.TakeErrors(), (std::vector<std::string>{"cEGetDistance: Source or Dest is invalid"}));
    EXPECT_EQ(PrintedForm(distance), "Entity.GetDistance(Source:Math.Vec3(2.900,0.000,0.000), Dest:EmptyCommandTarget())");
}

TEST_F(SquadCallTest, GlobalParametersAndStates)
{
    // The fractions tell the ways of rounding apart: 2.7 gives 2, so it is not rounded to the
    // nearest, and -3.5 gives -3, where rounding down would give -4. No context is needed to read
    // a parameter.
    scene.host.SetParameters({{"squad_attackperiod", "2.7"}, {"negative", "-3.5"}});
    cESGetGlobalParameter parameter;
    parameter.SetParamName("squad_attackperiod");
    EXPECT_EQ(parameter.GetInt(nullptr), 2);
    parameter.SetParamName("negative");
    EXPECT_EQ(parameter.GetInt(nullptr), -3) << "toward zero";
    parameter.SetParamName("missing");
    // A missing parameter answers 0 and posts an error, so the caller gets a usable number and no
    // exception.
    EXPECT_EQ(parameter.GetInt(nullptr), 0);
    EXPECT_EQ(scene.TakeErrors(), (std::vector<std::string>{"Global parameter missing not found"}));

    cSSetState set;
    set.SetVariable("Bridge");
    set.SetState("Taken");
    cSIsInState is;
    is.SetVariable("Bridge");
    is.SetState("Taken");
    // Must come before the state is set: a variable that does not hold the state yet is simply
    // false.
    EXPECT_FALSE(is.Evaluate(nullptr));
    EXPECT_TRUE(set.Execute(nullptr));
    EXPECT_TRUE(is.Evaluate(nullptr));
    is.SetState("taken");
    EXPECT_FALSE(is.Evaluate(nullptr)) << "case counts";
    // Puts a plain number under the name the state used. Execute has to swap the object for a
    // named one, whose name is the state, rather than write into the number.
    cESGlobalVariables::Instance()->Add("Bridge", new cInt(1), true);
    EXPECT_TRUE(set.Execute(nullptr)) << "a number is replaced by a state";
    EXPECT_EQ(Str(ObjectCast<cNamedObject>(cESGlobalVariables::Instance()->Find("Bridge"))->GetName()), "Taken");
    EXPECT_EQ(PrintedForm(set), "SetState(<Bridge> : Taken)");
    EXPECT_EQ(Str(set.GetGoGoName()), "Bridge , Taken");

    cEOwnerEnum owner;
    EXPECT_EQ(owner.GetInt(nullptr), -1);
    owner.SetOwner(2);
    EXPECT_EQ(owner.GetInt(nullptr), 2);
    // Squads are listed among the entities too. Only the presence of Alpha is checked, since the
    // list holds other names as well.
    EXPECT_NE(Str(EntityNamesEnum().GetText()).find("Alpha;Alpha|"), std::string::npos);
}
