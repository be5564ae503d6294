// cScenarioProps: what a level playable as a multiplayer scenario tells
// about itself: whether it is one, the money each side starts with, a
// description, a preview image, the squads that may be bought and a display
// name. The world carries it as its "ScenarioProps" property, stored in the
// level's ".world" file as the section «ScenarioProps : cScenarioProps».
//
// cScenarioList: the scenario properties of every multiplayer level in the
// level folder, sorted by description, each knowing its level file. The
// game scans the folder once at start; one broken level is reported and
// left out rather than keeping the program (or the editor) from starting.
#pragma once

#include "Common/Reflection/Object.h"
#include "Common/Reflection/OwnedObjectArray.h"
#include "Platform/Framework/String.h"

class cScenarioProps : public cObject
{
    DECLARE_CLASS(cScenarioProps, cObject);

public:
    static constexpr int kDefaultTotalMoney = 100;
    static constexpr const char* kDefaultDescription = "Ez egy multiplayer palya.";

    virtual bool GetIsMultiplayer() const { return m_IsMultiplayer; }
    virtual void SetIsMultiplayer(bool value) { m_IsMultiplayer = value; }
    virtual int GetTotalMoney() const { return m_TotalMoney; }
    virtual void SetTotalMoney(int money) { m_TotalMoney = money; }
    virtual CString GetDescription() const { return m_Description; }
    virtual void SetDescription(const CString& text) { m_Description = text; }
    virtual CString GetImageName() const { return m_ImageName; }
    virtual void SetImageName(const CString& name) { m_ImageName = name; }
    // Squad prototype names joined by "|".
    virtual CString GetAvailableSquads() const { return m_AvailableSquads; }
    virtual void SetAvailableSquads(const CString& names) { m_AvailableSquads = names; }
    virtual CString GetLevelName() const { return m_LevelName; }
    virtual void SetLevelName(const CString& name) { m_LevelName = name; }
    // The level file, filled only by the scenario scan.
    virtual void SetLevelFile(const CString& path) { m_LevelFile = path; }
    virtual CString& GetLevelFileRef() { return m_LevelFile; }

    // "IsMultiplayer", "TotalMoney", "Description", "ImageName" (a file
    // chooser), "AvailableSquads" (chosen among the squad prototypes), "LevelName".
    static void DeclareClass(cClass1& c);

private:
    bool m_IsMultiplayer = false;
    int m_TotalMoney = kDefaultTotalMoney;
    CString m_Description = kDefaultDescription;
    CString m_ImageName;
    CString m_AvailableSquads;
    CString m_LevelName;
    CString m_LevelFile;
};

class cScenarioList
{
public:
    static constexpr const char* kLevelFolder = "levels/";

    int GetCount() const { return m_Scenarios.GetCount(); }
    cScenarioProps* GetAt(int index) const { return m_Scenarios.GetAt(index); }

    // Empties the list and fills it from every "*.world" file of the level
    // folder whose «ScenarioProps : cScenarioProps» section says
    // "IsMultiplayer" 1. A file that cannot be read, or holds a syntax
    // error, raises the reader's error; the editor form tells it once and
    // leaves the level out (see cDataErrors).
    void ScanScenarios();

private:
    // Reads the file's scenario properties; null when the level is no
    // multiplayer scenario. Throws what the reader throws.
    static cScenarioProps* ReadScenario(const CString& path);
    // Files the entry before the first one whose description is not smaller.
    void InsertSorted(cScenarioProps* scenario);

    tOwnedObjectArray<cScenarioProps> m_Scenarios;
};
