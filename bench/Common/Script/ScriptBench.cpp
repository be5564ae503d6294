// The cost of script passes: 500 units, each running a mixed event of
// twenty statements (branches over variables and arithmetic, a switch, an
// "&&" with Else, variables, the return value, a random number, a
// subroutine call, notes) and "Event.VMLastEvent" in a mask-9 pass. One
// iteration is one pass of every machine. Compared in the same run with
// twenty Ifs of two constants (the cheapest statements), an empty event
// (the pass itself) and a break, which ends its event by the context's stop;
// the last case throws the break exception through the machine instead,
// which is what stopping by unwinding would cost.
#include "Common/Script/ESBranches.h"
#include "Common/Script/ESEvent.h"
#include "Common/Script/ESGlobalEvents.h"
#include "Common/Script/ESIntFunctions.h"
#include "Common/Script/ESIntStatements.h"
#include "Common/Script/ESSubrutine.h"
#include "Common/Script/ESTextStatements.h"
#include "Common/Script/ESVirtualMachine.h"
#include "Common/Script/ScriptServices.h"
#include "Common/System/Exception.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

namespace
{
constexpr int kUnits = 500;
constexpr int kUnitMask = kEventProcedure | kEventGlobal;

class cBenchServices : public cScriptServices
{
public:
    bool IsScriptRunningEnabled() const override { return true; }
    bool IsVMLogEnabled() const override { return false; }
    cESGlobalEvents* GetGameEvents() const override { return nullptr; }
    cESGlobalEvents* GetLevelEvents() const override { return level; }
    cNamedObjectCollection* GetNamedObjects() const override { return nullptr; }
    CString GetEntityEvents(const CString&) const override { return CString(); }
    int GetEventListSelection() const override { return 1; }

    cESGlobalEvents* level = nullptr;
};

class cThrowBreak : public cESProcedure
{
public:
    bool Execute(cESContext*) override { throw cESBreakException(); }
};

cESFInt* Const(int value) { return new cESFIntConst(value); }

cESFInt* Var(const char* name)
{
    auto* read = new cESFIntByVar;
    read->SetVariableName(name);
    return read;
}

template <class C>
C* Two(cESFInt* first, cESFInt* second)
{
    auto* node = new C;
    node->SetValue1(first);
    node->SetValue2(second);
    return node;
}

cESFInt* Add(cESFInt* first, cESFInt* second)
{
    auto* add = new cESFIntAdd;
    add->SetVariable1(first);
    add->SetVariable2(second);
    return add;
}

void Fill(tESNodeList<cESProcedure>& list, std::initializer_list<cESProcedure*> items)
{
    for (cESProcedure* item : items)
        list.Insert(item, -1);
}

cESIf* If(cESCondition* condition, std::initializer_list<cESProcedure*> then,
          std::initializer_list<cESProcedure*> otherwise = {})
{
    auto* branch = new cESIf;
    branch->SetCondition(condition);
    Fill(branch->GetThen(), then);
    Fill(branch->GetElse(), otherwise);
    return branch;
}

cESProcedure* Store(const char* name, cESFInt* value)
{
    auto* store = new cESIntToVar;
    store->SetVariableName(name);
    store->SetValue(value);
    return store;
}

cESProcedure* Return(cESFInt* value)
{
    auto* set = new cESSetReturnValue;
    set->SetValue(value);
    return set;
}

cESSwitch* Switch(cESFInt* value, int cases)
{
    auto* choice = new cESSwitch;
    choice->SetValue(value);
    for (int i = 0; i < cases; ++i)
    {
        auto* branch = new cESCase;
        branch->SetValue(i);
        branch->GetProcedures().Insert(new cESNote, -1);
        choice->GetCases().Insert(branch, -1);
    }
    return choice;
}

cESProcedure* Call(const char* name)
{
    auto* call = new cESSubrutine;
    call->SetSubrutine(name);
    return call;
}

cESProcedure* Note() { return new cESNote; }

// Twenty statements; 28 run in each pass, the subroutine's two and the
// branches' and the case's one each included.
void FillMixed(tESNodeList<cESProcedure>& statements)
{
    auto* both = new cESCAnd;
    both->GetConditions().Insert(Two<cESCNumLess>(Var("A"), Const(10)), -1);
    both->GetConditions().Insert(Two<cESCNumNotEquals>(Var("B"), Const(0)), -1);
    auto* random = new cESFIntConstRnd;
    random->SetValue(3);
    Fill(statements, {
                         Store("A", Const(7)),
                         Store("B", Add(Var("A"), Const(3))),
                         Store("C", random),
                         If(Two<cESCNumGreater>(Var("B"), Const(5)), {Note()}),
                         If(Two<cESCNumEquals>(Add(Var("A"), Const(1)), Const(8)), {Note()}),
                         If(both, {Note()}, {Note()}),
                         Switch(Var("C"), 4),
                         Return(Add(Var("A"), Var("B"))),
                         If(Two<cESCNumEquals>(new cESFGetReturnValue, Const(17)), {Note()}),
                         Return(Const(1)),
                         If(Two<cESCNumNotEquals>(new cESFGetReturnValue, Const(0)), {Note()}),
                         Call("Sub"),
                     });
    for (int i = 0; i < 8; ++i)
        statements.Insert(Note(), -1);
}
constexpr int kMixedStatements = 28 + 1; // and the last event's one

// The level's events and 500 machines that attach the same names.
class cScene
{
public:
    // `build` adds the events, which every machine then attaches.
    cScene(const std::function<void(cScene&)>& build, const char* attached)
    {
        m_Services.level = &m_Level;
        m_Previous = SetScriptServices(&m_Services);
        build(*this);
        for (int i = 0; i < kUnits; ++i)
        {
            m_Machines.emplace_back(new cESVirtualMachine);
            m_Machines.back()->AttachEvents(attached);
        }
    }
    ~cScene()
    {
        m_Machines.clear();
        SetScriptServices(m_Previous);
    }

    tESNodeList<cESProcedure>& Add(const char* name, int type)
    {
        auto* event = new cESEvent;
        event->SetName(name);
        event->SetType(type);
        event->SetCollectionKind(kLevelEventCollection);
        m_Level.AddObject(event);
        return event->GetProcedures();
    }

    void Pass()
    {
        for (const auto& machine : m_Machines)
            machine->RunEvents(kUnitMask);
    }

private:
    cESGlobalEvents m_Level{kLevelEventCollection};
    cBenchServices m_Services;
    const cScriptServices* m_Previous;
    std::vector<std::unique_ptr<cESVirtualMachine>> m_Machines;
};

// Runs passes; with statements, reports statements per second and seconds
// per statement.
void Measure(benchmark::State& state, cScene& scene, int statementsPerMachine)
{
    for (auto _ : state)
        scene.Pass();
    if (statementsPerMachine == 0)
        return;
    const double statements = double(statementsPerMachine) * kUnits;
    state.counters["statements/s"] = benchmark::Counter(statements, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["s/statement"] = benchmark::Counter(
        statements, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
} // namespace

static void MixedEvent(benchmark::State& state)
{
    cScene scene(
        [](cScene& s) {
            FillMixed(s.Add("Mixed", kEventProcedure));
            Fill(s.Add("Sub", kEventSubroutine), {Note(), Note()});
            Fill(s.Add(kLastEventName, kEventEvent), {Note()});
        },
        "Mixed|Sub|Event.VMLastEvent");
    Measure(state, scene, kMixedStatements);
}
BENCHMARK(MixedEvent)->Unit(benchmark::kMicrosecond);

static void TwentyConstantIfs(benchmark::State& state)
{
    cScene scene(
        [](cScene& s) {
            tESNodeList<cESProcedure>& statements = s.Add("Simple", kEventProcedure);
            for (int i = 0; i < 20; ++i)
                statements.Insert(If(Two<cESCNumLess>(Const(1), Const(2)), {}), -1);
        },
        "Simple");
    Measure(state, scene, 20);
}
BENCHMARK(TwentyConstantIfs)->Unit(benchmark::kMicrosecond);

static void EmptyEvent(benchmark::State& state)
{
    cScene scene([](cScene& s) { s.Add("Empty", kEventProcedure); }, "Empty");
    Measure(state, scene, 0);
}
BENCHMARK(EmptyEvent)->Unit(benchmark::kMicrosecond);

static void BreakByStop(benchmark::State& state)
{
    cScene scene([](cScene& s) { Fill(s.Add("Break", kEventProcedure), {new cESBreak, Note()}); }, "Break");
    Measure(state, scene, 1);
}
BENCHMARK(BreakByStop)->Unit(benchmark::kMicrosecond);

static void BreakByThrow(benchmark::State& state)
{
    cScene scene([](cScene& s) { Fill(s.Add("Break", kEventProcedure), {new cThrowBreak, Note()}); }, "Break");
    Measure(state, scene, 1);
}
BENCHMARK(BreakByThrow)->Unit(benchmark::kMicrosecond);
