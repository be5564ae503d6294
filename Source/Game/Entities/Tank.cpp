/*
 * Gives a vehicle a turret: aiming, firing and the choice of turret node go to a controller
 * obtained from the entity host, while hull headings go to the unit mover. CreateControllers makes
 * the vehicle's controllers first and the turret's after them. AimAt turns the hull only when the
 * turret cannot reach the point, and BeginFire joins the unit's own firing, the recoil and the
 * turret's shot. The turret's settings are reference counted, whereas its controller is owned and
 * destroyed on replacement.
 */
#include "Game/Entities/Tank.h"

#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Game/AI/AICommand.h"
#include "Game/Entities/EntityCompanions.h"
#include "Game/Entities/EntityController.h"
#include "Game/Entities/EntityHost.h"
#include "Game/Entities/Shade.h"
#include "Game/Entities/MoverHeading.h"
#include "Game/Entities/UnitServices.h"
#include "Game/Entities/VehicleServices.h"

IMPLEMENT_CLASS(cTankProps);
IMPLEMENT_CLASS(cTank);

cTankProps::cTankProps(cEntity* owner) : cVehicleProps(owner) { SetShade(new cTankShade); }

namespace
{
// The turret nodes a tank shows.
constexpr int kIntactTurret = 0;
constexpr int kDestroyedTurret = 1;
constexpr const char* kTurretControllerName = "TurretController";
} // namespace

void cTank::DeclareClass(cClass1& c)
{
    SetTypeBits(c.AddProperty("TurretControllerProps", &cTank::GetTurretControllerProps,
                              &cTank::SetTurretControllerProps),
                kEditPrototypeWindow, kStorePrototype)
        .SetAttribute(kAttrCopyByReference, new cTypeAttribute(int(kShareCompanions)))
        .SetAttribute(kAttrEmbedded, new cAttribute);
    SetTypeBits(c.AddProperty("TurretController", &cTank::GetTurretController, &cTank::SetTurretController),
                kEditEntityWindow, kStoreLevel)
        .SetAttribute(kAttrEmbedded, new cAttribute);
}

cTank::~cTank()
{
    SetTurretController(nullptr);
    // The template argument is spelled out because a bare nullptr gives the compiler no type to
    // deduce.
    ReplaceCompanion<cEntityCompanion>(m_TurretControllerProps, nullptr, this);
}

void cTank::SetTurretControllerProps(cEntityCompanion* props)
{
    ReplaceCompanion(m_TurretControllerProps, props, this);
}

void cTank::SetTurretController(cEntityController* controller)
{
    // Setting the controller already held must do nothing, or the code below would destroy it and
    // then keep the dead pointer.
    if (controller == m_TurretController)
        return;
    // The exchange comes before Destruct, while the old pointer is still valid.
    ReplaceController(m_TurretController, controller);
    if (m_TurretController)
        m_TurretController->Destruct();
    m_TurretController = controller;
}

// Null both when no controller is set and when the one set does not implement iTurretController,
// so callers test the result.
iTurretController* cTank::GetTurret() const { return dynamic_cast<iTurretController*>(m_TurretController); }

void cTank::CreateTurretController()
{
    cEntityHost& host = GetEntityHost();
    if (cEntityCompanion* props = host.CreateTurretControllerProps(*this))
    {
        SetTurretControllerProps(props);
        // Drops the creator's reference, which leaves the settings to the tank.
        props->DropReference();
    }
    if (cEntityController* controller = host.CreateTurretController(*this))
    {
        SetTurretController(controller);
        AddController(kTurretControllerName, controller);
    }
}

void cTank::CreateProps()
{
    auto* props = new cTankProps(this);
    SetProps(props);
    props->DropReference();
}

void cTank::CreateControllers()
{
    cVehicle::CreateControllers();
    CreateTurretController();
}

void cTank::CreateMover() { CreateKindMover(); }

CString cTank::GetCommandList() const
{
    return "EMPTY|MOVE|MOVEMENT_STYLE_SIMPLE|GUARD|FIRE|RETURN_FIRE|FIRE_SECONDARY|ASSAULT|UNMOUNT|STOP|FIRE_MULTIPLE";
}

void cTank::Freeze(int ticks)
{
    cUnit::Freeze(ticks);
    // TurnTo refuses new headings while frozen but leaves an earlier one in the mover, so that one
    // is overwritten here.
    if (iUnitMover* mover = GetMoverOperations())
        mover->SetTargetDirection(GetDirection());
}

void cTank::SelectTurretNode(int which)
{
    if (iTurretController* turret = GetTurret())
        turret->SelectTurretNode(which);
}

void cTank::ShowIntactModel()
{
    cVehicle::ShowIntactModel();
    SelectTurretNode(kIntactTurret);
}

void cTank::ShowDestroyedModel()
{
    cVehicle::ShowDestroyedModel();
    SelectTurretNode(kDestroyedTurret);
}

void cTank::AimAt(const cCommandTarget& target)
{
    const tVec3<float> point = target.GetPosition();
    if (iTurretController* turret = GetTurret())
        turret->AimAt(point);
    // Without a turret IsTargetReachable is false, so the hull then turns toward the target.
    if (!IsTargetReachable(point, GetMovementStyle()))
        TurnToPoint(point.x, point.y, point.z);
}

void cTank::StopAim()
{
    if (iTurretController* turret = GetTurret())
        turret->ReturnToRest();
    SetWantFire(false);
}

bool cTank::IsInShootAngle()
{
    const iTurretController* turret = GetTurret();
    return turret && turret->IsAimed();
}

bool cTank::IsTargetReachable(const tVec3<float>& position, int)
{
    const iTurretController* turret = GetTurret();
    // The turret alone decides; the movement style is ignored.
    return turret && turret->CanReach(position);
}

void cTank::BeginFire(int style, const cCommandTarget& target)
{
    cUnit::BeginFire(style, target);
    iTurretController* turret = GetTurret();
    // The impulse needs both a dynamics object that is an iBodyDynamics and a turret to give the
    // force; lacking either, the shot goes on without recoil.
    if (auto* dynamics = dynamic_cast<iBodyDynamics*>(GetEntityDynamics()); dynamics && turret)
        dynamics->ApplyImpulse(target.GetPosition(), turret->GetRecoilForce());
    if (turret)
        turret->Fire();
}

void cTank::TurnTo(float angle)
{
    if (IsFrozen())
        return;
    if (iUnitMover* mover = GetMoverOperations())
        mover->SetTargetDirection(MoverHeadingFromWorld(angle));
}
