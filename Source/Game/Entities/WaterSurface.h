// cWaterSurface: a placed sheet of water (a lake, a pond, a river's
// surface). It is not simulated: each frame its Draw turns the game time into
// three texture-coordinate transforms and gives them to every mesh of its
// model as the mesh's matrices 0, 1 and 2, which the model's material uses
// as texture transforms. The water's own texture (layer 0) and two further
// layers scroll along v at a constant speed with two sine wobbles each; the
// third layer is shown at half scale. The animation clock is the game
// clock's 10 ms tick counter; it stands still while the game is paused and
// goes on from where it stopped.
//
// Each of the six groups TextU, TextV, RefLevU, RefLevV, RefMapU and RefMapV
// has the five properties ScrollSpeed (texture units a second), SinFreq1,
// SinAmp1, SinFreq2 and SinAmp2 (radians a millisecond, texture units):
// "TextVScrollSpeed", "RefMapVSinAmp2". The U groups are stored and edited
// like the V groups but move nothing: the u translations stay 0.
#pragma once

#include "Common/Math/Matrix.h"
#include "Game/Entities/Entity.h"

#include <array>

class cWaterSurface : public cEntity
{
    DECLARE_CLASS(cWaterSurface, cEntity);

public:
    // The groups of parameters, in their order, and each group's parameters.
    static constexpr int kGroupCount = 6;
    static constexpr int kGroupSize = 5;
    static constexpr int kParameterCount = kGroupCount * kGroupSize;
    enum eParameter : int
    {
        eScrollSpeed,
        eSinFreq1,
        eSinAmp1,
        eSinFreq2,
        eSinAmp2,
    };
    // The V groups of the three layers.
    static constexpr int kLayerGroups[3] = {1, 3, 5};
    static constexpr float kDefaultTextVScrollSpeed = 0.9842f;
    static constexpr float kDefaultRefLevVScrollSpeed = 0.1232f;

    cWaterSurface();

    bool IsOrdinaryEntity() const override { return false; }
    // Water never registers any work: it animates when it is drawn.
    void Activate() override {}
    void Deactivate() override {}
    // The animation step: the three layer transforms into every mesh.
    void Draw() override;

    // The transform of layer 0, 1 or 2 at animation time `time` (milliseconds).
    Matrix4 GetLayerTransform(int layer, float time) const;

    // Parameter i of the table (group × 5 + parameter).
    template <int tIndex>
    float GetParameter() const
    {
        return m_Parameters[tIndex];
    }
    template <int tIndex>
    void SetParameter(float value)
    {
        m_Parameters[tIndex] = value;
    }
    float GetParameterAt(int index) const { return m_Parameters[size_t(index)]; }

    virtual float GetAnimTime() const { return m_AnimTime; }
    virtual void SetAnimTime(float time) { m_AnimTime = time; }
    virtual float GetLastTick() const { return m_LastTick; }
    virtual void SetLastTick(float tick) { m_LastTick = tick; }
    // A file name, stored and edited only.
    virtual CString GetAnimSeq() const { return m_AnimSeq; }
    virtual void SetAnimSeq(const CString& name) { m_AnimSeq = name; }

    // The 30 parameters group by group, then AnimSeq.
    static void DeclareClass(cClass1& c);

private:
    std::array<float, kParameterCount> m_Parameters{};
    float m_AnimTime = 0;
    float m_LastTick = 0;
    CString m_AnimSeq;
};
