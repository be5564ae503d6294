// Software 3D sound: distance gain, pan and their smoothing.
#include "Common/Sound/SoundEffect3D.h"

#include "Common/Math/ClampToInt.h"
#include "Common/Math/Quaternion.h"

#include <algorithm>
#include <cmath>

namespace
{
// Two stages keep sound from jumping. ComputeSoftware3D turns distance and sideways offset into
// target volume and pan, and ApplySoftware3D moves the buffer towards them. Setters only renew the
// targets, so the owner has to apply them afterwards. JumpToTargets skips the smoothing when a
// sound starts or comes back into range.
constexpr double kFullGain = 100.0;
constexpr double kPercent = 0.01;
constexpr float kFullPan = 100.0f;
} // namespace

cSoundEffect3D::cSoundEffect3D(int volume, const CString& fileName, int flags, const cSoundVector& position,
                               const cSoundVector& velocity, int startOffset, const CString& group,
                               cSoundEngine& engine)
    : cSoundEffect(fileName, volume, flags, startOffset, group, engine), m_Position(position), m_Velocity(velocity)
{
}

void cSoundEffect3D::ComputeSoftware3D()
{
    const cSoundVector& listener = Engine().GetListenerPosition();
    // The difference points from the sound to the listener, hence the sign flip in the pan. With
    // the listener at 0, a sound at x 3, y 4 gives dx -3, d 5 and pan 60.
    const float dx = listener.x - m_Position.x;
    const float dy = listener.y - m_Position.y;
    const float dz = listener.z - m_Position.z;
    const float d = std::sqrt(dx * dx + dy * dy + dz * dz);

    double gain;
    if (!(d <= m_MaxDistance)) // beyond it, or no distance at all (NaN)
        gain = 0.0;
    else if (d < m_MinDistance)
        gain = kFullGain;
    else if (m_MaxDistance == m_MinDistance)
        gain = 0.0;
    else
    {
        // Here the minimum lies below the maximum, so the divisor is positive. With limits 0 and
        // 10, distance 5 gives share 0.5 and gain 25.
        const double share = double(m_MaxDistance - d) / double(m_MaxDistance - m_MinDistance);
        gain = std::clamp(share * share * kFullGain, 0.0, kFullGain);
    }
    // Truncation makes faint sounds silent: gain 0.25 at volume 100 becomes target 0, which
    // SetPosition and Play treat as out of range.
    m_TargetVolume = int(gain * m_EffectiveVolume.load() * kPercent);
    // A sound on the listener's positive x side pans right.
    m_TargetPan = d > 0.0f ? int(-std::clamp(dx / d * kFullPan, -kFullPan, kFullPan)) : 0;
}

void cSoundEffect3D::ApplySoftware3D()
{
    if (!CanPlay() || !(m_Playing.load() || m_Force))
        return;
    if (m_AppliedVolume != float(m_TargetVolume) || m_Force)
    {
        ApproachValue(m_AppliedVolume, float(m_TargetVolume), kSmoothingStep);
        // A target near the int's end (a volume asked far above full)
        // rounds past it as a float.
        SetBufferVolume(SaturateToInt(m_AppliedVolume));
    }
    if (m_AppliedPan != float(m_TargetPan) || m_Force)
    {
        ApproachValue(m_AppliedPan, float(m_TargetPan), kSmoothingStep);
        SetPan(int(m_AppliedPan));
    }
    // Cleared only after both writes, so one request covers volume and pan.
    m_Force = false;
}

void cSoundEffect3D::JumpToTargets()
{
    m_AppliedVolume = float(m_TargetVolume);
    m_AppliedPan = float(m_TargetPan);
    // The applied values now equal the targets, so without this flag ApplySoftware3D would skip
    // the write.
    m_Force = true;
}

void cSoundEffect3D::SetPosition(float x, float y, float z)
{
    m_Position = {x, y, z};
    if (*Engine().GetSoundOff())
        return;
    ComputeSoftware3D();
    if (!m_Looped.load())
        return;
    if (m_TargetVolume <= 0 && m_Playing.load() && !m_Paused.load())
        Pause();
    else if (m_TargetVolume > 0 && m_Paused.load())
    {
        // Levels are written before Resume, so the loop does not restart at its old volume.
        JumpToTargets();
        ApplySoftware3D();
        Resume();
    }
}

void cSoundEffect3D::SetMinDistance(float distance)
{
    m_MinDistance = distance;
    ComputeSoftware3D();
}

void cSoundEffect3D::SetMaxDistance(float distance)
{
    m_MaxDistance = distance;
    ComputeSoftware3D();
}

void cSoundEffect3D::Play()
{
    if (!CanPlay() || m_Playing.load() || m_Paused.load())
        return;
    ComputeSoftware3D();
    JumpToTargets();
    // The silent return below must leave no forced write pending.
    m_Force = false;
    if (m_TargetVolume <= 0)
    {
        // A looped sound waits paused for its source to come into range; a
        // one-shot out of range is simply not heard.
        if (m_Looped.load())
            PauseBeforePlaying();
        return;
    }
    m_Force = true;
    cSoundEffect::Play();
    ApplySoftware3D();
}

void cSoundEffect3D::SetVolume(int percent)
{
    m_RequestedVolume = percent;
    // The requested volume stays unscaled beside this one, so a later group change does not
    // compound.
    m_EffectiveVolume = Engine().EffectiveVolume(m_GroupName, percent);
    if (!*Engine().GetSoundOff())
        ComputeSoftware3D();
}
