// A world script host that notes every call in order, installed while it
// lives.
#pragma once

#include "Common/Reflection/NamedObject.h"
#include "Game/ScriptFunctions/WorldScriptHost.h"
#include "TestSupport/StdString.h"

#include <string>
#include <vector>

class cRecordingWorldHost : public cWorldScriptHost
{
public:
    cRecordingWorldHost() : m_Previous(SetWorldScriptHost(this)) {}
    ~cRecordingWorldHost() override { SetWorldScriptHost(m_Previous); }

    void ForceMissionEnd(bool completed) override { calls.push_back(completed ? "completed" : "failed"); }
    void SetObjectiveState(const CString& id, int state) override
    {
        calls.push_back(Str(id) + "=" + std::to_string(state));
    }
    void AddObjective(const CString& id) override { calls.push_back("add " + Str(id)); }
    void RemoveObjective(const CString& id) override { calls.push_back("remove " + Str(id)); }
    void Deselect(cNamedObject& entity) override { calls.push_back("deselect " + Str(entity.GetName())); }
    void GetLevelObjectiveIds(tArray<CString>& ids) const override
    {
        for (const char* id : levelIds)
            ids.Add(id);
    }

    std::vector<std::string> calls;
    std::vector<const char*> levelIds;

private:
    cWorldScriptHost* m_Previous;
};
