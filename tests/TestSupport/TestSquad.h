// A squad that records what its members tell it: the squad a test's units
// are members of, as every unit of a level is of one.
#pragma once

#include "Game/Entities/OwnedEntity.h"
#include "Game/Entities/Unit.h"
#include "Game/Entities/UnitServices.h"

#include <algorithm>
#include <string>
#include <vector>

class cTestSquad : public cOwnedEntity, public iSquad
{
public:
    cTestSquad() { OnCreated(); }
    // As a real squad: the members outlive it and forget it.
    ~cTestSquad() override
    {
        for (cUnit* member : members)
            member->SetSquad(nullptr);
    }

    cOwnedEntity& GetOwnedEntity() override { return *this; }
    int GetMemberCount() const override { return int(members.size()); }
    cUnit* GetMember(int index) const override { return members[size_t(index)]; }
    void ForgetMember(const cUnit& unit) override { std::erase(members, &unit); }
    void JoinMember(cUnit& unit) override
    {
        if (std::find(members.begin(), members.end(), &unit) == members.end())
            Join(unit);
    }
    void RefreshMemberStatus() override { ++statusRefreshes; }
    bool AreAllMembersDead() const override
    {
        return std::all_of(members.begin(), members.end(), [](cUnit* member) { return member->HasDeadStatus(); });
    }
    void RefreshHided() override { ++hidedRefreshes; }
    int GetMovementStyle() const override { return movementStyle; }
    void SetMovementStyle(int style) override { movementStyle = style; }
    int GetMemberIndex(const cUnit& unit) const override
    {
        for (size_t i = 0; i < members.size(); ++i)
            if (members[i] == &unit)
                return int(i);
        return -1;
    }
    tVec3<float> GetMemberFormationOffset(int index) const override { return {float(index) * 2.0f, 0.0f, 0.0f}; }
    bool GetCanShootInvisible() const override { return canShootInvisible; }
    cSquadCommandManager* GetCommandManager() override { return commandManager; }
    void SetLastHitTime(int time) override { lastHitTime = time; }
    void RunScriptEvent(const CString& name) override { scriptEvents.emplace_back(name.GetString()); }
    bool IsEnabled() const override { return enabled; }

    // Joins the unit (not owned), which leaves the squad it was a member of.
    void Join(cUnit& unit)
    {
        if (iSquad* previous = unit.GetSquad())
            previous->ForgetMember(unit);
        members.push_back(&unit);
        unit.SetSquad(this);
    }

    std::vector<cUnit*> members;
    int statusRefreshes = 0;
    int hidedRefreshes = 0;
    int movementStyle = 2;
    bool canShootInvisible = false;
    bool enabled = true;
    cSquadCommandManager* commandManager = nullptr; // not owned
    int lastHitTime = -1;
    std::vector<std::string> scriptEvents;
};
