// The campaign's files as the front-end screens use them: the saved
// campaigns of "Save" (listed newest first, equal times by name), the
// restart point "Save\restart", the starting state of a new campaign, the
// campaign list's level files, and the names under which progress is saved.
#pragma once

#include "Platform/Framework/String.h"

#include <ctime>
#include <vector>

class cCampaignState;
class cPrismListBox;

namespace CampaignFiles
{
inline constexpr const char* kSaveFolder = "Save";
inline constexpr const char* kSaveMask = "*.dat";
inline constexpr const char* kRestartFile = "Save\\restart";
inline constexpr const char* kDefaultStateFile = "Inf\\Gamelogic\\DefSoldierPool.inf";
inline constexpr int kMostNameChars = 127;

// Reads a campaign state of the player's (a saved campaign, the restart
// point); false (logged with `what` and the reason) when the file cannot be
// read, the state then as the reader left it.
bool ReadState(const char* what, const CString& path, cCampaignState& state);
// Reads the designer's starting state, kDefaultStateFile. A file that
// cannot be read is the data's fault: raised, or told once in the editor
// form, where the state goes on with an empty soldier pool.
void ReadDefaultState(cCampaignState& state);
// Writes a campaign state; false (logged) when it cannot be written.
bool WriteState(const CString& path, const cCampaignState& state);

// The campaign list, "Inf\Campaigns.inf", is the designer's: a list that
// cannot be read is raised, or told once in the editor form, where the
// answers below are then empty or 0.
//
// The campaign list's level file of the mission at `index`; empty when
// there is none (the message box says why for an index outside the list).
CString LevelAt(int index);
// The display name of the mission at `index`, empty when there is none.
CString MissionNameAt(int index);
// The number of missions.
int MissionCount();

// The saved campaigns, newest first (equal times by name), and the name
// each was saved under; a file that cannot be read is listed by its file
// name and marked unreadable.
class cSavedCampaigns
{
public:
    struct cSave
    {
        CString path;
        CString name;
        bool readable = false;
    };

    void Collect();
    void Clear() { m_Saves.clear(); }
    int GetCount() const { return static_cast<int>(m_Saves.size()); }
    // Null for an index outside the listing.
    const cSave* Get(int index) const;
    // The list box emptied and one line per save, its index as value.
    void Fill(cPrismListBox& list) const;

private:
    std::vector<cSave> m_Saves;
};

// "Save\<seconds in hexadecimal>.dat" for that moment; a file already there
// (two saves in one second) moves the number on to the next free one.
CString NewSaveFile(std::time_t now);
// "<mission> <short date> <time without seconds>" in the locale `localeName`
// ("" the user's own LC_TIME), each part cut at 127 characters, its text ids
// resolved.
CString ProposeSaveName(const CString& mission, std::time_t now, const char* localeName = "");
} // namespace CampaignFiles
