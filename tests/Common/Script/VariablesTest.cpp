// Machine variables and the global variables: flags, replacement and
// ownership, the fallback to the globals, a variable's read-only properties,
// and the save game's .variables file.
#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/BoxedValue.h"
#include "Common/Reflection/Class.h"
#include "Common/Script/ESGlobalVariables.h"
#include "Common/System/DataErrors.h"
#include "Common/System/UnreadFiles.h"
#include "Platform/Framework/MessageBox.h"
#include "ScriptTestSupport.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/StdString.h"
#include "TestSupport/TempTree.h"
#include "TestSupport/ThrownMessage.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
// Counts the living objects of its class.
class cCounted : public cObject
{
public:
    // Each construction and destruction moves the count, so a test can tell a deleted object
    // (count falls) from a leaked or a borrowed one (count stays) without touching a pointer that
    // may be dead.
    cCounted() { ++alive; }
    ~cCounted() override { --alive; }
    static inline int alive = 0;
};

class Variables : public ScriptTest
{
protected:
    // The count is static and outlasts a test, so it starts from 0 here; objects left by an
    // earlier test would otherwise shift the expected numbers.
    Variables() { cCounted::alive = 0; }

    cESVirtualMachine m_Machine;
    // Fetched once, when the fixture is built. A successful Load puts another object in its place,
    // so a test must ask Instance() again afterwards and may use this pointer only to compare.
    cESGlobalVariables* m_Globals = cESGlobalVariables::Instance();
};

class VariableFiles : public Variables
{
protected:
    // The tree comes before the guard because the guard is built from its root; it is also
    // destroyed after it.
    cTempTree m_Tree;
    cDataRootGuard m_Root{m_Tree.Root()};
};
} // namespace

TEST_F(Variables, ReplacingFollowsTheFlags)
{
    m_Machine.SetVariable("Count", new cCounted, kVarOwned | kVarTemporary);
    m_Machine.SetVariable("Count", new cCounted, kVarOwned | kVarTemporary);
    EXPECT_EQ(m_Machine.GetVariableCount(), 1);
    EXPECT_EQ(m_Machine.GetTemporaryCount(), 1);
    EXPECT_EQ(cCounted::alive, 1) << "the first owned object is deleted";

    // The same name changes from temporary to kept: the old object is deleted, the temporary count
    // falls from 1 to 0, and the later removal of temporaries must pass this variable by.
    cCounted* kept = new cCounted;
    m_Machine.SetVariable("Count", kept, kVarOwned | kVarKept);
    EXPECT_EQ(m_Machine.GetTemporaryCount(), 0);
    // Replacing normally deletes the owned object first. With the same pointer on both sides that
    // would leave the variable holding a dead object, and the count would be 0 instead of 1.
    m_Machine.SetVariable("Count", kept, kVarOwned | kVarKept);
    EXPECT_EQ(cCounted::alive, 1) << "storing the object held again keeps it";
    m_Machine.RemoveTemporaryVariables();
    EXPECT_EQ(m_Machine.GetVariable("Count"), kept);

    cCounted borrowed;
    // Storing the borrowed object deletes the owned one, taking the count from 2 to 1. Storing
    // null then must not delete the borrowed object, which lives on the stack.
    m_Machine.SetVariable("Count", &borrowed, kVarKept);
    m_Machine.SetVariable("Count", nullptr, kVarKept);
    EXPECT_EQ(cCounted::alive, 1) << "an object that is not owned stays alive";
}

TEST_F(Variables, AllTemporariesGoEvenWhenTheyShareABucket)
{
    // Names t0, t1, t2 and so on are sorted by bucket until one bucket has three. With N buckets
    // this ends by name 2N+1 at the latest. Three in one bucket matter because a removal that
    // steps on after unlinking an entry would skip its neighbour. The pointer stays valid because
    // a std::map does not move its elements.
    std::map<int, std::vector<std::string>> buckets;
    const std::vector<std::string>* shared = nullptr;
    for (int i = 0; !shared; ++i)
    {
        const std::string name = "t" + std::to_string(i);
        std::vector<std::string>& names = buckets[cVMVariables::BucketOf(name.c_str())];
        names.push_back(name);
        if (names.size() == 3)
            shared = &names;
    }
    for (const std::string& name : *shared)
        m_Machine.SetVariable(name.c_str(), new cCounted, kVarOwned | kVarTemporary);
    m_Machine.SetVariable("stays", new cCounted, kVarOwned | kVarKept);
    m_Machine.RemoveTemporaryVariables();
    EXPECT_EQ(m_Machine.GetVariableCount(), 1);
    EXPECT_EQ(cCounted::alive, 1);
    // Unlike the removal of temporaries, this takes the kept variable too, and its owned object
    // with it.
    m_Machine.RemoveAllVariables();
    EXPECT_EQ(cCounted::alive, 0);
}

TEST_F(Variables, MissingNamesFallBackToTheGlobals)
{
    // The object is on the stack, so it is added with false: the globals must not delete it.
    cInt global(3);
    m_Globals->Add("Shared", &global, false);
    EXPECT_EQ(m_Machine.GetVariable("Shared"), &global);
    // Null is stored as a variable of its own and does not remove the name, so the lookup ends in
    // the machine and never asks the globals.
    m_Machine.SetVariable("Shared", nullptr, kVarKept);
    EXPECT_EQ(m_Machine.GetVariable("Shared"), nullptr) << "a machine variable holding null hides the global one";
    EXPECT_EQ(m_Machine.GetVariable("Nowhere"), nullptr);
}

TEST_F(Variables, TheReturnValueIsOwned)
{
    cCounted* value = new cCounted;
    m_Machine.SetReturnValue(value);
    // Setting the same object again must not delete it; setting another one below must delete it,
    // so the count is 1 both times.
    m_Machine.SetReturnValue(value);
    EXPECT_EQ(cCounted::alive, 1);
    m_Machine.SetReturnValue(new cCounted);
    EXPECT_EQ(cCounted::alive, 1);
}

TEST_F(Variables, GlobalNamesAreUniqueAndRemovalMovesTheLastIntoPlace)
{
    // The order follows from removal and appending. From A, B, C, adding A again moves C into the
    // first place and appends the new A: C, B, A. Adding B again moves A into the second place and
    // appends B: C, A, B. Removing C then moves B to the front: B, A.
    m_Globals->Add("A", new cCounted, true);
    m_Globals->Add("B", nullptr, false);
    m_Globals->Add("C", new cCounted, true);
    m_Globals->Add("A", new cCounted, true);
    EXPECT_EQ(cCounted::alive, 2) << "replacing A deleted the object it owned";
    m_Globals->Add("B", new cCounted, true);
    EXPECT_EQ(GlobalNames(), (std::vector<std::string>{"C", "A", "B"})) << "a null variable is replaced too";
    // This lookup also puts B in the name cache, so that the lookup after RemoveVariableAt would
    // find a stale entry if the removal did not clear it.
    EXPECT_NE(m_Globals->Find("B"), nullptr);
    m_Globals->Remove("C");
    EXPECT_EQ(GlobalNames(), (std::vector<std::string>{"B", "A"}));
    m_Globals->RemoveVariableAt(0);
    EXPECT_EQ(m_Globals->Find("B"), nullptr) << "the name cache forgets a removed variable";
    EXPECT_EQ(cCounted::alive, 1);
}

TEST_F(Variables, AGlobalVariableDeletesOnlyWhatItOwns)
{
    cCounted borrowed;
    cESGlobalVariables::cGMVar variable("V", &borrowed, false);
    variable.SetVar(new cCounted);
    EXPECT_EQ(cCounted::alive, 2) << "the borrowed object survives";
    // The flag is read when the object is replaced, not when it was stored: turned on now, it
    // makes the next SetVar delete the object that came in while it was off.
    variable.SetDelete(true);
    variable.SetVar(nullptr);
    EXPECT_EQ(cCounted::alive, 1);
}

TEST_F(Variables, EveryPropertyOfAGlobalVariableIsReadOnlyInTheEditor)
{
    cClass* metaclass = cESGlobalVariables::cGMVar::GetStaticClass();
    std::vector<std::string> names;
    for (const CString& name : metaclass->GetPropertyNames())
    {
        names.emplace_back(name.GetString());
        EXPECT_NE(metaclass->FindProperty(name)->GetAttribute(kAttrReadOnly), nullptr) << names.back();
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Name", "Var", "Delete"})) << "the name once, in its inherited place";
    EXPECT_EQ(metaclass->FindProperty("Name"), cNamedObject::GetStaticClass()->FindProperty("Name"))
        << "the name every named object shares, marked read-only for them all";
}

TEST_F(VariableFiles, TheVariablesFileReadsBackWhatWasSaved)
{
    // The three variables cover the forms a file must hold: an object with a value, an object with
    // only its class, and no object at all.
    m_Globals->Add("Score", new cInt(12), true);
    m_Globals->Add("Done", new cObject, true);
    m_Globals->Add("Empty", nullptr, false);
    m_Globals->Save("save1.variables");
    const std::string text = m_Tree.Read("save1.variables");
    EXPECT_NE(text.find("[Global Variables : cESGlobalVariables]"), std::string::npos);

    // With Score gone from memory, finding it after the load proves that it came from the file.
    m_Globals->Remove("Score");
    cESGlobalVariables::Load("save1.variables");
    cESGlobalVariables* loaded = cESGlobalVariables::Instance();
    EXPECT_NE(loaded, m_Globals);
    EXPECT_EQ(m_Named.GetCount(), 1);
    EXPECT_EQ(m_Named.Find("Global Variables"), loaded) << "the loaded object takes the old one's place";
    EXPECT_EQ(GlobalNames(), (std::vector<std::string>{"Score", "Done", "Empty"}));
    EXPECT_EQ(ObjectCast<cInt>(loaded->Find("Score"))->GetValue(), 12);
    EXPECT_EQ(Str(loaded->Find("Done")->GetClass()->GetName()), "cObject");
    EXPECT_EQ(loaded->Find("Empty"), nullptr);
    // Saving what was loaded must give the same text again, which also covers the order of the
    // variables and whatever the checks above leave out.
    loaded->Save("save2.variables");
    EXPECT_EQ(m_Tree.Read("save2.variables"), text);
}

TEST_F(VariableFiles, AVariableReadFromAFileOwnsItsObject)
{
    // A file written by hand with what a save would not give: another object name, a variable
    // marked as not owning its object, and two objects for that one variable. The load overrides
    // the first two, and the second object replaces the first.
    m_Tree.Write("hand.variables", "[Global Variables : cESGlobalVariables]\r\n{\r\nName = \"Odd]name\"\r\n"
                                   "[Variables *]\r\n{\r\n[: cESGlobalVariables::cGMVar]\r\n{\r\nName = X\r\n"
                                   "Delete = 0\r\n[Var : cInt]\r\n{\r\nValue = 1\r\n}\r\n[Var : cInt]\r\n{\r\n"
                                   "Value = 2\r\n}\r\n}\r\n}\r\n}\r\n");
    cESGlobalVariables::Load("hand.variables");
    const cESGlobalVariables::cGMVar* variable = cESGlobalVariables::Instance()->GetVariableAt(0);
    ASSERT_NE(variable, nullptr);
    EXPECT_TRUE(variable->GetDelete());
    EXPECT_EQ(ObjectCast<cInt>(variable->GetVar())->GetValue(), 2) << "the leak checker sees the first one freed";
    EXPECT_EQ(Str(cESGlobalVariables::Instance()->GetName()), "Global Variables") << "the one name it may have";
}

// A file whose section holds another class is not what a save writes:
// played, its error is raised after its script error; in the editor form
// the designer is told once. Either way the variables stay as they were.
TEST_F(VariableFiles, AFileWithoutGlobalVariablesIsRaisedOrToldOnceAndChangesNothing)
{
    m_Globals->Add("Kept", nullptr, false);
    m_Tree.Write("wrong.variables", "[Global Variables : cESEvent]\r\n{\r\n}\r\n");
    const std::string line = "wrong.variables: Global Variables: the file holds a cESEvent";
    // Both halves begin with a new run, so that what the first load has already told does not
    // silence the second.
    cDataErrors::NewRun();
    const std::string raised = ThrownMessage([] { cESGlobalVariables::Load("wrong.variables"); });
    EXPECT_NE(raised.find("wrong.variables"), std::string::npos) << raised;
    EXPECT_NE(raised.find("Global Variables: the file holds a cESEvent"), std::string::npos) << raised;
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{line});

    std::vector<std::string> boxes;
    // The handler collects the texts and answers at once, so no box waits for a user. It refers to
    // a local vector and must be put back before the test ends.
    const tMessageBoxHandler previous = SetMessageBoxHandler([&boxes](const char* text, const char*, unsigned) {
        boxes.emplace_back(text);
        return IDOK;
    });
    cDataErrors::NewRun();
    // The editor form holds only between these two calls; within it the load returns normally, and
    // the text that was thrown above appears in a box instead.
    cDataErrors::Start(true);
    cESGlobalVariables::Load("wrong.variables");
    cDataErrors::Start(false);
    SetMessageBoxHandler(previous);
    EXPECT_EQ(boxes, std::vector<std::string>{raised});
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{line});

    cESGlobalVariables::Load("missing.variables");
    EXPECT_EQ(cESGlobalVariables::Instance(), m_Globals);
    EXPECT_EQ(GlobalNames(), std::vector<std::string>{"Kept"});
    EXPECT_TRUE(TakeErrors().empty()) << "a missing file is no error";
    // The record of unread files is shared, so it is emptied here lest the missing file show up in
    // a later test.
    cUnreadFiles::Forget();
}
