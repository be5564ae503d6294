// What the game viewport screen knows of the point under the cursor: the
// ground point its pick ray hit, and the entity under the cursor. Editor
// tools read it (and the terrain tool's axis lock moves the point); the
// viewport screen installs itself while it exists.
#pragma once

#include "Common/Math/Vector.h"

class cNamedObject;

class cViewportPick
{
public:
    virtual ~cViewportPick() = default;
    // False while the pick ray misses the ground: there is no point then.
    virtual bool GetPickedPoint(tVec3<float>& point) const = 0;
    virtual void SetPickedPoint(const tVec3<float>& point) = 0;
    virtual cNamedObject* GetPickedEntity() const = 0;
};

// The installed pick source; null when no viewport screen is there.
inline cViewportPick*& ViewportPickSlot()
{
    static cViewportPick* installed = nullptr;
    return installed;
}

inline cViewportPick* GetViewportPick() { return ViewportPickSlot(); }

// Installs a source (null removes it); returns the previous one.
inline cViewportPick* SetViewportPick(cViewportPick* pick)
{
    cViewportPick* previous = ViewportPickSlot();
    ViewportPickSlot() = pick;
    return previous;
}
