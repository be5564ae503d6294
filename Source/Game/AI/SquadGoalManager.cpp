/*
 * Turns the 10 ms timer ticks into goal steps for one squad. Start takes the machine and the
 * priority table, builds a ranked goal list per level and registers Update, so no goal can be
 * picked before it has run. Update counts down and hands each due step to RunGoalStep, which may
 * choose a goal and run its script, or to RunTaskStep, which moves the task list on. The countdown
 * value itself tells RunGoalStep whether this step chooses.
 */
#include "Game/AI/SquadGoalManager.h"

#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/BoxedValue.h"
#include "Common/Reflection/Class.h"
#include "Common/Reflection/GoalsPriorityTable.h"
#include "Common/Script/ESVirtualMachine.h"
#include "Common/System/StringUtils.h"
#include "Common/System/TimerServer.h"
#include "Game/AI/AIActors.h"
#include "Game/AI/CommandTypeNames.h"
#include "Game/AI/SquadCommandManager.h"

IMPLEMENT_CLASS(cSquadGoalManager);

namespace
{
// The step countdown: the body runs when it reaches a multiple of
// kGoalStepPeriod, and a goal is chosen when it wraps to kGoalChoicePeriod.
constexpr int kGoalStepPeriod = 20;
constexpr int kGoalChoicePeriod = 100;
// The spread of the squads' first steps: (identifier x 251) mod 100 + 1.
constexpr uint64_t kCounterSpreadFactor = 251;
// A goal without a row (or a squad without a level) ranks at this priority.
constexpr int kDefaultGoalPriority = 1;

const tArray<cSquadGoalManager::cGoalEntry>& NoGoals()
{
    static const tArray<cSquadGoalManager::cGoalEntry> s_None;
    return s_None;
}
} // namespace

cSquadGoalManager::cSquadGoalManager(cAISquad* squad) : cSquadGoalManager(squad, GameLogicTimerServer) {}

cSquadGoalManager::cSquadGoalManager(cAISquad* squad, cTimerServer& timers)
    : m_Squad(squad), m_Timers(timers), m_Counter(FirstCounter(squad->GetSquadId()))
{
}

cSquadGoalManager::~cSquadGoalManager() { Stop(); }

int cSquadGoalManager::FirstCounter(uint32_t squadId)
{
    // The product is taken in 64 bits because a large identifier times 251 does not fit in 32. The
    // result is 1 to 100: squad 7 gives 1757, remainder 57, start 58, so its first step comes
    // after 18 ticks (at 40) and its first choice after 58 (at 0).
    return int(uint64_t(squadId) * kCounterSpreadFactor % kGoalChoicePeriod) + 1;
}

void cSquadGoalManager::Start()
{
    m_Machine = m_Squad->GetScriptMachine();
    const cAIWorld* world = GetAIWorld();
    m_Table = world ? world->GetGoalsPriorityTable() : nullptr;
    BuildGoalLists();
    // A second Start rebuilds the lists but must not register Update twice, or the countdown would
    // run at double speed.
    if (!m_Timers.HasCallback(this, &cSquadGoalManager::Update))
        m_Timers.AddTimer(kUpdateSlot, this, &cSquadGoalManager::Update);
    m_CurrentGoal.Empty();
}

void cSquadGoalManager::Stop() { m_Timers.RemoveCallbacks(this); }

void cSquadGoalManager::BuildGoalLists()
{
    tArray<CString> names;
    const int attached = m_Machine ? m_Machine->GetAttachedEventCount() : 0;
    for (int i = 0; i < attached; ++i)
    {
        const CString name = m_Machine->GetAttachedEventName(i);
        // Only the Eval half of a pair is looked for; cutting its suffix leaves the name both
        // events share, as "Goal.Attack" from "Goal.Attack.Eval".
        if (StartsWith(name, kGoalScriptPrefix) && EndsWith(name, kGoalEvalSuffix))
            names.Add(name.Left(name.GetLength() - CString(kGoalEvalSuffix).GetLength()));
    }
    for (int level = 0; level < kLevelCount; ++level)
    {
        tArray<cGoalEntry>& list = m_Goals[level];
        list.Clear();
        for (const CString& name : names)
        {
            const int priority = RowPriority(name, level);
            // Priority 0, from a missing row or a 0 in the level's column, keeps the goal off this
            // level's list.
            if (priority == 0)
                continue;
            int at = 0;
            // Stepping past equal priorities keeps ties in the order the events were attached: a
            // new 5 joins the list 5, 3 at index 1.
            while (at < list.count && list[at].priority >= priority)
                ++at;
            list.InsertAt(at, {name, name + kGoalEvalSuffix, priority}, true);
        }
    }
}

int cSquadGoalManager::RowPriority(const CString& goal, int level) const
{
    const cGoalsPriority* row = m_Table ? m_Table->Find(goal) : nullptr;
    if (!row)
        return 0;
    switch (level)
    {
    case 0: return row->GetAgressive();
    case 1: return row->GetDefensive();
    case 2: return row->GetCautious();
    default: return 0;
    }
}

// Unlike RowPriority, a missing row gives 1 here, not 0; a row whose column holds 0 still answers
// 0.
int cSquadGoalManager::GetGoalPriority(const CString& goal) const
{
    const int level = m_Squad->GetAggressionLevel();
    const cGoalsPriority* row = m_Table && !goal.IsEmpty() ? m_Table->Find(goal) : nullptr;
    if (!row || level < 0 || level >= kLevelCount)
        return kDefaultGoalPriority;
    return RowPriority(goal, level);
}

const tArray<cSquadGoalManager::cGoalEntry>& cSquadGoalManager::GetGoalList(int level) const
{
    return level >= 0 && level < kLevelCount ? m_Goals[level] : NoGoals();
}

bool cSquadGoalManager::EvaluateGoal(const CString& goal) { return RunEvaluation(goal + kGoalEvalSuffix); }

bool cSquadGoalManager::RunEvaluation(const CString& evalEvent)
{
    if (!m_Machine)
        return false;
    // Cleared first, so that an event that sets no return value counts as not applying instead of
    // passing on an earlier event's answer.
    m_Machine->SetReturnValue(nullptr);
    m_Machine->RunEventByName(evalEvent, true);
    const cInt* result = ObjectCast<cInt>(m_Machine->GetReturnValue());
    const bool applies = result && result->GetValue() != 0;
    m_Machine->RemoveTemporaryVariables();
    return applies;
}

CString cSquadGoalManager::PickGoal()
{
    // The walk stops at the first goal that applies, so the Eval events of the goals ranked below
    // it do not run.
    for (const cGoalEntry& entry : GetGoalList(m_Squad->GetAggressionLevel()))
    {
        if (RunEvaluation(entry.evalEvent))
        {
            m_Chosen.Add(entry.name);
            return entry.name;
        }
    }
    return CString();
}

CString cSquadGoalManager::ChooseGoal()
{
    m_Chosen.Clear();
    const cSquadCommandManager* commands = m_Squad->GetCommandManager();
    const cAICommand* next = commands ? commands->GetTask(0) : nullptr;
    // A forced squad, or one whose next task came from the user, tries the task goal first. If its
    // Eval says no, the ranked list is still asked; if yes, m_Chosen stays empty.
    const bool runTasks = m_Squad->GetForceTaskExec() || (next && next->GetIssuedByUser());
    if (runTasks && EvaluateGoal(kRunTaskAllScript))
        return kRunTaskAllScript;
    return PickGoal();
}

uint32_t cSquadGoalManager::Update(int)
{
    --m_Counter;
    if (m_Counter % kGoalStepPeriod != 0)
        return 0;
    // Wrapped before the activity test, so an inactive squad keeps counting and keeps its place in
    // the spread.
    if (m_Counter == 0)
        m_Counter = kGoalChoicePeriod;
    if (!m_Squad->IsSquadActive())
        return 0;
    const cAIWorld* world = GetAIWorld();
    if (world && !world->IsCoversShown() && world->IsSquadPlayerControlEnabled())
        RunGoalStep();
    else
        RunTaskStep();
    return 0;
}

void cSquadGoalManager::RunGoalStep()
{
    if (m_Machine)
        m_Machine->RunEventByName(kBeforeGoalEvent, false);
    const CString goal = m_Counter == kGoalChoicePeriod ? ChooseGoal() : CString();
    if (goal != m_CurrentGoal)
    {
        // The state is zeroed before the Exec event below runs, so a new goal's script starts from
        // 0.
        m_CurrentGoal = goal;
        m_GoalState = 0;
    }
    if (m_Machine && !m_CurrentGoal.IsEmpty())
        m_Machine->RunEventByName(m_CurrentGoal + kGoalExecSuffix, false);
}

void cSquadGoalManager::RunTaskStep()
{
    cSquadCommandManager* commands = m_Squad->GetCommandManager();
    // The next task is started only while the current command is the empty one; otherwise the list
    // waits.
    if (commands && commands->GetActualCommand().GetType() == cAICommand::kEmptyType)
        commands->ExecuteNextTask();
}

void cSquadGoalManager::DeclareClass(cClass1& c)
{
    SetTypeBits(c.AddProperty("CurrentGoal", &cSquadGoalManager::GetCurrentGoal, &cSquadGoalManager::SetCurrentGoal),
                0, kStoreSaveGame);
    SetTypeBits(c.AddProperty("GoalState", &cSquadGoalManager::GetGoalState, &cSquadGoalManager::SetGoalState), 0,
                kStoreSaveGame);
}
