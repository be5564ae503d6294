/*
 * Reads the list of campaigns and carries a player's progress between a cCampaignState and an .inf
 * section tree. Load parses a file and hands its root to Read, while Save builds a fresh tree and
 * writes it out. Read and Save share the item names below, so a name changed for one changes for
 * both, and saves already written would no longer match.
 */
#include "Game/App/Flow/Campaign.h"

#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Game/App/Flow/InfValues.h"
#include "Game/App/Flow/SoldierPool.h"

namespace
{
constexpr const char* kNameItem = "NAME";
constexpr const char* kFileNameItem = "FILENAME";
constexpr const char* kLoadNameItem = "LoadName";
constexpr const char* kLoadLevelItem = "LoadLevel";
constexpr const char* kPointsOfHonourItem = "PointsOfHonour";
constexpr const char* kWalkThroughTimeItem = "WalkThroughTime";

// The number passes through a float, so whole values are exact only up to 16,777,216; 16,777,217
// would be stored as 16,777,216.
void AddNumber(cIASection& root, const char* item, int value)
{
    root.AddItem(item)->AddNumber(static_cast<float>(value));
}
} // namespace

cCampaignList::cCampaignList(const CString& fileName)
{
    const cInfAnalyzer file(fileName, true);
    const cIASection* root = file.GetRoot();
    for (int i = 0; i < root->GetSectionCount(); ++i)
    {
        const cIASection& section = *root->GetSectionAt(i);
        m_Campaigns.Add(cCampaign{ReadItemText(section, kNameItem), ReadItemText(section, kFileNameItem)});
    }
}

cCampaignState::cCampaignState() = default;

// Defined here, where cSoldierPool is a complete type: the unique_ptr must be able to delete the
// pool, and the header only declares the class.
cCampaignState::~cCampaignState() = default;

cSoldierPool& cCampaignState::MakeSoldierPool()
{
    if (!m_SoldierPool)
        m_SoldierPool = std::make_unique<cSoldierPool>();
    return *m_SoldierPool;
}

bool cCampaignState::Load(const CString& fileName, bool nameOnly, cCampaignState& state)
{
    const cInfAnalyzer file(fileName, true);
    return Read(*file.GetRoot(), nameOnly, state);
}

bool cCampaignState::Read(const cIASection& root, bool nameOnly, cCampaignState& state)
{
    state.m_LoadName = ReadItemText(root, kLoadNameItem);
    // Tests presence, not content, so a LoadName that is there but empty still counts as named.
    const bool named = root.HasItem(kLoadNameItem);
    // A name-only read leaves the state's numbers and pool at whatever they held before.
    if (nameOnly)
        return named;
    state.m_LoadLevel = ReadItemInt(root, kLoadLevelItem);
    state.m_PointsOfHonour = ReadItemInt(root, kPointsOfHonourItem);
    state.m_WalkThroughTime = ReadItemInt(root, kWalkThroughTimeItem);
    state.MakeSoldierPool().ReadFrom(root);
    return named;
}

void cCampaignState::Save(const CString& fileName, const cCampaignState& state)
{
    cInfAnalyzer file;
    cIASection& root = *file.GetRoot();
    root.AddItem(kLoadNameItem)->AddString(state.m_LoadName);
    AddNumber(root, kLoadLevelItem, state.m_LoadLevel);
    AddNumber(root, kPointsOfHonourItem, state.m_PointsOfHonour);
    AddNumber(root, kWalkThroughTimeItem, state.m_WalkThroughTime);
    // The state is const, so no pool can be made in it; a temporary empty one writes the section
    // instead.
    if (state.m_SoldierPool)
        state.m_SoldierPool->WriteInto(root);
    else
        cSoldierPool().WriteInto(root);
    file.SaveBinaryReplacing(fileName);
}
