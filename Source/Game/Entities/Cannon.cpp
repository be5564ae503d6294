/*
 * Aims and fires a gun by heading alone: AimAt stores the heading to the target and IsInShootAngle
 * compares it with the gun's direction. Without a cannon mover the gun never counts as aimed.
 */
#include "Game/Entities/Cannon.h"

#include "Common/Reflection/Class.h"
#include "Game/AI/AICommand.h"
#include "Game/Entities/EntityController.h"
#include "Game/Entities/MoverHeading.h"
#include "Game/Entities/VehicleServices.h"

#include <cmath>
#include <numbers>

IMPLEMENT_CLASS(cCannon);

void cCannon::CreateMover() { CreateKindMover(); }

CString cCannon::GetCommandList() const { return "EMPTY|GUARD|FIRE|FIRE_MULTIPLE|FIRE_ILLUMINATION|STOP"; }

iCannonMover* cCannon::GetCannonMover() const { return dynamic_cast<iCannonMover*>(GetMover()); }

void cCannon::AimAt(const cCommandTarget& target)
{
    const tVec3<float> to = target.GetPosition() - GetPos();
    if (to.x == 0.0f && to.y == 0.0f)
        return;
    m_AimDirection = WrapMoverHeading(MoverHeadingOf(to.x, to.y));
}

bool cCannon::IsInShootAngle()
{
    const iCannonMover* mover = GetCannonMover();
    if (!mover)
        return false;
    // Wrapping gives the short way round: 3.1 against -3.1 differs by 6.2, which wraps to about
    // 0.08. A difference equal to the range does not count as aimed.
    const float difference = std::fabs(WrapMoverHeading(m_AimDirection - GetDirection()));
    return mover->GetTargetAngleRange() > difference;
}

void cCannon::BeginFire(int style, const cCommandTarget& target)
{
    cUnit::BeginFire(style, target);
    if (iCannonMover* mover = GetCannonMover())
        mover->Fire();
}
