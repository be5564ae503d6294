/*
 * Answers a squad's retreat questions by resolving the argument nodes on every call and measuring
 * against the world as it stands then. Panic points come from the entity host's waypoint list, and
 * both hiding calls read the host's terrain table through one shared helper. The calls keep no
 * result between evaluations, so an answer is only as fresh as the call that gave it. Each class
 * also declares its script name and its argument properties.
 */
#include "Game/ScriptFunctions/RetreatCalls.h"

#include "Common/Reflection/TerrainTable.h"
#include "Common/Script/NodeProperties.h"
#include "Common/Script/SourceWriter.h"
#include "Game/AI/AICommand.h"
#include "Game/Entities/EntityHost.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/Unit.h"
#include "Game/Entities/Waypoint.h"
#include "Game/ScriptFunctions/UnitCallSupport.h"

#include <cmath>

IMPLEMENT_CLASS(cGetNearestPanicPoint);
IMPLEMENT_CLASS(cGetSquadHidingModifier);
IMPLEMENT_CLASS(cGetHidingModifier);
IMPLEMENT_CLASS(cWIsInRange);

namespace
{
// The defence of the ground at the point; 0 without terrain rows.
float HidingAt(const tVec3<float>& point)
{
    const cTerrainTable* table = GetEntityHost().GetTerrainTable();
    const cTerrainTableEntry* entry = table ? table->GetEntryAt(point) : nullptr;
    return entry ? entry->GetDefenceModifier() : 0.0f;
}
} // namespace

cCommandTarget cGetNearestPanicPoint::GetCommandTarget(cESContext* context)
{
    const cSquad* squad = FindSquadOfTarget(m_Squad.Get(), context, false);
    if (!squad)
        return cCommandTarget();
    tArray<cEntity*> waypoints;
    GetEntityHost().GetWaypoints(waypoints);
    cEntity* nearest = nullptr;
    float best = 0.0f;
    for (cEntity* waypoint : waypoints)
    {
        // The host's list holds waypoints of other kinds too; only panic points compete.
        if (!ObjectCast<cPanicpoint>(waypoint))
            continue;
        const float distance = Length(waypoint->GetPos() - squad->GetPos());
        // The null test lets the first panic point in whatever its distance, so the starting 0 in
        // best is never compared.
        if (!nearest || distance < best)
        {
            nearest = waypoint;
            best = distance;
        }
    }
    return nearest ? cCommandTarget(nearest) : cCommandTarget();
}

void cGetNearestPanicPoint::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Retreat.GetNearestPanicPoint");
    AddNodeProperty(c, "Squad", &cGetNearestPanicPoint::m_Squad);
}

int cGetSquadHidingModifier::GetInt(cESContext* context)
{
    const cSquad* squad = m_Squad.Get() ? FindSquadOfTarget(m_Squad.Get(), context, false) : nullptr;
    if (!squad || squad->GetMemberCount() == 0)
        return 0;
    float sum = 0.0f;
    for (int i = 0; i < squad->GetMemberCount(); ++i)
        if (const cUnit* member = squad->GetMember(i))
            sum += HidingAt(member->GetPos());
    // The divisor is the full member count, so an empty member slot weighs in as ground without
    // defence: values 3 and 2 plus one empty slot give 5 / 3, which truncates to 1. The early
    // return above keeps the divisor from being 0.
    return int(std::trunc(sum / float(squad->GetMemberCount())));
}

void cGetSquadHidingModifier::WriteParameters(cSourceWriter& writer) const
{
    WriteNodeSource(writer, m_Squad.Get(), "???");
}

void cGetSquadHidingModifier::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Retreat.GetSquadHidingModifier");
    AddNodeProperty(c, "Squad", &cGetSquadHidingModifier::m_Squad);
}

int cGetHidingModifier::GetInt(cESContext* context)
{
    if (!m_Entity.Get())
        return 0;
    // Truncation goes towards zero, so 2.9 gives 2 and -2.9 gives -2.
    return int(std::trunc(HidingAt(m_Entity.Get()->GetCommandTarget(context).GetPosition())));
}

void cGetHidingModifier::WriteParameters(cSourceWriter& writer) const
{
    WriteNodeSource(writer, m_Entity.Get(), "???");
}

void cGetHidingModifier::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Retreat.GetHidingModifier");
    AddNodeProperty(c, "Entity", &cGetHidingModifier::m_Entity);
}

bool cWIsInRange::Evaluate(cESContext* context)
{
    if (!m_Waypoint.Get() || !m_Entity.Get())
        return false;
    const auto* waypoint = ObjectCast<cRangedWaypoint>(GetArgumentEntity(m_Waypoint.Get(), context));
    // The Entity argument is resolved only once Waypoint has proved to be a ranged waypoint; a
    // null here makes the return below answer false.
    const auto* entity = waypoint ? ObjectCast<cEntity>(GetArgumentEntity(m_Entity.Get(), context)) : nullptr;
    // An entity exactly on the edge is outside: with a range of 10, a distance of 10 answers
    // false.
    return entity && Length(entity->GetPos() - waypoint->GetPos()) < waypoint->GetRange();
}

void cWIsInRange::WriteParameters(cSourceWriter& writer) const
{
    writer.Write("Waypoint:");
    WriteNodeSource(writer, m_Waypoint.Get(), "??");
    writer.Write(", Entity:");
    WriteNodeSource(writer, m_Entity.Get(), "??");
}

void cWIsInRange::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Waypoint.IsInRange");
    AddNodeProperty(c, "Waypoint", &cWIsInRange::m_Waypoint);
    AddNodeProperty(c, "Entity", &cWIsInRange::m_Entity);
}
