/*
 * Loads the objective table into an owning list, makes fresh copies of single objectives and fills
 * an editor chooser with the identifiers of the current level. Texts are picked by language while
 * the table is read and then kept as plain strings, so a later language change does not reach
 * objectives already loaded. The chooser takes its level from the installed world, and the game's
 * list when it was given none.
 */
#include "Game/App/Flow/MissionObjective.h"

#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Common/System/LanguageServer.h"
#include "Common/System/TabTable.h"
#include "Game/App/Flow/RegistryWorld.h"
#include "Game/App/GameObject/Game.h"
#include "Platform/Win32/SystemClock.h"

namespace
{
constexpr const char* kIdColumn = "ID";
constexpr const char* kLevelColumn = "LEVEL_ID";
constexpr const char* kShortSuffix = "Short";
constexpr const char* kLongSuffix = "Long";

// The language whose columns hold the texts: the chosen one, English before any is chosen.
CString CurrentLanguage()
{
    const CString& language = cLanguageServer::Instance()->GetLanguage();
    return language.IsEmpty() ? CString(kEnglishLanguage) : language;
}
} // namespace

IMPLEMENT_CLASS(cMissionObjective);

// State and completion time keep their defaults, so a source already completed still yields an
// objective in progress. The caller owns the result.
cMissionObjective* cMissionObjective::CopyOf(const cMissionObjective& source)
{
    auto* copy = new cMissionObjective;
    copy->m_ID = source.m_ID;
    copy->m_LevelID = source.m_LevelID;
    copy->m_Description = source.m_Description;
    copy->m_LongDescription = source.m_LongDescription;
    return copy;
}

void cMissionObjective::SetState(int state)
{
    m_State = state;
    if (state == eObjectiveCompleted)
        m_CompletedAt = timeGetTime();
}

void cMissionObjective::DeclareClass(cClass1& c)
{
    c.AddProperty("ID", &cMissionObjective::GetID, &cMissionObjective::SetID);
    c.AddProperty("LevelID", &cMissionObjective::GetLevelID, &cMissionObjective::SetLevelID);
    c.AddProperty("Description", &cMissionObjective::GetDescription, &cMissionObjective::SetDescription);
    // Writes to this property go through SetState, so setting it to 1 also stamps the completion
    // time.
    c.AddProperty("State", &cMissionObjective::GetState, &cMissionObjective::SetState)
        .SetAttribute(kAttrEnum, new cMissionObjectiveState);
}

cMissionObjectiveList::~cMissionObjectiveList() { m_Objectives.rows.DeleteAll(); }

void cMissionObjectiveList::LoadMissionObjectives(const CString& fileName)
{
    const CString language = CurrentLanguage();
    // Every cell of a row before it is added: a column the header lacks
    // fails the first row, so the editor form goes on with no objective.
    ForEachTableRow(fileName, [&](const cTabTable& table, int index) {
        const cTabTable::cRow& row = *table.GetRow(index);
        auto objective = std::make_unique<cMissionObjective>();
        objective->SetID(row.GetCell(kIdColumn));
        objective->SetLevelID(row.GetCell(kLevelColumn));
        // The column name is language plus suffix: a language called German reads GermanShort and
        // GermanLong.
        objective->SetDescription(row.GetCell(language + kShortSuffix));
        objective->SetLongDescription(row.GetCell(language + kLongSuffix));
        // The list stores a raw pointer, so ownership is given up only once Add has returned; if
        // Add throws, the objective is still freed.
        m_Objectives.Add(objective->GetID(), objective.get());
        objective.release();
    });
}

void cMissionObjectiveListDescriptor::Refresh(const cObject*)
{
    // Cleared before the null check, so without a list the chooser ends up empty instead of
    // keeping old entries.
    ClearEntries();
    const cMissionObjectiveList* list = m_List ? m_List : GetGameRegistry(&cGame::GetMissionObjectives);
    if (!list)
        return;
    const CString level = GetWorldLevelID();
    for (int i = 0; i < list->GetCount(); ++i)
    {
        const cMissionObjective* objective = list->GetAt(i);
        if (objective->GetLevelID() == level)
            AddEntry(objective->GetID());
    }
}
