/*
 * Switches the music when a checked position lies inside an active area. Check uses up the silence
 * countdown, draws the next one through DrawSilence and then asks the entity host to change the
 * set. The countdown and the activated flag are the state carried between checks.
 */
#include "Game/Entities/MusicArea.h"

#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Common/System/Random.h"
#include "Game/Audio/MusicServer.h"
#include "Game/Entities/EntityHost.h"
#include "Game/Entities/EntityProperties.h"

#include <algorithm>

IMPLEMENT_CLASS(cMusicArea);

namespace
{
const cEnumEntry kMusicAreaTypes[] = {{0, "\"ALL\""}, {1, "\"WATCHED\""}};
} // namespace

CString cMusicAreaTypeEnum::GetText() const { return MakeValuedEnumText(kMusicAreaTypes); }

cMusicArea::cMusicArea() { SetRange(kDefaultAreaRange); }

// The bounds come from the prototype when it is a music area, otherwise from this object. A draw
// of 15 seconds gives 75 checks.
int cMusicArea::DrawSilence() const
{
    const cEntity* prototype = GetPrototype();
    const cMusicArea* kind = prototype && prototype->IsA<cMusicArea>() ? static_cast<const cMusicArea*>(prototype) : this;
    const int low = std::clamp(kind->GetNoSoundTimeMinInSecond(), 0, kMaxSilenceSeconds);
    const int high = std::clamp(kind->GetNoSoundTimeMaxInSecond(), 0, kMaxSilenceSeconds);
    return cRandom::Instance()->Random(cRandom::eNotSynchronized, low, high) * kChecksPerSecond;
}

void cMusicArea::Check(float x, float y, float z)
{
    if (!m_Activated)
        return;
    const tVec3<float> pos = GetPos();
    // Written as a negated <= so that a distance that is not a number counts as outside.
    if (!(Length(tVec3<float>{x, y, z} - pos) <= GetRange()))
        return;
    // Only checks inside the circle get here, so the silence stands still while no squad is
    // present.
    if (m_SilenceCountdown > 0)
    {
        --m_SilenceCountdown;
        return;
    }
    // Drawn before the set is tested, so a set that already plays also starts a new silence, but
    // does not use up RunOnce.
    m_SilenceCountdown = DrawSilence();
    cEntityHost& host = GetEntityHost();
    if (host.IsMusicSetActive(m_SongSetName))
        return;
    // A failed change leaves the area active, to try again after the silence just drawn.
    if (host.ChangeMusicSet(m_SongSetName, kCrossFade, kAnySong) && m_RunOnce)
        m_Activated = false;
}

void cMusicArea::DeclareClass(cClass1& c)
{
    constexpr int kBothLists = kEditEntityWindow | kEditPrototypeWindow;
    constexpr int kBothFiles = kStoreLevel | kStorePrototype;
    cProperty& type = c.AddProperty("AreaType", &cMusicArea::GetAreaType, &cMusicArea::SetAreaType);
    SetEntityPropertyBits(type, kEditEntityWindow, kStoreLevel);
    type.SetAttribute(kAttrEnum, new cMusicAreaTypeEnum);
    cProperty& set = c.AddProperty("SongSetName", &cMusicArea::GetSongSetName, &cMusicArea::SetSongSetName);
    SetEntityPropertyBits(set, kBothLists, kBothFiles);
    set.SetAttribute(kAttrEnum, new cMusicSetsEnum);
    // The silence bounds are edited and stored with the prototype only, which is why DrawSilence
    // looks there first.
    SetEntityPropertyBits(c.AddProperty("NoSoundTimeMinInSecond", &cMusicArea::GetNoSoundTimeMinInSecond,
                                        &cMusicArea::SetNoSoundTimeMinInSecond),
                          kEditPrototypeWindow, kStorePrototype);
    SetEntityPropertyBits(c.AddProperty("NoSoundTimeMaxInSecond", &cMusicArea::GetNoSoundTimeMaxInSecond,
                                        &cMusicArea::SetNoSoundTimeMaxInSecond),
                          kEditPrototypeWindow, kStorePrototype);
    SetEntityPropertyBits(c.AddProperty("Activated", &cMusicArea::GetActivated, &cMusicArea::SetActivated),
                          kEditEntityWindow, kStoreLevel);
    SetEntityPropertyBits(c.AddProperty("RunOnce", &cMusicArea::GetRunOnce, &cMusicArea::SetRunOnce),
                          kEditEntityWindow, kStoreLevel);
}
