/*
 * Animates a water sheet purely at draw time, from a flat table of 30 floats addressed as group ×
 * 5 + parameter. The constructor, the property declarations and GetLayerTransform all rely on that
 * layout. Draw advances the animation clock by the time since the previous call, builds one
 * transform per layer and hands the set to each mesh of the model.
 */
#include "Game/Entities/WaterSurface.h"

#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Common/Reflection/EditorAttribute.h"
#include "Common/Scene/Models/Meshes/3dObject.h"
#include "Common/Scene/Roots/Model.h"
#include "Common/System/Time.h"
#include "Game/Entities/EntityHost.h"
#include "Game/Entities/EntityProperties.h"

#include <cmath>
#include <utility>

IMPLEMENT_CLASS(cWaterSurface);

namespace
{
constexpr const char* kWaterGroups[cWaterSurface::kGroupCount] = {"TextU",   "TextV",   "RefLevU",
                                                                   "RefLevV", "RefMapU", "RefMapV"};
// The order must match eParameter, as the enum indexes the values and this array names them.
constexpr const char* kWaterParameters[cWaterSurface::kGroupSize] = {"ScrollSpeed", "SinFreq1", "SinAmp1",
                                                                      "SinFreq2", "SinAmp2"};
// Shown in both editor lists, stored in level and prototype files.
constexpr int kWaterEditBits = kEditEntityWindow | kEditPrototypeWindow;
constexpr int kWaterStoreBits = kStoreLevel | kStorePrototype;
constexpr float kMsToSeconds = 0.001f;
// The third layer is shown at half scale, shifted by half a texture.
constexpr int kHalfScaleLayer = 2;
constexpr float kHalfScale = 0.5f;
constexpr float kHalfScaleShift = 0.5f;
constexpr int kLayerCount = 3;

CString WaterParameterName(int index)
{
    // Index 5 gives group 1, parameter 0, "TextVScrollSpeed"; index 29 gives group 5, parameter 4,
    // "RefMapVSinAmp2".
    return CString(kWaterGroups[index / cWaterSurface::kGroupSize]) + kWaterParameters[index % cWaterSurface::kGroupSize];
}

// The accessors take their index as a template argument, so a run-time loop could not name them;
// the fold over the comma operator declares the properties in index order.
template <size_t... tIndices>
void DeclareWaterParameters(cWaterSurface::cClass1& c, std::index_sequence<tIndices...>)
{
    (SetEntityPropertyBits(c.AddProperty(WaterParameterName(int(tIndices)), &cWaterSurface::GetParameter<int(tIndices)>,
                                         &cWaterSurface::SetParameter<int(tIndices)>),
                           kWaterEditBits, kWaterStoreBits),
     ...);
}
} // namespace

cWaterSurface::cWaterSurface()
{
    // Layer 0 uses group 1, so this is element 5; the next line sets element 15. All other
    // parameters start at 0, so by default the third layer stands still.
    m_Parameters[size_t(kLayerGroups[0] * kGroupSize + eScrollSpeed)] = kDefaultTextVScrollSpeed;
    m_Parameters[size_t(kLayerGroups[1] * kGroupSize + eScrollSpeed)] = kDefaultRefLevVScrollSpeed;
}

void cWaterSurface::DeclareClass(cClass1& c)
{
    DeclareWaterParameters(c, std::make_index_sequence<kParameterCount>());
    cProperty& sequence = c.AddProperty("AnimSeq", &cWaterSurface::GetAnimSeq, &cWaterSurface::SetAnimSeq);
    SetEntityPropertyBits(sequence, kWaterEditBits, kWaterStoreBits);
    sequence.SetAttribute(kAttrEditor, new cFileSelectorAttribute);
}

Matrix4 cWaterSurface::GetLayerTransform(int layer, float time) const
{
    const float* p = &m_Parameters[size_t(kLayerGroups[layer] * kGroupSize)];
    const float shift = layer == kHalfScaleLayer ? kHalfScaleShift : 0.0f;
    // Only the scroll term is converted to seconds; the sine frequencies take milliseconds
    // directly. The remainder drops whole texture lengths: layer 0 with default values at 2000 ms
    // gives 1.9684, which becomes 0.9684. A negative sum keeps its sign.
    const float v = std::fmod(p[eScrollSpeed] * time * kMsToSeconds + p[eSinAmp1] * std::sin(p[eSinFreq1] * time) +
                                  p[eSinAmp2] * std::sin(p[eSinFreq2] * time) + shift,
                              1.0f);
    Matrix4 transform = IdentityMatrix4;
    // The third row holds the translation of the texture coordinates, v in column 1; u in column 0
    // stays 0.
    transform.m[2][1] = v;
    if (layer == kHalfScaleLayer)
        transform.m[0][0] = transform.m[1][1] = kHalfScale;
    return transform;
}

void cWaterSurface::Draw()
{
    const cTime* clock = cTime::Existing();
    const float now = clock ? float(clock->tickCount) : 0.0f;
    if (GetEntityHost().IsPaused())
    {
        // Following the clock during a pause keeps the paused time out of the next step; otherwise
        // the water would jump on resuming.
        m_LastTick = now;
        return;
    }
    // Runs before the model test, so the clock also advances for a surface without a model. The
    // first step starts from a last tick of 0 and so adds the whole clock value.
    m_AnimTime += now - m_LastTick;
    m_LastTick = now;
    cModel* model = GetModel();
    if (!model)
        return;
    Matrix4 transforms[kLayerCount];
    for (int layer = 0; layer < kLayerCount; ++layer)
        transforms[layer] = GetLayerTransform(layer, m_AnimTime);
    for (c3dNode* child : model->GetChildNodes())
    {
        // The tag test guards the static_cast below, since a model may have child nodes of other
        // kinds.
        if (!child->IsKindOf(c3dObject::GetTag()))
            continue;
        for (int layer = 0; layer < kLayerCount; ++layer)
            static_cast<c3dObject*>(child)->SetBoneMatrix(layer, transforms[layer]);
    }
}
