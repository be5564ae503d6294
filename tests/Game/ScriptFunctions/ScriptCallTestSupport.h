// What the tests of the unit and command script calls share: a scene with
// squads and entities, machines that run as a unit's, a squad's or the
// world's, a target function that delivers a fixed point, and one that
// draws a synchronised random number before it delivers its child's target.
#pragma once

#include "Common/Script/ESVirtualMachine.h"
#include "Common/Script/SourceWriter.h"
#include "Common/Script/VMVariables.h"
#include "Common/System/Random.h"
#include "Game/ScriptFunctions/CmdProcedures.h"
#include "Game/ScriptFunctions/TargetReturns.h"
#include "Game/ScriptFunctions/UnitFunctions.h"
#include "TestSupport/AITestWorld.h"
#include "TestSupport/StdString.h"

#include <gtest/gtest.h>

#include <string>

// A fixed point.
class cTestPoint : public cPosReturn
{
public:
    explicit cTestPoint(const tVec3<float>& point) : m_Point(point) {}
    tVec3<float> GetPos(cESContext*) override { return m_Point; }

private:
    tVec3<float> m_Point;
};

// Draws from stream 14, then delivers the waypoint of that name.
class cTestRandomTarget : public cCommandTargetReturn
{
public:
    explicit cTestRandomTarget(const char* name) { m_Target.SetName(name); }
    cCommandTarget GetCommandTarget(cESContext* context) override
    {
        cRandom::Instance()->RandomLogged(cRandom::eSelvorthWeapon, 0, 9);
        return m_Target.GetCommandTarget(context);
    }

private:
    cCWaypointByName m_Target;
};

inline cCWaypointByName* Named(const char* name)
{
    auto* node = new cCWaypointByName;
    node->SetName(name);
    return node;
}

inline cSFindUnitByName* UnitNamed(const char* name)
{
    auto* node = new cSFindUnitByName;
    node->SetFindName(name);
    return node;
}

inline std::string Source(const cESDebug& node)
{
    cSourceWriter writer;
    node.WriteSource(writer);
    return Str(writer.GetText());
}

// A scene of two squads, Alpha (three members at the origin) and Bravo (one
// member at (100, 0, 0)), with a tower and four waypoints around the origin,
// and the three kinds of machine.
class ScriptCallTest : public testing::Test
{
protected:
    ScriptCallTest()
        : m_Alpha(m_Scene.AddSquad("Alpha", 3)), m_Bravo(m_Scene.AddSquad("Bravo", 1, {100, 0, 0}))
    {
        m_Scene.entities.Place("Tower", {0, 50, 0});
        m_Scene.entities.Place("North", {0, 10, 0});
        m_Scene.entities.Place("East", {10, 0, 0});
        m_Scene.entities.Place("West", {-10, 0, 0});
        m_Scene.entities.Place("South", {0, -10, 0});
        m_UnitMachine.SetVariable("ThisUnit", m_Alpha.members[0], kVarKept);
        m_SquadMachine.SetVariable("ThisSquad", &m_Alpha, kVarKept);
        m_Alpha.Activate();
    }
    ~ScriptCallTest() override { EXPECT_TRUE(m_Scene.TakeMessageBoxes().empty()); }

    cESContext UnitContext() { return cESContext(&m_UnitMachine); }
    cESContext SquadContext() { return cESContext(&m_SquadMachine); }
    cESContext WorldContext() { return cESContext(&m_WorldMachine); }

    cAITestScene m_Scene;
    cAITestSquad& m_Alpha;
    cAITestSquad& m_Bravo;
    cESVirtualMachine m_UnitMachine;
    cESVirtualMachine m_SquadMachine;
    cESVirtualMachine m_WorldMachine;
};
