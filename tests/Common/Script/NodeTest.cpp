// The node bases: script names and default texts, the class tree the
// editor files nodes under, and how nodes own the nodes they hold.
#include "Common/Reflection/Class.h"
#include "Common/Script/ESConditions.h"
#include "Common/Script/ESScript.h"
#include "Common/Script/ESSubrutine.h"
#include "Common/Script/ESTextStatements.h"
#include "ScriptTestSupport.h"
#include "TestSupport/StdString.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Counts the living nodes of its class.
class cESTestCounted : public cESFInt
{
    DECLARE_CLASS(cESTestCounted, cESFInt);

public:
    cESTestCounted() { ++alive; }
    ~cESTestCounted() override { --alive; }
    static inline int alive = 0;
};

// Gives the direct base only, and an empty string for a class without one. The name must belong to
// a registered class, because the result of the search is used without a check.
std::string BaseName(const char* className)
{
    cClass* metaclass = cClass::FindClass(className);
    return metaclass->GetBaseClass() ? Str(metaclass->GetBaseClass()->GetName()) : std::string();
}
} // namespace

IMPLEMENT_CLASS(cESTestCounted);

TEST(ScriptNodes, BasesPrintTheirScriptNameOrClassName)
{
    cESProcedure procedure;
    cESFunction function;
    cESCondition condition;
    EXPECT_EQ(Source(procedure), "Procedure()");
    EXPECT_EQ(Source(function), "Function()");
    EXPECT_EQ(Source(condition), "cESCondition()") << "no name attribute: the class name";
    EXPECT_EQ(Source(cESFInt()), "Int()");
    EXPECT_EQ(Source(cESFCObjectPtr()), "cObject()");
    // The bases have no effect of their own: Run answers false, even with null arguments.
    EXPECT_FALSE(procedure.Run(nullptr, nullptr));
    EXPECT_FALSE(function.Run(nullptr, nullptr));
    EXPECT_FALSE(condition.Run(nullptr, nullptr));
    EXPECT_EQ(Str(condition.GetCategory()), "Conditions");
    EXPECT_EQ(Str(cESBreak().GetCategory()), "Functions");
}

// The table checks one step of the tree for each class. The end of the test checks the whole
// chain: cESCNumLess is a cESCondition by way of cESCScript.
TEST(ScriptNodes, TheClassTreeFilesNodesUnderTheirGroups)
{
    const struct
    {
        const char* className;
        const char* parent;
    } cases[] = {
        {"cESProcedure", "cObject"},     {"cESFunction", "cObject"},       {"cESCondition", "cObject"},
        {"cESScript", "cESProcedure"},   {"cESIf", "cESScript"},           {"cESSubrutine", "cESScript"},
        {"cESCScript", "cESCondition"},  {"cESCNumLess", "cESCScript"},    {"cESCAnd", "cESCScript"},
        {"cESFInt", "cESFunction"},      {"cESFIntAdd", "cESFInt"},        {"cScriptVar", "cESFCObjectPtr"},
        {"cESStringReturn", "cObject"},  {"cESEvent", "cNamedObject"},     {"cESVirtualMachine", "cObject"},
        {"cESVariable", "cNamedObject"}, {"cESGlobalVariables::cGMVar", "cNamedObject"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BaseName(c.className), c.parent) << c.className;
    // CreateObject hands over a new object that the caller has to delete.
    const std::unique_ptr<cObject> less(cClass::FindClass("cESCNumLess")->CreateObject());
    EXPECT_TRUE(less->IsA<cESCondition>());
}

TEST(ScriptNodes, GroupAndAbstractClassesCannotBeCreatedByName)
{
    for (const char* name : {"cESScript", "cESCScript", "cESFFloat", "cESStringReturn"})
    {
        try
        {
            // The delete matters only if creation wrongly succeeds: the object is then freed and
            // the next line records the failure.
            delete cClass::FindClass(name)->CreateObject();
            ADD_FAILURE() << name << " was created";
        }
        catch (const cException& e)
        {
            EXPECT_EQ(Str(e.GetMessage()), std::string(name) + " cannot be created indirectly.");
        }
    }
}

// The list goes from a, b to a, b, c, then to b, c once position 0 is removed, which also deletes
// a. The swap turns it into c, b.
TEST(ScriptNodes, ListsDestroyWhatTheyRemoveAndKeepTheOrder)
{
    cESCAnd combination;
    auto& items = combination.GetConditions();
    cESCondition* a = new cESCNumLess;
    cESCondition* b = new cESCNumEquals;
    cESCondition* c = new cESCNumGreater;
    Fill(items, {a, b});
    // Position -1 means the end of the list when inserting. When reading it is no position at all,
    // and At answers null.
    items.Insert(c, -1);
    items.Remove(0);
    ASSERT_EQ(items.Count(), 2);
    EXPECT_EQ(items.At(0), b);
    EXPECT_EQ(items.At(1), c);
    items.Swap(0, 1);
    EXPECT_EQ(items.At(0), c);
    items.Remove(7);
    items.Swap(0, 5);
    EXPECT_EQ(items.Count(), 2) << "positions outside the list change nothing";
    EXPECT_EQ(items.At(-1), nullptr);
}

// The inner block ends the life of the addition, so the last count shows what its destructor
// freed.
TEST(ScriptNodes, HeldNodesAreDeletedWhenReplacedAndWithTheirHolder)
{
    {
        auto* first = new cESTestCounted;
        auto* second = new cESTestCounted;
        cESFIntAdd add;
        add.SetVariable1(first);
        // A setter that deleted the old node without comparing would free the very node it is
        // about to hold.
        add.SetVariable1(first);
        EXPECT_EQ(cESTestCounted::alive, 2) << "setting the held node again keeps it";
        add.SetVariable1(second);
        EXPECT_EQ(cESTestCounted::alive, 1);
        auto* nested = new cESFIntMul;
        // Two levels deep: the addition deletes the multiplication, which in turn deletes the
        // counted node.
        nested->SetVariable2(new cESTestCounted);
        add.SetVariable2(nested);
    }
    EXPECT_EQ(cESTestCounted::alive, 0) << "destroying a node deletes what it holds";
}

// Works through the reflected properties instead of the typed setters, so the family of a node can
// only be checked at run time.
TEST(ScriptNodes, PropertiesReachHeldNodesAndRefuseTheWrongFamily)
{
    cESSubrutine call;
    cESIf statement;
    cClass* metaclass = statement.GetClass();
    const cProperty* condition = metaclass->FindProperty("Condition");
    ASSERT_NE(condition, nullptr);
    EXPECT_TRUE(condition->GetObjectPtr(&statement)->IsA<cESCNumEquals>()) << "an If starts with an empty ==";
    // A call is a statement and not a condition, so it is refused. The call stays with the test,
    // which matters because it lives on the stack and the If deletes what it holds.
    EXPECT_THROW(condition->SetObjectPtr(&statement, &call), cException);
    const cProperty* then = metaclass->FindProperty("Then");
    // The If takes over the new break and deletes it with its list.
    then->InsertArrayItem(&statement, new cESBreak, -1);
    EXPECT_EQ(then->GetArrayCount(&statement), 1);
    EXPECT_EQ(Str(metaclass->FindProperty("Note")->GetTypeName()), "String");
    EXPECT_EQ(Str(then->GetTypeName()), "Multi cObjectPtr");
}
