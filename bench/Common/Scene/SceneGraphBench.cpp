// The scene graph's hot paths against the bare arithmetic they wrap:
// classifying hulls against the view, and the world matrices of a tree
// whose root has moved.
#include "Common/Math/Matrix.h"
#include "Common/Math/Quaternion.h"
#include "Common/Scene/Camera.h"
#include "Common/Scene/Roots/3dNode.h"
#include "Common/Scene/Roots/BoundingHull.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

namespace
{
// Two pairs of benchmarks, each setting a scene class's call beside a hand-written loop over the
// same data. The first pair shares a field of hulls and sums a class per hull, the second a node
// tree whose root moves before every pass. Both fixtures use fixed seeds and do their set-up
// before the timed loop, so the two sides of a pair see equal input and their items per second can
// be compared directly.
constexpr int kHullCount = 10000;
constexpr int kNodeCount = 1000;

class cHull : public cBoundingHull
{
public:
    // Nothing to recompute: the field fills each hull once through SetFromLocal.
    void UpdateHull() override {}
};

class cNode : public c3dNode
{
public:
    // Not for the nodes of this file, which are members or held by unique_ptr: deleting one here
    // would free it a second time.
    void Destruct() override { delete this; }
};

// A camera over the middle of a field of hulls, some inside the view, some
// across its sides, most outside.
struct cHullField
{
    cHullField()
    {
        camera.SetEye({0, -50, 20});
        camera.SetTarget({0, 50, 0});
        camera.SetTargetOffset({0, 0, 0});
        camera.Invalidate();
        // The planes are made before timing, and the baseline copies them from this camera.
        camera.MakePlanesValid();
        owner.GetWorldMatrix();
        std::mt19937 random(7);
        std::uniform_real_distribution<float> place(-200, 200);
        std::uniform_real_distribution<float> size(0.5f, 20);
        hulls.resize(kHullCount);
        for (cHull& hull : hulls)
        {
            // Heights are squeezed to -20..20 while x and y span -200..200, so the field is a flat
            // slab like a level.
            const tVec3<float> centre = {place(random), place(random), place(random) / 10};
            const float half = size(random);
            cBaseBoundingHull local;
            local.SetBox(centre - tVec3<float>{half, half, half}, centre + tVec3<float>{half, half, half});
            // With the identity matrix the hull's world box is the local box just set.
            hull.SetFromLocal(local, IdentityMatrix4);
        }
        definition.SetBox({-1, -1, -1}, {1, 1, 1});
    }

    cCamera camera;
    cNode owner;
    cBaseBoundingHull definition;
    std::vector<cHull> hulls;
};

void BM_ClassifyInFrustum(benchmark::State& state)
{
    cHullField field;
    for (auto _ : state)
    {
        int sum = 0;
        for (cHull& hull : field.hulls)
            sum += hull.ClassifyInFrustum(field.definition, field.owner, field.camera);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kHullCount);
}
BENCHMARK(BM_ClassifyInFrustum);

// The same four plane tests on the same spheres, with nothing around them.
void BM_FourPlaneTests(benchmark::State& state)
{
    cHullField field;
    Plane planes[4];
    for (int i = 0; i < 4; ++i)
        planes[i] = field.camera.GetPlane(i);
    for (auto _ : state)
    {
        int sum = 0;
        for (const cHull& hull : field.hulls)
        {
            const tVec3<float>& centre = hull.GetCentre();
            const float radius = hull.GetRadius();
            int touching = 0, within = 0;
            for (const Plane& plane : planes)
            {
                // Signed distance from the plane, positive on the inner side. With radius 5, s = 8
                // counts as touching and within, s = -3 as touching only, s = -6 as neither.
                const float s = Dot(plane.normal, centre) - plane.distance;
                touching += s > -radius;
                within += s > radius;
            }
            // 0 is outside, 1 across a side, 2 wholly inside. One plane missed is enough for 0;
            // all four planes are tested without an early exit.
            sum += touching < 4 ? 0 : within == 4 ? 2 : 1;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kHullCount);
}
BENCHMARK(BM_FourPlaneTests);

// A tree of 1,000 nodes: the root, ten children, a hundred grandchildren
// and the rest below those, each slightly moved, turned and scaled.
struct cNodeTree
{
    cNodeTree()
    {
        std::mt19937 random(3);
        std::uniform_real_distribution<float> offset(-5, 5);
        nodes.push_back(std::make_unique<cNode>());
        parents.push_back(-1);
        for (int i = 1; i < kNodeCount; ++i)
        {
            // Nodes 1 to 10 hang on the root, 11 to 20 on node 1, 21 to 30 on node 2, and from 111
            // on they go round nodes 11 to 110, so 211 shares node 11 with 111. A parent's index
            // is always below its child's, which the loops over the tree rely on.
            const int parent = i <= 10 ? 0 : i <= 110 ? 1 + (i - 11) / 10 : 11 + (i - 111) % 100;
            auto node = std::make_unique<cNode>();
            node->SetParent(nodes[parent].get());
            node->SetPosition({offset(random), offset(random), offset(random)});
            Quaternion turn;
            QuaternionFromAxisAngle(turn, {{0, 0, 1}, offset(random)});
            node->SetRotation(turn);
            node->SetScale({1.01f, 1.01f, 1.01f});
            nodes.push_back(std::move(node));
            parents.push_back(parent);
        }
        // Brings every world matrix up to date, so the first timed pass starts from a settled
        // tree.
        for (auto& node : nodes)
            node->GetWorldMatrix();
    }
    ~cNodeTree()
    {
        // Children come after their parents, so going backwards detaches each node before its
        // parent is detached or freed.
        for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
            (*it)->SetParent(nullptr);
    }

    std::vector<std::unique_ptr<cNode>> nodes;
    std::vector<int> parents;
};

void BM_WorldMatricesAfterTheRootMoved(benchmark::State& state)
{
    cNodeTree tree;
    float x = 0;
    for (auto _ : state)
    {
        // A new position each pass, so the matrices below the root have to change every time.
        tree.nodes[0]->SetPosition({x += 1, 0, 0});
        for (auto& node : tree.nodes)
            benchmark::DoNotOptimize(node->GetWorldMatrix().m[3][0]);
    }
    state.SetItemsProcessed(state.iterations() * kNodeCount);
}
BENCHMARK(BM_WorldMatricesAfterTheRootMoved);

// The arithmetic of the same update: each node's local matrix and its
// product with the parent's world matrix.
void BM_ScaleRotationTranslationAndMultiply(benchmark::State& state)
{
    cNodeTree tree;
    std::vector<Matrix4> worlds(kNodeCount);
    float x = 0;
    for (auto _ : state)
    {
        x += 1;
        for (int i = 0; i < kNodeCount; ++i)
        {
            const cNode& node = *tree.nodes[i];
            // The tree itself stays still here; only the root's position is replaced by the moving
            // x.
            const tVec3<float> position = i == 0 ? tVec3<float>{x, 0, 0} : node.GetPosition();
            Matrix4 local;
            MatrixFromScaleRotationTranslation(local, node.GetScale(), node.GetRotation(), position);
            // The parent's entry was already written in this pass, as its index is lower.
            if (tree.parents[i] < 0)
                worlds[i] = local;
            else
                MatrixMultiply(worlds[i], worlds[tree.parents[i]], local);
            benchmark::DoNotOptimize(worlds[i].m[3][0]);
        }
    }
    state.SetItemsProcessed(state.iterations() * kNodeCount);
}
BENCHMARK(BM_ScaleRotationTranslationAndMultiply);
} // namespace
