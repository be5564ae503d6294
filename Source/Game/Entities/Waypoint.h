// The marker entities a designer places in a level for scripts, the game
// flow and effects to find: waypoints (cWaypoint), ranged waypoints with a
// radius (cRangedWaypoint, drawn as three circles), the sides'
// headquarters flags (cHQFlag), retreat points (cPanicpoint) and river
// points (cRiverpoint) with the height of the water above them and a flow
// direction from their heading.
//
// A marker's model shows only while the world's ShowWaypoints switch is on,
// tinted with its prototype's ModelColor. Markers are not simulated: they
// run no timer and stay outside the simulation's hash.
#pragma once

#include "Common/Image/Argb.h"
#include "Common/Reflection/EnumAttribute.h"
#include "Game/Entities/Entity.h"
#include "Game/Entities/OwnedEntity.h"

// The sides a headquarters flag may belong to (the owned entities' sides).
class cHQOwnerEnum : public cEntityOwnerEnum
{
};

class cWaypoint : public cEntity
{
    DECLARE_CLASS(cWaypoint, cEntity);

public:
    static constexpr Argb kDefaultModelColor = 0x80FFFFFF;

    bool IsOrdinaryEntity() const override { return false; }
    // The root's, then (placed markers only) the prototype's colour.
    void Reinit() override;
    // Hidden while the world hides waypoints; otherwise every pass of the
    // model takes the colour, and the marker shows with its name label.
    void Draw() override;

    virtual Argb GetModelColor() const { return m_ModelColor; }
    virtual void SetModelColor(Argb colour) { m_ModelColor = colour; }

    static void DeclareClass(cClass1& c);

protected:
    // The prototype's colour; the marker's own without a prototype.
    Argb GetPrototypeColor() const;

private:
    Argb m_ModelColor = kDefaultModelColor;
};

class cRangedWaypoint : public cWaypoint
{
    DECLARE_CLASS(cRangedWaypoint, cWaypoint);

public:
    static constexpr float kDefaultRange = 5.0f;
    // The circles are centred this far above the position.
    static constexpr float kCircleLift = 1.0f;

    // The waypoint's, then three circles of radius Range around the point
    // lifted by kCircleLift, in the prototype's colour.
    void Draw() override;

    virtual float GetRange() const { return m_Range; }
    virtual void SetRange(float range) { m_Range = range; }

    static void DeclareClass(cClass1& c);

private:
    float m_Range = kDefaultRange;
};

class cHQFlag : public cWaypoint
{
    DECLARE_CLASS(cHQFlag, cWaypoint);

public:
    static constexpr int kDefaultOwner = cEntityOwnerEnum::eAllied;

    virtual int GetOwner() const { return m_Owner; }
    virtual void SetOwner(int side) { m_Owner = side; }

    static void DeclareClass(cClass1& c);

private:
    int m_Owner = kDefaultOwner;
};

class cPanicpoint : public cWaypoint
{
    DECLARE_CLASS(cPanicpoint, cWaypoint);
};

class cRiverpoint : public cWaypoint
{
    DECLARE_CLASS(cRiverpoint, cWaypoint);

public:
    static constexpr float kDefaultWaterHeigth = 1.0f;
    // River points this far from the water point or further are not near.
    static constexpr float kNearDistance = 40.0f;
    static constexpr int kMaxNearest = 3;
    static constexpr uint32_t kLineColor = 0x80FFFF00;
    static constexpr float kFlowArrowLength = 5.0f;

    struct tNearPoint
    {
        cRiverpoint* point;
        float facing;   // 1 downstream of the point along its flow, 0 upstream
        float distance; // from the point's water surface
    };

    // The waypoint's, then (placed points, while waypoints show) a line
    // from the water surface down to the point and the flow arrow.
    void Draw() override;

    // The flow direction of the heading: (-sin, cos, 0) of a turn about
    // the vertical axis.
    tVec3<float> GetFlow() const;

    // Up to three river points of the world whose water point lies within
    // 40 of the position, those the position lies furthest downstream of
    // first (equal facings in the world's order).
    static void FindNearest(float x, float y, float z, tArray<tNearPoint>& out);

    virtual float GetWaterHeigth() const { return m_WaterHeigth; }
    virtual void SetWaterHeigth(float height) { m_WaterHeigth = height; }

    static void DeclareClass(cClass1& c);

private:
    float m_WaterHeigth = kDefaultWaterHeigth;
};
