/*
 * Renders a grey lightmap for a height field and darkens object vertex colours by tracing rays
 * toward one directional light. GenerateLightmap drives the run: it prepares the terrain, the
 * light's march data and the objects, builds a quadtree over the shadow triangles, renders pixel
 * rows, shadows vertices and writes the window as a TGA. Worker threads share the run's data,
 * while each owns a tracer with the stamps and cache that change per ray. CheckLightmapRun tests
 * the ranges the other code relies on; GenerateLightmap does not call it, so the check has to come
 * first.
 */
#include "Editor/Tools/LightmapGenerator.h"

#include "Common/Image/Tga.h"
#include "Common/Math/Geometry.h"
#include "Common/Scene/Picking.h"
#include "Common/System/File.h"
#include "Editor/Tools/LightmapQuadNode.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

namespace
{
constexpr float kHalfPi = 1.57079632679489661923f;
constexpr double kSqrt2 = 1.4142135623730950488;
constexpr int kMaxLightmapWorkers = 16;
// A sample counts as shadowed by the landscape only above this rise.
constexpr float kLandscapeHitRise = 0.01f;
// An occluder must stand this far above what it shadows (times Lz).
constexpr float kObjectHitRise = 0.1f;
// The largest image a run allocates.
constexpr int64_t kMaxLightmapBytes = int64_t(1) << 30;
// A TGA header stores each side in 16 bits.
constexpr int kMaxTileSide = 65535;
constexpr int kVerticesPerProgressStep = 100;
constexpr auto kProgressPoll = std::chrono::milliseconds(10);

// A cell's second triangle is wound the other way from its first, so its cross product points
// down; flipping on the sign of z gives both an upward normal.
tVec3<float> UpwardNormal(const tVec3<float>& a, const tVec3<float>& b, const tVec3<float>& c)
{
    const tVec3<float> n = Normalize(Cross(b - a, c - a));
    return n.z < 0 ? -n : n;
}

// Truncates rather than rounds: an ambient of 0.5 gives 127.5 and so level 127.
int LevelOf(float ambient) { return int(std::trunc(ambient * 255.0f)); }

// The light's geometry for one run.
struct cLightRay
{
    // Unit length, which the distance test in NodeBlocks and the incidence angles rely on.
    tVec3<float> toLight;     // L
    // Height gained per unit of horizontal distance, negative for a light below the horizon.
    float slope = 0;          // Lz / horizontal length
    float stepX = 0;          // the march step, dominant component ±1
    float stepY = 0;
    bool marches = false;     // a light straight above casts no terrain shadow
    int stepLimit = 0;
    float stepRise = 0;
};

// Derives the march from the light's direction. With L = (0.6, 0, 0.8), cell size 10 and a height
// range of 50, the horizontal length is 0.6, the step (1, 0), and the limit 0.6 * 50 / 0.8 / 10 +
// 1 = 4.75, so four cells are visited.
cLightRay MakeLightRay(const tVec3<float>& direction, const cLightmapTerrain& terrain)
{
    cLightRay ray;
    const tVec3<float> l = -Normalize(direction);
    ray.toLight = l;
    const float horizontal = std::hypot(l.x, l.y);
    ray.marches = horizontal > 0;
    // Returning here keeps the zero horizontal length out of the divisions below.
    if (!ray.marches)
        return ray;
    ray.slope = l.z / horizontal;
    // Dividing by the larger component makes a step advance one whole cell along that axis and at
    // most one along the other.
    const float dominant = std::max(std::fabs(l.x), std::fabs(l.y));
    ray.stepX = l.x / dominant;
    ray.stepY = l.y / dominant;
    const int gridSteps = terrain.GetWidth() + terrain.GetHeight();
    // A rising ray clears the highest point after a known distance, so the march can stop there. A
    // level or falling ray has no such bound and gets enough steps to cross the whole grid.
    if (l.z > 0)
    {
        const double limit = std::sqrt(std::max(0.0, 1.0 - double(l.z) * l.z)) *
                                 double(terrain.GetHighest() - terrain.GetLowest()) / l.z / terrain.GetCellSize() +
                             1.0;
        ray.stepLimit = int(std::min(double(gridSteps), std::trunc(limit)));
    }
    else
        ray.stepLimit = gridSteps;
    // The ray's rise per march step, never above the true rise, so the
    // pre-test cannot pass over a cell the ray meets.
    ray.stepRise = std::hypot(ray.stepX, ray.stepY) * std::min(l.z, terrain.GetCellSize() * ray.slope);
    return ray;
}

Triangle TriangleOf(const tVec3<float> (&corners)[3]) { return {corners[0], corners[1], corners[2]}; }

// Where the light ray through p meets the triangle's plane.
bool RayMeetsPlane(const tVec3<float>& p, const tVec3<float>& toLight, const Triangle& triangle, tVec3<float>& hit)
{
    return IntersectLinePlane(p, triangle, p + toLight, hit);
}

// The texture coordinates at a point of the triangle: the corners' values
// weighted by the areas of the sub-triangles the point forms with the
// other two corners.
void TextureCoordinatesAt(const Triangle& t, const cLightmapTriangle& triangle, const tVec3<float>& point, float& u,
                          float& v)
{
    // Weight k belongs to corner k and is the area opposite it. At v0 itself the first area is the
    // whole triangle and the others are zero, which yields exactly u[0] and v[0].
    const float weights[3] = {TriangleArea3d({point, t.v1, t.v2}), TriangleArea3d({t.v0, point, t.v2}),
                              TriangleArea3d({t.v0, t.v1, point})};
    const float total = weights[0] + weights[1] + weights[2];
    u = v = 0;
    // A triangle without area would divide by zero; the negated comparison also catches NaN, and u
    // and v stay 0.
    if (!(total > 0))
        return;
    for (int k = 0; k < 3; ++k)
    {
        u += weights[k] / total * triangle.u[k];
        v += weights[k] / total * triangle.v[k];
    }
}

// Clips the ray against the box one axis at a time and misses once the intervals no longer
// overlap. If x is inside for t in 2..5 and y for t in 6..8, nearest becomes 6 and farthest 5, a
// miss. Because nearest starts at 0, a box wholly behind the origin misses too.
bool RayMissesBox(const tVec3<float>& origin, const tVec3<float>& direction, const tVec3<float>& low,
                  const tVec3<float>& high)
{
    float nearest = 0, farthest = INFINITY;
    for (int axis = 0; axis < 3; ++axis)
    {
        const float o = Component(origin, axis), d = Component(direction, axis);
        const float lo = Component(low, axis), hi = Component(high, axis);
        // A ray parallel to this axis never changes its coordinate, so it must already lie between
        // the two sides; dividing by zero is avoided.
        if (d == 0)
        {
            if (o < lo || o > hi)
                return true;
            continue;
        }
        float t0 = (lo - o) / d, t1 = (hi - o) / d;
        // A negative direction reaches the high side first, so the two distances change places.
        if (t0 > t1)
            std::swap(t0, t1);
        nearest = std::max(nearest, t0);
        farthest = std::min(farthest, t1);
        if (nearest > farthest)
            return true;
    }
    return false;
}

// Everything one run shares, read-only while the workers trace.
struct cLightmapRun
{
    const cLightmapTerrain& terrain;
    const std::vector<cLightmapObject>& objects;
    const cLightmapSettings& settings;
    cLightRay light;
    // Null when no triangle casts a shadow, in which case the object test is skipped.
    std::unique_ptr<cLightmapQuadNode> root;
    // Handed to the tree's constructor and later used to size each tracer's node stamps, so the
    // tree must be built before any tracer is.
    int nodeCount = 0;
    float halfDiagonal = 0;
    float diagonal = 0;
};

// One worker's shadow tests: its own ray ids, visited stamps and cache.
class cLightmapTracer
{
public:
    // Stamps start at 0 and the first ray has id 1, so nothing counts as visited at first. Each
    // tracer holds one stamp per height map vertex, node and triangle, so memory grows with the
    // number of workers.
    explicit cLightmapTracer(const cLightmapRun& run)
        : m_Run(run), m_CellStamp(size_t(run.terrain.GetWidth()) * size_t(run.terrain.GetHeight()), 0),
          m_NodeStamp(size_t(run.nodeCount), 0), m_TriangleStamp(run.objects.size())
    {
        for (size_t i = 0; i < run.objects.size(); ++i)
            m_TriangleStamp[i].assign(run.objects[i].triangles.size(), 0);
    }

    // LightmapShadowTest: whether anything lies between P and the light;
    // the march starts at cell coordinates (startX, startY). `tested` is the
    // object whose vertex P is, -1 for a landscape point.
    bool LightmapShadowTest(const tVec3<float>& p, float startX, float startY, int tested)
    {
        // A new id makes all earlier stamps stale at once, without clearing the arrays between
        // rays.
        ++m_RayId;
        const int flags = m_Run.settings.flags;
        if ((flags & eLightmapLandscapeCastsShadow) && m_Run.light.marches && TerrainBlocks(p, startX, startY, tested))
            return true;
        return (flags & eLightmapObjectsCastShadow) && m_Run.root && ObjectsBlock(p, tested);
    }

private:
    // Walks the grid from the start cell toward the light, comparing a cheap, low estimate of the
    // ray's height with the cells' highest corners before doing exact intersections.
    bool TerrainBlocks(const tVec3<float>& p, float startX, float startY, int tested)
    {
        const cLightmapTerrain& terrain = m_Run.terrain;
        const int lastColumn = terrain.GetWidth() - 2, lastRow = terrain.GetHeight() - 2;
        float x = startX, y = startY;
        // Starting one step lower keeps the estimate on the low side, so the pre-test lets through
        // too many cells rather than too few.
        float rayHeight = p.z - m_Run.light.stepRise;
        int previousColumn = int(std::floor(x)), previousRow = int(std::floor(y));
        for (int visit = 0; visit < m_Run.light.stepLimit; ++visit)
        {
            // Floor, not a plain cast: -0.5 must become -1 and leave the grid instead of landing
            // in cell 0.
            const int column = int(std::floor(x)), row = int(std::floor(y));
            // Cells end at width - 2 and height - 2 because their far corners use the next vertex.
            // A ray outside that range counts as unblocked.
            if (column < 0 || row < 0 || column > lastColumn || row > lastRow)
                return false;
            // A diagonal step can clip a cell beside its path: going from (3, 3) to (4, 4) also
            // tests (3, 4) and (4, 3). The previous cell passed the range check one step earlier,
            // so these mixtures are in range as well. On the first visit all three are the same
            // cell.
            const int cells[3][2] = {{column, row}, {previousColumn, row}, {column, previousRow}};
            bool above = false;
            for (const auto& cell : cells)
                above = above || terrain.CellMax(cell[0], cell[1]) > rayHeight;
            if (above)
                for (const auto& cell : cells)
                    if (CellBlocks(p, cell[0], cell[1], tested))
                        return true;
            previousColumn = column;
            previousRow = row;
            x += m_Run.light.stepX;
            y += m_Run.light.stepY;
            rayHeight += m_Run.light.stepRise;
        }
        return false;
    }

    // Tests the two triangles of one cell exactly, after two cheaper height comparisons.
    bool CellBlocks(const tVec3<float>& p, int i, int j, int tested)
    {
        const cLightmapTerrain& terrain = m_Run.terrain;
        uint64_t& stamp = m_CellStamp[size_t(j) * size_t(terrain.GetWidth()) + size_t(i)];
        // Consecutive steps share neighbours, so a cell already tested for this ray is not tested
        // again.
        if (stamp == m_RayId)
            return false;
        stamp = m_RayId;
        const float c = terrain.GetCellSize();
        // With cell size 10, a corner 50 away, slope 0.5 and p.z = 0, distance is 42.93. The first
        // comparison skips the cell if its highest corner is below 21.5, the second if its lowest
        // is above 32.1.
        const float distance = std::hypot(float(i) * c - p.x, float(j) * c - p.y) - m_Run.halfDiagonal;
        const float slope = m_Run.light.slope;
        if (distance * slope + p.z > terrain.CellMax(i, j))
            return false;
        if ((distance + m_Run.halfDiagonal + m_Run.diagonal) * slope + p.z < terrain.CellMin(i, j))
            return false;
        for (int which = 0; which < 2; ++which)
        {
            tVec3<float> corners[3];
            terrain.TriangleCorners(i, j, which, corners);
            tVec3<float> hit;
            if (!RayMeetsPlane(p, m_Run.light.toLight, TriangleOf(corners), hit))
                continue;
            // The grid lookup stands in for a point-in-triangle test. The index must be built
            // exactly as LightmapTriangleIndexAt builds it; a hit outside the grid gives -1 there
            // and matches nothing.
            if (terrain.LightmapTriangleIndexAt(hit.x, hit.y) != 2 * (i + j * terrain.GetWidth()) + which)
                continue;
            const float rise = hit.z - p.z;
            // A landscape point lies on the surface being tested, so it needs a minimum rise to
            // keep from shadowing itself. For an object's vertex, a hit whose rise has the same
            // sign as Lz is enough.
            if (tested < 0 ? rise > kLandscapeHitRise : rise * m_Run.light.toLight.z > 0)
                return true;
        }
        return false;
    }

    // Neighbouring samples tend to share an occluder, so the triangle hit last is tried first,
    // then its node, then the whole tree. The stamps keep the later searches from repeating what
    // the earlier ones tested.
    bool ObjectsBlock(const tVec3<float>& p, int tested)
    {
        if (m_CacheNode)
        {
            if (m_HasCacheTriangle && TriangleBlocks(p, m_CacheTriangle, tested, m_CacheNode))
                return true;
            if (NodeBlocks(p, *m_CacheNode, tested))
                return true;
        }
        // Cleared before the full search, which sets the cache again if it meets a new occluder;
        // otherwise the next ray starts from the root.
        m_CacheNode = nullptr;
        m_HasCacheTriangle = false;
        return NodeBlocks(p, *m_Run.root, tested);
    }

    // Descends depth first and stops at the first triangle that blocks. Candidates are read only
    // from nodes without children.
    bool NodeBlocks(const tVec3<float>& p, const cLightmapQuadNode& node, int tested)
    {
        uint64_t& stamp = m_NodeStamp[size_t(node.index)];
        if (stamp == m_RayId)
            return false;
        stamp = m_RayId;
        const tVec3<float>& l = m_Run.light.toLight;
        // A ray that grazes the bounding sphere may still meet a triangle
        // on the box's corner, so only a ray passing outside it skips.
        if (Length(Cross(node.centre - p, l)) > node.radius)
            return false;
        // The sphere test looks at the whole line in both directions; this one also drops nodes
        // lying behind p.
        if (RayMissesBox(p, l, node.boxMin, node.boxMax))
            return false;
        if (node.children.empty())
        {
            for (const cLightmapTriangleRef& ref : node.candidates)
                if (TriangleBlocks(p, ref, tested, &node))
                    return true;
            return false;
        }
        for (const auto& child : node.children)
            if (NodeBlocks(p, *child, tested))
                return true;
        return false;
    }

    // Runs the geometric tests first, then the object's and the run's own rules, and reads the
    // alpha mask last. The node is taken only to be remembered in the cache.
    bool TriangleBlocks(const tVec3<float>& p, const cLightmapTriangleRef& ref, int tested,
                        const cLightmapQuadNode* node)
    {
        uint64_t& stamp = m_TriangleStamp[size_t(ref.object)][size_t(ref.triangle)];
        if (stamp == m_RayId)
            return false;
        stamp = m_RayId;
        const cLightmapObject& object = m_Run.objects[size_t(ref.object)];
        const cLightmapTriangle& triangle = object.triangles[size_t(ref.triangle)];
        tVec3<float> corners[3];
        for (int k = 0; k < 3; ++k)
        {
            corners[k] = object.vertices[size_t(triangle.corners[k])];
            // A triangle with a corner exactly at p does not shadow it, which keeps the faces
            // around a vertex from darkening that vertex.
            if (corners[k] == p)
                return false;
        }
        const tVec3<float>& l = m_Run.light.toLight;
        const Triangle shape = TriangleOf(corners);
        tVec3<float> hit;
        // The plane hit must lie within the triangle and on the light's side of p; written with a
        // negation, the last test also rejects NaN.
        if (!RayMeetsPlane(p, l, shape, hit) || !PointInTriangle3d(shape, hit) || !(Dot(hit - p, l) > 0))
            return false;
        const float rise = hit.z - p.z;
        // The needed rise grows as the light sinks: for Lz = 0.5 it must exceed 0.2. With a level
        // light, Lz = 0, no object casts a shadow.
        if (!(rise * l.z > kObjectHitRise))
            return false;
        // Landscape points pass -1 as the tested object, so this excludes nothing for them.
        if (!object.selfShadow && ref.object == tested)
            return false;
        const float limit = m_Run.settings.occluderHeightLimit;
        // A limit of 50 ignores hits 50 or more above p; zero or less switches the limit off.
        if (limit > 0 && !(rise < limit))
            return false;
        if (triangle.mask)
        {
            // The cache is filled before the mask is read, so even a hit on a clear texel makes
            // the next ray try this triangle first.
            m_CacheTriangle = ref;
            m_HasCacheTriangle = true;
            m_CacheNode = node;
            float tu = 0, tv = 0;
            TextureCoordinatesAt(shape, triangle, hit, tu, tv);
            if (!triangle.mask->IsSolidAt(tu, tv))
                return false;
        }
        m_CacheTriangle = ref;
        m_HasCacheTriangle = true;
        m_CacheNode = node;
        return true;
    }

    const cLightmapRun& m_Run;
    // Unique per shadow test within this tracer; 64 bits leave no practical chance of wrapping
    // round to an old stamp.
    uint64_t m_RayId = 0;
    std::vector<uint64_t> m_CellStamp;
    std::vector<uint64_t> m_NodeStamp;
    std::vector<std::vector<uint64_t>> m_TriangleStamp;
    // Points into the run's tree without owning it, so the tree must outlive the tracer.
    const cLightmapQuadNode* m_CacheNode = nullptr;
    cLightmapTriangleRef m_CacheTriangle;
    bool m_HasCacheTriangle = false;
};

// A positive request is capped at 16. Otherwise the machine decides, and the lower bound of 1
// covers a hardware_concurrency of 0, which means unknown.
int WorkerCount(int asked)
{
    if (asked > 0)
        return std::min(asked, kMaxLightmapWorkers);
    return int(std::clamp(std::thread::hardware_concurrency(), 1u, unsigned(kMaxLightmapWorkers)));
}

// Runs `job` (tracer, item) for items 0 .. count - 1 on the workers while
// this thread keeps the progress window alive; `itemsPerStep` items make
// one progress step. False when the user stopped the run.
template <class tJob>
bool RunOnWorkers(const cLightmapRun& run, int count, int itemsPerStep, iLightmapProgress& progress, tJob job)
{
    // Taking items from a shared counter gives each one to a single worker and evens out items of
    // different cost.
    std::atomic<int> next{0};
    std::atomic<int> done{0};
    std::atomic<bool> cancelled{false};
    // Even with no items one worker starts, finds nothing to do and ends.
    const int workers = std::min(WorkerCount(run.settings.workers), std::max(count, 1));
    std::vector<std::thread> threads;
    for (int w = 0; w < workers; ++w)
        threads.emplace_back([&] {
            // Built on the worker itself and kept for all its items, so the cached occluder
            // carries over from one item to the next.
            cLightmapTracer tracer(run);
            for (int item = next++; item < count && !cancelled; item = next++)
            {
                job(tracer, item);
                // Counted after the job, so done reaches count only when the last result has been
                // written.
                ++done;
            }
        });
    int shown = -1;
    while (done < count && !cancelled)
    {
        std::this_thread::sleep_for(kProgressPoll);
        const int steps = done / itemsPerStep;
        if (steps != shown)
        {
            shown = steps;
            // With 300 items, 100 to a step and 150 done, steps is 1 and the position 33. The
            // 64-bit product cannot overflow for large counts.
            progress.SetPos(int(int64_t(steps) * itemsPerStep * 100 / std::max(count, 1)));
        }
        // Workers notice the flag between items, so a job already running is finished, not cut
        // off. Progress is reported from this thread alone.
        if (!progress.KeepGoing())
            cancelled = true;
    }
    // The jobs refer to locals of this function and its caller, so all threads must end before it
    // returns; joining also makes their writes visible here.
    for (std::thread& thread : threads)
        thread.join();
    // A stop asked for while the last items ran still counts.
    return !cancelled && progress.KeepGoing();
}

// Limits the three colour channels and leaves the top byte alone: 0xFF2080F0 between 0x40 and 0xC0
// becomes 0xFF4080C0. The low bound must not exceed the high one, as std::clamp requires.
uint32_t ClampColour(uint32_t argb, int low, int high)
{
    uint32_t result = argb & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8)
    {
        const int channel = std::clamp(int((argb >> shift) & 0xFF), low, high);
        result |= uint32_t(channel) << shift;
    }
    return result;
}

// Bounds, vertex shading and the shadow triangles of an object.
void PrepareObject(cLightmapObject& object, const cLightmapSettings& settings, const tVec3<float>& l)
{
    // Sized even when shading is off, because ShadowVertices reads an entry per vertex; zeros mean
    // that each vertex gets a shadow test.
    object.facingAway.assign(object.vertices.size(), 0);
    object.shadowTriangles.clear();
    if (object.vertices.empty())
        return;
    tVec3<float> sum = {0, 0, 0};
    object.boxMin = object.boxMax = object.vertices[0];
    for (const tVec3<float>& p : object.vertices)
    {
        sum += p;
        object.boxMin = {std::min(object.boxMin.x, p.x), std::min(object.boxMin.y, p.y), std::min(object.boxMin.z, p.z)};
        object.boxMax = {std::max(object.boxMax.x, p.x), std::max(object.boxMax.y, p.y), std::max(object.boxMax.z, p.z)};
    }
    // The mean of the vertices, not the middle of the box; the radius below is measured from this
    // point, so the sphere still holds all vertices.
    object.centre = sum * (1.0f / float(object.vertices.size()));
    object.radius = 0;
    for (const tVec3<float>& p : object.vertices)
        object.radius = std::max(object.radius, Length(p - object.centre));
    // Missing colours become opaque white and missing normals point straight up, while those
    // supplied are kept.
    object.colours.resize(object.vertices.size(), 0xFFFFFFFFu);
    object.normals.resize(object.vertices.size(), {0, 0, 1});
    if ((settings.flags & eLightmapObjectsShade) && object.vertexColorShade)
    {
        const int lowest = LevelOf(settings.ambient);
        for (size_t v = 0; v < object.vertices.size(); ++v)
        {
            float a = std::acos(std::clamp(Dot(Normalize(object.normals[v]), l), -1.0f, 1.0f));
            // Such a vertex ends at the ambient level already, so it is marked to skip the shadow
            // pass.
            if (a > kHalfPi)
            {
                object.facingAway[v] = 1;
                a = kHalfPi;
            }
            // For ambient 0.25 and an angle of 60 degrees this is trunc(0.75 * 255) = 191, so
            // channels are held between 63 and 191. The cosine of the float half pi comes out
            // slightly negative, hence the lower bound of 0.
            const int highest = std::min(255, int(std::trunc((settings.ambient + std::max(std::cos(a), 0.0f)) * 255)));
            object.colours[v] = ClampColour(object.colours[v], lowest, std::max(lowest, highest));
        }
    }
    if (!(settings.flags & eLightmapObjectsCastShadow))
        return;
    // A ray leaving a closed object crosses a face turned to the light, so those faces normally
    // suffice. With a height limit that upper face may lie too high while the one below still
    // counts, so back faces are kept too.
    const bool everyFace = settings.occluderHeightLimit > 0;
    const int vertexCount = int(object.vertices.size());
    for (size_t t = 0; t < object.triangles.size(); ++t)
    {
        const cLightmapTriangle& triangle = object.triangles[t];
        // Triangles with corner indices out of range are dropped here, because TriangleBlocks
        // indexes the vertices without checking.
        bool valid = true;
        for (int32_t corner : triangle.corners)
            valid = valid && corner >= 0 && corner < vertexCount;
        if (!valid)
            continue;
        const tVec3<float>& a = object.vertices[size_t(triangle.corners[0])];
        const tVec3<float> face = Cross(object.vertices[size_t(triangle.corners[1])] - a,
                                        object.vertices[size_t(triangle.corners[2])] - a);
        if (everyFace || triangle.unculled || Dot(face, l) > 0)
            object.shadowTriangles.push_back(int32_t(t));
    }
}

void BuildQuadtree(cLightmapRun& run, std::vector<cLightmapObject>& objects, iLightmapProgress& progress)
{
    progress.SetTitle("Building quadtree");
    std::vector<cLightmapTriangleRef> refs;
    for (size_t o = 0; o < objects.size(); ++o)
    {
        for (int32_t t : objects[o].shadowTriangles)
            refs.push_back({int32_t(o), t});
        progress.SetPos(int((o + 1) * 100 / objects.size()));
    }
    // Leaves the root null and the node count 0, which the tracers accept.
    if (refs.empty())
        return;
    const float c = run.terrain.GetCellSize();
    // The tree spans the cells, one fewer than the vertices: 257 vertices at cell size 2 cover 512
    // units.
    run.root = std::make_unique<cLightmapQuadNode>(0.0f, 0.0f, float(run.terrain.GetWidth() - 1) * c,
                                                   float(run.terrain.GetHeight() - 1) * c, refs, objects,
                                                   run.diagonal, run.nodeCount);
}

struct cPixelWindow
{
    int px0, py0, px1, py1;
};

// Fractions are cut off and the right and bottom bounds are exclusive, so 10.9 to 20.9 covers
// pixels 10 to 19.
cPixelWindow WindowOf(const cLightmapSettings& settings)
{
    return {int(std::trunc(settings.x0)), int(std::trunc(settings.y0)), int(std::trunc(settings.x1)),
            int(std::trunc(settings.y1))};
}

// Averages a grid of e by e samples for each pixel of one row and adds the ambient level.
void RenderRow(const cLightmapRun& run, cLightmapTracer& tracer, const cPixelWindow& window, int py,
               cLightmapImage& image)
{
    const cLightmapSettings& s = run.settings;
    const cLightmapTerrain& terrain = run.terrain;
    const int e = std::clamp(s.antialias, 1, 16);
    const float weight = 1.0f / float(e * e);
    const float c = terrain.GetCellSize();
    const int ambientLevel = LevelOf(s.ambient);
    // The window's fractional start is kept in world space: with y0 = 10.5 and unitsY = 2, row 10
    // samples from 21 and row 11 from 23.
    const float y = s.y0 * s.unitsY + float(py - window.py0) * s.unitsY;
    // Rows do not overlap and each is one work item, so workers write to the shared image without
    // a lock.
    uint8_t* row = &image.levels[size_t(py) * size_t(image.width)];
    for (int px = window.px0; px < window.px1; ++px)
    {
        const float x = s.x0 * s.unitsX + float(px - window.px0) * s.unitsX;
        float sum = 0;
        for (int sy = 0; sy < e; ++sy)
            for (int sx = 0; sx < e; ++sx)
            {
                // Samples start at the pixel's corner: four per side over 2 units lie at 0, 0.5, 1
                // and 1.5.
                const float sampleX = x + float(sx) * s.unitsX / float(e);
                const float sampleY = y + float(sy) * s.unitsY / float(e);
                const tVec3<float> p = {sampleX, sampleY, terrain.LightmapHeightAt(sampleX, sampleY)};
                // Without landscape shading the angle stays 0, and an unshadowed sample counts
                // with full strength.
                float a = 0;
                if (s.flags & eLightmapLandscapeShade)
                    a = LightIncidenceAngle(terrain.InterpolateLightmapNormal(x, y, sampleX, sampleY),
                                            run.light.toLight);
                // The angle is checked first, so samples turned away from the light cost no ray.
                // The march starts from the pixel's corner, though p is the sample's own position.
                const bool lit = a < kHalfPi && (!(s.flags & eLightmapLandscapeReceivesShadow) ||
                                                 !tracer.LightmapShadowTest(p, x / c, y / c, -1));
                if (lit)
                    sum += std::cos(std::clamp(a, 0.0f, kHalfPi)) * weight;
            }
        // The ambient level is added on top of the light: half the samples lit head-on with
        // ambient 0.25 give 127.5 + 63, stored as 190. Sums above 255 are cut to 255.
        row[px] = uint8_t(std::min(255, int(std::trunc(sum * 255 + float(ambientLevel)))));
    }
}

// The vertex shadow pass: every vertex not facing away that something
// shadows takes the ambient level.
bool ShadowVertices(const cLightmapRun& run, std::vector<cLightmapObject>& objects, iLightmapProgress& progress)
{
    progress.SetTitle("Calculating vertexcolor");
    // The pair type is reused here: its triangle field holds a vertex index.
    std::vector<cLightmapTriangleRef> vertices;
    for (size_t o = 0; o < objects.size(); ++o)
        for (size_t v = 0; v < objects[o].vertices.size(); ++v)
            if (!objects[o].facingAway[v])
                vertices.push_back({int32_t(o), int32_t(v)});
    // Bytes, not vector<bool>, whose packed bits could not be written by several threads at once.
    std::vector<uint8_t> shadowed(vertices.size(), 0);
    const float c = run.terrain.GetCellSize();
    const bool finished = RunOnWorkers(
        run, int(vertices.size()), kVerticesPerProgressStep, progress, [&](cLightmapTracer& tracer, int item) {
            const cLightmapTriangleRef& ref = vertices[size_t(item)];
            const tVec3<float>& p = objects[size_t(ref.object)].vertices[size_t(ref.triangle)];
            // Workers only record the result; colours change after they have been joined, so
            // objects stay constant while rays are traced.
            shadowed[size_t(item)] = tracer.LightmapShadowTest(p, p.x / c, p.y / c, ref.object) ? 1 : 0;
        });
    // What was found stays even when the run stops early.
    const uint32_t level = uint32_t(LevelOf(run.settings.ambient));
    for (size_t k = 0; k < vertices.size(); ++k)
        if (shadowed[k])
        {
            uint32_t& colour = objects[size_t(vertices[k].object)].colours[size_t(vertices[k].triangle)];
            // The top byte is kept and the rest replaced by grey: at level 63, 0x80FFAA20 becomes
            // 0x803F3F3F.
            colour = (colour & 0xFF000000u) | level << 16 | level << 8 | level;
        }
    return finished;
}

void WriteWindow(const cLightmapImage& image, const cPixelWindow& window, const CString& name)
{
    const int width = window.px1 - window.px0, height = window.py1 - window.py0;
    std::vector<uint8_t> grey(size_t(width) * size_t(height) * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // The image is indexed by its full width, the output buffer by the window's.
            const uint8_t level = image.levels[size_t(window.py0 + y) * size_t(image.width) + size_t(window.px0 + x)];
            uint8_t* pixel = &grey[(size_t(y) * size_t(width) + size_t(x)) * 3];
            pixel[0] = pixel[1] = pixel[2] = level;
        }
    const cTgaHeader header = MakeTgaHeader(width, height, 24);
    try
    {
        cFile file(name, kFileWrite);
        file.Write(header.bytes, kTgaHeaderSize);
        TgaWriteRows(header, file, grey.data());
        file.Close();
    }
    catch (...)
    {
        // A partly written file is removed. A failure to remove it is swallowed, so the caller
        // gets the original exception.
        try
        {
            RemoveFile(name);
        }
        catch (...)
        {
        }
        throw;
    }
}
} // namespace

bool cLightmapAlphaMask::IsSolidAt(float u, float v) const
{
    // A missing or incomplete mask counts as solid, which also keeps the lookup below within the
    // array.
    if (width <= 0 || height <= 0 || bits.size() < size_t(width) * size_t(height))
        return true;
    // Coordinates repeat: -0.25 and 2.75 both become 0.75, column 48 of 64. A tiny negative value
    // can round to exactly 1, which the clamp turns into the last column.
    u -= std::floor(u);
    v -= std::floor(v);
    const int column = std::clamp(int(u * float(width)), 0, width - 1);
    const int row = std::clamp(int(v * float(height)), 0, height - 1);
    return bits[size_t(row) * size_t(width) + size_t(column)] != 0;
}

cLightmapTerrain::cLightmapTerrain(const cLightmapHeightField& field)
    : m_Width(field.width), m_Height(field.height), m_Cell(field.cell), m_Z(field.z)
{
    const size_t count = size_t(m_Width) * size_t(m_Height);
    // Heights missing from the field become 0 and surplus ones are dropped.
    m_Z.resize(count, 0.0f);
    m_CellMin.resize(count);
    m_CellMax.resize(count);
    for (auto& normals : m_TriangleNormal)
        normals.assign(count, {0, 0, 0});
    m_VertexNormal.assign(count, {0, 0, 0});
    if (count == 0)
        return;
    m_Lowest = m_Highest = m_Z[0];
    for (int j = 0; j < m_Height; ++j)
        for (int i = 0; i < m_Width; ++i)
        {
            // In the last column and row the neighbour is the vertex itself, so their minimum and
            // maximum stay defined; they have no triangles, and their normals remain zero.
            const int i1 = std::min(i + 1, m_Width - 1), j1 = std::min(j + 1, m_Height - 1);
            const float corners[4] = {VertexZ(i, j), VertexZ(i1, j), VertexZ(i, j1), VertexZ(i1, j1)};
            m_CellMin[Index(i, j)] = *std::min_element(corners, corners + 4);
            m_CellMax[Index(i, j)] = *std::max_element(corners, corners + 4);
            m_Lowest = std::min(m_Lowest, corners[0]);
            m_Highest = std::max(m_Highest, corners[0]);
            if (i + 1 < m_Width && j + 1 < m_Height)
                for (int which = 0; which < 2; ++which)
                {
                    tVec3<float> t[3];
                    TriangleCorners(i, j, which, t);
                    m_TriangleNormal[which][Index(i, j)] = UpwardNormal(t[0], t[1], t[2]);
                }
        }
    for (int j = 0; j < m_Height; ++j)
        for (int i = 0; i < m_Width; ++i)
        {
            // Six triangles meet at an inner vertex. The two that stand alone in their cell have
            // their right angle there and count double against the 45-degree ones, so each of the
            // four cells weighs the same. Zero normals at the far edges add nothing.
            tVec3<float> sum = {0, 0, 0};
            if (i > 0)
                sum += m_TriangleNormal[0][Index(i - 1, j)] + m_TriangleNormal[1][Index(i - 1, j)];
            if (i > 0 && j > 0)
                sum += m_TriangleNormal[1][Index(i - 1, j - 1)] * 2.0f;
            if (j > 0)
                sum += m_TriangleNormal[0][Index(i, j - 1)] + m_TriangleNormal[1][Index(i, j - 1)];
            sum += m_TriangleNormal[0][Index(i, j)] * 2.0f;
            m_VertexNormal[Index(i, j)] = Normalize(sum);
        }
}

// The cell is split along the line from (i + 1, j) to (i, j + 1), the same split the height and
// index lookups use. The cell must have all four vertices in the grid.
void cLightmapTerrain::TriangleCorners(int i, int j, int which, tVec3<float> (&corners)[3]) const
{
    if (which == 0)
    {
        corners[0] = Corner(i, j);
        corners[1] = Corner(i + 1, j);
        corners[2] = Corner(i, j + 1);
    }
    else
    {
        corners[0] = Corner(i + 1, j);
        corners[1] = Corner(i, j + 1);
        corners[2] = Corner(i + 1, j + 1);
    }
}

// Points outside the map take the nearest border cell. The inner maximum keeps the clamp's range
// valid when a side has fewer than two vertices.
void cLightmapTerrain::CellOf(float x, float y, int& i, int& j) const
{
    i = std::clamp(int(std::floor(x / m_Cell)), 0, std::max(m_Width - 2, 0));
    j = std::clamp(int(std::floor(y / m_Cell)), 0, std::max(m_Height - 2, 0));
}

// Evaluates the plane of the triangle under the point. With corner heights 0, 10, 20 and 40, the
// point (0.25, 0.5) of the cell gives 12.5 and (0.75, 0.5) gives 20. Outside the map the border
// triangle's plane is carried on.
float cLightmapTerrain::LightmapHeightAt(float x, float y) const
{
    int i = 0, j = 0;
    CellOf(x, y, i, j);
    const float fx = (x - float(i) * m_Cell) / m_Cell, fy = (y - float(j) * m_Cell) / m_Cell;
    const float z0 = VertexZ(i, j), z1 = VertexZ(i + 1, j), z2 = VertexZ(i, j + 1), z3 = VertexZ(i + 1, j + 1);
    if (fx + fy < 1)
        return z0 + (z1 - z0) * fx + (z2 - z0) * fy;
    return z3 + (z2 - z3) * (1 - fx) + (z1 - z3) * (1 - fy);
}

int cLightmapTerrain::LightmapTriangleIndexAt(float x, float y) const
{
    const float fx = x / m_Cell, fy = y / m_Cell;
    // Unlike CellOf this does not clamp, so a point off the grid belongs to no triangle; NaN fails
    // the comparisons too.
    if (!(fx >= 0 && fy >= 0 && fx < float(m_Width - 1) && fy < float(m_Height - 1)))
        return -1;
    const int i = int(fx), j = int(fy);
    // A point on the dividing line goes to the second triangle. For width 5 and cell size 2, (5,
    // 3) is cell (2, 1) with fractions 0.5 and 0.5, giving 2 * (2 + 5) + 1 = 15.
    const int second = (fx - float(i)) + (fy - float(j)) < 1 ? 0 : 1;
    return 2 * (i + j * m_Width) + second;
}

tVec3<float> cLightmapTerrain::InterpolateLightmapNormal(float cellX, float cellY, float x, float y) const
{
    int i = 0, j = 0;
    CellOf(cellX, cellY, i, j);
    // A sample past the cell's edge takes the blend carried on beyond it.
    const float fx = (x - float(i) * m_Cell) / m_Cell;
    const float fy = (y - float(j) * m_Cell) / m_Cell;
    const tVec3<float> top = Vec3Lerp(VertexNormal(i, j), VertexNormal(i + 1, j), fx);
    const tVec3<float> bottom = Vec3Lerp(VertexNormal(i, j + 1), VertexNormal(i + 1, j + 1), fx);
    // Blending unit vectors shortens them, so the result is normalized again for
    // LightIncidenceAngle.
    return Normalize(Vec3Lerp(top, bottom, fy));
}

// Expects unit vectors and returns 0 to pi. Rounding can push the product just past 1, where acos
// would give NaN, hence the clamp.
float LightIncidenceAngle(const tVec3<float>& normal, const tVec3<float>& toLight)
{
    return std::acos(std::clamp(Dot(normal, toLight), -1.0f, 1.0f));
}

// Returns the message of the first test that fails, or an empty text when the run can go ahead.
CString CheckLightmapRun(const cLightmapHeightField& field, int imageWidth, int imageHeight,
                         const cLightmapSettings& settings)
{
    if (field.width < 2 || field.height < 2 || field.z.size() < size_t(field.width) * size_t(field.height) ||
        !(field.cell > 0))
        return "The level's height map is too small for a lightmap.";
    if (imageWidth < 1 || imageHeight < 1)
        return "The lightmap size must be at least one pixel wide and high.";
    // Multiplied in 64 bits because the product may not fit an int; 32768 by 32768 is exactly the
    // limit and passes.
    if (int64_t(imageWidth) * imageHeight > kMaxLightmapBytes)
        return "The lightmap image is too large.";
    const tVec3<float>& d = settings.lightDirection;
    if (!(std::isfinite(d.x) && std::isfinite(d.y) && std::isfinite(d.z)) || Length(d) == 0)
        return "The light has no direction.";
    const bool inside = settings.x0 >= 0 && settings.y0 >= 0 && settings.x1 <= float(imageWidth) &&
                        settings.y1 <= float(imageHeight);
    // The bounds are converted only once they are known to lie inside the image, since casting NaN
    // or a huge float to int is undefined.
    const cPixelWindow window = inside ? WindowOf(settings) : cPixelWindow{0, 0, 0, 0};
    // Compared after truncation, so a window from 3.2 to 3.9 is empty and refused.
    if (!inside || window.px0 >= window.px1 || window.py0 >= window.py1)
        return "The window must lie inside the image, its top left corner above and left of its bottom right corner.";
    if (window.px1 - window.px0 > kMaxTileSide || window.py1 - window.py0 > kMaxTileSide)
        return "A lightmap window may be at most 65535 pixels wide and high.";
    if (!(settings.unitsX > 0) || !(settings.unitsY > 0) || !std::isfinite(settings.unitsX) ||
        !std::isfinite(settings.unitsY))
        return "The lightmap size must be at least one pixel wide and high.";
    return CString();
}

CString LightmapTileName(const CString& fileName, int imageWidth, int imageHeight, int px0, int py0, int px1,
                         int py1)
{
    const int lastSeparator = std::max(fileName.ReverseFind('/'), fileName.ReverseFind('\\'));
    const int dot = fileName.ReverseFind('.');
    // A dot before the last separator belongs to a folder name and is left alone.
    const CString base = dot > lastSeparator ? fileName.Left(dot) : fileName;
    const int across = imageWidth / std::max(px1 - px0, 1), down = imageHeight / std::max(py1 - py0, 1);
    // The window must fit into the image at least twice in both directions to get a numbered name.
    // A 256-pixel square at (256, 0) in a 1024-pixel square image has 4 tiles each way and ends in
    // _001_000.tga.
    if (across < 2 || down < 2)
        return base + ".tga";
    CString name;
    name.Format("%s_%03d_%03d.tga", base.GetString(), int(int64_t(across) * px0 / imageWidth),
                int(int64_t(down) * py0 / imageHeight));
    return name;
}

bool GenerateLightmap(const cLightmapHeightField& field, cLightmapImage& image, std::vector<cLightmapObject>& objects,
                      const cLightmapSettings& settings, iLightmapProgress& progress)
{
    progress.SetTitle("Building scene data");
    const cLightmapTerrain terrain(field);
    // Holds references to the terrain, objects and settings, so they must stay in place until the
    // last worker has ended.
    cLightmapRun run{terrain, objects, settings, MakeLightRay(settings.lightDirection, terrain), nullptr, 0, 0, 0};
    run.diagonal = float(double(terrain.GetCellSize()) * kSqrt2);
    run.halfDiagonal = run.diagonal * 0.5f;
    for (size_t o = 0; o < objects.size(); ++o)
    {
        // Must come before the tree is built, which collects the shadow triangles listed here.
        PrepareObject(objects[o], settings, run.light.toLight);
        progress.SetPos(int(o * 100 / objects.size()));
    }
    BuildQuadtree(run, objects, progress);

    progress.SetTitle("Rendering lightmap");
    // Levels already in an image of the right size are kept, so rendering one window leaves the
    // others untouched.
    image.levels.resize(size_t(image.width) * size_t(image.height), 0);
    const cPixelWindow window = WindowOf(settings);
    if (!RunOnWorkers(run, window.py1 - window.py0, 1, progress, [&](cLightmapTracer& tracer, int row) {
            RenderRow(run, tracer, window, window.py0 + row, image);
        }))
        return false;
    // A stopped run returns before the file is written, but rows and vertex colours finished by
    // then stay changed.
    if ((settings.flags & eLightmapObjectsReceiveShadow) && !ShadowVertices(run, objects, progress))
        return false;
    WriteWindow(image, window,
                LightmapTileName(settings.fileName, image.width, image.height, window.px0, window.py0, window.px1,
                                 window.py1));
    return true;
}
