/*
 * Measures on the reference screen how near the cursor is to an entity's model and how large the
 * model's bounding sphere appears there. PickOnScreen projects the sphere's centre, a point beside
 * the view axis, and the cursor recovered by CursorOfPickRay. It only fills in the distance and
 * the radius; comparing them is left to the caller.
 */
#include "Game/Entities/ScreenPick.h"

#include "Common/Math/Matrix.h"
#include "Common/Scene/Camera.h"
#include "Common/Scene/Roots/Model.h"
#include "Game/Entities/Entity.h"
#include "Game/Entities/EntityHost.h"

#include <cmath>

namespace
{
constexpr float kScreenCentreX = 400.0f;
}

bool CursorOfPickRay(const Ray3& ray, cCamera& camera, const tVec3<float>& depth, tVec2& cursor)
{
    const float reach = Length(ray.direction);
    // Written as a negation so that a NaN length is refused as well.
    if (!(reach > 0.0f))
        return false;
    // Dividing by the direction's length lets the ray come with a direction that is not
    // normalised.
    const float along = Length(depth - ray.origin) / reach;
    return cCamera::ProjectToScreen(ray.origin + ray.direction * along, camera, cursor, true);
}

bool PickOnScreen(cEntity& entity, const Ray3& ray, float sideOffset, cScreenPick& pick)
{
    cModel* model = entity.GetModel();
    cCamera* camera = GetEntityHost().GetCamera();
    if (!model || model->IsHidden() || !camera)
        return false;
    cBoundingHull& hull = *model;
    if (!hull.IsValid())
        model->UpdateHull();
    const tVec3<float> centre = hull.GetCentre();
    tVec2 centreOnScreen, sideOnScreen, cursor;
    if (!cCamera::ProjectToScreen(centre, *camera, centreOnScreen, true))
        return false;
    // Beside the view axis at the centre's depth, so the radius does not
    // depend on where the entity stands on the screen.
    const tVec3<float> side = {sideOffset, 0.0f, TransformPoint(centre, camera->GetViewMatrix()).z};
    // The side point is already in view space, unlike the centre, hence the different last
    // argument.
    if (!cCamera::ProjectToScreen(side, *camera, sideOnScreen, false) ||
        !CursorOfPickRay(ray, *camera, centre, cursor))
        return false;
    // A side point drawn at x 412 gives a radius of 12.
    pick.radius = std::fabs(sideOnScreen.x - kScreenCentreX);
    pick.distance = std::hypot(cursor.x - centreOnScreen.x, cursor.y - centreOnScreen.y);
    return true;
}
