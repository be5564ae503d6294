/*
 * Turns the floor meshes of scene models into world-space triangles and answers two questions from
 * them: how high the ground is at a point, and where a line meets it. Models are registered first,
 * then Rebuild derives the sector tree and the floor grid from m_Models; a model added later stays
 * out of both until the next Rebuild. GetHeight goes through the grid and takes the first model
 * with a floor there, while PickLine descends the tree and keeps the nearest hit. Tree and grid
 * hold plain pointers to models that m_Models owns.
 */
#include "Game/Terrain/HeightServer.h"

#include "Common/Reflection/Class.h"
#include "Common/Scene/Camera.h"
#include "Common/Scene/Models/Meshes/3dObject.h"
#include "Common/Scene/Models/Meshes/Base3dObject.h"
#include "Common/Scene/Models/Meshes/LockedTriangles.h"
#include "Common/Scene/Roots/Model.h"
#include "Common/Win32/VertexBuffer.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/Entities/Entity.h"
#include "Game/Terrain/HeightMapMesh.h"
#include "Game/Terrain/LinePicking.h"

#include <algorithm>
#include <cmath>
#include <cstring>

IMPLEMENT_CLASS(cHeightServer);

namespace
{
using tTriangle = cHeightServer::tTriangle;

float Cross(float ax, float ay, float bx, float by) { return ax * by - ay * bx; }

// Whether the triangle, seen from above, covers the point (edges count), and
// the height of its plane there. A triangle standing on edge covers nothing.
bool HeightOnTriangle(const tTriangle& t, float x, float y, float& height)
{
    const tVec3<float>&a = t.corners[0], &b = t.corners[1], &c = t.corners[2];
    // Twice the signed area seen from above. Finite corners can still overflow the products, hence
    // the finiteness test beside the one for zero.
    const float area = Cross(b.x - a.x, b.y - a.y, c.x - a.x, c.y - a.y);
    if (area == 0 || !std::isfinite(area))
        return false;
    // Each weight is the part of the area opposite its corner; dividing by the signed area makes
    // the winding irrelevant. For corners (0,0,0), (4,0,4), (0,4,8) and the point (1,1), area is
    // 16, u is 8/16, v is 4/16 and w is 0.25, so the height is 0 + 1 + 2 = 3.
    const float u = Cross(b.x - x, b.y - y, c.x - x, c.y - y) / area;
    const float v = Cross(c.x - x, c.y - y, a.x - x, a.y - y) / area;
    const float w = 1 - u - v;
    if (u < 0 || v < 0 || w < 0)
        return false;
    height = u * a.z + v * b.z + w * c.z;
    return true;
}

bool IsFinite(const tTriangle& t)
{
    for (const tVec3<float>& p : t.corners)
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            return false;
    return true;
}

bool IsFloorMesh(c3dNode& node)
{
    // The kind test comes first because CollectFloors casts the node to c3dObject on the strength
    // of this answer.
    if (!node.IsKindOf(c3dObject::GetTag()) || !node.GetDefinition())
        return false;
    const CString& name = node.GetDefinition()->GetName();
    return std::strncmp(name.GetString(), cHeightServer::kFloorPrefix, std::strlen(cHeightServer::kFloorPrefix)) == 0;
}

// Every face of the mesh (three indices each) carried into world space;
// faces naming a vertex the mesh does not have are left out.
void AppendFaces(c3dObject& mesh, std::vector<tTriangle>& floors)
{
    cBase3dObject* definition = mesh.GetMeshDefinition();
    cVertexBuffer* vertices = definition ? definition->GetStream(0) : nullptr;
    if (!vertices)
        return;
    const Matrix4& world = mesh.GetWorldMatrix();
    const cLockedTriangles locked(*vertices, definition->GetIndexBuffer());
    Triangle face;
    // One or two indices left over at the end form no face: 8 indices give two faces.
    for (int first = 0; first + 3 <= locked.source.indexCount; first += 3)
        if (TriangleAt(locked.source, first, face))
            floors.push_back({{TransformPoint(face.v0, world), TransformPoint(face.v1, world),
                               TransformPoint(face.v2, world)}});
}

// The floor meshes of the node's tree, each before its own children.
void CollectFloors(c3dNode& node, std::vector<tTriangle>& floors)
{
    for (c3dNode* child : node.GetChildNodes())
    {
        if (IsFloorMesh(*child))
            AppendFaces(static_cast<c3dObject&>(*child), floors);
        // The descent goes on below nodes that are not floors themselves, so a floor mesh may sit
        // at any depth. The node passed in first is not tested, only what hangs below it.
        CollectFloors(*child, floors);
    }
}

bool Overlaps(const cHeightServer::cHSector& a, float minX, float minY, float maxX, float maxY)
{
    // Closed comparisons: rectangles that merely share an edge overlap, so a model lying on a
    // split line is listed on both sides of it.
    return a.minX <= maxX && a.maxX >= minX && a.minY <= maxY && a.maxY >= minY;
}
} // namespace

cHeightServer::cHeightModel::cHeightModel(std::vector<tTriangle> floors) : triangles(std::move(floors))
{
    // The bounds start as zeros, which need not lie within the model, so the first corner replaces
    // them instead of being compared with them.
    bool first = true;
    for (const tTriangle& t : triangles)
        for (const tVec3<float>& p : t.corners)
        {
            minX = first ? p.x : std::min(minX, p.x);
            minY = first ? p.y : std::min(minY, p.y);
            minZ = first ? p.z : std::min(minZ, p.z);
            maxX = first ? p.x : std::max(maxX, p.x);
            maxY = first ? p.y : std::max(maxY, p.y);
            maxZ = first ? p.z : std::max(maxZ, p.z);
            first = false;
        }
}

bool cHeightServer::cHeightModel::FloorAt(float x, float y, float& height) const
{
    bool found = false;
    for (const tTriangle& t : triangles)
    {
        float h = 0;
        // The found test keeps the caller's initial height out of the comparison, and height is
        // written only on a hit.
        if (HeightOnTriangle(t, x, y, h) && (!found || h > height))
        {
            height = h;
            found = true;
        }
    }
    return found;
}

void cHeightServer::AddEntities(cRootEntityCollection& entities)
{
    for (int i = 0; i < entities.GetCount(); ++i)
    {
        const cEntity* entity = ObjectCast<cEntity>(entities.GetAt(i));
        if (entity && entity->GetModel())
            AddModel(*entity->GetModel());
    }
    // Once, after the whole collection: each Rebuild starts over from all registered models.
    Rebuild();
}

void cHeightServer::AddModel(cModel& model)
{
    // Checked here as well as in AddFloorModel, to spare a known model the walk through its
    // meshes.
    if (m_ByModel.count(&model))
        return;
    std::vector<tTriangle> floors;
    CollectFloors(model, floors);
    AddFloorModel(&model, std::move(floors));
}

void cHeightServer::AddFloorModel(const void* model, std::vector<tTriangle> floors)
{
    if (m_ByModel.count(model))
        return;
    // One NaN or infinite corner would spoil the model's bounds, and through them the root
    // rectangle and the grid's cell sizes, so such triangles are dropped before the model is made.
    std::erase_if(floors, [](const tTriangle& t) { return !IsFinite(t); });
    if (floors.empty())
        return;
    m_Models.push_back(std::make_unique<cHeightModel>(std::move(floors)));
    m_ByModel[model] = m_Models.back().get();
}

void cHeightServer::Rebuild()
{
    std::vector<const cHeightModel*> models;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (const auto& model : m_Models)
    {
        // Seeds the bounds from the first model, as zeros would stretch them to the world origin.
        // With no models the root is an empty sector at the origin.
        const bool first = models.empty();
        minX = first ? model->minX : std::min(minX, model->minX);
        minY = first ? model->minY : std::min(minY, model->minY);
        maxX = first ? model->maxX : std::max(maxX, model->maxX);
        maxY = first ? model->maxY : std::max(maxY, model->maxY);
        models.push_back(model.get());
    }
    m_Root = BuildSector(minX, minY, maxX, maxY, models, 0);
    BuildFloorGrid();
}

void cHeightServer::BuildFloorGrid()
{
    m_FloorGrid = {};
    if (m_Models.empty())
        return;
    // The side grows with the square root of the model count: 5 models give ceil(2.24) * 2 = 6, so
    // 36 cells. The cap of 64 is reached from 962 models on.
    const int side = std::clamp(int(std::ceil(std::sqrt(float(m_Models.size())))) * 2, 1, kMaxFloorGridSide);
    m_FloorGrid.side = side;
    // The lower limit keeps the divisions by cell size defined when all floors together have no
    // extent along an axis.
    m_FloorGrid.cellWidth = std::max((m_Root->maxX - m_Root->minX) / side, 1e-6f);
    m_FloorGrid.cellHeight = std::max((m_Root->maxY - m_Root->minY) / side, 1e-6f);
    m_FloorGrid.cells.resize(size_t(side) * side);
    const auto cellOf = [&](float value, float origin, float size) {
        // The clamp brings the far edge back in: a value equal to the root's maximum divides to
        // side, one past the last cell. FindFloor must use the same formula, or a point could land
        // in a cell that does not list its model.
        return std::clamp(int((value - origin) / size), 0, side - 1);
    };
    for (const auto& model : m_Models)
    {
        const int x0 = cellOf(model->minX, m_Root->minX, m_FloorGrid.cellWidth);
        const int x1 = cellOf(model->maxX, m_Root->minX, m_FloorGrid.cellWidth);
        const int y0 = cellOf(model->minY, m_Root->minY, m_FloorGrid.cellHeight);
        const int y1 = cellOf(model->maxY, m_Root->minY, m_FloorGrid.cellHeight);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                m_FloorGrid.cells[size_t(y) * side + x].push_back(model.get());
    }
}

bool cHeightServer::FindFloor(float x, float y, float& height) const
{
    // The rectangle test also turns away NaN, since every comparison with it fails, so the
    // conversions to int below get only points inside the root.
    if (!m_Root || m_FloorGrid.side == 0 || !m_Root->Contains(x, y))
        return false;
    const int side = m_FloorGrid.side;
    const int cx = std::clamp(int((x - m_Root->minX) / m_FloorGrid.cellWidth), 0, side - 1);
    const int cy = std::clamp(int((y - m_Root->minY) / m_FloorGrid.cellHeight), 0, side - 1);
    // The cell lists follow the order of m_Models, so the first model with a floor here is the
    // first added, even if a later one lies higher. Contains is a cheap check before the triangles
    // are tried.
    for (const cHeightModel* model : m_FloorGrid.cells[size_t(cy) * side + cx])
        if (model->Contains(x, y) && model->FloorAt(x, y, height))
            return true;
    return false;
}

std::unique_ptr<cHeightServer::cHSector> cHeightServer::BuildSector(float minX, float minY, float maxX, float maxY,
                                                                    const std::vector<const cHeightModel*>& models,
                                                                    int depth) const
{
    auto sector = std::make_unique<cHSector>();
    sector->minX = minX, sector->minY = minY, sector->maxX = maxX, sector->maxY = maxY;
    for (const cHeightModel* model : models)
        if (Overlaps(*model, minX, minY, maxX, maxY))
        {
            // The height span is seeded by the first overlapping model and widened by the rest;
            // MayCross needs it to reject lines passing above or below.
            const bool first = sector->models.empty();
            sector->minZ = first ? model->minZ : std::min(sector->minZ, model->minZ);
            sector->maxZ = first ? model->maxZ : std::max(sector->maxZ, model->maxZ);
            sector->models.push_back(model);
        }
    const float width = maxX - minX, height = maxY - minY;
    // A sector with a diagonal of 2 (squared 4) stays whole, while a 2 by 2 one (squared 8) splits
    // if it holds two models and the depth allows.
    if (sector->models.size() < 2 || width * width + height * height <= kSplitDiagonalSquared || depth >= kMaxDepth)
        return sector;
    const float midX = (minX + maxX) / 2, midY = (minY + maxY) / 2;
    const float quarters[4][4] = {
        {minX, minY, midX, midY}, {midX, minY, maxX, midY}, {minX, midY, midX, maxY}, {midX, midY, maxX, maxY}};
    // Each quarter chooses from this sector's models only, as a model outside the sector cannot
    // overlap a part of it.
    for (const auto& q : quarters)
        sector->children.push_back(BuildSector(q[0], q[1], q[2], q[3], sector->models, depth + 1));
    return sector;
}

void cHeightServer::Clear()
{
    // Tree, grid and key map point into the models, so they are emptied before m_Models destroys
    // them.
    m_Root.reset();
    m_FloorGrid = {};
    m_ByModel.clear();
    m_Models.clear();
}

float cHeightServer::GetHeight(float x, float y) const
{
    const cWorldTerrainMap* heights = m_Mesh ? m_Mesh->GetHeightMap() : nullptr;
    const float ground = heights ? heights->GetInterpolatedValue(x, y) : 0.0f;
    float floor = 0;
    if (!FindFloor(x, y, floor))
        return ground;
    // A floor buried in the landscape does not lower the ground: a floor at 3 under ground at 5
    // gives 5.
    return m_Mesh ? std::max(floor, ground) : 0.0f;
}

namespace
{
float SquaredDistanceBetween(const tVec3<float>& a, const tVec3<float>& b)
{
    const tVec3<float> d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

// Keeps the candidate when it is the first hit or nearer the origin.
void KeepNearest(const line3& line, const tVec3<float>& candidate, bool& hit, tVec3<float>& point)
{
    // On equal distances the earlier candidate stays. The point is read only after a first hit, so
    // callers may pass it in unset.
    if (!hit || SquaredDistanceBetween(candidate, line.origin) < SquaredDistanceBetween(point, line.origin))
        point = candidate;
    hit = true;
}
} // namespace

bool cHeightServer::cHSector::MayCross(const line3& line) const
{
    return LineCrossesBox(line, {minX, minY, minZ}, {maxX, maxY, maxZ});
}

bool cHeightServer::cHSector::IntersectLine(const line3& line, tVec3<float>& point) const
{
    if (!MayCross(line))
        return false;
    bool hit = false;
    tVec3<float> candidate;
    for (const auto& child : children)
        if (child->IntersectLine(line, candidate))
            KeepNearest(line, candidate, hit, point);
    // A split sector's models are all listed again in its quarters, so testing them here would
    // only repeat work.
    if (!children.empty())
        return hit;
    for (const cHeightModel* model : models)
        if (model->IntersectLine(line, candidate))
            KeepNearest(line, candidate, hit, point);
    return hit;
}

bool cHeightServer::cHeightModel::IntersectLine(const line3& line, tVec3<float>& point) const
{
    if (!MayCross(line))
        return false;
    bool hit = false;
    tVec3<float> candidate;
    for (const tTriangle& t : triangles)
        if (LineHitsTriangle(line, {t.corners[0], t.corners[1], t.corners[2]}, candidate))
            KeepNearest(line, candidate, hit, point);
    return hit;
}

bool cHeightServer::PickLine(const line3& line, tVec3<float>& point) const
{
    if (!m_Mesh)
        return false;
    point = {0, 0, 0};
    // A mesh of another kind has no line test here, so the floors alone decide.
    const auto* landscape = dynamic_cast<const cHeightMapMeshServer*>(m_Mesh);
    bool hit = landscape && landscape->IntersectLine(line, point);
    tVec3<float> floor;
    if (!m_Root || !m_Root->IntersectLine(line, floor))
        return hit;
    // The floor wins unless the landscape's point is strictly nearer.
    if (!hit || SquaredDistanceBetween(floor, line.origin) <= SquaredDistanceBetween(point, line.origin))
        point = floor;
    return true;
}

bool cHeightServer::PickScreenPoint(cCamera& camera, float x, float y, tVec3<float>& point) const
{
    const Ray3 ray = camera.GetPickRay(x, y);
    // The ray's origin becomes the line's origin, so "nearest" means nearest to where the pick ray
    // starts.
    return PickLine({ray.origin, ray.direction}, point);
}
