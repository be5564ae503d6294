// cSoundEffect3D: a sound effect with a position in the world.
//
// The program attenuates and pans 3D sounds itself: the distance to the
// listener gives a gain that falls from 100 % at the minimum distance to 0
// at the maximum along a square curve, the sideways offset gives the pan.
// The buffer follows these targets in steps of 8 (percent of volume or of
// pan) each time the owner applies them, so a moving sound does not click.
// A looped 3D sound pauses itself out of range and resumes when it comes
// back; a one-shot started out of range never plays.
//
// Positions are relative to the listener, whose position the engine keeps;
// only the owner's calls move the buffer (nothing applies the targets once
// per frame on its own).
#pragma once

#include "Common/Sound/SoundEffect.h"

class cSoundEffect3D : public cSoundEffect
{
public:
    static constexpr float kDefaultMinDistance = 0.0f;
    static constexpr float kDefaultMaxDistance = 10.0f;
    // How far the applied volume and pan move towards their targets per application.
    static constexpr float kSmoothingStep = 8.0f;

    cSoundEffect3D(int volume, const CString& fileName, int flags, const cSoundVector& position,
                   const cSoundVector& velocity, int startOffset, const CString& group,
                   cSoundEngine& engine = cSoundEngine::Instance());

    void SetPosition(float x, float y, float z);
    void SetMinDistance(float distance);
    void SetMaxDistance(float distance);
    void ComputeSoftware3D();
    void ApplySoftware3D();

    void Play() override;
    void SetVolume(int percent) override;

    int GetTargetVolume() const { return m_TargetVolume; }
    int GetTargetPan() const { return m_TargetPan; }
    float GetAppliedVolume() const { return m_AppliedVolume; }
    float GetAppliedPan() const { return m_AppliedPan; }
    const cSoundVector& GetPosition() const { return m_Position; }

private:
    // Applied values jump to the targets and are written on the next application.
    void JumpToTargets();

    int m_TargetVolume = 0;
    int m_TargetPan = 0;
    float m_AppliedVolume = 0;
    float m_AppliedPan = 0;
    bool m_Force = false;
    cSoundVector m_Position;
    cSoundVector m_Velocity;
    float m_MinDistance = kDefaultMinDistance;
    float m_MaxDistance = kDefaultMaxDistance;
};
