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
#include "Common/System/Exception.h"
#include "Common/System/LogChannel.h"
#include "Common/Win32/GfxApi.h"
#include "Game/Terrain/FetchedTexture.h"
#include "Game/Terrain/Weather.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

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
constexpr const char* kBadMaterial = "cWeatherRain: material %s: %s";
constexpr const char* kMissingTexture = "cWeatherRain: texture %s not found";

// The vector through the rotation part of the matrix (no translation).
tVec3<float> RotateRainVector(const tVec3<float>& v, const Matrix4& m)
{
    return {v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0], v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1],
            v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2]};
}

// A camera-space point on the reference screen. Written out here, as the
// projection's x, y and w columns only: it runs twice for every drop.
inline tVec2 OnReferenceScreen(const tVec3<float>& p, const Matrix4& projection)
{
    const auto& m = projection.m;
    const float x = p.x * m[0][0] + p.y * m[1][0] + p.z * m[2][0] + m[3][0];
    const float y = p.x * m[0][1] + p.y * m[1][1] + p.z * m[2][1] + m[3][1];
    const float w = p.x * m[0][3] + p.y * m[1][3] + p.z * m[2][3] + m[3][3];
    return {(x / w + 1.0f) * kReferenceHalfWidth, (1.0f - y / w) * kReferenceHalfHeight};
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
}

float cWeatherRain::Wrap(float value, float min, float size)
{
    float offset = std::fmod(value - min, size);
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
    for (cDrop& drop : m_Drops)
    {
        const tVec3<float> moved = TransformPoint({drop.x, drop.y, drop.z}, carry);
        const float p[] = {moved.x, moved.y, moved.z};
        int outside = 0;
        // A coordinate that is not a number counts as outside.
        while (outside < 3 && p[outside] >= mins[outside] && p[outside] <= mins[outside] + sizes[outside])
            ++outside;
        if (outside < 3)
            Redraw(drop, outside, Wrap(p[outside], mins[outside], sizes[outside]));
        else
        {
            drop.x = moved.x;
            drop.y = moved.y;
            drop.z = moved.z;
        }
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
    frame.nearPlane = camera.GetNear();
    for (int c = 0; c < 4; ++c)
    {
        frame.nearChannels[c] = RainChannel(m_NearColor, kRainChannelShifts[c]);
        frame.channelSpans[c] = RainChannel(m_FarColor, kRainChannelShifts[c]) - frame.nearChannels[c];
    }
    return frame;
}

inline Argb cWeatherRain::ColourAt(float z, const cStreakFrame& frame) const
{
    const float t = (z - m_AreaOffset.z) / m_Area.z;
    Argb colour = 0;
    for (int c = 0; c < 4; ++c)
    {
        const float value = (frame.nearChannels[c] + frame.channelSpans[c] * t) * 255.0f;
        colour |= uint32_t(std::clamp(value, 0.0f, 255.0f)) << kRainChannelShifts[c];
    }
    return colour;
}

inline bool cWeatherRain::BuildStreak(const cDrop& drop, const cStreakFrame& frame, cVertex* out) const
{
    const tVec3<float>& fall = frame.fall;
    const float nearPlane = frame.nearPlane;
    const float length = (m_MaxSize.y - m_MinSize.y) * drop.w + m_MinSize.y;
    const float halfWidth = ((m_MaxSize.x - m_MinSize.x) * drop.w + m_MinSize.x) / 2.0f;
    const tVec3<float> centre = {drop.x, drop.y, drop.z};
    tVec3<float> top = centre - fall * (length / 2.0f), bottom = centre + fall * (length / 2.0f);
    float topU = 0.0f, bottomU = 1.0f;
    if (top.z <= nearPlane)
    {
        if (!(bottom.z > nearPlane))
            return false;
        const float s = (bottom.z - nearPlane) / (bottom.z - top.z);
        top = bottom + (top - bottom) * s;
        topU = 1.0f - s;
    }
    else if (bottom.z < nearPlane)
    {
        const float s = (top.z - nearPlane) / (top.z - bottom.z);
        bottom = top + (bottom - top) * s;
        bottomU = s;
    }
    const tVec2 a = OnReferenceScreen(top, frame.projection), b = OnReferenceScreen(bottom, frame.projection);
    const float dx = a.x - b.x, dy = a.y - b.y;
    const float squared = dx * dx + dy * dy;
    if (!(squared > kShortestStreakSquared))
        return false;
    const float scale = halfWidth / std::sqrt(squared);
    const tVec3<float> across = {dy * scale, -dx * scale, 0.0f};
    const Argb colour = ColourAt(drop.z, frame);
    const cVertex a0 = {top.x + across.x, top.y + across.y, top.z, colour, topU, 0.0f};
    const cVertex b0 = {top.x - across.x, top.y - across.y, top.z, colour, topU, 1.0f};
    const cVertex c0 = {bottom.x + across.x, bottom.y + across.y, bottom.z, colour, bottomU, 0.0f};
    const cVertex d0 = {bottom.x - across.x, bottom.y - across.y, bottom.z, colour, bottomU, 1.0f};
    // Triangles (A, B, C) and (B, D, C).
    out[0] = a0;
    out[1] = b0;
    out[2] = c0;
    out[3] = b0;
    out[4] = d0;
    out[5] = c0;
    return true;
}

void cWeatherRain::Draw()
{
    cCamera* camera = m_Weather.GetCamera();
    if (!m_Enable || !camera)
        return;
    const cStreakFrame frame = MakeStreakFrame(*camera);
    // Room for every drop's streak (made with the drops), filled in place.
    m_Vertices.SetCount(int(m_Drops.size()) * kVerticesPerDrop);
    int count = 0;
    for (const cDrop& drop : m_Drops)
        if (BuildStreak(drop, frame, &m_Vertices[count]))
            count += kVerticesPerDrop;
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
    if (!name.IsEmpty() && !TextureExists(name))
    {
        WarningLog.Printf(kMissingTexture, name.GetString());
        return;
    }
    const cFetchedTexture texture(name, D3DFMT_A8R8G8B8, true);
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
        // The rain keeps the pass it has.
        WarningLog.Printf(kBadMaterial, name.GetString(), error.GetMessage().GetString());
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
    m_Sound = ReplaceWeatherSound(m_Sound, name, kSoundFlagLooped, m_Volume);
}

void cWeatherRain::SetVolume(int volume)
{
    m_Volume = std::clamp(volume, 0, kMaxVolume);
    if (m_Sound)
        m_Sound->SetVolume(m_Volume);
}
