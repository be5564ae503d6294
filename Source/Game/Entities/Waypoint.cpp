/*
 * Draws the level's marker entities and answers which river points lie near a position.
 * cWaypoint::Draw decides visibility and tints the model; the ranged and river markers call it
 * first and then add their own lines, testing the ShowsWaypoints switch again because the base
 * call returns nothing. Placed markers copy their prototype's colour in Reinit.
 * cRiverpoint::GetFlow supplies the direction both for the drawn arrow and for the facing value in
 * FindNearest.
 */
#include "Game/Entities/Waypoint.h"

#include "Common/Math/Quaternion.h"
#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Common/Reflection/EditorAttribute.h"
#include "Common/Scene/Material.h"
#include "Common/Scene/MaterialPass.h"
#include "Common/Scene/Roots/Model.h"
#include "Common/Win32/GfxApi.h"
#include "Game/Entities/EntityCompanions.h"
#include "Game/Entities/EntityHost.h"
#include "Game/Entities/EntityProperties.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS(cWaypoint);
IMPLEMENT_CLASS(cRangedWaypoint);
IMPLEMENT_CLASS(cHQFlag);
IMPLEMENT_CLASS(cPanicpoint);
IMPLEMENT_CLASS(cRiverpoint);

// ---------------------------------------------------------------- cWaypoint

void cWaypoint::Reinit()
{
    cEntity::Reinit();
    // A prototype is the source of the colour and keeps its own.
    if (!IsPrototype())
        m_ModelColor = GetPrototypeColor();
}

Argb cWaypoint::GetPrototypeColor() const
{
    const cEntity* prototype = GetPrototype();
    // The kind is tested before the cast; a missing prototype, or one that is no waypoint, falls
    // back to this marker's own colour.
    return prototype && prototype->IsA<cWaypoint>() ? static_cast<const cWaypoint*>(prototype)->GetModelColor()
                                                    : m_ModelColor;
}

void cWaypoint::Draw()
{
    // Leaves before the tinting, so a hidden marker touches no material and draws no label.
    if (!GetEntityHost().ShowsWaypoints())
        return Hide();
    cModel* model = GetModel();
    if (model && GetProps() && !GetProps()->GetModelName().IsEmpty())
    {
        for (cMaterial* material : model->GetMaterials())
            for (int i = 0; i < material->GetPassCount(); ++i)
            {
                cMaterialPass& pass = material->GetPass(i);
                pass.TextureFactor = m_ModelColor;
                // TextureFactor is written directly, so the pass has to be marked as changed by
                // hand.
                pass.Changed = true;
            }
    }
    Show();
    DrawNameLabel();
}

void cWaypoint::DeclareClass(cClass1& c)
{
    cProperty& colour = c.AddProperty("ModelColor", &cWaypoint::GetModelColor, &cWaypoint::SetModelColor);
    SetEntityPropertyBits(colour, kEditPrototypeWindow, kStorePrototype);
    colour.SetAttribute(kAttrEditor, new cColorPickerAttribute);
}

// ---------------------------------------------------------------- cRangedWaypoint

void cRangedWaypoint::Draw()
{
    cWaypoint::Draw();
    cEntityHost& host = GetEntityHost();
    cCamera* camera = host.GetCamera();
    if (!host.ShowsWaypoints() || !camera)
        return;
    // Read from the prototype at every draw, so a new prototype colour reaches the circles at
    // once, while the model's tint follows at the next Reinit.
    const Argb colour = GetPrototypeColor();
    const tVec3<float> pos = GetPos();
    const tVec3<float> centre = {pos.x, pos.y, pos.z + kCircleLift};
    // One level circle and two upright ones, the last facing nearly along x, together outline a
    // sphere of radius m_Range.
    for (tVec3<float> normal : {tVec3<float>{0, 0, 1}, tVec3<float>{0, 1, 0}, tVec3<float>{0.9f, 0.1f, 0}})
        cGfxApi::DrawCircle(normal, centre, *camera, m_Range, colour, 0);
}

void cRangedWaypoint::DeclareClass(cClass1& c)
{
    // Kept in both places: a prototype has a range and each placed marker can store its own.
    SetEntityPropertyBits(c.AddProperty("Range", &cRangedWaypoint::GetRange, &cRangedWaypoint::SetRange),
                          kEditEntityWindow | kEditPrototypeWindow, kStoreLevel | kStorePrototype);
}

// ---------------------------------------------------------------- cHQFlag

void cHQFlag::DeclareClass(cClass1& c)
{
    cProperty& owner = c.AddProperty("Owner", &cHQFlag::GetOwner, &cHQFlag::SetOwner);
    // Unlike the range, the owner belongs to the prototype alone, so it is not stored per placed
    // flag.
    SetEntityPropertyBits(owner, kEditPrototypeWindow, kStorePrototype);
    owner.SetAttribute(kAttrEnum, new cHQOwnerEnum);
}

// ---------------------------------------------------------------- cRiverpoint

tVec3<float> cRiverpoint::GetFlow() const
{
    const Quaternion q = GetRot();
    // The y axis turned by the heading. No turn gives (0, 1, 0); a quarter turn has w and z near
    // 0.707 and gives (-1, 0, 0). The length is 1 for a turn about the vertical axis; z is fixed
    // at 0, so the flow is level.
    return {-2 * (q.x * q.y + q.w * q.z), 1 - 2 * (q.x * q.x + q.z * q.z), 0};
}

void cRiverpoint::Draw()
{
    cWaypoint::Draw();
    cEntityHost& host = GetEntityHost();
    cCamera* camera = host.GetCamera();
    if (IsPrototype() || !host.ShowsWaypoints() || !camera)
        return;
    const tVec3<float> pos = GetPos();
    const tVec3<float> water = {pos.x, pos.y, pos.z + m_WaterHeigth};
    const tVec3<float> flow = GetFlow();
    // The arrow stays at the height of the water and reaches 5 units along the flow when the flow
    // has length 1.
    const tVec3<float> arrowEnd = {water.x + kFlowArrowLength * flow.x, water.y + kFlowArrowLength * flow.y, water.z};
    cGfxApi::DrawCameraLine(*camera, water, pos, kLineColor);
    cGfxApi::DrawCameraLine(*camera, arrowEnd, water, kLineColor);
}

void cRiverpoint::FindNearest(float x, float y, float z, tArray<tNearPoint>& out)
{
    // Cleared first, so earlier contents are lost and an empty result means no river point was
    // near.
    out.Clear();
    tArray<cEntity*> waypoints;
    GetEntityHost().GetWaypoints(waypoints);
    const tVec3<float> at = {x, y, z};
    tArray<tNearPoint> near;
    for (cEntity* entity : waypoints)
    {
        if (!entity->IsA<cRiverpoint>())
            continue;
        auto* point = static_cast<cRiverpoint*>(entity);
        const tVec3<float> base = point->GetPos();
        const tVec3<float> toward = Normalize(at - base);
        // Maps the cosine from -1..1 to 0..1: straight along the flow gives 1, straight against it
        // 0, and beside or directly above the point 0.5.
        const float facing = (1 + Dot(point->GetFlow(), toward)) * 0.5f;
        // Measured from the water surface, whereas the direction above is taken from the marker
        // itself. A distance of exactly 40 is already too far.
        const float distance = Length(at - tVec3<float>{base.x, base.y, base.z + point->GetWaterHeigth()});
        if (distance < kNearDistance)
            near.Add({point, facing, distance});
    }
    std::stable_sort(near.begin(), near.end(),
                     [](const tNearPoint& a, const tNearPoint& b) { return a.facing < b.facing; });
    // Fewer than three candidates are all returned.
    for (int i = 0; i < near.count && i < kMaxNearest; ++i)
        out.Add(near[i]);
}

void cRiverpoint::DeclareClass(cClass1& c)
{
    // The height belongs to the single placed point and is stored with the level, not with the
    // prototype.
    SetEntityPropertyBits(c.AddProperty("WaterHeigth", &cRiverpoint::GetWaterHeigth, &cRiverpoint::SetWaterHeigth),
                          kEditEntityWindow, kStoreLevel);
}
