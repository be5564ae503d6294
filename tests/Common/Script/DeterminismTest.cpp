// Peers of a network game run the same scripts on different heaps: the
// scenario fixture run twice, with different allocations around every
// machine, must draw the same random numbers in the same order and leave
// the same variables.
#include "Common/Script/ESGlobalVariables.h"
#include "Common/System/Random.h"
#include "ScriptTestSupport.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/StdString.h"
#include "TestSupport/TempTree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Plays one scenario twice in the same process and compares the outcomes, so that a dependence on
// heap addresses shows as a difference. Play resets the state that outlives a play, loads the
// events, then builds the machines and runs them pass after pass, with extra allocations between
// them to shift the heap. Its outcome is plain text, the traced draws and the variables, and so
// can be compared across different objects.
constexpr int kMachines = 12;
constexpr int kPasses = 30;

struct cOutcome
{
    std::vector<std::string> trace;
    std::vector<std::string> variables;
};

class Determinism : public ScriptTest
{
protected:
    Determinism()
    {
        std::filesystem::copy_file(std::filesystem::path(VANTREL_SCRIPT_FIXTURES) / "Scenario.events",
                                   m_Tree.Root() / "Scenario.events");
    }

    // Loads the scenario afresh and runs it; `noise` blocks of growing size
    // are allocated (and kept) before each machine.
    cOutcome Play(int noise)
    {
        cRandom::Instance()->SeedStreams(0);
        cESGlobalVariables* globals = cESGlobalVariables::Instance();
        // The globals outlive a play; without this the second one would start with the first one's
        // names.
        while (globals->GetVariableCount() > 0)
            globals->RemoveVariableAt(0);
        m_Level.LoadEvents("Scenario.events");
        // Drops what was traced before, so the outcome holds this play's draws only.
        TakeTrace();

        std::vector<std::unique_ptr<char[]>> blocks;
        std::vector<std::unique_ptr<cESVirtualMachine>> machines;
        for (int i = 0; i < kMachines; ++i)
        {
            // With a noise of 7, machine 2 is preceded by blocks of 18, 42 and so on up to 162
            // bytes. They stay allocated until Play returns, so no later allocation can reuse
            // their place.
            for (int n = 0; n < noise; ++n)
                blocks.emplace_back(new char[static_cast<size_t>(16 + 24 * n + i)]);
            machines.emplace_back(new cESVirtualMachine);
            machines.back()->AttachEvents("Patrol|Check|Alarm|Event.VMLastEvent");
        }
        for (int pass = 0; pass < kPasses; ++pass)
        {
            for (const auto& machine : machines)
                machine->RunEvents(kEventProcedure | kEventGlobal);
        }
        return {TakeTrace(), Dump(machines)};
    }

    static std::vector<std::string> Dump(const std::vector<std::unique_ptr<cESVirtualMachine>>& machines)
    {
        // Global names come first, then one line for each machine, so back() is the last machine.
        std::vector<std::string> dump = GlobalNames();
        for (const auto& machine : machines)
        {
            std::string line;
            for (int i = 0; i < machine->GetVariableCount(); ++i)
            {
                // Values of other classes become "?", never an address, which would differ between
                // plays.
                const auto* value = ObjectCast<cESFIntConst>(machine->GetVariableObject(i));
                line += Str(machine->GetVariableName(i)) + "=" + (value ? std::to_string(value->GetValue()) : "?") + " ";
            }
            dump.push_back(line);
        }
        return dump;
    }

    cTempTree m_Tree;
    cDataRootGuard m_Root{m_Tree.Root()};
};
} // namespace

TEST_F(Determinism, TheScenarioPlaysTheSameOnAnyHeap)
{
    const cOutcome first = Play(0);
    const cOutcome second = Play(7);
    EXPECT_TRUE(TakeErrors().empty());
    // Two empty traces would be equal and prove nothing.
    ASSERT_FALSE(first.trace.empty());
    EXPECT_EQ(first.trace, second.trace);
    EXPECT_EQ(first.variables, second.variables);
    EXPECT_EQ(first.variables.front(), "Arming") << "the run-once block ran once for all machines";
    for (const std::string& machine : first.variables)
        EXPECT_EQ(machine.find("Case=22"), std::string::npos) << "the second case of value 2 never runs";
    // The trailing space keeps a value such as 290 from matching.
    EXPECT_NE(first.variables.back().find("Passes=29 "), std::string::npos) << first.variables.back();
}
