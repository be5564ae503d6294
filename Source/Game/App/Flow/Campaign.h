// The campaigns and a player's progress through one.
//
// cCampaignList: the campaigns offered, one per section of
// "Inf\Campaigns.inf" (NAME: the display name; FILENAME: the campaign's level
// file, a name read from data that whoever opens it opens as an outside name).
//
// cCampaignState: the progress saved under a name: the level to load, the
// points of honour, the walk-through time and the soldier pool. A state is
// an .inf file (written in the binary form, read in either) whose root holds
// "LoadName", "LoadLevel", "PointsOfHonour" and "WalkThroughTime", then the
// section "SoldierPool". The screens save states under "Save\%x.dat" (the
// calendar time in hexadecimal) and the restart point as "Save\restart", and
// list saved campaigns with the mask "*.dat"; "Save" is the player's own
// folder (see the path resolver).
//
// Each has one shared instance that the screens use; the game's destructor
// deletes both.
#pragma once

#include "Common/System/Array.h"
#include "Game/App/Flow/SharedInstance.h"
#include "Platform/Framework/String.h"

#include <memory>

class cIASection;
class cSoldierPool;

class cCampaignList
{
public:
    static constexpr const char* kFileName = "Inf\\Campaigns.inf";

    struct cCampaign
    {
        CString Name;
        CString FileName;
    };

    // The shared list, read from the file on the first call; a missing or
    // unreadable file throws the reader's error (and the next call tries again).
    static cCampaignList* Instance() { return tSharedInstance<cCampaignList>::Get(); }
    static void DeleteInstance() { tSharedInstance<cCampaignList>::Delete(); }

    // One campaign per root section, in file order; a missing item reads as empty.
    explicit cCampaignList(const CString& fileName = kFileName);

    int GetCount() const { return m_Campaigns.count; }
    const cCampaign& GetAt(int index) const { return m_Campaigns[index]; }

private:
    tArray<cCampaign> m_Campaigns;
};

class cCampaignState
{
public:
    // The shared state, made empty on the first call.
    static cCampaignState* Instance() { return tSharedInstance<cCampaignState>::Get(); }
    // The shared state, or null while none was made.
    static cCampaignState* Existing() { return tSharedInstance<cCampaignState>::Existing(); }
    static void DeleteInstance() { tSharedInstance<cCampaignState>::Delete(); }

    cCampaignState();
    virtual ~cCampaignState();
    cCampaignState(const cCampaignState&) = delete;
    cCampaignState& operator=(const cCampaignState&) = delete;

    // Reads the file into the state: with `nameOnly` just LoadName (listing
    // saved campaigns), otherwise also the three numbers and the soldier
    // pool (made on the first full load). Missing items read as empty or 0.
    // An unreadable file throws the reader's error. Returns whether the file
    // names its campaign (every save does): other files are no saves.
    static bool Load(const CString& fileName, bool nameOnly, cCampaignState& state);
    // The same from the file's root section, already read.
    static bool Read(const cIASection& root, bool nameOnly, cCampaignState& state);
    // Writes the state and its pool (an empty section without one) as one
    // binary file that replaces the old one in one step: a failed write
    // leaves the previous save as it was.
    static void Save(const CString& fileName, const cCampaignState& state);

    virtual void SetLoadName(const CString& name) { m_LoadName = name; }
    virtual CString& GetLoadNameRef() { return m_LoadName; }
    virtual void SetLoadLevel(int level) { m_LoadLevel = level; }
    virtual int& GetLoadLevelRef() { return m_LoadLevel; }
    virtual void SetPointsOfHonour(int points) { m_PointsOfHonour = points; }
    virtual int& GetPointsOfHonourRef() { return m_PointsOfHonour; }
    virtual void SetWalkThroughTime(int time) { m_WalkThroughTime = time; }
    virtual int& GetWalkThroughTimeRef() { return m_WalkThroughTime; }

    // Null until the first full load.
    cSoldierPool* GetSoldierPool() const { return m_SoldierPool.get(); }
    // The pool, made empty when there is none.
    cSoldierPool& MakeSoldierPool();

private:
    CString m_LoadName;
    int m_LoadLevel = 0;
    int m_PointsOfHonour = 0;
    int m_WalkThroughTime = 0;
    std::unique_ptr<cSoldierPool> m_SoldierPool;
};
