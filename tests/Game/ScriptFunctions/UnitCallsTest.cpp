// The shared conventions of the unit script calls: the acting unit by mode,
// the unit-returning calls, the enumeration constants, "WeaponType" and
// "Return", and the ownership of node arguments.
#include "Common/Reflection/BoxedValue.h"
#include "Common/Reflection/Class.h"
#include "Common/Script/ESGlobalVariables.h"
#include "Common/Script/ESIntFunctions.h"
#include "Game/ScriptFunctions/UnitCallSupport.h"
#include "Game/ScriptFunctions/UnitEnumFunctions.h"
#include "ScriptCallTestSupport.h"
#include "TestSupport/ThrownMessage.h"

#include <functional>
#include <memory>

namespace
{
using UnitCalls = ScriptCallTest;

// The modes part ways over an argument that is set but yields no unit, such as a squad or a
// position. eArgumentOrThisUnit then gives nothing, for it falls back only when the argument is
// empty, whereas eArgumentElseThisUnit falls back in both cases. eThisUnit ignores the argument
// and eArgumentOnly never falls back.
TEST_F(UnitCalls, TheActingUnitByModeAndArgument)
{
    cNamedObject* thisUnit = m_Alpha.members[0];
    cNamedObject* other = m_Bravo.members[0];
    const struct
    {
        const char* what;
        // A function and not a node, so that each case makes its argument when its turn comes; the
        // loop owns the node and deletes it after the four modes.
        std::function<cCommandTargetReturn*()> argument;
        cNamedObject* byMode[4]; // eThisUnit, eArgumentOrThisUnit, eArgumentElseThisUnit, eArgumentOnly
    } cases[] = {
        {"empty", [] { return nullptr; }, {thisUnit, thisUnit, thisUnit, nullptr}},
        {"a unit", [] { return UnitNamed("Bravo_0"); }, {thisUnit, other, other, other}},
        {"a squad", [] { return Named("Bravo"); }, {thisUnit, nullptr, thisUnit, nullptr}},
        {"a position", [] { return new cTestPoint({1, 2, 3}); }, {thisUnit, nullptr, thisUnit, nullptr}},
        {"a non-unit entity", [] { return Named("Tower"); }, {thisUnit, nullptr, thisUnit, nullptr}},
        {"a missing entity", [] { return Named("Nobody"); }, {thisUnit, nullptr, thisUnit, nullptr}},
    };
    // The order must match the columns of byMode, as one index runs through both.
    const eActingUnit modes[] = {eActingUnit::eThisUnit, eActingUnit::eArgumentOrThisUnit,
                                 eActingUnit::eArgumentElseThisUnit, eActingUnit::eArgumentOnly};
    for (const auto& c : cases)
    {
        const std::unique_ptr<cCommandTargetReturn> argument(c.argument());
        for (int mode = 0; mode < 4; ++mode)
        {
            cESContext context = UnitContext();
            cAIUnit* unit = FindActingUnit(modes[mode], argument.get(), &context);
            EXPECT_EQ(unit ? unit->GetUnitEntity() : nullptr, c.byMode[mode]) << c.what << ", mode " << mode;
        }
    }

    // Here the empty argument leads to ThisUnit, which this context lacks, so the fallback itself
    // comes back empty.
    cESContext squadContext = SquadContext();
    EXPECT_EQ(FindActingUnit(eActingUnit::eArgumentOrThisUnit, nullptr, &squadContext), nullptr)
        << "a squad's script has no ThisUnit";
    // The global variable exists but holds an integer, so the lookup has to check the kind of
    // object and not only the name. The line after it shows that a null context is accepted too.
    cESGlobalVariables::Instance()->Add("ThisUnit", new cInt(3), true);
    cESContext worldContext = WorldContext();
    EXPECT_EQ(GetThisUnit(&worldContext), nullptr) << "a global ThisUnit that is no unit counts as none";
    EXPECT_EQ(FindActingUnit(eActingUnit::eThisUnit, nullptr, nullptr), nullptr);
}

// The same node answers as a unit or as a command target. Without a ThisUnit the first is null and
// the second is an empty target, so callers test for absence differently.
TEST_F(UnitCalls, GetThisUnitAndGetAttackedUnit)
{
    cESContext unit = UnitContext(), squad = SquadContext();
    cGetThisUnit thisUnit;
    EXPECT_EQ(thisUnit.GetUnit(&unit), m_Alpha.members[0]);
    EXPECT_EQ(thisUnit.GetUnit(&squad), nullptr);
    EXPECT_EQ(thisUnit.GetCommandTarget(&squad).GetType(), cCommandTarget::eEmpty);
    EXPECT_EQ(thisUnit.GetCommandTarget(&unit).GetEntity(), m_Alpha.members[0]);
    EXPECT_FALSE(thisUnit.Run(&unit, nullptr));

    cAITestUnit& shooter = *m_Alpha.members[0];
    shooter.attackTarget.SetEntity(m_Bravo.members[0]);
    cGetAttackedUnit attacked;
    // Of the activities tried, only 4 lets the attack target through. Even 7, listed further down
    // as Laying&Firing, gives no unit although the target is still set.
    const struct
    {
        int activity;
        bool found;
    } cases[] = {{4, true}, {5, false}, {7, false}, {0, false}};
    for (const auto& c : cases)
    {
        shooter.activity = c.activity;
        EXPECT_EQ(attacked.GetUnit(&unit), c.found ? m_Bravo.members[0] : nullptr) << c.activity;
    }
    // The loop ended on activity 0, which alone would give null. Going back to 4 makes the
    // position target the only possible reason.
    shooter.activity = 4;
    shooter.attackTarget.SetPosition({1, 1, 1});
    EXPECT_EQ(attacked.GetUnit(&unit), nullptr) << "a point is no unit";
    EXPECT_EQ(attacked.GetUnit(&squad), nullptr);
    EXPECT_EQ(Source(thisUnit), "Unit.GetThisUnit()");
    EXPECT_EQ(Source(attacked), "Unit.GetAttackedUnit()");
}

// The twin's member shares the name Bravo_0 but its squad was added later, so Bravo's own member
// must win. Loner_0 stands in the scene without a squad and is not found. The other misses show
// that case counts and that the beginning of a name is not enough.
TEST_F(UnitCalls, GetByNameSearchesTheSquadsInOrderAndLeavesItsResultInReturn)
{
    cAITestSquad& twin = m_Scene.AddSquad("Twin", 1);
    twin.members[0]->SetName("Bravo_0");
    m_Scene.entities.Place("Loner_0");
    cESContext context = UnitContext();
    const struct
    {
        const char* name;
        cNamedObject* found;
    } cases[] = {
        {"Bravo_0", m_Bravo.members[0]}, {"Alpha_2", m_Alpha.members[2]}, {"bravo_0", nullptr},
        {"Loner_0", nullptr},            {"", nullptr},                   {"Alpha_", nullptr},
    };
    for (const auto& c : cases)
    {
        cSFindUnitByName find;
        find.SetFindName(c.name);
        // Return is filled with another object first, so a search that finds nothing must
        // overwrite it with null; a leftover value would show up as Bravo.
        m_UnitMachine.SetVariable(kReturnVariable, &m_Bravo, kVarKept);
        EXPECT_EQ(find.GetUnit(&context), c.found) << c.name;
        EXPECT_EQ(m_UnitMachine.GetVariable(kReturnVariable), c.found) << c.name;
        EXPECT_TRUE(find.Run(&context, nullptr));
        // The result is stored as a temporary variable, so clearing those removes it. A script has
        // to use Return before that happens.
        m_UnitMachine.RemoveTemporaryVariables();
        EXPECT_EQ(m_UnitMachine.GetVariable(kReturnVariable), nullptr) << "temporary";
    }
    cSFindUnitByName find;
    find.SetFindName("Alpha_1");
    EXPECT_EQ(Source(find), "Unit.GetByName(Alpha_1)");
    // The editor's choices are built from the squads as they stand, in squad order and as
    // value;text pairs. Bravo_0 is listed twice because two squads have a member of that name, and
    // Loner_0 is missing, just as in the search.
    const auto* names = static_cast<const cEnumAttribute*>(
        cClass::FindClass("cSFindUnitByName")->FindProperty("FindName")->GetAttribute(kAttrEnum));
    EXPECT_EQ(Str(names->GetText()), "Alpha_0;Alpha_0|Alpha_1;Alpha_1|Alpha_2;Alpha_2|Bravo_0;Bravo_0|Bravo_0;Bravo_0|");
}

// Each class prints its value in its own way: the activity and the command show the bare entry
// text, while unit type and movement style wrap it in a call. A value without an entry, such as
// unit type 0, leaves the parentheses empty.
TEST_F(UnitCalls, EnumerationConstantsAndTheirTexts)
{
    cUEnumActivity activity;
    activity.SetActivity(4);
    cUUnitTypeEnum unitType;
    cUEnumMovementStyle style;
    style.SetEMovementStyle(-1);
    cUEnumCommand command;
    command.SetECommand(24);
    EXPECT_EQ(activity.GetInt(nullptr), 4);
    EXPECT_EQ(style.GetInt(nullptr), -1);
    EXPECT_EQ(command.GetInt(nullptr), 24);
    EXPECT_EQ(Source(activity), "4 - Firing");
    EXPECT_EQ(Source(unitType), "Unit.UnitTypeEnum()") << "0 has no entry";
    unitType.SetEUnitType(2);
    EXPECT_EQ(Source(unitType), "Unit.UnitTypeEnum(2 - Tank)");
    EXPECT_EQ(Source(style), "Unit.MovementStyleEnum(-1 - Default)");
    EXPECT_EQ(Source(command), "STOP");

    // An entry reads #value;text and ends with a bar. The order is that of the list and not of the
    // numbers: movement styles run -1, 2, 1, 3, 0.
    const struct
    {
        const char* className;
        const char* property;
        const char* text;
    } enumerations[] = {
        {"cUEnumActivity", "Activity",
         "#0;0 - Idle|#1;1 - Crawling|#2;2 - Moving|#3;3 - Running|#4;4 - Firing|#5;5 - Assaulting|#6;6 - Laying|"
         "#7;7 - Laying&Firing|"},
        {"cUUnitTypeEnum", "EUnitType", "#1;1 - Soldier|#2;2 - Tank|#3;3 - Helicopter|#4;4 - Truck|"},
        {"cUEnumMovementStyle", "EMovementStyle", "#-1;-1 - Default|#2;2 - Normal|#1;1 - Crawl|#3;3 - Fast|#0;0 - Squad|"},
    };
    for (const auto& e : enumerations)
    {
        const auto* attribute = static_cast<const cEnumAttribute*>(
            cClass::FindClass(e.className)->FindProperty(e.property)->GetAttribute(kAttrEnum));
        EXPECT_EQ(Str(attribute->GetText()), e.text) << e.className;
    }
}

// The variable first holds a constant node and gives 13. Replaced by a cInt of 15 it gives the
// primary style again, neither 15 nor the earlier 13, so nothing is remembered between calls. A
// null context gives the same default.
TEST_F(UnitCalls, TheWeaponStyleComesFromAnIntegerConstantOnly)
{
    cESContext context = UnitContext();
    EXPECT_EQ(GetWeaponStyle(&context), kPrimaryWeaponStyle);
    m_UnitMachine.SetVariable("WeaponType", new cESFIntConst(13), kVarOwned);
    EXPECT_EQ(GetWeaponStyle(&context), 13);
    m_UnitMachine.SetVariable("WeaponType", new cInt(15), kVarOwned);
    EXPECT_EQ(GetWeaponStyle(&context), kPrimaryWeaponStyle) << "a cInt is no constant node";
    EXPECT_EQ(GetWeaponStyle(nullptr), kPrimaryWeaponStyle);
}

// Counts its own deletions.
class cCountedTarget : public cCommandTargetReturn
{
public:
    // The counter lives outside the node, so it can still be read once the node is gone.
    explicit cCountedTarget(int& deleted) : m_Deleted(deleted) {}
    ~cCountedTarget() override { ++m_Deleted; }
    cCommandTarget GetCommandTarget(cESContext*) override { return cCommandTarget(); }

private:
    int& m_Deleted;
};

// The count goes 0, 1, 2: setting the same node again deletes nothing, a second node deletes the
// first, and the end of the call deletes the second.
TEST_F(UnitCalls, ANodeArgumentOwnsItsChild)
{
    int deleted = 0;
    auto* first = new cCountedTarget(deleted);
    {
        cCFire fire;
        const cProperty* target = cClass::FindClass("cCFire")->FindProperty("Target");
        fire.SetTarget(first);
        // The same pointer is set again through the reflected property, the way generic code would
        // do it. Deleting the old child without comparing first would leave the call holding a
        // dead node.
        target->SetObjectPtr(&fire, first);
        EXPECT_EQ(deleted, 0) << "the same node again is kept";
        fire.SetTarget(new cCountedTarget(deleted));
        EXPECT_EQ(deleted, 1) << "another node replaces and destroys it";
        // The property reports the class it was declared with, not that of the cCountedTarget it
        // holds at the moment.
        EXPECT_EQ(target->GetPointeeClass(), cCommandTargetReturn::GetStaticClass());
    }
    EXPECT_EQ(deleted, 2) << "destroying the call destroys its child";
}

// The three bases have metaclasses that can be found by name, but creating an object through them
// throws. ThrownMessage gives the text of the exception, or an empty string when nothing was
// thrown, which is how the second loop recognises the classes that can be made. The delete frees
// the object in that case.
TEST_F(UnitCalls, TheTargetBasesAreGroupsTheFactoryDoesNotMake)
{
    for (const char* name : {"cCommandTargetReturn", "cUnitReturn", "cPosReturn"})
        EXPECT_EQ(ThrownMessage([&] { delete cClass::FindClass(name)->CreateObject(); }),
                  std::string(name) + " cannot be created indirectly.");
    for (const char* name : {"cGetThisUnit", "cGetAttackedUnit", "cSFindUnitByName", "cUEnumActivity",
                             "cUUnitTypeEnum", "cUEnumMovementStyle", "cUEnumCommand"})
        EXPECT_EQ(ThrownMessage([&] { delete cClass::FindClass(name)->CreateObject(); }), "") << name;
    EXPECT_TRUE(cClass::IsDerivedFrom(cCommandTargetReturn::GetStaticClass(), cGetThisUnit::GetStaticClass()));
    // A position node needs no script context, so null will do here.
    cTestPoint point({4, 5, 6});
    const cCommandTarget target = point.GetCommandTarget(nullptr);
    EXPECT_EQ(target.GetType(), cCommandTarget::ePosition);
    EXPECT_EQ(target.GetPos().y, 5.0f);
}
} // namespace
