/*
 * Works out what lies under the cursor while the viewport is active. A timer calls UpdatePick,
 * which first finds the ground point and then the nearest entity among the models around that
 * point; the getters hand out the stored results. The picked entity is a plain pointer that this
 * class does not own, so the class listens to the world's entity collection and drops the pointer
 * when something is removed. Activation sets up the timers and the listening, and deactivation
 * undoes both.
 */
#include "Game/Screens/MainViewport.h"

#include "Common/Prism/Prism.h"
#include "Common/Prism/PrismEvents.h"
#include "Common/Reflection/Event.h"
#include "Common/Reflection/NamedObjectCollection.h"
#include "Common/Scene/Roots/Model.h"
#include "Common/System/TimerServer.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/App/World/World.h"
#include "Game/Entities/Trap.h"
#include "Game/Entities/Unit.h"

#include <limits>

namespace
{
// Outside the editor only active, shown units and armed traps are picked;
// in play a dead unit is not.
bool IsPickableInPlay(cEntity& entity, int gameState)
{
    // A trap passes with unit null, which is why the test for dead units below checks the pointer
    // first. In game states other than play, dead units can still be picked.
    auto* unit = ObjectCast<cUnit>(&entity);
    if ((!unit && !ObjectCast<cTrap>(&entity)) || !entity.IsEnabled() || entity.GetHided())
        return false;
    return gameState != cGame::ePlay || !unit || !unit->HasDeadStatus();
}
} // namespace

cMainViewport::cMainViewport() : cDialog(kName)
{
    SetScreenEvent(MakeEvent(kGuiActivated, this, &cMainViewport::OnActivateTrack));
    SetScreenEvent(MakeEvent(kGuiDeactivated, this, &cMainViewport::OnDeActivateTrack));
    SetControlEvent(kMainScene, MakeEvent(kGuiBeforeRender, this, &cMainViewport::BeforeSceneRender));
    SetControlEvent(kMainScene, MakeEvent(kGuiAfterRender, this, &cMainViewport::AfterSceneRender));
    BindCameraInput();
    BindKeys();
}

cMainViewport::~cMainViewport()
{
    // Another viewport may have registered itself since, and its registration must stay.
    if (GetViewportPick() == this)
        SetViewportPick(nullptr);
}

bool cMainViewport::GetPickedPoint(tVec3<float>& point) const
{
    // On a miss the caller's point is left as it was.
    if (m_PickHit)
        point = m_PickedPoint;
    return m_PickHit;
}

cNamedObject* cMainViewport::GetPickedEntity() const { return m_PickedEntity; }

void cMainViewport::OnActivateTrack()
{
    SetViewportPick(this);
    // Each timer is removed before it is added, so that a second activation without a deactivation
    // between does not leave it running twice.
    VisualTimerServer.RemoveCallback(kPickSlot, this, &cMainViewport::UpdatePick);
    VisualTimerServer.AddTimer(kPickSlot, this, &cMainViewport::UpdatePick);
    VisualTimerServer.RemoveCallback(kEdgeScrollSlot, this, &cMainViewport::EdgeScroll);
    VisualTimerServer.AddTimer(kEdgeScrollSlot, this, &cMainViewport::EdgeScroll);
    m_PickedEntity = nullptr;
    WatchEntities();
    DropLevelVeil();
}

void cMainViewport::OnDeActivateTrack()
{
    if (GetViewportPick() == this)
        SetViewportPick(nullptr);
    StopWatching();
    // Takes off both the pick timer and the edge scroll timer.
    VisualTimerServer.RemoveCallbacks(this);
    LetCoversGo();
}

uint32_t cMainViewport::UpdatePick(int)
{
    // Returning 0 keeps the timer, so picking goes on by itself once a world exists.
    if (!cGame::ExistingWorld())
        return 0;
    // The ground must come first: PickEntity centres its search on the point found here.
    PickGround();
    const cPrismCursor cursor = cPrism::GetCursor();
    m_PickedEntity = PickEntity(cursor.x, cursor.y);
    return 0;
}

void cMainViewport::PickGround()
{
    cWorld* world = cGame::ExistingWorld();
    cWorldScene* scene = world ? world->GetScene() : nullptr;
    const cWorldHeightServer* heights = world ? world->GetHeightServer() : nullptr;
    if (!scene || !heights)
        return;
    const cPrismCursor cursor = cPrism::GetCursor();
    tVec3<float> point = {0, 0, 0};
    m_PickHit = heights->PickLine(scene->GetPickRay(cursor.x, cursor.y), point);
    // A miss stores zeros, so no point from an earlier tick lingers.
    m_PickedPoint = m_PickHit ? point : tVec3<float>{0, 0, 0};
}

cEntity* cMainViewport::PickEntity(float x, float y) const
{
    cWorld* world = cGame::ExistingWorld();
    cWorldScene* scene = world ? world->GetScene() : nullptr;
    if (!scene)
        return nullptr;
    const int state = cGame::Existing()->GetState();
    tArray<const void*> models;
    // Narrows the search to a square reaching kPickReach to each side of the ground point in x and
    // y; height plays no part. The exact ray test then runs on these models alone.
    scene->CollectModels(m_PickedPoint.x - kPickReach, m_PickedPoint.y - kPickReach, m_PickedPoint.x + kPickReach,
                         m_PickedPoint.y + kPickReach, models);
    const line3 ray = scene->GetPickRay(x, y);
    cRootEntityCollection& entities = world->GetEntities();
    cEntity* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (int i = 0; i < models.count; ++i)
    {
        // A model may belong to no entity, in which case the result is null and the model is
        // passed over.
        auto* entity = ObjectCast<cEntity>(entities.FindByModel(models[i]));
        if (!entity || (entity->GetModel() && entity->GetModel()->IsHidden()))
            continue;
        // The editor skips this filter, so disabled entities and kinds other than units and traps
        // can be picked there.
        if (state != cGame::eEditing && !IsPickableInPlay(*entity, state))
            continue;
        float distance = 0;
        // The nearest hit wins: distances of 12, 7 and 9 leave the second. At equal distances the
        // earlier model stays, because the comparison is strict.
        if (world->GetServices().GetEntities().RayIntersect(*entity, *scene, ray, x, y, distance) &&
            distance < bestDistance)
        {
            best = entity;
            bestDistance = distance;
        }
    }
    return best;
}

void cMainViewport::WatchEntities()
{
    m_PickedEntity = nullptr;
    cWorld* world = cGame::ExistingWorld();
    cRootEntityCollection* entities = world ? world->FindEntities() : nullptr;
    // The same collection is already being watched, and adding the handler again would double it.
    // This also ends the call when there is neither an old nor a new collection.
    if (entities == m_Watched)
        return;
    StopWatching();
    if (!entities)
        return;
    entities->GetEvents().AddEvent(MakeEvent(kNamedObjectEvent, this, &cMainViewport::OnEntitiesChanged));
    entities->GetEvents().Purge();
    m_Watched = entities;
}

void cMainViewport::StopWatching()
{
    // This calls into the watched collection, which must therefore still exist; ForgetWorld has to
    // run before the world's entities are destroyed.
    if (m_Watched)
        m_Watched->GetEvents().RemoveEvent(kNamedObjectEvent, this);
    m_Watched = nullptr;
}

void cMainViewport::ForgetWorld()
{
    StopWatching();
    m_PickedEntity = nullptr;
}

void cMainViewport::OnEntitiesChanged(cObject* notification)
{
    const auto* event = dynamic_cast<const cNamedObjectEventArg*>(notification);
    // The pick is dropped whichever entity was removed, without comparing them; the next
    // UpdatePick finds it again if it is still under the cursor. Notifications of another type
    // give a null event and are ignored.
    if (event && event->kind == eNamedObjectRemoved)
        m_PickedEntity = nullptr;
}
