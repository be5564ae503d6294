// Mission objectives: the short texts of a level's goals that the player
// sees in a list, each in progress, completed or failed.
//
// Every objective of every level is defined once, with its texts in every
// language, in the tab-separated table "inf/missionobjectives.txt" (columns
// ID, LEVEL_ID, <language>Short, <language>Long); the game loads the
// mission objective list from it at start. The world's active objectives
// (ActiveMissionObjectives.h) copy their objectives from this list.
#pragma once

#include "Common/Reflection/EditorAttribute.h"
#include "Common/Reflection/EnumAttribute.h"
#include "Common/Reflection/Object.h"
#include "Common/System/ArrayMap.h"
#include "Game/ScriptFunctions/MissionObjectiveState.h"
#include "Platform/Framework/String.h"

#include <cstdint>
#include <memory>

// The states of an objective.
enum eMissionObjectiveState : int
{
    eObjectiveFailed = 0,
    eObjectiveCompleted = 1,
    eObjectiveInProgress = 2,
};

class cMissionObjective : public cObject
{
    DECLARE_CLASS(cMissionObjective, cObject);

public:
    // Made by class name: empty texts, in progress.
    cMissionObjective() = default;
    // A copy of the texts of `source`, in progress.
    static cMissionObjective* CopyOf(const cMissionObjective& source);

    virtual CString GetID() const { return m_ID; }
    virtual void SetID(const CString& id) { m_ID = id; }
    virtual CString GetLevelID() const { return m_LevelID; }
    virtual void SetLevelID(const CString& id) { m_LevelID = id; }
    // The short text in the current language.
    virtual CString GetDescription() const { return m_Description; }
    virtual void SetDescription(const CString& text) { m_Description = text; }
    virtual CString GetLongDescription() const { return m_LongDescription; }
    virtual void SetLongDescription(const CString& text) { m_LongDescription = text; }
    virtual int GetState() const { return m_State; }
    // Completing notes the moment (the system's millisecond clock) for the
    // blink of the objectives text.
    virtual void SetState(int state);

    uint32_t GetCompletedAt() const { return m_CompletedAt; }

    // "ID", "LevelID", "Description" (String), "State" (int, cMissionObjectiveState).
    static void DeclareClass(cClass1& c);

private:
    CString m_ID;
    CString m_LevelID;
    CString m_Description;
    CString m_LongDescription;
    uint32_t m_CompletedAt = 0;
    int m_State = eObjectiveInProgress;
};

// Every objective of the table, in table order, found by identifier.
class cMissionObjectiveList
{
public:
    static constexpr const char* kFileName = "inf/missionobjectives.txt";

    cMissionObjectiveList() = default;
    ~cMissionObjectiveList();
    cMissionObjectiveList(const cMissionObjectiveList&) = delete;
    cMissionObjectiveList& operator=(const cMissionObjectiveList&) = delete;

    // Appends one objective per row, texts from the current language's
    // columns. A file that is missing or cannot be read, or whose header
    // lacks one of the columns, raises a file error naming it; in the editor
    // form it is told once and the list stays empty (ForEachTableRow). A
    // repeated identifier is appended like any other (Get finds the first).
    void LoadMissionObjectives(const CString& fileName);

    // Throws cItemNotFoundException for an identifier not in the list.
    cMissionObjective* Get(const CString& id) const { return m_Objectives.Get(id); }
    // The first objective of that identifier, or null.
    cMissionObjective* Find(const CString& id) const
    {
        const int index = m_Objectives.IndexOf(id);
        return index >= 0 ? m_Objectives.rows[index] : nullptr;
    }
    int GetCount() const { return m_Objectives.rows.count; }
    cMissionObjective* GetAt(int index) const { return m_Objectives.rows[index]; }

private:
    tArrayMap<cMissionObjective*, CString> m_Objectives; // owned rows
};

// The identifiers of the objectives of the running level, for the editors
// of objective names.
class cMissionObjectiveListDescriptor : public cMultiStringDescription
{
public:
    // Null lists the game's mission objective list.
    explicit cMissionObjectiveListDescriptor(const cMissionObjectiveList* list = nullptr) : m_List(list) {}

    // Every objective whose level is the world's level, in list order.
    void Refresh(const cObject* object) override;

private:
    const cMissionObjectiveList* m_List; // not owned
};
