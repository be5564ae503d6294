// Relinking a save game's command targets: every unlinked target an entity
// holds in place is aimed at its entity again; a missing name stays a point
// with one warning; entities merely pointed to are not walked.
#include "Game/AI/TargetRelinking.h"

#include "Common/Reflection/Class.h"
#include "Common/Reflection/EmbeddedProperty.h"
#include "Common/Reflection/OwnedObjectArray.h"
#include "TestSupport/EntityTableDouble.h"
#include "TestSupport/LogFolderGuard.h"
#include "TestSupport/TempTree.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// An entity's shape: an embedded command, a list of commands, and a
// pointer to another entity.
class cRelinkHolder : public cNamedObject
{
    DECLARE_CLASS(cRelinkHolder, cNamedObject);

public:
    // The reference leads to the member itself, so SetTarget on the result changes the holder's
    // own command without a call to SetCommand.
    virtual cAICommand& GetCommand() { return m_Command; }
    virtual void SetCommand(const cAICommand& command) { m_Command = command; }
    int GetTaskCount() const { return m_Tasks.GetCount(); }
    cAICommand* GetTask(int index) const { return m_Tasks.GetAt(index); }
    void InsertTask(cAICommand* task, int index) { m_Tasks.InsertAt(task, index); }
    void RemoveTask(int index) { m_Tasks.RemoveAt(index); }
    void SwapTasks(int first, int second) { m_Tasks.SwapAt(first, second); }
    cRelinkHolder* GetBuddy() const { return m_Buddy; }
    void SetBuddy(cRelinkHolder* buddy) { m_Buddy = buddy; }

    static void DeclareClass(cClass1& c)
    {
        // The three properties are the three cases under test: a command embedded in the holder, a
        // list of commands, and a plain pointer to another holder. The first two are held in
        // place, so relinking goes into them; it stops at the third.
        AddEmbeddedProperty(c, "Command", &cRelinkHolder::GetCommand, &cRelinkHolder::SetCommand);
        c.AddProperty("Tasks", &cRelinkHolder::GetTaskCount, &cRelinkHolder::GetTask, &cRelinkHolder::InsertTask,
                      &cRelinkHolder::RemoveTask, &cRelinkHolder::SwapTasks);
        c.AddProperty("Buddy", &cRelinkHolder::GetBuddy, &cRelinkHolder::SetBuddy);
    }

private:
    cAICommand m_Command;
    tOwnedObjectArray<cAICommand> m_Tasks;
    cRelinkHolder* m_Buddy = nullptr;
};

IMPLEMENT_CLASS(cRelinkHolder);

// Starts as a point at (1, 2, 3) and then gets a name but no entity, which is the state
// IsUnlinked() reports and relinking looks for.
cCommandTarget Unlinked(const char* name)
{
    cCommandTarget target(tVec3<float>{1, 2, 3});
    target.SetEntityName(name);
    return target;
}

TEST(TargetRelinking, EveryTargetHeldInPlaceFindsItsEntityAgain)
{
    cTempTree logs;
    // Sends the log into the temporary tree, so the warnings can be read back below.
    cLogFolderGuard logFolder(logs.Root());
    cEntityTableDouble entities;
    cNamedObject& tank = entities.Place("Tank1");
    cRelinkHolder holder, buddy;
    holder.GetCommand().SetTarget(Unlinked("Tank1"));
    // Index -1 appends, so the tasks keep the order of these calls and are read back as 0, 1 and
    // 2.
    holder.InsertTask(new cAICommand(7, Unlinked("Tank1")), -1);
    holder.InsertTask(new cAICommand(7, Unlinked("Nobody")), -1);
    holder.InsertTask(new cAICommand(1, cCommandTarget(tVec3<float>{4, 4, 4})), -1);
    buddy.GetCommand().SetTarget(Unlinked("Tank1"));
    holder.SetBuddy(&buddy);

    const auto find = [&](const CString& name) { return entities.FindByName(name); };
    // The 2 are the holder's own command and task 0. Task 1 names nobody, task 2 is a plain point
    // without a name, and the buddy's command lies behind a pointer, so none of these count.
    EXPECT_EQ(RelinkCommandTargets(holder, find), 2);
    EXPECT_EQ(holder.GetCommand().GetTarget().GetEntity(), &tank);
    EXPECT_EQ(holder.GetTask(0)->GetTarget().GetEntity(), &tank);
    EXPECT_EQ(holder.GetTask(1)->GetTarget().GetType(), cCommandTarget::ePosition);
    EXPECT_EQ(holder.GetTask(2)->GetTarget().GetPos().x, 4.0f);
    EXPECT_TRUE(buddy.GetCommand().GetTarget().IsUnlinked()) << "an entity pointed to is walked on its own";
    // Read before the second relinking below, so the text holds the warnings of the first pass
    // alone.
    const std::string warnings = logFolder.Read("WarningLog");
    EXPECT_NE(warnings.find("no entity named Nobody"), std::string::npos) << warnings;
    EXPECT_EQ(warnings.find("Tank1"), std::string::npos) << warnings;
    // The two linked targets are skipped, and the name Nobody still finds no entity, so nothing is
    // added to the count.
    EXPECT_EQ(RelinkCommandTargets(holder, find), 0) << "linked targets are left alone";
}
} // namespace
