/*
 * Cuts a height map into square meshes under a tree of sectors, and marks, rebuilds, culls, draws
 * and picks them through that tree. The server owns the root and answers the meshes' questions
 * about heights, fog and textures, so each node keeps a reference back to it. Calls enter at the
 * server and descend from sector to sector until they reach the meshes, while boxes, spheres and
 * visibility changes travel back up. Edits take two phases: a call first marks the nodes touching
 * a rectangle, and RefreshMarked later writes the marked meshes. All living meshes draw with one
 * index list, counted by its users and built for the vertex step of the first, so meshes alive
 * together need the same step.
 */
#include "Game/Terrain/HeightMapMesh.h"

#include "Common/Scene/Material.h"
#include "Common/System/File.h"
#include "Common/Win32/FetchedTexture.h"
#include "Common/Win32/GfxApi.h"
#include "Common/Win32/Texture.h"
#include "Game/Terrain/LandscapeColorCoder.h"
#include "Game/Terrain/LandscapeModel.h"
#include "Game/Terrain/LinePicking.h"
#include "Game/Terrain/LoadedMaterial.h"

#include <algorithm>
#include <cmath>

namespace
{
// The bounds a node starts from before its content extends them.
constexpr float kEmptyBound = 1e10f;
// A pick line is followed this far (world units, horizontally) from its origin.
constexpr float kPickReach = 10000.0f;
// A pick start moved onto a mesh edge lands this far inside it (cells).
constexpr float kEdgeInset = 0.001f;
// The detail at which every cell corner gets a vertex; each level below it doubles the cells
// between two vertices.
constexpr int kMaxDetail = 2;
constexpr const char* kMaterialFile = "shaders\\materials\\landscape.mat";
// Terrain textures go to the device in 16 bits; the detail texture gets
// its mip chain built by box averaging first.
constexpr D3DFORMAT kTerrainFormat = D3DFMT_R5G6B5;

int g_NextMeshNumber = 0;

struct cSharedIndices
{
    std::vector<uint16_t> indices;
    int users = 0;
} g_Shared;

// Opaque grey with v in all three channels: 0x80 gives 0xFF808080.
Argb FogGrey(uint8_t v) { return 0xFF000000u | uint32_t(v) << 16 | uint32_t(v) << 8 | v; }

float DistanceSquared(const tVec3<float>& a, const tVec3<float>& b)
{
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// Grows the box to take in p. It relies on starting from the inverted box of ResetBounds, where
// the first point becomes both corners.
void Extend(tVec3<float>& min, tVec3<float>& max, const tVec3<float>& p)
{
    min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
    max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
}
} // namespace

// ---------------------------------------------------------------- cHeightMapSector

cHeightMapSector::cHeightMapSector(cHeightMapMeshServer& server, cHeightMapSector* parent)
    : m_Server(server), m_Parent(parent)
{
    // A mesh has no children to take a box from, so it starts empty and Build fills it.
    ResetBounds();
}

cHeightMapSector::cHeightMapSector(cHeightMapMeshServer& server, float x, float y, float width, float height,
                                   cHeightMapSector* parent)
    : m_Server(server), m_Parent(parent), m_BoxMin{x, y, 0}, m_BoxMax{x + width, y + height, 0}
{
    // Children first: each has its own bounds by the end of its constructor, so UpdateBounds can
    // gather them. The box set in the initialiser list lasts only until that call replaces it.
    AddChildren(x, y, width, height);
    UpdateBounds();
}

cHeightMapSector::~cHeightMapSector() = default;

// Splits the rectangle into child sectors, or into meshes once it is at most two meshes each way.
// The child constructors call this again for their own rectangles, so the whole subtree stands
// when it returns.
void cHeightMapSector::AddChildren(float x, float y, float width, float height)
{
    const float l = float(int(m_Server.GetSectorSize().x)), m = float(int(m_Server.GetSectorSize().y));
    const int f = int(width / l), h = int(height / m);
    // The split point: the largest power of two not above half the size, in meshes.
    const auto split = [](float size, float unit) {
        // With meshes 32 units wide, a width of 160 holds five: half is 80, the power of two below
        // it 64, and 64 / 32 puts two meshes before the split and three after it.
        return size >= 2.0f ? int(std::exp2(std::floor(std::log2(size / 2.0f))) / unit) : 0;
    };
    const int b = split(width, l), c = split(height, m);
    const auto sector = [&](float sx, float sy, float sw, float sh) {
        m_Children.push_back(std::make_unique<cHeightMapSector>(m_Server, sx, sy, sw, sh, this));
    };
    const auto mesh = [&](float mx, float my) {
        m_Children.push_back(std::make_unique<cHeightMapMesh>(m_Server, mx, my, this));
    };
    if (f < 3 && h >= 3)
    {
        // Narrow in x but long in y, so only y is split. The mirrored case further down splits
        // only x.
        sector(x, y, f * l, c * m);
        sector(x, y + c * m, f * l, (h - c) * m);
    }
    else if (f == 2 && h == 2)
    {
        mesh(x, y), mesh(x + l, y), mesh(x, y + m), mesh(x + l, y + m);
    }
    else if (f == 2 && h == 1)
    {
        mesh(x, y), mesh(x + l, y);
    }
    else if (f == 1 && h == 2)
    {
        mesh(x, y), mesh(x, y + m);
    }
    else if (f < 3 && h < 3)
        mesh(x, y);
    else if (h < 3)
    {
        sector(x, y, b * l, h * m);
        sector(x + b * l, y, (f - b) * l, h * m);
    }
    else
    {
        sector(x, y, b * l, c * m);
        sector(x + b * l, y, (f - b) * l, c * m);
        sector(x, y + c * m, b * l, (h - c) * m);
        sector(x + b * l, y + c * m, (f - b) * l, (h - c) * m);
    }
}

void cHeightMapSector::ResetBounds()
{
    // Inverted on purpose: the minimum lies above the maximum, so a box nothing has extended
    // overlaps no ordinary rectangle.
    m_BoxMin = {kEmptyBound, kEmptyBound, kEmptyBound};
    m_BoxMax = {-kEmptyBound, -kEmptyBound, -kEmptyBound};
}

void cHeightMapSector::UpdateBounds()
{
    ResetBounds();
    m_Centre = {0, 0, 0};
    m_Radius = 0;
    if (m_Children.empty())
        return;
    for (const auto& child : m_Children)
    {
        Extend(m_BoxMin, m_BoxMax, child->m_BoxMin);
        Extend(m_BoxMin, m_BoxMax, child->m_BoxMax);
        m_Centre = m_Centre + child->m_Centre;
    }
    // The sphere's centre is the mean of the children's centres. It must be final before the
    // radius is measured from it, hence the second loop.
    m_Centre = m_Centre * (1.0f / float(m_Children.size()));
    // The radius reaches the far side of the child sphere that extends farthest. Two children
    // centred at x 0 and 32 with radius 23 give centre 16 and radius 16 + 23 = 39.
    for (const auto& child : m_Children)
        m_Radius = std::max(m_Radius, std::sqrt(DistanceSquared(m_Centre, child->m_Centre)) + child->m_Radius);
}

void cHeightMapSector::InvalidateVisibility()
{
    // An ancestor still counted as settled would return early from SetVisible and never reach a
    // node below it that has changed.
    for (cHeightMapSector* node = this; node; node = node->m_Parent)
        node->m_VisibilitySettled = false;
}

void cHeightMapSector::SetLighting(bool lighting)
{
    for (const auto& child : m_Children)
        child->SetLighting(lighting);
}

bool cHeightMapSector::MayCross(const line3& line) const
{
    const float length = std::sqrt(line.direction.x * line.direction.x + line.direction.y * line.direction.y +
                                   line.direction.z * line.direction.z);
    // Written as a negation so that a NaN length is refused along with a zero one, before the
    // division below.
    if (!(length > 0.0f))
        return false;
    // The distance test wants a unit direction.
    const line3 unit{line.origin, line.direction * (1.0f / length)};
    if (!(unit.DistanceSquaredToPoint(m_Centre.x, m_Centre.y, m_Centre.z) < m_Radius * m_Radius))
        return false;
    return LineCrossesBox(line, m_BoxMin, m_BoxMax);
}

bool cHeightMapSector::IntersectLine(const line3& line, tVec3<float>& point) const
{
    if (!MayCross(line))
        return false;
    if (m_Children.empty())
        return true;
    // All children are asked, since their order says nothing about distance from the origin. On
    // equal distances the earlier child's point stays.
    bool hit = false;
    float nearest = 0;
    for (const auto& child : m_Children)
    {
        tVec3<float> candidate;
        if (!child->IntersectLine(line, candidate))
            continue;
        const float distance = DistanceSquared(candidate, line.origin);
        if (!hit || distance < nearest)
        {
            hit = true;
            nearest = distance;
            point = candidate;
        }
    }
    return hit;
}

void cHeightMapSector::RebuildMarked()
{
    if (!m_RebuildMark)
        return;
    // Only the rebuild mark: a fog mark below must still reach its mesh.
    m_RebuildMark = false;
    // Unmarked children return at once, so only the branches that MarkRebuild went through are
    // walked.
    for (const auto& child : m_Children)
        child->RebuildMarked();
    // New heights can change the boxes and spheres below, so this node's are gathered again, after
    // the children have settled theirs.
    UpdateBounds();
}

void cHeightMapSector::RefreshFog()
{
    if (!m_FogMark)
        return;
    m_FogMark = false;
    for (const auto& child : m_Children)
        child->RefreshFog();
}

bool cHeightMapSector::Overlaps(float x, float y, float width, float height) const
{
    // Neighbouring meshes both hold the vertices of their common edge, so an edit on that edge has
    // to reach both. A box ending at x 32 therefore overlaps a rectangle starting there. Height
    // plays no part.
    return !(x + width < m_BoxMin.x || m_BoxMax.x < x || y + height < m_BoxMin.y || m_BoxMax.y < y);
}

void cHeightMapSector::MarkRebuild(float x, float y, float width, float height)
{
    if (!Overlaps(x, y, width, height))
        return;
    m_RebuildMark = true;
    for (const auto& child : m_Children)
    {
        // Each child asked counts as one loading step, whether or not it overlaps; a child that
        // does overlap first takes the steps for its own children.
        child->MarkRebuild(x, y, width, height);
        m_Server.StepLoadingScreen();
    }
}

void cHeightMapSector::MarkFog(float x, float y, float width, float height)
{
    if (!Overlaps(x, y, width, height))
        return;
    m_FogMark = true;
    for (const auto& child : m_Children)
        child->MarkFog(x, y, width, height);
}

bool cHeightMapSector::MeetsSides(const tFrustumSides& sides) const
{
    // True while the sphere is at least partly on the inner side of all four planes. With radius
    // 20, a distance of -15 passes and -25 fails.
    return std::all_of(sides.begin(), sides.end(),
                       [&](const cFrustumPlane& plane) { return plane.Distance(m_Centre) > -m_Radius; });
}

void cHeightMapSector::DrawOverlay(const tFrustumSides& sides, cLandscapeOverlayDrawer& drawer)
{
    const cLandscapeColorCoder* coder = m_Server.GetColorCoder();
    if (!MeetsSides(sides) || !coder || !coder->AffectsRect(m_BoxMin.x, m_BoxMin.y, m_BoxMax.x, m_BoxMax.y))
        return;
    for (const auto& child : m_Children)
        child->DrawOverlay(sides, drawer);
}

void cHeightMapSector::Cull(const tFrustumSides& sides)
{
    // Counts the planes the sphere lies wholly inside and those it is not wholly outside. With
    // radius 20, a distance of 30 raises both counts, 5 only the second, and -25 neither. Four is
    // the number of side planes.
    int inside = 0, notOutside = 0;
    for (const cFrustumPlane& plane : sides)
    {
        const float distance = plane.Distance(m_Centre);
        inside += distance > m_Radius;
        notOutside += distance > -m_Radius;
    }
    if (inside == 4)
        SetVisible(true);
    else if (notOutside < 4)
        SetVisible(false);
    else if (!m_Children.empty())
    {
        // The sphere straddles a plane, so the children may end up different from one another.
        // Leaving the node unsettled keeps a later SetVisible from taking the subtree as uniform
        // and skipping it.
        m_Visible = true;
        m_VisibilitySettled = false;
        for (const auto& child : m_Children)
            child->Cull(sides);
    }
    else
        SetVisible(true);
}

void cHeightMapSector::SetVisible(bool visible)
{
    // Settled means that the whole subtree already has the visibility in m_Visible, so an
    // unchanged answer costs no walk.
    if (visible == m_Visible && m_VisibilitySettled)
        return;
    m_Visible = visible;
    for (const auto& child : m_Children)
        child->SetVisible(visible);
    // This clears the node's own flag as well as its ancestors', and the children's calls above
    // may have cleared it too, so it is set only afterwards.
    InvalidateVisibility();
    m_VisibilitySettled = true;
}

int cHeightMapSector::CountNodes() const
{
    int count = 1;
    for (const auto& child : m_Children)
        count += child->CountNodes();
    return count;
}

// ---------------------------------------------------------------- cHeightMapMesh

cHeightMapMesh::cHeightMapMesh(cHeightMapMeshServer& server, float x, float y, cHeightMapSector* parent)
    : cHeightMapSector(server, parent)
{
    const int side = VerticesPerSide();
    m_Vertices.resize(size_t(side) * side);
    m_SystemVertices.resize(size_t(side) * side);
    // Taken before the model is made: the model is handed the shared list, and GetSharedIndices
    // returns null while there are no users.
    cHeightMapMeshServer::AcquireSharedIndices(server.GetVertexStep());
    m_Name.Format("%s%d", kNamePrefix, g_NextMeshNumber++);
    // Without a device (a world run headless) there is nothing to draw into.
    cScene* scene = server.GetScene();
    if (scene && cGfxApi::GetDevice())
        m_Model = std::make_unique<cLandscapeModel>(*scene, m_Name, server.GetMaterial(), side * side,
                                                    *cHeightMapMeshServer::GetSharedIndices());
    // Comes last because it fills the vertex arrays sized above and writes them into the model, if
    // there is one.
    Build(x, y);
}

cHeightMapMesh::~cHeightMapMesh()
{
    // The model was given the shared index list, so it goes before the release that may empty that
    // list. Left to the member destructors, it would outlive the release.
    m_Model.reset();
    cHeightMapMeshServer::ReleaseSharedIndices();
}

int cHeightMapMesh::GetNextNumber() { return g_NextMeshNumber; }

// One more vertex than steps, as both edges carry vertices: step 1 gives 33 a side, step 4 gives
// 9. The step must divide kCells, as the steps 1, 2 and 4 from VertexStepFor do.
int cHeightMapMesh::VerticesPerSide() const { return kCells / m_Server.GetVertexStep() + 1; }

// Turns a vertex's row and column into a cell index of the whole map. With origin x 64, blocks 2
// wide and step 4, column 3 is cell 32 + 12 = 44.
void cHeightMapMesh::VertexCell(int row, int column, int& i, int& j) const
{
    const tVec2& block = m_Server.GetBlockSize();
    const int step = m_Server.GetVertexStep();
    i = int(m_Origin.x / block.x) + column * step;
    j = int(m_Origin.y / block.y) + row * step;
}

void cHeightMapMesh::Build(float x, float y)
{
    // Set before the loop, because VertexCell works from the origin.
    m_Origin = {x, y};
    m_TileTexture = m_Server.GetTextures().TileFileName(x, y);
    const tVec2& block = m_Server.GetBlockSize();
    const int step = m_Server.GetVertexStep();
    const float half = kCells / 2.0f;
    ResetBounds();
    // The sphere is centred on the middle cell at that cell's height, with x and y cut to whole
    // units.
    m_Centre = {float(int(x + half * block.x)), float(int(y + half * block.y)),
                m_Server.CellHeight(int((x + half * block.x) / block.x), int((y + half * block.y) / block.y))};
    const tVec3<float> localCentre = {float(int(half * block.x)), float(int(half * block.y)), m_Centre.z};
    float farthest = 0;
    const int side = VerticesPerSide();
    for (int row = 0; row < side; ++row)
        for (int column = 0; column < side; ++column)
        {
            int i, j;
            VertexCell(row, column, i, j);
            const tVec3<float> local = {column * step * block.x, row * step * block.y, m_Server.CellHeight(i, j)};
            cLandscapeVertex& vertex = m_Vertices[size_t(row) * side + column];
            vertex = {local, FogGrey(m_Server.FogValue(i, j)), TerrainTileUV(x, y, local.x, local.y),
                      TerrainDetailUV(x, y, local.x, local.y)};
            // Only the position is written here; DrawOverlay fills in the colour each time it
            // draws.
            m_SystemVertices[size_t(row) * side + column].position = local;
            Extend(m_BoxMin, m_BoxMax, local);
            // Compared as squares, so the root is taken once, after the loop.
            farthest = std::max(farthest, DistanceSquared(local, localCentre));
        }
    m_Radius = farthest > 0 ? std::sqrt(farthest) : 0.0f;
    // Vertices are relative to the origin in x and y, while culling and marking need world
    // coordinates, so the box is moved now. Heights are absolute already.
    m_BoxMin = {m_BoxMin.x + x, m_BoxMin.y + y, m_BoxMin.z};
    m_BoxMax = {m_BoxMax.x + x, m_BoxMax.y + y, m_BoxMax.z};
    if (m_Model)
    {
        m_Server.SetUpTextures(*m_Model, x, y);
        m_Model->Write(m_Vertices);
        m_Model->Place(m_Origin, m_BoxMin, m_BoxMax);
    }
    // The loop wrote the fog greys along with the heights, so a waiting fog mark is satisfied too.
    m_RebuildMark = m_FogMark = false;
    ++m_BuildCount;
}

void cHeightMapMesh::RebuildMarked()
{
    if (m_RebuildMark)
        Build(m_Origin.x, m_Origin.y);
}

// Recolours the vertices in place and leaves positions, texture coordinates and bounds alone,
// which makes it cheaper than Build. The model still receives the whole vertex array.
void cHeightMapMesh::RefreshFog()
{
    if (!m_FogMark)
        return;
    const int side = VerticesPerSide();
    for (int row = 0; row < side; ++row)
        for (int column = 0; column < side; ++column)
        {
            int i, j;
            VertexCell(row, column, i, j);
            m_Vertices[size_t(row) * side + column].diffuse = FogGrey(m_Server.FogValue(i, j));
        }
    if (m_Model)
        m_Model->Write(m_Vertices);
    m_FogMark = false;
}

void cHeightMapMesh::SetLighting(bool lighting)
{
    m_Lighting = lighting;
    if (m_Model)
        m_Model->SetLighting(lighting);
}

void cHeightMapMesh::SetVisible(bool visible)
{
    // Kept for DrawOverlay as well, which skips a mesh that culling has turned off.
    m_Visible = visible;
    // Culling never hides the model: the scene culls it by itself.
    if (visible && m_Model)
        m_Model->Show();
    InvalidateVisibility();
    m_VisibilitySettled = true;
}

// The planes are not tested again: the parent sector has tested its own sphere, and the mesh goes
// by the visibility Cull left.
void cHeightMapMesh::DrawOverlay(const tFrustumSides&, cLandscapeOverlayDrawer& drawer)
{
    const cLandscapeColorCoder* coder = m_Server.GetColorCoder();
    const std::vector<uint16_t>* indices = cHeightMapMeshServer::GetSharedIndices();
    if (!m_Visible || !coder || !indices ||
        !coder->AffectsRect(m_BoxMin.x, m_BoxMin.y, m_BoxMax.x, m_BoxMax.y))
        return;
    const tVec2& block = m_Server.GetBlockSize();
    const int side = VerticesPerSide();
    for (int row = 0; row < side; ++row)
        for (int column = 0; column < side; ++column)
        {
            int i, j;
            VertexCell(row, column, i, j);
            // The coder is asked by world position, while the vertex itself stays relative to the
            // origin passed to the drawer.
            m_SystemVertices[size_t(row) * side + column].diffuse = coder->GetColor(i * block.x, j * block.y);
        }
    // Two triangles a quad: 33 vertices a side make 32 × 32 quads and 2048 triangles, 9 a side
    // make 128.
    const int quads = side - 1;
    drawer.DrawOverlay(m_Origin, m_SystemVertices, *indices, 2 * quads * quads);
}

bool cHeightMapMesh::HitsCell(int i, int j, const line3& line, tVec3<float>& point) const
{
    // Indices past the far edge need no such test, as CellHeight clamps them.
    if (i < 0 || j < 0)
        return false;
    // Heights come straight from the map at single cells, so picking keeps its precision even when
    // the drawn vertices lie several cells apart.
    const tVec2& block = m_Server.GetBlockSize();
    const auto corner = [&](int ci, int cj) {
        return tVec3<float>{ci * block.x, cj * block.y, m_Server.CellHeight(ci, cj)};
    };
    // The cell is cut along the diagonal from (i + 1, j) to (i, j + 1), and the two triangles
    // share that edge.
    const Triangle triangles[2] = {{corner(i, j), corner(i + 1, j), corner(i, j + 1)},
                                   {corner(i + 1, j + 1), corner(i, j + 1), corner(i + 1, j)}};
    for (const Triangle& triangle : triangles)
        if (LineHitsTriangle(line, triangle, point))
            return true;
    return false;
}

bool cHeightMapMesh::IntersectLine(const line3& line, tVec3<float>& point) const
{
    if (!MayCross(line) || !cHeightMapMeshServer::GetSharedIndices())
        return false;
    const tVec2& block = m_Server.GetBlockSize();
    const tVec3<float>& o = line.origin;
    const tVec3<float>& d = line.direction;
    const float x0 = m_Origin.x / block.x, y0 = m_Origin.y / block.y;
    const float x1 = x0 + kCells, y1 = y0 + kCells;
    // From here on the walk is measured in cells, not world units, so that truncating s gives cell
    // indices.
    tVec2 s = {o.x / block.x, o.y / block.y};
    // Half open: a point on an edge between two meshes belongs to only one of them.
    const auto inside = [&] { return s.x >= x0 && s.y >= y0 && s.x < x1 && s.y < y1; };
    const float horizontal = std::sqrt(d.x * d.x + d.y * d.y);
    if (!(horizontal > 0.0f))
        // Straight down or up: only the cell under the origin can be met.
        return inside() && HitsCell(int(s.x), int(s.y), line, point);

    // Scales the direction to a horizontal length of kPickReach. For direction (3, 4) the length
    // is 5 and reach 2000, so the end lies (6000, 8000) away, which is 10000 units.
    const float reach = kPickReach / horizontal;
    const tVec2 end = {(o.x + reach * d.x) / block.x, (o.y + reach * d.y) / block.y};
    // Moves s along the line until its x (y) is v.
    const auto moveX = [&](float v) { s = {v, s.y + (v - s.x) * (d.y / block.y) / (d.x / block.x)}; };
    const auto moveY = [&](float v) { s = {s.x + (v - s.y) * (d.x / block.x) / (d.y / block.y), v}; };
    // A start outside the mesh is slid along the line to just inside the edge it lies beyond: for
    // a mesh from cell 32, x 10 becomes 32.001. The inset matters at the far edges, where landing
    // exactly on x1 or y1 would fail the inside test. The checks on d keep moveX and moveY from
    // dividing by zero, and each later check sees the point already moved.
    if (s.x < x0 && d.x != 0)
        moveX(x0 + kEdgeInset);
    if (s.y < y0 && d.y != 0)
        moveY(y0 + kEdgeInset);
    if (s.x >= x1 && d.x != 0)
        moveX(x1 - kEdgeInset);
    if (s.y >= y1 && d.y != 0)
        moveY(y1 - kEdgeInset);

    const float dx = end.x - s.x, dy = end.y - s.y;
    // The walk advances about one cell at a time along the axis with more ground to cover. With dx
    // -40 and dy 10 that is x: 40 steps of -1, with y gaining 0.25 each. A tie goes to y.
    const bool xLeads = std::fabs(dx) > std::fabs(dy);
    float steps, stepX, stepY;
    if (xLeads)
    {
        steps = std::fabs(dx);
        stepX = dx / steps;
        stepY = dy / steps;
    }
    else
    {
        steps = std::fabs(dy);
        const float whole = std::fabs(std::trunc(dy));
        stepY = dy / (whole > 0 ? whole : steps);
        stepX = dx / steps;
    }
    // Nothing to walk when start and end coincide; the negated test also refuses NaN.
    if (!(steps > 0))
        return false;
    for (int k = 0; k < steps && inside(); ++k)
    {
        // One sample per step can miss a cell the line only clips between samples, so the cells on
        // both sides across the leading axis are tried too. These may lie in a neighbouring mesh,
        // which works because heights are read from the map.
        const int i = int(s.x), j = int(s.y);
        const bool hit = xLeads ? HitsCell(i, j, line, point) || HitsCell(i, int(s.y + 1), line, point) ||
                                      HitsCell(i, int(s.y - 1), line, point)
                                : HitsCell(i, j, line, point) || HitsCell(int(s.x + 1), j, line, point) ||
                                      HitsCell(int(s.x - 1), j, line, point);
        if (hit)
            return true;
        s = {s.x + stepX, s.y + stepY};
    }
    return false;
}

// ---------------------------------------------------------------- cHeightMapMeshServer

int cHeightMapMeshServer::VertexStepFor(float landscapeDetail)
{
    // The fraction is dropped and the range clamped: 0 gives step 4, 1.7 counts as 1 and gives
    // step 2, and anything from 2 up gives step 1. NaN and infinities fall back to the coarsest
    // step.
    const int detail = std::isfinite(landscapeDetail) ? std::clamp(int(landscapeDetail), 0, kMaxDetail) : 0;
    return 1 << (kMaxDetail - detail);
}

cHeightMapMeshServer::cHeightMapMeshServer(const cWorldTerrainMap& heightMap, const cWorldTerrainMap* fogMap,
                                           const cLandscapeColorCoder* coder, int vertexStep,
                                           const cTerrainTextureNames& textures, cScene* scene)
    : m_HeightMap(heightMap), m_FogMap(fogMap), m_ColorCoder(coder), m_Textures(textures), m_Scene(scene),
      m_Material(std::make_unique<cMaterial>()), m_VertexStep(vertexStep),
      m_BlockSize{heightMap.GetCellWidth(), heightMap.GetCellHeight()},
      m_SectorSize{cHeightMapMesh::kCells * m_BlockSize.x, cHeightMapMesh::kCells * m_BlockSize.y}
{
    // The material object exists either way, so GetMaterial can always dereference it; only its
    // file waits for a scene and a device.
    if (m_Scene && cGfxApi::GetDevice())
        LoadMaterialOrPassOn(*m_Material, kMaterialFile);
    // Built in the body, once every other member is set, because the nodes read sizes, maps and
    // textures through the server while they are constructed. A map of 129 columns spans 128
    // cells, hence the minus one.
    m_Root = std::make_unique<cHeightMapSector>(*this, 0.0f, 0.0f, (heightMap.GetColumns() - 1) * m_BlockSize.x,
                                                (heightMap.GetRows() - 1) * m_BlockSize.y, nullptr);
    // Nodes start out hidden and meshes start out lit, so both states are pushed down the finished
    // tree.
    m_Root->SetVisible(true);
    SetLighting(false);
}

// Defined here because the header only forward declares cMaterial, and unique_ptr needs the
// complete type to delete it. The root is the last member declared, so the meshes go first, while
// the material and maps they refer to are still there.
cHeightMapMeshServer::~cHeightMapMeshServer() = default;

void cHeightMapMeshServer::Rebuild(float x, float y, float width, float height)
{
    if (!m_Root)
        return;
    // The loading range covers the marking walk alone; vertices are written at the next
    // RefreshMarked. Each callback is tested first because calling an empty std::function throws.
    if (m_Loading.begin)
        m_Loading.begin(kRebuildLoadingShare, m_Root->CountNodes());
    m_Root->MarkRebuild(x, y, width, height);
    if (m_Loading.end)
        m_Loading.end();
}

void cHeightMapMeshServer::RefreshMarked()
{
    if (!m_Root)
        return;
    // Rebuilding comes first: Build also renews the fog and clears the mesh's fog mark, so
    // RefreshFog then rewrites only marked meshes that were not rebuilt.
    m_Root->RebuildMarked();
    m_Root->RefreshFog();
}

void cHeightMapMeshServer::MarkFog(float x, float y, float width, float height)
{
    if (m_Root)
        m_Root->MarkFog(x, y, width, height);
}

void cHeightMapMeshServer::DrawOverlay(const tFrustumSides& sides, cLandscapeOverlayDrawer& drawer)
{
    if (!m_Root)
        return;
    m_Root->DrawOverlay(sides, drawer);
    // The frame count therefore advances with overlay draws, not with culling or refreshing.
    ++m_FrameCount;
}

void cHeightMapMeshServer::SetLighting(bool lighting)
{
    m_Lighting = lighting;
    if (m_Root)
        m_Root->SetLighting(lighting);
}

void cHeightMapMeshServer::Cull(const tFrustumSides& sides)
{
    if (m_Root)
        m_Root->Cull(sides);
}

bool cHeightMapMeshServer::IntersectLine(const line3& line, tVec3<float>& point) const
{
    return m_Root && m_Root->IntersectLine(line, point);
}

float cHeightMapMeshServer::CellHeight(int i, int j) const
{
    // Clamping repeats the border heights outwards, which serves meshes reaching past the map and
    // the i + 1 and j + 1 corners of HitsCell.
    i = std::clamp(i, 0, m_HeightMap.GetColumns() - 1);
    j = std::clamp(j, 0, m_HeightMap.GetRows() - 1);
    // With scale 0.5 and offset -10, a stored 200 is height 90.
    return float(m_HeightMap.GetCell(i, j)) * m_HeightMap.GetScale() + m_HeightMap.GetOffset();
}

uint8_t cHeightMapMeshServer::FogValue(int i, int j) const
{
    if (!m_FogMap)
        return 255;
    // Clamped to the fog map's own size, which is read separately from the height map's.
    i = std::clamp(i, 0, m_FogMap->GetColumns() - 1);
    j = std::clamp(j, 0, m_FogMap->GetRows() - 1);
    // Limited before narrowing, since a plain cast would wrap 300 round to 44.
    return uint8_t(std::clamp(m_FogMap->GetCell(i, j), 0, 255));
}

void cHeightMapMeshServer::SetUpTextures(cLandscapeModel& model, float originX, float originY) const
{
    // Every mesh built meets the same pictures again: one that cannot be
    // read is passed on at the first meeting, the ground then without it.
    const cFetchedTexture detail = FetchTextureOrPassOnOnce(m_Textures.detailTexture, kTerrainFormat, true);
    const CString tile = m_Textures.TileFileName(originX, originY);
    // Either form of the tile's picture is enough. With neither, the model is left untouched,
    // without the detail texture as well.
    if (!FileExists(tile) && !FileExists(cTerrainTextureNames::DdsVariant(tile)))
        return;
    const cFetchedTexture tileTexture = FetchTextureOrPassOnOnce(tile, kTerrainFormat, false);
    model.SetTextures(tileTexture.Get(), detail.Get());
}

void cHeightMapMeshServer::StepLoadingScreen() const
{
    if (m_Loading.step)
        m_Loading.step();
}

const std::vector<uint16_t>* cHeightMapMeshServer::GetSharedIndices()
{
    return g_Shared.users > 0 ? &g_Shared.indices : nullptr;
}

void cHeightMapMeshServer::AcquireSharedIndices(int vertexStep)
{
    // Every call adds a user, but only the first builds the list; the step given by later callers
    // is not looked at.
    if (g_Shared.users++ > 0)
        return;
    const int n = cHeightMapMesh::kCells / vertexStep;
    // Matches the row by row order of the vertex arrays. The largest index, at step 1, is 32 * 33
    // + 32 = 1088, well within 16 bits.
    const auto at = [n](int r, int c) { return uint16_t(r * (n + 1) + c); };
    g_Shared.indices.clear();
    // Six indices a quad, both triangles sharing the diagonal from (r, c) to (r + 1, c + 1). At
    // step 1 the first quad gives 0, 34, 33 and 0, 1, 34.
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            for (uint16_t index : {at(r, c), at(r + 1, c + 1), at(r + 1, c), at(r, c), at(r, c + 1), at(r + 1, c + 1)})
                g_Shared.indices.push_back(index);
}

void cHeightMapMeshServer::ReleaseSharedIndices()
{
    // Each release must pair with one acquire, as the mesh's constructor and destructor do. After
    // the last, the next mesh builds the list anew and may use another step.
    if (--g_Shared.users == 0)
        g_Shared.indices.clear();
}
