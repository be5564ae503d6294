// Picking small entities on the 800 x 600 reference screen instead of on
// their meshes: a soldier or a mine is hit when the cursor comes near the
// projection of its model's bounding sphere, so thin models stay easy to
// click.
#pragma once

#include "Common/Math/Shapes.h"
#include "Common/Math/Vector.h"

class cCamera;
class cEntity;

struct cScreenPick
{
    // From the cursor to the sphere's centre, on the reference screen.
    float distance;
    // The sphere's radius there: how far from the screen's middle a point
    // `sideOffset` world units beside the view axis, at the centre's depth,
    // is drawn.
    float radius;
};

// False when the entity has no model (or a hidden one), there is no camera, the ray has no
// direction or the sphere's centre lies behind the eye. The cursor is where
// the pick ray (from the eye) meets the screen.
bool PickOnScreen(cEntity& entity, const Ray3& ray, float sideOffset, cScreenPick& pick);

// The cursor a pick ray (from the eye) stands for, on the reference screen:
// the ray's point as far from the eye as `depth` is, projected. False when
// the ray has no direction or that point lies behind the eye.
bool CursorOfPickRay(const Ray3& ray, cCamera& camera, const tVec3<float>& depth, tVec2& cursor);
