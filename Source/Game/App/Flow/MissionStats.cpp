/*
 * Keeps two maps by identifier: the counted values, which Reset throws away, and the display
 * names, read once at construction.
 */
#include "Game/App/Flow/MissionStats.h"

#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Game/App/GameObject/ProgramSettings.h"

namespace
{
// The values of a name item: the display name, then the identifier.
constexpr int kNameValue = 0;
constexpr int kIdValue = 1;
} // namespace

cMissionStats::cMissionStats(const CString& fileName)
{
    const cInfAnalyzer file(fileName, true);
    const cIASection* root = file.GetRoot();
    for (int i = 0; i < root->GetItemCount(); ++i)
    {
        const cIAItem* item = root->GetItemAt(i);
        // For X = "Mission time", 1 the number at index 1 becomes the key and the string at index
        // 0 the name.
        m_Names.Add(cProgramSettings::ToInt(item->GetNumber(kIdValue)), item->GetString(kNameValue));
    }
}

cMissionStats::~cMissionStats() { m_Stats->rows.DeleteAll(); }

cMissionStat& cMissionStats::GetStat(int id)
{
    const int index = m_Stats->IndexOf(id);
    if (index >= 0)
        return *m_Stats->rows[index];
    cMissionStat* stat = new cMissionStat(id);
    // The map holds pointers, so the returned reference stays good while other statistics are
    // added, until Reset deletes the statistic.
    m_Stats->Add(id, stat);
    return *stat;
}

CString cMissionStats::GetStatName(int id) const { return m_Names.Get(id); }

void cMissionStats::Reset()
{
    m_Stats->rows.DeleteAll();
    m_Stats = std::make_unique<tStats>();
}
