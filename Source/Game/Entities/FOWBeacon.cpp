/*
 * Keeps a beacon's active flag together with the time of its last switch, and declares the
 * beacon's three switches as properties shown in both editor lists and stored in level, prototype
 * and saved game.
 */
#include "Game/Entities/FOWBeacon.h"

#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Game/Entities/EntityProperties.h"
#include "Platform/Win32/SystemClock.h"

IMPLEMENT_CLASS(cFOWBeacon);

namespace
{
int32_t BeaconClockMs() { return int32_t(GetSystemClock().GetMilliseconds()); }
} // namespace

cFOWBeacon::cFOWBeacon() : m_ChangeTime(BeaconClockMs()) {}

void cFOWBeacon::SetEnabled(bool enabled)
{
    // Switching off an already inactive beacon passes this test and stamps a new time.
    if (m_Active && enabled)
        return;
    m_Active = enabled;
    m_ChangeTime = BeaconClockMs();
}

void cFOWBeacon::DeclareClass(cClass1& c)
{
    constexpr int kBothLists = kEditEntityWindow | kEditPrototypeWindow;
    constexpr int kAllFiles = kStoreLevel | kStorePrototype | kStoreSaveGame;
    // The setter is SetEnabled, so writing the property stamps the time too.
    SetEntityPropertyBits(c.AddProperty("Active", &cFOWBeacon::GetActive, &cFOWBeacon::SetEnabled), kBothLists,
                          kAllFiles);
    SetEntityPropertyBits(c.AddProperty("MiniMapMark", &cFOWBeacon::GetMiniMapMark, &cFOWBeacon::SetMiniMapMark),
                          kBothLists, kAllFiles);
    SetEntityPropertyBits(c.AddProperty("ShowUnits", &cFOWBeacon::GetShowUnits, &cFOWBeacon::SetShowUnits),
                          kBothLists, kAllFiles);
}
