// Vehicles on flat ground for the locomotion tests: a unit of a kind with a
// model written by BmodWriter, its mover props and mover made by the kind's
// own factory, and a host whose path finder answers with the points a test
// gives (the soldier tests walk such paths too).
#pragma once

#include "Common/Reflection/Class.h"
#include "Common/Scene/Models/ModelFixture.h"
#include "Game/Entities/EntityTestHost.h"
#include "Game/Entities/SavedPoints.h"
#include "Game/Entities/Unit.h"
#include "Game/Locomotion/KindMovers.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

class cVehicleTestHost : public cEntityTestHost
{
public:
    using cEntityTestHost::cEntityTestHost;
    // The points given in `route` (the goal alone when it is empty).
    bool FindPath(cUnit&, bool, const tVec2& goal, tArray<tVec2>& points) override
    {
        for (const tVec2& point : route)
            points.Add(point);
        if (route.empty())
            points.Add(goal);
        return true;
    }
    // `points` become the unit's path through its own path request.
    void LayPath(cUnit& unit, const std::vector<tVec2>& points)
    {
        route = points;
        unit.RefreshMovementPath({points.back().x, points.back().y, 0});
    }
    std::vector<tVec2> route;
};

class cVehicleFixture : public cModelFixture
{
protected:
    void SetUp() override
    {
        cModelFixture::SetUp();
        m_Host = std::make_unique<cVehicleTestHost>(&m_Tree);
        m_Host->running = false;
        m_Squad.reset(new cTestSquad);
    }
    void TearDown() override
    {
        m_Units.clear();
        m_Squad.reset();
        m_Prototypes.clear();
        m_Host.reset();
        cModelFixture::TearDown();
    }

    // A unit of the kind at `position` facing +x, with the model file (none
    // when empty) and the kind's mover and mover props, initialised as a
    // member of the fixture's squad.
    template <class tMover, class tProps>
    cUnit& MakeVehicle(const char* kind, const std::string& model, const tVec3<float>& position, tMover*& mover,
                       tProps*& props)
    {
        tEntityOf<cUnit> prototype(static_cast<cUnit*>(cClass::FindClass(kind)->CreateObject()));
        prototype->SetName(kind);
        if (!model.empty())
            prototype->GetProps()->SetModelName(model.c_str());
        tEntityOf<cUnit> unit(static_cast<cUnit*>(prototype->Clone(&cEntity::kShareCompanions)));
        unit->SetName((std::string(kind) + "1").c_str());
        unit->SetPos(position);
        m_Squad->Join(*unit);
        unit->Reinit();
        props = static_cast<tProps*>(CreateKindMoverProps(*unit));
        unit->SetEntityMoverProps(props);
        props->DropReference();
        mover = static_cast<tMover*>(CreateKindMover(*unit));
        unit->SetMover(mover);
        unit->AddController(cUnit::kMoverName, mover);
        mover->Init();
        m_Prototypes.push_back(std::move(prototype));
        m_Units.push_back(std::move(unit));
        return *m_Units.back();
    }

    // The unit's path to `goal` through the host's route.
    void SetRoute(cUnit& unit, const std::vector<tVec2>& route)
    {
        m_Host->LayPath(unit, route);
        ASSERT_EQ(unit.GetPath().size(), route.size());
    }
    // The unit sent to the last point, its path through all of them, each
    // at its own height, as a path laid over hills holds them (the host's
    // ground is flat, and a helicopter asks for its goal alone).
    void SetHillyRoute(cUnit& unit, const std::deque<tVec3<float>>& points)
    {
        m_Host->LayPath(unit, {{points.back().x, points.back().y}});
        unit.SetSavedPath(FormatSavedPoints(points));
        ASSERT_EQ(unit.GetPath().size(), points.size());
    }

    std::unique_ptr<cVehicleTestHost> m_Host;
    std::vector<tEntityOf<cUnit>> m_Prototypes;
    tEntityOf<cTestSquad> m_Squad; // of every unit made
    std::vector<tEntityOf<cUnit>> m_Units;
};
