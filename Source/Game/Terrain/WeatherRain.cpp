#include "Game/Terrain/WeatherRain.h"

#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Common/Reflection/EditorAttribute.h"
#include "Common/Scene/Camera.h"
#include "Common/Scene/Material.h"
#include "Common/Scene/MaterialLayer.h"
#include "Common/Scene/PredefinedPasses.h"
#include "Common/Sound/SoundEffect.h"
#include "Common/Sound/SoundFlags.h"
#include "Common/System/DataErrors.h"
#include "Common/System/Exception.h"
#include "Common/System/UnreadFiles.h"
#include "Common/Win32/FetchedTexture.h"
#include "Common/Win32/GfxApi.h"
#include "Game/Terrain/Weather.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <utility>

IMPLEMENT_CLASS(cWeatherRain);

namespace
{
// The inverse view the first step starts from: it only shapes that step.
constexpr float kFirstInverseView[4][4] = {
    {0.5f, 0.86f, 0.0f, 0.0f}, {0.66f, -0.38f, 0.64f, 0.0f}, {0.55f, -0.32f, -0.76f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}};
// The streak's projection is measured on the 800 x 600 reference screen;
// shorter than this (squared) it points at the camera and is not drawn.
constexpr float kReferenceHalfWidth = 400.0f;
constexpr float kReferenceHalfHeight = 300.0f;
constexpr float kShortestStreakSquared = 0.0001f;
constexpr int kTrianglesPerDrop = 2;

// The vector through the rotation part of the matrix (no translation).
tVec3<float> RotateRainVector(const tVec3<float>& v, const Matrix4& m)
{
    return {v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0], v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1],
            v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2]};
}

// Streaks are built four drops at a time in vector lanes (GCC and Clang's
// vector types), so the divisions and square roots of neighbouring drops
// overlap; each lane makes the same operations in the same order as one
// drop alone would, so the vertices do not depend on the grouping.
constexpr int kRainLanes = 4;
typedef float tRainLanes __attribute__((vector_size(16)));
typedef int32_t tRainMask __attribute__((vector_size(16)));
typedef uint32_t tRainBits __attribute__((vector_size(16)));

struct cRainPointLanes
{
    tRainLanes x, y, z;
};

static_assert(sizeof(cWeatherRain::cDrop) == sizeof(tRainLanes), "a drop fills one vector");

// Four drops' streaks: which are drawn, their clipped ends with texture u,
// the half width across them on the screen and their colour.
struct cStreakLanes
{
    tRainMask drawn;
    cRainPointLanes top, bottom;
    tRainLanes topU, bottomU, acrossX, acrossY;
    tRainBits colour;
};

// Whether every lane of the mask is set.
bool AllRainLanes(tRainMask mask)
{
    const tRainMask pairs = mask & __builtin_shufflevector(mask, mask, 2, 3, 0, 1);
    uint64_t both;
    std::memcpy(&both, &pairs, sizeof both);
    return both == ~uint64_t(0);
}

// Row `i` of the matrix in one vector.
tRainLanes RainRow(const Matrix4& m, int i) { return tRainLanes{m.m[i][0], m.m[i][1], m.m[i][2], m.m[i][3]}; }

// Camera-space points through the projection's x, y and w columns, not yet
// divided by w.
struct cRainClipLanes
{
    tRainLanes x, y, w;
};

inline cRainClipLanes ProjectRainPoints(const cRainPointLanes& p, const Matrix4& projection)
{
    const auto& m = projection.m;
    return {p.x * m[0][0] + p.y * m[1][0] + p.z * m[2][0] + m[3][0],
            p.x * m[0][1] + p.y * m[1][1] + p.z * m[2][1] + m[3][1],
            p.x * m[0][3] + p.y * m[1][3] + p.z * m[2][3] + m[3][3]};
}

// In the lanes of `moved`, the point a fraction `s` of the way from `from`
// to `to`; `to` in the others.
cRainPointLanes MoveRainEnd(const cRainPointLanes& to, const cRainPointLanes& from, tRainLanes s, tRainMask moved)
{
    return {moved ? from.x + (to.x - from.x) * s : to.x, moved ? from.y + (to.y - from.y) * s : to.y,
            moved ? from.z + (to.z - from.z) * s : to.z};
}

// The colour channels' shifts, alpha first.
constexpr int kRainChannelShifts[4] = {24, 16, 8, 0};

float RainChannel(Argb colour, int shift) { return float(colour >> shift & 0xFF) / 255.0f; }

cMaterialPass DefaultRainPass() { return PredefinedPass(ePredefinedAlphaTestedDiffuse); }
} // namespace

cWeatherRain::cWeatherRain(const cWeather& weather) : m_Weather(weather)
{
    std::memcpy(m_PreviousInverseView.m, kFirstInverseView, sizeof kFirstInverseView);
    m_Drops.resize(1000);
    MakeDrops();
}

cWeatherRain::~cWeatherRain() { ReplaceWeatherSound(m_Sound, CString(), kSoundFlagLooped, m_Volume); }

void cWeatherRain::DeclareClass(cClass1& c)
{
    c.AddProperty("Enable", &cWeatherRain::GetEnable, &cWeatherRain::SetEnable);
    c.AddProperty("Area", &cWeatherRain::GetArea, &cWeatherRain::SetArea);
    c.AddProperty("AreaOffset", &cWeatherRain::GetAreaOffset, &cWeatherRain::SetAreaOffset);
    c.AddProperty("Number", &cWeatherRain::GetNumber, &cWeatherRain::SetNumber);
    c.AddProperty("MinSize", &cWeatherRain::GetMinSize, &cWeatherRain::SetMinSize);
    c.AddProperty("MaxSize", &cWeatherRain::GetMaxSize, &cWeatherRain::SetMaxSize);
    c.AddProperty("NearColor", &cWeatherRain::GetNearColor, &cWeatherRain::SetNearColor)
        .SetAttribute(kAttrEditor, new cColorPickerAttribute);
    c.AddProperty("FarColor", &cWeatherRain::GetFarColor, &cWeatherRain::SetFarColor)
        .SetAttribute(kAttrEditor, new cColorPickerAttribute);
    c.AddProperty("Gravity", &cWeatherRain::GetGravity, &cWeatherRain::SetGravity);
    c.AddProperty("TextureName", &cWeatherRain::GetTextureName, &cWeatherRain::SetTextureName)
        .SetAttribute(kAttrEditor, new cFileSelectorAttribute);
    c.AddProperty("MaterialName", &cWeatherRain::GetMaterialName, &cWeatherRain::SetMaterialName)
        .SetAttribute(kAttrEditor, new cFileSelectorAttribute);
    c.AddProperty("SoundName", &cWeatherRain::GetSoundName, &cWeatherRain::SetSoundName)
        .SetAttribute(kAttrEditor, new cFileSelectorAttribute);
    c.AddProperty("Volume", &cWeatherRain::GetVolume, &cWeatherRain::SetVolume);
}

// ---------------------------------------------------------------- drops

void cWeatherRain::MakeDrops()
{
    for (cDrop& drop : m_Drops)
    {
        drop.z = DrawWeatherRandom() * m_Area.z + m_AreaOffset.z;
        drop.y = DrawWeatherRandom() * m_Area.y + m_AreaOffset.y;
        drop.x = DrawWeatherRandom() * m_Area.x + m_AreaOffset.x;
        drop.w = DrawWeatherRandom();
    }
    m_Vertices.SetCapacity(int(m_Drops.size()) * kVerticesPerDrop);
    m_LeftBox.resize(m_Drops.size());
}

float cWeatherRain::Wrap(float value, float min, float size)
{
    float offset = value - min;
    // A drop leaves its box by less than the box's size in a step: one size
    // added or taken away is then exactly what the remainder would give.
    if (offset >= size && offset < 2 * size)
        return min + (offset - size);
    if (offset < 0 && offset > -size)
        return min + (offset + size);
    offset = std::fmod(offset, size);
    if (!std::isfinite(offset))
        return min;
    if (offset < 0)
        offset += size;
    return min + offset;
}

void cWeatherRain::Redraw(cDrop& drop, int keptAxis, float kept) const
{
    float* axes[] = {&drop.x, &drop.y, &drop.z};
    const float sizes[] = {m_Area.x, m_Area.y, m_Area.z};
    const float mins[] = {m_AreaOffset.x, m_AreaOffset.y, m_AreaOffset.z};
    for (int axis = 0; axis < 3; ++axis)
        *axes[axis] = axis == keptAxis ? kept : DrawWeatherRandom() * sizes[axis] + mins[axis];
}

void cWeatherRain::Step(float, float delta)
{
    cCamera* camera = m_Weather.GetCamera();
    if (!m_Enable || !camera)
        return;
    const Matrix4& view = camera->GetViewMatrix();
    const tVec3<float> fall = RotateRainVector(m_Gravity, view) * delta;
    // Last step's camera space into this one, then the fall.
    Matrix4 carry;
    MatrixMultiply(carry, view, m_PreviousInverseView);
    carry.m[3][0] += fall.x;
    carry.m[3][1] += fall.y;
    carry.m[3][2] += fall.z;
    const float sizes[] = {m_Area.x, m_Area.y, m_Area.z};
    const float mins[] = {m_AreaOffset.x, m_AreaOffset.y, m_AreaOffset.z};
    // A drop is carried in one vector: its x, y, z and w lanes by the
    // matrix's rows, each lane computed as a point transform would.
    const tRainLanes rows[4] = {RainRow(carry, 0), RainRow(carry, 1), RainRow(carry, 2), RainRow(carry, 3)};
    // A drop's w, in [0, 1], is always inside.
    const tRainLanes low = {mins[0], mins[1], mins[2], 0.0f};
    const tRainLanes high = {mins[0] + sizes[0], mins[1] + sizes[1], mins[2] + sizes[2], 1.0f};
    // Every drop is carried first and those that left the box are noted;
    // they are made again afterwards in drop order, so each takes the same
    // random numbers as in one pass, and the carrying pass has no branch.
    const tRainBits placeBits = {~0u, ~0u, ~0u, 0u};
    cDrop* const drops = m_Drops.data();
    uint32_t* const leftBox = m_LeftBox.data();
    const size_t dropCount = m_Drops.size();
    size_t left = 0;
    for (size_t i = 0; i < dropCount; ++i)
    {
        tRainLanes p;
        std::memcpy(&p, &drops[i], sizeof p);
        const tRainLanes moved = __builtin_shufflevector(p, p, 0, 0, 0, 0) * rows[0] +
                                 __builtin_shufflevector(p, p, 1, 1, 1, 1) * rows[1] +
                                 __builtin_shufflevector(p, p, 2, 2, 2, 2) * rows[2] + rows[3];
        // The moved x, y and z with the drop's own w (picked by bits).
        const tRainLanes kept = std::bit_cast<tRainLanes>((std::bit_cast<tRainBits>(moved) & placeBits) |
                                                          (std::bit_cast<tRainBits>(p) & ~placeBits));
        std::memcpy(&drops[i], &kept, sizeof kept);
        // A coordinate that is not a number counts as outside.
        leftBox[left] = uint32_t(i);
        left += !AllRainLanes((kept >= low) & (kept <= high));
    }
    for (size_t n = 0; n < left; ++n)
    {
        cDrop& drop = m_Drops[m_LeftBox[n]];
        const float moved[] = {drop.x, drop.y, drop.z};
        int outside = 0;
        while (outside < 2 && moved[outside] >= low[outside] && moved[outside] <= high[outside])
            ++outside;
        Redraw(drop, outside, Wrap(moved[outside], mins[outside], sizes[outside]));
    }
    m_PreviousInverseView = view;
    MatrixInverse(m_PreviousInverseView);
}

// ---------------------------------------------------------------- drawing

cWeatherRain::cStreakFrame cWeatherRain::MakeStreakFrame(cCamera& camera) const
{
    cStreakFrame frame;
    const tVec3<float> gravity = RotateRainVector(m_Gravity, camera.GetViewMatrix());
    const float gravityLength = Length(gravity);
    frame.fall = gravityLength > 0 ? gravity * (1.0f / gravityLength) : tVec3<float>{0, 0, 0};
    frame.projection = camera.GetProjectionMatrix();
    const auto& m = frame.projection.m;
    const tVec3<float>& f = frame.fall;
    frame.projectedFall = {f.x * m[0][0] + f.y * m[1][0] + f.z * m[2][0], f.x * m[0][1] + f.y * m[1][1] + f.z * m[2][1],
                           f.x * m[0][3] + f.y * m[1][3] + f.z * m[2][3]};
    frame.nearPlane = camera.GetNear();
    frame.minSize = m_MinSize;
    frame.sizeSpan = {m_MaxSize.x - m_MinSize.x, m_MaxSize.y - m_MinSize.y};
    frame.depthOffset = m_AreaOffset.z;
    frame.depth = m_Area.z;
    for (int c = 0; c < 4; ++c)
    {
        frame.nearChannels[c] = RainChannel(m_NearColor, kRainChannelShifts[c]);
        frame.channelSpans[c] = RainChannel(m_FarColor, kRainChannelShifts[c]) - frame.nearChannels[c];
    }
    return frame;
}

namespace
{
// The colour from NearColor at the box's near face to FarColor at its far one.
// The depth is kept within the box's two faces, so each channel lies
// between its near and far value and needs no clamp of its own.
tRainBits RainColourAt(tRainLanes z, const cWeatherRain::cStreakFrame& frame)
{
    tRainLanes t = (z - frame.depthOffset) / frame.depth;
    t = t < 0.0f ? 0.0f : t;
    t = 1.0f < t ? 1.0f : t;
    tRainBits colour = {0, 0, 0, 0};
    for (int c = 0; c < 4; ++c)
    {
        const tRainLanes value = (frame.nearChannels[c] + frame.channelSpans[c] * t) * 255.0f;
        colour |= tRainBits(__builtin_convertvector(value, tRainMask)) << kRainChannelShifts[c];
    }
    return colour;
}

// Each lane's square root, rounded as one lane's alone would be.
tRainLanes RainSquareRoots(tRainLanes v)
{
#ifdef __SSE__
    return __builtin_ia32_sqrtps(v);
#else
    return tRainLanes{std::sqrt(v[0]), std::sqrt(v[1]), std::sqrt(v[2]), std::sqrt(v[3])};
#endif
}

// Whether any lane of the mask is set.
bool AnyRainLane(tRainMask mask)
{
    uint64_t halves[2];
    std::memcpy(halves, &mask, sizeof halves);
    return (halves[0] | halves[1]) != 0;
}

// The streaks of drops first .. first + 3 (the last drop standing in past the end).
cStreakLanes StreakLanes(const std::vector<cWeatherRain::cDrop>& drops, size_t first,
                         const cWeatherRain::cStreakFrame& frame)
{
    // Each drop's x, y, z, w fill one vector; four of them turned into one
    // vector per field.
    tRainLanes d[kRainLanes];
    for (size_t k = 0; k < kRainLanes; ++k)
        std::memcpy(&d[k], &drops[std::min(first + k, drops.size() - 1)], sizeof d[k]);
    const tRainLanes xy01 = __builtin_shufflevector(d[0], d[1], 0, 4, 1, 5);
    const tRainLanes xy23 = __builtin_shufflevector(d[2], d[3], 0, 4, 1, 5);
    const tRainLanes zw01 = __builtin_shufflevector(d[0], d[1], 2, 6, 3, 7);
    const tRainLanes zw23 = __builtin_shufflevector(d[2], d[3], 2, 6, 3, 7);
    const cRainPointLanes centre = {__builtin_shufflevector(xy01, xy23, 0, 1, 4, 5),
                                    __builtin_shufflevector(xy01, xy23, 2, 3, 6, 7),
                                    __builtin_shufflevector(zw01, zw23, 0, 1, 4, 5)};
    const tRainLanes size = __builtin_shufflevector(zw01, zw23, 2, 3, 6, 7);
    const tVec3<float>& fall = frame.fall;
    const float nearPlane = frame.nearPlane;
    // Halved by a multiplication, exact as the division by 2.
    const tRainLanes half = (frame.sizeSpan.y * size + frame.minSize.y) * 0.5f;
    const tRainLanes halfWidth = (frame.sizeSpan.x * size + frame.minSize.x) * 0.5f;
    const cRainPointLanes top = {centre.x - fall.x * half, centre.y - fall.y * half, centre.z - fall.z * half};
    const cRainPointLanes bottom = {centre.x + fall.x * half, centre.y + fall.y * half, centre.z + fall.z * half};
    // A top behind the near plane moves to it along the streak; else a bottom behind it does.
    const tRainMask topClipped = top.z <= nearPlane;
    const tRainMask bottomClipped = ~topClipped & (bottom.z < nearPlane);
    cStreakLanes lanes;
    lanes.top = top;
    lanes.bottom = bottom;
    lanes.topU = tRainLanes{0.0f, 0.0f, 0.0f, 0.0f};
    lanes.bottomU = tRainLanes{1.0f, 1.0f, 1.0f, 1.0f};
    // The ends' places along the fall from the drop: -half and half until clipped.
    tRainLanes topAlong = -half, bottomAlong = half;
    // Only drops at the camera reach the near plane.
    if (AnyRainLane(topClipped | bottomClipped))
    {
        const tRainLanes topS = (bottom.z - nearPlane) / (bottom.z - top.z);
        const tRainLanes bottomS = (top.z - nearPlane) / (top.z - bottom.z);
        lanes.top = MoveRainEnd(top, bottom, topS, topClipped);
        lanes.bottom = MoveRainEnd(bottom, top, bottomS, bottomClipped);
        lanes.topU = topClipped ? 1.0f - topS : 0.0f;
        lanes.bottomU = bottomClipped ? bottomS : 1.0f;
        topAlong = topClipped ? half - 2.0f * half * topS : topAlong;
        bottomAlong = bottomClipped ? 2.0f * half * bottomS - half : bottomAlong;
    }
    // The streak from bottom to top on the 800 x 600 reference screen, times
    // q, the product of the ends' w (a / wa - b / wb = (a wb - b wa) / q): the
    // across vector needs only its direction, so no end is divided by w. The
    // ends are the drop's projection C plus their place along the fall times
    // the projected fall F, so a wb - b wa = (bottomAlong - topAlong)(C F.w - F C.w)
    // and only the drop is projected.
    const cRainClipLanes c = ProjectRainPoints(centre, frame.projection);
    const tVec3<float>& f = frame.projectedFall;
    const tRainLanes along = bottomAlong - topAlong;
    const tRainLanes q = (c.w + topAlong * f.z) * (c.w + bottomAlong * f.z);
    const tRainLanes dx = along * (c.x * f.z - f.x * c.w) * kReferenceHalfWidth;
    const tRainLanes dy = along * (f.y * c.w - c.y * f.z) * kReferenceHalfHeight;
    const tRainLanes squared = dx * dx + dy * dy;
    // Both ends behind the near plane, or a streak pointing at the camera: not drawn.
    lanes.drawn = (~topClipped | (bottom.z > nearPlane)) & (squared > kShortestStreakSquared * q * q);
    const tRainLanes length = RainSquareRoots(squared);
    const tRainLanes scale = (q < 0.0f ? -halfWidth : halfWidth) / length;
    lanes.acrossX = dy * scale;
    lanes.acrossY = -dx * scale;
    lanes.colour = RainColourAt(centre.z, frame);
    return lanes;
}

// Vertices are written as a 16-byte head (x, y, z, colour) and an 8-byte
// tail (u, v).
static_assert(sizeof(cWeatherRain::cVertex) == 24 && offsetof(cWeatherRain::cVertex, u) == 16,
              "a rain vertex is a head of four and a tail of two 4-byte fields");

// One corner's heads for the four lanes: the lanes' fields turned into one
// vector per lane (moved, not computed, so the colour's bits are kept).
void RainHeads(tRainLanes x, tRainLanes y, tRainLanes z, tRainLanes colour, tRainLanes heads[kRainLanes])
{
    const tRainLanes xy01 = __builtin_shufflevector(x, y, 0, 4, 1, 5);
    const tRainLanes zc01 = __builtin_shufflevector(z, colour, 0, 4, 1, 5);
    const tRainLanes xy23 = __builtin_shufflevector(x, y, 2, 6, 3, 7);
    const tRainLanes zc23 = __builtin_shufflevector(z, colour, 2, 6, 3, 7);
    heads[0] = __builtin_shufflevector(xy01, zc01, 0, 1, 4, 5);
    heads[1] = __builtin_shufflevector(xy01, zc01, 2, 3, 6, 7);
    heads[2] = __builtin_shufflevector(xy23, zc23, 0, 1, 4, 5);
    heads[3] = __builtin_shufflevector(xy23, zc23, 2, 3, 6, 7);
}

// One corner's tails (u, v) for the four lanes: lanes 0 and 1 in the first
// vector, 2 and 3 in the second.
struct cRainTails
{
    tRainLanes pairs[2];

    cRainTails(tRainLanes u, float v)
    {
        const tRainLanes vs = {v, v, v, v};
        pairs[0] = __builtin_shufflevector(u, vs, 0, 4, 1, 5);
        pairs[1] = __builtin_shufflevector(u, vs, 2, 6, 3, 7);
    }
    // Lane k's tail in the low half of a vector.
    template <int k>
    tRainLanes Lane() const
    {
        return k % 2 == 0 ? pairs[k / 2] : __builtin_shufflevector(pairs[k / 2], pairs[k / 2], 2, 3, 2, 3);
    }
};

void PutRainVertex(cWeatherRain::cVertex* out, tRainLanes head, tRainLanes tail)
{
    std::memcpy(out, &head, 16);
    std::memcpy(reinterpret_cast<char*>(out) + 16, &tail, 8);
}

// The first `count` lanes' streaks, each drawn one as triangles (A, B, C)
// and (B, D, C); answers the end of what was written.
cWeatherRain::cVertex* WriteStreaks(const cStreakLanes& lanes, int count, cWeatherRain::cVertex* out)
{
    const tRainLanes colour = std::bit_cast<tRainLanes>(lanes.colour);
    tRainLanes a[kRainLanes], b[kRainLanes], c[kRainLanes], d[kRainLanes];
    RainHeads(lanes.top.x + lanes.acrossX, lanes.top.y + lanes.acrossY, lanes.top.z, colour, a);
    RainHeads(lanes.top.x - lanes.acrossX, lanes.top.y - lanes.acrossY, lanes.top.z, colour, b);
    RainHeads(lanes.bottom.x + lanes.acrossX, lanes.bottom.y + lanes.acrossY, lanes.bottom.z, colour, c);
    RainHeads(lanes.bottom.x - lanes.acrossX, lanes.bottom.y - lanes.acrossY, lanes.bottom.z, colour, d);
    const cRainTails aTails(lanes.topU, 0.0f), bTails(lanes.topU, 1.0f);
    const cRainTails cTails(lanes.bottomU, 0.0f), dTails(lanes.bottomU, 1.0f);
    // Lane by lane, each lane's index known where it is compiled, so that
    // its heads and tails are taken from registers.
    const auto put = [&]<int k>(std::integral_constant<int, k>) {
        if (k >= count || !lanes.drawn[k])
            return;
        PutRainVertex(out++, a[k], aTails.Lane<k>());
        PutRainVertex(out++, b[k], bTails.Lane<k>());
        PutRainVertex(out++, c[k], cTails.Lane<k>());
        PutRainVertex(out++, b[k], bTails.Lane<k>());
        PutRainVertex(out++, d[k], dTails.Lane<k>());
        PutRainVertex(out++, c[k], cTails.Lane<k>());
    };
    put(std::integral_constant<int, 0>());
    put(std::integral_constant<int, 1>());
    put(std::integral_constant<int, 2>());
    put(std::integral_constant<int, 3>());
    return out;
}
} // namespace

int cWeatherRain::BuildStreaks(const cStreakFrame& frame, cVertex* out) const
{
    cVertex* end = out;
    for (size_t first = 0; first < m_Drops.size(); first += kRainLanes)
    {
        const int count = int(std::min<size_t>(kRainLanes, m_Drops.size() - first));
        end = WriteStreaks(StreakLanes(m_Drops, first, frame), count, end);
    }
    return int(end - out);
}

void cWeatherRain::Draw()
{
    cCamera* camera = m_Weather.GetCamera();
    if (!m_Enable || !camera)
        return;
    const cStreakFrame frame = MakeStreakFrame(*camera);
    // Room for every drop's streak (made with the drops), filled in place.
    m_Vertices.SetCount(int(m_Drops.size()) * kVerticesPerDrop);
    const int count = BuildStreaks(frame, m_Vertices.data);
    m_Vertices.SetCount(count);
    if (count == 0)
        return;
    const Matrix4& projection = frame.projection;
    // The drops are in camera space.
    const D3DMATRIX identity = std::bit_cast<D3DMATRIX>(IdentityMatrix4);
    cGfxApi::SetTransform(D3DTS_WORLD, identity);
    cGfxApi::SetTransform(D3DTS_VIEW, identity);
    cGfxApi::SetTransform(D3DTS_PROJECTION, std::bit_cast<D3DMATRIX>(projection));
    Pass().Apply();
    if (cGfxApi::GetCachedVertexShader() != kVertexFormat)
        cGfxApi::SetVertexShader(kVertexFormat);
    cGfxApi::DrawPrimitiveUP(D3DPT_TRIANGLELIST, uint32_t(m_Vertices.count / kVerticesPerDrop * kTrianglesPerDrop),
                             m_Vertices.data, sizeof(cVertex));
}

// ---------------------------------------------------------------- sound

void cWeatherRain::Pause()
{
    if (m_Sound)
        m_Sound->Pause();
}

void cWeatherRain::Resume()
{
    if (!m_Sound)
        return;
    if (m_Sound->GetPaused())
        m_Sound->Resume();
    else
        m_Sound->Play();
}

// ---------------------------------------------------------------- properties

void cWeatherRain::SetEnable(bool enable)
{
    m_Enable = enable;
    if (!m_Sound)
        return;
    if (enable)
        m_Sound->Play();
    else if (m_Sound->IsPlaying())
        m_Sound->RequestStop();
}

void cWeatherRain::SetArea(const tVec3<float>& area)
{
    // A component that is not a number becomes the least area too.
    m_Area = {std::max(kMinArea, area.x), std::max(kMinArea, area.y), std::max(kMinArea, area.z)};
    MakeDrops();
}

void cWeatherRain::SetAreaOffset(const tVec3<float>& offset)
{
    m_AreaOffset = offset;
    MakeDrops();
}

void cWeatherRain::SetNumber(int number)
{
    m_Drops.resize(size_t(std::clamp(number, kMinDrops, kMaxDrops)));
    MakeDrops();
}

void cWeatherRain::SetTexture(cTexture* texture)
{
    Pass().GetLayer(0).SetTexture(texture);
    m_Pass.Changed = true;
}

const cMaterialPass& cWeatherRain::GetPass() const
{
    return m_PassMade ? m_Pass : PredefinedPass(ePredefinedAlphaTestedDiffuse);
}

cMaterialPass& cWeatherRain::Pass()
{
    // Made on first use: a weather may be made before the program's
    // start-up pass has built the predefined passes.
    if (!m_PassMade)
    {
        m_Pass = DefaultRainPass();
        m_Pass.Changed = true;
        m_PassMade = true;
    }
    return m_Pass;
}

void cWeatherRain::SetTextureName(const CString& name)
{
    m_TextureName = name;
    // A missing file, which the texture cache reports, or one that cannot be
    // read leaves the rain untextured, its name kept; the world file that
    // names an unreadable one is not written over with what was read.
    const cFetchedTexture texture = FetchTexturePassingOn(name, D3DFMT_A8R8G8B8, true, &cUnreadFiles::PassOnNamedFile);
    SetTexture(texture.Get());
}

void cWeatherRain::SetMaterialName(const CString& name)
{
    m_MaterialName = name;
    cTexture* texture = Pass().GetLayer(0).GetTexture();
    if (name.IsEmpty())
    {
        m_Pass = DefaultRainPass();
        m_Pass.Changed = true;
        return;
    }
    cMaterial material;
    try
    {
        material.Load(name, nullptr, nullptr, false);
    }
    catch (const cException& error)
    {
        // The editor goes on with the pass the rain has.
        cDataErrors::PassOn(error);
        return;
    }
    if (material.GetPassCount() == 0)
        return;
    // The texture outlives the old pass: the new one takes its reference first.
    cMaterialPass pass(material.GetPass(0));
    pass.GetLayer(0).SetTexture(texture);
    m_Pass = pass;
    m_Pass.Changed = true;
}

void cWeatherRain::SetSoundName(const CString& name)
{
    m_SoundName = name;
    m_Sound = ReplaceWeatherSound(std::exchange(m_Sound, nullptr), name, kSoundFlagLooped, m_Volume);
}

void cWeatherRain::SetVolume(int volume)
{
    m_Volume = std::clamp(volume, 0, kMaxVolume);
    if (m_Sound)
        m_Sound->SetVolume(m_Volume);
}
