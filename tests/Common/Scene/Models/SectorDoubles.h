// A scene and a sector grid for the model tests: the grid's cell of a
// model is its position divided by ten, and both record what the models
// ask of them.
#pragma once

#include "Common/Scene/Roots/Model.h"
#include "Common/Scene/Roots/SceneRegistry.h"

#include <cmath>
#include <string>
#include <vector>

class cGridDouble : public iSectorGrid
{
public:
    cSectorRange CellRangeOfModel(cModel& model) override
    {
        calls.push_back("range");
        const int column = int(std::floor(model.GetPosition().x / 10));
        const int row = int(std::floor(model.GetPosition().y / 10));
        return {column, row, column + 1, row + 1};
    }
    cSectorRange CellRangeOfArea(float, float, float, float) const override { return {}; }
    void AddModelToCells(const cSectorRange& range, cModel&) override { calls.push_back("add " + Text(range)); }
    void RemoveModelFromCells(const cSectorRange& range, cModel&) override
    {
        calls.push_back("remove " + Text(range));
    }

    static std::string Text(const cSectorRange& range)
    {
        return std::to_string(range.firstColumn) + "," + std::to_string(range.firstRow);
    }

    std::vector<std::string> calls;
};

class cSceneDouble : public iSceneRegistry
{
public:
    explicit cSceneDouble(iSectorGrid* sectorGrid = nullptr) : grid(sectorGrid) {}

    // Counts the models among the instances that enter and leave.
    void RegisterDependent(cSceneDepender3dRoot& instance) override
    {
        registered += instance.IsKindOf(cModel::GetTag()) ? 1 : 0;
    }
    void UnregisterDependent(cSceneDepender3dRoot& instance) override
    {
        registered -= instance.IsKindOf(cModel::GetTag()) ? 1 : 0;
    }
    iSectorGrid* GetSectorGrid() override { return grid; }
    // Recomputes the model's cells at once, as the scene does before its
    // next frame.
    void QueueMovedModel(cModel& model) override
    {
        ++queued;
        model.UpdateSectors();
        model.SetSectorUpdatePending(true);
    }

    iSectorGrid* grid;
    int registered = 0;
    int queued = 0;
};
