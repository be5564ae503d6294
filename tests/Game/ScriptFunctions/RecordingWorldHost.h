// A world script host that notes every call in order, installed while it
// lives.
#pragma once

#include "Common/Reflection/NamedObject.h"
#include "Game/ScriptFunctions/WorldScriptHost.h"
#include "TestSupport/StdString.h"

#include <string>
#include <utility>
#include <vector>

// Only the commands are noted in calls. The queries answer from the public fields and leave no
// trace, so a test can compare calls exactly however often a script asks something. Set the fields
// before running the node that reads them.
class cRecordingWorldHost : public cWorldScriptHost
{
public:
    // Members are initialised in the order they are declared, and m_Previous comes last, so the
    // other fields already hold their defaults when the host is installed.
    cRecordingWorldHost() : m_Previous(SetWorldScriptHost(this)) {}
    // Puts back the host found at construction. Hosts that overlap must therefore go in the
    // reverse order of their making, as locals in nested scopes do.
    ~cRecordingWorldHost() override { SetWorldScriptHost(m_Previous); }

    void ForceMissionEnd(bool completed) override { calls.push_back(completed ? "completed" : "failed"); }
    // The state is noted as its number, so completing "Bridge" gives "Bridge=1". The answer is
    // true for any id.
    bool SetObjectiveState(const CString& id, int state) override
    {
        calls.push_back(Str(id) + "=" + std::to_string(state));
        return true;
    }
    void AddObjective(const CString& id) override { calls.push_back("add " + Str(id)); }
    void RemoveObjective(const CString& id) override { calls.push_back("remove " + Str(id)); }
    void Deselect(cNamedObject& entity) override { calls.push_back("deselect " + Str(entity.GetName())); }
    int GetClickCounter() const override { return clicks; }
    bool IsPlayerControlEnabled() const override { return playerControl; }
    void SetWatchedName(const CString& name) override { calls.push_back("watch " + Str(name)); }
    void AddStartingObjectives() override { calls.push_back("starting objectives"); }
    void SayMessage(const CString& id, int delay) override
    {
        calls.push_back("say " + Str(id) + " " + std::to_string(delay));
    }
    void PrepareMessage(const CString& id) override { calls.push_back("prepare " + Str(id)); }
    bool IsMessageQueueEmpty() const override { return queueEmpty; }
    // Appends to the caller's array without clearing it first.
    void GetLevelObjectiveIds(tArray<CString>& ids) const override
    {
        for (const char* id : levelIds)
            ids.Add(id);
    }
    // The first pair of the wanted type wins, so the order of globalEvents matters. Without a
    // match, entities is left as it came.
    bool FindGlobalEvent(int type, cGlobalEventEntities& entities) const override
    {
        for (const auto& [eventType, eventEntities] : globalEvents)
            if (eventType == type)
            {
                entities = eventEntities;
                return true;
            }
        return false;
    }
    void SetPlayerControl(bool enabled) override { calls.push_back(enabled ? "control on" : "control off"); }
    bool IsPlayerSide(int side) const override { return side == localSide; }
    cScriptCamera* GetCamera() override { return camera; }
    cScriptCovers* GetCovers() override { return covers; }

    std::vector<std::string> calls;
    // Holds bare pointers, so the texts must outlive their use here; string literals do.
    std::vector<const char*> levelIds;
    int clicks = 0;
    bool playerControl = false;
    bool queueEmpty = true;
    // The queue's oldest event of each type, in queue order.
    std::vector<std::pair<int, cGlobalEventEntities>> globalEvents;
    int localSide = 1;
    cScriptCamera* camera = nullptr;
    cScriptCovers* covers = nullptr;

private:
    cWorldScriptHost* m_Previous;
};
