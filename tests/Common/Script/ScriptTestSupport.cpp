/*
 * Sets up a small script world for each test and collects what the scripts leave behind. The
 * fixture's constructor puts its own services, message box handler, log listener and trace sink in
 * place, and its destructor takes them out again, so tests can follow one another in one process.
 * Marks write their runs to a static list, script errors arrive through the message log, and
 * random draws through the trace sink. The builders at the end make nodes that belong to whatever
 * node or event they are put into.
 */
#include "ScriptTestSupport.h"

#include "Common/Reflection/Class.h"
#include "Common/Reflection/MessageLog.h"
#include "Common/Script/ESGlobalVariables.h"
#include "Common/Script/ESIntStatements.h"
#include "Common/Script/SourceWriter.h"
#include "Common/System/DataErrors.h"
#include "Common/System/Exception.h"
#include "Common/System/Random.h"
#include "TestSupport/StdString.h"

#include <stdexcept>

IMPLEMENT_CLASS(cESTestMark);
IMPLEMENT_CLASS(cESTestThrow);

// Shared by all marks and by all tests in the process; the fixture's constructor empties it.
std::vector<std::string> cESTestMark::runs;

namespace
{
// Kept outside the fixture because the trace sink is a lambda that captures nothing and can reach
// only static data.
std::vector<std::string> s_Trace;
} // namespace

// An unknown set gives an empty string, the same as a set without events.
CString cTestScriptServices::GetEntityEvents(const CString& setName) const
{
    const auto found = entityEvents.find(Str(setName));
    return found == entityEvents.end() ? CString() : CString(found->second.c_str());
}

// Records "event:label", for example "Sub:in", with the name the context carries at that moment.
// Without a context the part before the colon is empty. True lets the event go on to its next
// statement.
bool cESTestMark::Execute(cESContext* context)
{
    runs.push_back(Str((context ? context->GetText() : CString()) + ":" + m_Label));
    return true;
}

void cESTestMark::DeclareClass(cClass1& c) { c.AddProperty("Label", &cESTestMark::GetLabel, &cESTestMark::SetLabel); }

bool cESTestThrow::Execute(cESContext*)
{
    if (m_Kind == eStandardError)
        throw std::runtime_error("bad path");
    if (m_Kind == eRaisedOnce)
    {
        // Throws or returns depending on whether the fault was met before and on the form in use.
        // When it returns, the statement counts as done.
        cDataErrors::RaiseOnce(cLogException("Boom not found in EffectServer:"));
        return true;
    }
    throw cException("no such unit", kSimpleExceptionKind);
}

// Listens to the message log and keeps the script errors alone. The cast relies on being hooked to
// kMessagePosted, whose argument is a cLogEventArg.
class ScriptTest::cRecorder : public cObject
{
public:
    void OnMessage(cObject* argument)
    {
        const auto* line = static_cast<cLogEventArg*>(argument);
        if (line->kind == kMessageScriptError)
            errors.push_back(Str(line->text));
    }
    std::vector<std::string> errors;
};

ScriptTest::ScriptTest() : m_Recorder(new cRecorder)
{
    m_Services.game = &m_Game;
    m_Services.level = &m_Level;
    m_Services.named = &m_Named;
    m_PreviousServices = SetScriptServices(&m_Services);
    MessageLog.AddEvent(MakeEvent(kMessagePosted, m_Recorder, &cRecorder::OnMessage));
    MessageLog.Purge();
    // A box that a test does not expect fails it, and answering IDOK lets the run go on instead of
    // waiting for a user.
    m_PreviousBoxes = SetMessageBoxHandler([](const char* text, const char*, unsigned) -> int {
        ADD_FAILURE() << "a message box: " << text;
        return IDOK;
    });
    // A fixed seed makes the random draws the same in every run.
    cRandom::Instance()->SeedStreams(0);
    s_Trace.clear();
    cRandom::SetTraceSink([](const CString& line) { s_Trace.push_back(Str(line)); });
    cESTestMark::runs.clear();
}

ScriptTest::~ScriptTest()
{
    cRandom::SetTraceSink(nullptr);
    cESGlobalVariables* globals = cESGlobalVariables::Instance();
    // Removing shifts the rest down, so position 0 is taken until none is left. The variables are
    // global and would otherwise show up in the next test.
    while (globals->GetVariableCount() > 0)
        globals->RemoveVariableAt(0);
    m_Game.DeleteEvents();
    m_Level.DeleteEvents();
    // Unhooked before it is deleted, or the log would call a freed object.
    MessageLog.RemoveEvent(kMessagePosted, m_Recorder);
    MessageLog.Purge();
    delete m_Recorder;
    SetMessageBoxHandler(m_PreviousBoxes);
    // The services are a member of the fixture, so the global pointer must not outlive it.
    SetScriptServices(m_PreviousServices);
}

// The event takes on its collection's kind, which later decides how it leaves it. The collection
// owns the event; the returned pointer is for changing it and is good until the event is deleted.
cESEvent* ScriptTest::AddEvent(cESGlobalEvents& collection, const char* name, int type,
                               std::initializer_list<cESProcedure*> statements)
{
    auto* event = new cESEvent;
    event->SetName(name);
    event->SetType(type);
    event->SetCollectionKind(collection.GetKind());
    Fill(event->GetProcedures(), statements);
    collection.AddObject(event);
    return event;
}

// Swapping hands over the errors and leaves the list empty, so each call gives only those since
// the last one.
std::vector<std::string> ScriptTest::TakeErrors()
{
    std::vector<std::string> errors;
    errors.swap(m_Recorder->errors);
    return errors;
}

std::vector<std::string> ScriptTest::TakeTrace()
{
    std::vector<std::string> trace;
    trace.swap(s_Trace);
    return trace;
}

std::vector<std::string> ScriptTest::GlobalNames()
{
    std::vector<std::string> names;
    const cESGlobalVariables* globals = cESGlobalVariables::Instance();
    for (int i = 0; i < globals->GetVariableCount(); ++i)
        names.push_back(Str(globals->GetVariableAt(i)->GetName()));
    return names;
}

cESFIntConst* Int(int value) { return new cESFIntConst(value); }

cESFIntConstRnd* Rnd(int upper)
{
    auto* random = new cESFIntConstRnd;
    random->SetValue(upper);
    return random;
}

// The negation takes over the condition and deletes it with itself.
cESCNot* Not(cESCondition* condition)
{
    auto* negation = new cESCNot;
    negation->SetCondition(condition);
    return negation;
}

cESIf* If(cESCondition* condition, std::initializer_list<cESProcedure*> then,
          std::initializer_list<cESProcedure*> otherwise)
{
    auto* statement = new cESIf;
    statement->SetCondition(condition);
    Fill(statement->GetThen(), then);
    Fill(statement->GetElse(), otherwise);
    return statement;
}

// With keep set the variable outlives the pass; without it the machine removes it when the pass
// ends.
cESProcedure* IntToVar(const char* name, cESFInt* value, bool keep)
{
    auto* statement = new cESIntToVar;
    statement->SetVariableName(name);
    statement->SetValue(value);
    statement->SetKeep(keep);
    return statement;
}

std::string Source(const cESEvent& event) { return Str(event.GetSourceText(false)); }

std::string Source(const cESDebug& node)
{
    cSourceWriter writer;
    node.WriteSource(writer);
    return Str(writer.GetText());
}
