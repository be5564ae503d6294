// iSceneRegistry: what an instance bound to a scene needs of that scene.
//
// The scene files the instances bound to it by kind (models, lights, flares,
// sprite groups) so that it can visit them each frame. Instances reach it
// only through this interface, which keeps the scene roots free of the
// scene itself.
//
// Models also keep their place in the scene's sector grid, a grid of cells
// over the ground that knows which models reach into each cell: a model
// that moves is queued with the scene, which recomputes its cells before
// the next frame.
#pragma once

class cModel;
class cSceneDepender3dRoot;

// A rectangle of grid cells, the end column and row excluded; all -1 for
// none.
struct cSectorRange
{
    int firstColumn = -1;
    int firstRow = -1;
    int endColumn = -1;
    int endRow = -1;

    bool operator==(const cSectorRange&) const = default;
};

// The sector grid as the models use it.
class iSectorGrid
{
public:
    virtual ~iSectorGrid() = default;
    // The cells the model's world bounds cover.
    virtual cSectorRange CellRangeOfModel(cModel& model) = 0;
    // The cells an area query over the rectangle (x and y) visits.
    virtual cSectorRange CellRangeOfArea(float minX, float minY, float maxX, float maxY) const = 0;
    virtual void AddModelToCells(const cSectorRange& range, cModel& model) = 0;
    virtual void RemoveModelFromCells(const cSectorRange& range, cModel& model) = 0;
};

class iSceneRegistry
{
public:
    virtual ~iSceneRegistry() = default;
    virtual void RegisterDependent(cSceneDepender3dRoot& instance) = 0;
    // Removes the instance, the last one of its list filling its place
    // (sprite groups keep their order).
    virtual void UnregisterDependent(cSceneDepender3dRoot& instance) = 0;

    // The scene's sector grid; null for a scene without one.
    virtual iSectorGrid* GetSectorGrid() { return nullptr; }
    // Appends a moved model to the models whose cells are recomputed next.
    virtual void QueueMovedModel(cModel& /*model*/) {}
};
