// The per-frame math: every scene node builds its local matrix and chains it
// to its parent's each frame, and movers turn quaternions into matrices.
// Watch these for regressions; none of them may allocate.
#include "Common/Math/Matrix.h"
#include "Common/Math/Quaternion.h"

#include <benchmark/benchmark.h>

static void NodeWorldMatrix(benchmark::State& state)
{
    Quaternion rotation;
    QuaternionFromAxisAngle(rotation, {{0.3f, 0.2f, 0.9f}, 0.7f});
    Matrix4 parent, local, world;
    MatrixFromScaleRotationTranslation(parent, {1, 1, 1}, rotation, {5, 2, 0});
    for (auto _ : state)
    {
        MatrixFromScaleRotationTranslation(local, {2, 2, 2}, rotation, {1, 0, 3});
        MatrixMultiply(world, parent, local);
        benchmark::DoNotOptimize(world);
    }
}
BENCHMARK(NodeWorldMatrix);

static void QuaternionToMatrixFromProduct(benchmark::State& state)
{
    Quaternion a, b, product;
    QuaternionFromAxisAngle(a, {{0, 0, 1}, 0.3f});
    QuaternionFromAxisAngle(b, {{1, 0, 0}, 1.1f});
    Matrix4 m;
    for (auto _ : state)
    {
        QuaternionMultiply(product, a, b);
        QuaternionToMatrix(m, product);
        benchmark::DoNotOptimize(m);
    }
}
BENCHMARK(QuaternionToMatrixFromProduct);

static void GeneralInverse(benchmark::State& state)
{
    Matrix4 source;
    source.Set(4, -1, 0, 0.5f, 1, 5, 1, 0, 0, 1, 4, -1, 1, 2, -3, 7);
    for (auto _ : state)
    {
        Matrix4 m = source;
        MatrixInverse(m);
        benchmark::DoNotOptimize(m);
    }
}
BENCHMARK(GeneralInverse);

static void DirectionQuaternion(benchmark::State& state)
{
    Quaternion q;
    for (auto _ : state)
    {
        QuaternionFromDirection(q, {0.3f, -0.8f, 0.1f}, {1, 0, 0}, 0.2f);
        benchmark::DoNotOptimize(q);
    }
}
BENCHMARK(DirectionQuaternion);
