// What the script machine's tests share: a double of the game's script
// services with its two event collections, a recorder of the script errors
// posted, of the synchronised random draws, a statement that records its
// runs, and small builders of script trees.
#pragma once

#include "Common/Reflection/NamedObjectCollection.h"
#include "Common/Script/ESBranches.h"
#include "Common/Script/ESEvent.h"
#include "Common/Script/ESGlobalEvents.h"
#include "Common/Script/ESIntFunctions.h"
#include "Common/Script/ESScript.h"
#include "Common/Script/ESVirtualMachine.h"
#include "Common/Script/ScriptServices.h"
#include "Platform/Framework/MessageBox.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

class cTestScriptServices : public cScriptServices
{
public:
    bool IsScriptRunningEnabled() const override { return running; }
    bool IsVMLogEnabled() const override { return logEnabled; }
    cESGlobalEvents* GetGameEvents() const override { return game; }
    cESGlobalEvents* GetLevelEvents() const override { return level; }
    cNamedObjectCollection* GetNamedObjects() const override { return named; }
    CString GetEntityEvents(const CString& setName) const override;
    int GetEventListSelection() const override { return selection; }

    bool running = true;
    bool logEnabled = false;
    cESGlobalEvents* game = nullptr;
    cESGlobalEvents* level = nullptr;
    cNamedObjectCollection* named = nullptr;
    std::map<std::string, std::string> entityEvents;
    int selection = 0;
};

// Records every run with its label and the context's text (the event being
// run): "Patrol:a".
class cESTestMark : public cESProcedure
{
    DECLARE_CLASS(cESTestMark, cESProcedure);

public:
    cESTestMark() = default;
    explicit cESTestMark(const char* label) : m_Label(label) {}

    bool Execute(cESContext* context) override;

    virtual CString GetLabel() const { return m_Label; }
    virtual void SetLabel(const CString& label) { m_Label = label; }
    static void DeclareClass(cClass1& c);

    static std::vector<std::string> runs;

private:
    CString m_Label;
};

// Throws what a statement may meet below a script call: a fault of the
// data ("no such unit"), a standard error ("bad path"), or an effect an
// entity names that its server lacks ("Boom not found in EffectServer:"),
// which the helper below raises at its first meeting only (told once in the
// editor form, and gone on from without a word after).
class cESTestThrow : public cESProcedure
{
    DECLARE_CLASS(cESTestThrow, cESProcedure);

public:
    enum eKind
    {
        eDataFault,
        eStandardError,
        eRaisedOnce,
    };
    explicit cESTestThrow(eKind kind = eDataFault) : m_Kind(kind) {}
    bool Execute(cESContext* context) override;

private:
    eKind m_Kind;
};

// Installs the services with a game and a level collection, records the
// script errors posted and the MultiLog trace of the random streams
// (seeded from 0), and leaves no global variable behind.
class ScriptTest : public testing::Test
{
protected:
    ScriptTest();
    ~ScriptTest() override;

    // A new event of the collection (owned by it).
    cESEvent* AddEvent(cESGlobalEvents& collection, const char* name, int type,
                       std::initializer_list<cESProcedure*> statements);
    // The errors and trace lines recorded so far, and forgets them.
    std::vector<std::string> TakeErrors();
    std::vector<std::string> TakeTrace();
    // The global variables' names, in list order.
    static std::vector<std::string> GlobalNames();

    cESGlobalEvents m_Game{kGameEventCollection};
    cESGlobalEvents m_Level{kLevelEventCollection};
    cNamedObjectCollection m_Named;
    cTestScriptServices m_Services;

private:
    void OnMessage(cObject* argument);
    class cRecorder;
    cRecorder* m_Recorder;
    const cScriptServices* m_PreviousServices;
    tMessageBoxHandler m_PreviousBoxes;
};

// Builders; the caller's tree owns what they make.
cESFIntConst* Int(int value);
cESFIntConstRnd* Rnd(int upper);
// The comparison C of two operands of its family.
template <class C>
C* Compare(decltype(C().GetValue1()) first, decltype(C().GetValue2()) second)
{
    auto* comparison = new C;
    comparison->SetValue1(first);
    comparison->SetValue2(second);
    return comparison;
}
template <class C>
C* Operation(decltype(C().GetVariable1()) first, decltype(C().GetVariable2()) second)
{
    auto* operation = new C;
    operation->SetVariable1(first);
    operation->SetVariable2(second);
    return operation;
}
template <class T>
void Fill(tESNodeList<T>& list, std::type_identity_t<std::initializer_list<T*>> items)
{
    for (T* item : items)
        list.Insert(item, -1);
}
// "&&" or "||" of the items.
template <class C>
C* Of(std::initializer_list<cESCondition*> items)
{
    auto* combination = new C;
    Fill(combination->GetConditions(), items);
    return combination;
}
cESCNot* Not(cESCondition* condition);
cESIf* If(cESCondition* condition, std::initializer_list<cESProcedure*> then,
          std::initializer_list<cESProcedure*> otherwise = {});
cESProcedure* IntToVar(const char* name, cESFInt* value, bool keep = false);
// The event's script text.
std::string Source(const cESEvent& event);
// The node's own script text.
std::string Source(const cESDebug& node);
