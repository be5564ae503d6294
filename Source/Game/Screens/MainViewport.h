// cMainViewport: the game screen that shows the world. It keeps the two
// picks every order and selection of the in-game screen relies on: the
// ground point and the entity under the cursor, refreshed ten times a
// second while the screen is shown. The entity pick forgets an entity the
// moment it leaves the world, so no pick ever points at a removed entity.
// While shown it is the editor tools' view of the cursor (cViewportPick).
#pragma once

#include "Common/Math/Vector.h"
#include "Game/App/ViewportPick.h"
#include "Game/Screens/Dialog.h"
#include "Game/Screens/ScreenNames.h"

#include <cstdint>

class cEntity;
class cObject;
class cRootEntityCollection;
class cWorld;

class cMainViewport : public cDialog, public cViewportPick
{
public:
    static constexpr const char* kName = ScreenNames::kGameViewport;
    // The picks: slot 17 of the visual timer server, every 100 ms.
    static constexpr int kPickSlot = 17;
    // The entity search covers this far around the ground point, in x and y.
    static constexpr float kPickReach = 2.0f;

    cMainViewport();
    ~cMainViewport() override;

    // cViewportPick: no point while the pick ray misses the ground.
    bool GetPickedPoint(tVec3<float>& point) const override;
    cNamedObject* GetPickedEntity() const override;
    void SetPickedPoint(const tVec3<float>& point) override { m_PickedPoint = point; }
    virtual tVec3<float>& PickedPointRef() { return m_PickedPoint; }
    virtual void SetPickedEntity(cEntity* entity) { m_PickedEntity = entity; }
    virtual cEntity*& PickedEntityRef() { return m_PickedEntity; }

    void OnActivateTrack();
    void OnDeActivateTrack();
    // Both picks at the GUI cursor.
    uint32_t UpdatePick(int slot);
    // The ground point under the cursor (zero when nothing is hit).
    void PickGround();
    // The entity under a GUI point among those near the ground pick; null when none.
    cEntity* PickEntity(float x, float y) const;
    // Forgets the picked entity whenever an entity leaves the world.
    void WatchEntities();
    // The world goes: its collection is no longer watched, nothing is picked.
    void ForgetWorld();

private:
    void OnEntitiesChanged(cObject* notification);
    void StopWatching();

    tVec3<float> m_PickedPoint = {0, 0, 0};
    bool m_PickHit = false;
    cEntity* m_PickedEntity = nullptr;
    // The collection the viewport watches; null while it watches none.
    cRootEntityCollection* m_Watched = nullptr;
};
