/*
 * Turns script statements into AI commands for a squad. A statement's Execute fills a cAICommand
 * from its stored values and parameter nodes, evaluated at that moment, and hands it to Issue,
 * which finds the squad, adds the shared command delay and either executes the command or queues
 * it as a task. Squad, delay and execution type live in the base class, so the derived statements
 * differ mainly in command type and parameters. The rest gives the same nodes their source text,
 * editor labels and script properties, and looks up waypoints by name as targets.
 */
#include "Game/ScriptFunctions/CmdProcedures.h"

#include "Common/Math/Heading.h"
#include "Common/Reflection/EntityIdentity.h"
#include "Common/Reflection/NamedObject.h"
#include "Common/Script/ESIntFunctions.h"
#include "Common/Script/ESVirtualMachine.h"
#include "Common/Script/NodeProperties.h"
#include "Common/Script/ScriptServices.h"
#include "Common/Script/SourceWriter.h"
#include "Common/System/Random.h"
#include "Game/AI/AIActors.h"
#include "Game/AI/CommandType.h"
#include "Game/AI/SquadCommandManager.h"
#include "Game/AI/UnitEnums.h"
#include "Game/ScriptFunctions/UnitCallSupport.h"

#include <numbers>

IMPLEMENT_CLASS(cCmdAI);
IMPLEMENT_CLASS(cCStop);
IMPLEMENT_CLASS(cCDelay);
IMPLEMENT_CLASS(cCFire);
IMPLEMENT_CLASS(cCRun);
IMPLEMENT_CLASS(cCWalk);
IMPLEMENT_CLASS(cCCrawl);
IMPLEMENT_CLASS(cCTurnTo);
IMPLEMENT_CLASS(cCPlayAnim);
IMPLEMENT_CLASS(cCMoveTo);
IMPLEMENT_CLASS(cCMoveOnWaypoints);
IMPLEMENT_CLASS(cCMoveTurnTo);
IMPLEMENT_CLASS(cCGeneral);
IMPLEMENT_CLASS(cCWaypointByName);

namespace
{
// The command types the Cmd calls issue.
enum : int
{
    kCmdMovementStyleSimple = 2,
    kCmdMovementStyleRun = 3,
    kCmdMovementStyleCrawl = 4,
    kCmdMove = 1,
    kCmdFire = 7,
    kCmdStop = 24,
    kCmdTurnTo = 26,
    kCmdDelay = 27,
    kCmdMoveWaypoints = 30,
    kCmdPlayAnim = 31,
};
// FIRE's weapon style: the primary weapon.
constexpr int kFireWeaponStyle = 7;
// TURNTO toward its own target, and toward the move's target after a move.
constexpr int kTurnToOwnTarget = 1;
constexpr int kTurnToMoveTarget = 2;
// "Cmd.Delay" shows its ticks as tenths.
constexpr float kDelayTextScale = 0.1f;
// The heading of a move whose target lies on the squad's own position.
constexpr float kStraightOnHeading = std::numbers::pi_v<float> / 2.0f;

constexpr cEnumEntry kExecTypes[] = {{cCommandExecTypeEnum::eImmediate, "Immediate"},
                                     {cCommandExecTypeEnum::eTask, "Task"}};

// The heading from the squad to the target over the ground: 0 along +Y,
// pi/2 along +X, -pi/2 along -X, pi along -Y. The height difference plays
// no part (a target up a slope would turn the formation otherwise).
float MoveHeading(const tVec3<float>& from, const tVec3<float>& to)
{
    // Worked case: from (10, 10) to (15, 10) the differences are 5 and 0, which gives pi/2; from
    // (10, 10) to (10, 4) they are 0 and -6, which gives pi.
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    // Two zero differences have no direction, so a fixed heading stands in. The comparison is
    // exact: even a tiny offset still yields its own heading.
    if (dx == 0.0f && dy == 0.0f)
        return kStraightOnHeading;
    return HeadingOf(dx, dy);
}

// Goes through the entity identity service, because only the squad's entity is at hand here.
// Without that service the result is a default vector, and MoveHeading then measures from there.
tVec3<float> SquadPosition(cAISquad& squad)
{
    const cEntityIdentity* identity = GetEntityIdentity();
    return identity ? identity->GetEntityPosition(squad.GetSquadEntity()) : tVec3<float>{};
}

void WriteTargetText(cSourceWriter& writer, const cCommandTargetReturn* target)
{
    writer.Write("Target:");
    WriteNodeSource(writer, target, "NULL");
}
} // namespace

// ---------------------------------------------------------------- cCmdAI

CString cCommandExecTypeEnum::GetText() const { return MakeValuedEnumText(kExecTypes); }

cCmdAI::~cCmdAI() = default;

// The shared part of the text, which most derived statements write before their own parameters.
// cCGeneral puts its command ahead of it, and cCTurnTo leaves it out.
void cCmdAI::WriteParameters(cSourceWriter& writer) const
{
    if (m_Squad.Get())
    {
        writer.Write("Squad:");
        m_Squad.Get()->WriteSource(writer);
    }
    CString delay;
    delay.Format(", Delay:%d", m_CommandDelay);
    writer.Write(delay);
}

// Empty when the squad node yields no name, so that cCMoveTo can append its target part to
// whatever comes back.
CString cCmdAI::GetTargetName() const
{
    const CString squad = GetEntityNameAside(m_Squad.Get());
    return squad.IsEmpty() ? CString() : "O: " + squad;
}

// A Squad node takes precedence over the script's own squad. If the node is set but yields no
// squad, the call fails with an error and does not fall back to ThisSquad. Callers must be ready
// for null.
cAISquad* cCmdAI::ResolveSquad(cESContext* context)
{
    // Taken from the object's actual class, so the error names the derived statement that ran and
    // not this base.
    const CString className = GetClass()->GetName();
    if (m_Squad.Get())
    {
        cAISquad* squad = AsAISquad(GetArgumentEntity(m_Squad.Get(), context));
        if (!squad)
            PostScriptError(className + ": invalid squad specified");
        return squad;
    }
    cAISquad* squad = GetThisSquad(context);
    if (!squad)
        PostScriptError(className + ": invalid ThisSquad");
    return squad;
}

// The common exit of the Cmd statements. The caller's command is changed: the delay is written
// into it before either path takes it. Without a squad or a command manager the command is
// dropped, and since nothing is returned, Execute cannot tell.
void cCmdAI::Issue(cESContext* context, cAICommand& command)
{
    cAISquad* squad = ResolveSquad(context);
    cSquadCommandManager* manager = squad ? squad->GetCommandManager() : nullptr;
    if (!manager)
        return;
    command.SetCommandDelay(m_CommandDelay);
    // Only eImmediate executes at once; any other value of Type is queued as a task.
    if (m_Type == cCommandExecTypeEnum::eImmediate)
        manager->ExecuteCommand(command, false);
    else
        manager->AddTask(command);
}

// For commands that need nothing but their type. True means the statement ran, not that a squad
// received the command.
bool cCmdAI::IssuePlain(cESContext* context, int commandType)
{
    cAICommand command(commandType);
    Issue(context, command);
    return true;
}

void cCmdAI::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Command");
    SetLabelProperty(c, "TargetName");
    c.AddProperty("Type", &cCmdAI::GetType, &cCmdAI::SetType).SetAttribute(kAttrEnum, new cCommandExecTypeEnum);
    AddNodeProperty(c, "Squad", &cCmdAI::m_Squad);
    // The label is computed from the Squad node on each read, so it is kept out of storage and
    // hidden as a property.
    c.AddProperty("TargetName", &cCmdAI::GetTargetName, &cCmdAI::SetTargetName)
        .SetAttribute(kAttrHidden, new cHiddenAttribute)
        .SetAttribute(kAttrNotStored, new cAttribute);
    c.AddProperty("CommandDelay", &cCmdAI::GetCommandDelay, &cCmdAI::SetCommandDelay);
}

// ---------------------------------------------------------------- plain commands

bool cCStop::Execute(cESContext* context) { return IssuePlain(context, kCmdStop); }

void cCStop::DeclareClass(cClass1& c) { SetScriptName(c, "Cmd.Stop"); }

bool cCRun::Execute(cESContext* context) { return IssuePlain(context, kCmdMovementStyleRun); }

void cCRun::DeclareClass(cClass1& c) { SetScriptName(c, "Cmd.Run"); }

bool cCWalk::Execute(cESContext* context) { return IssuePlain(context, kCmdMovementStyleSimple); }

void cCWalk::DeclareClass(cClass1& c) { SetScriptName(c, "Cmd.Walk"); }

bool cCCrawl::Execute(cESContext* context) { return IssuePlain(context, kCmdMovementStyleCrawl); }

void cCCrawl::DeclareClass(cClass1& c) { SetScriptName(c, "Cmd.Crawl"); }

// The command gets m_Time unscaled. It is separate from the command delay that Issue adds to every
// command, this one included.
bool cCDelay::Execute(cESContext* context)
{
    cAICommand command(kCmdDelay);
    command.SetIntParam(m_Time);
    Issue(context, command);
    return true;
}

void cCDelay::WriteParameters(cSourceWriter& writer) const
{
    cCmdAI::WriteParameters(writer);
    CString time;
    // Scaled for display only: a Time of 25 is written as "2.5", while Execute still passes 25.
    time.Format("%.1f", double(float(m_Time) * kDelayTextScale));
    writer.Write(time);
}

void cCDelay::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Cmd.Delay");
    c.AddProperty("Time", &cCDelay::GetTime, &cCDelay::SetTime);
}

bool cCPlayAnim::Execute(cESContext* context)
{
    cAICommand command(kCmdPlayAnim);
    command.SetStringParam(m_AnimName);
    Issue(context, command);
    return true;
}

void cCPlayAnim::WriteParameters(cSourceWriter& writer) const
{
    cCmdAI::WriteParameters(writer);
    writer.Write(m_AnimName);
}

void cCPlayAnim::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Cmd.PlayAnim");
    c.AddProperty("AnimName", &cCPlayAnim::GetAnimName, &cCPlayAnim::SetAnimName);
}

// ---------------------------------------------------------------- aimed commands

bool cCFire::Execute(cESContext* context)
{
    // Without a target there is nothing to aim at, so no command is issued, yet the statement
    // answers true; cCMoveTo answers false in the same case.
    if (!m_Target.Get())
        return true;
    cAICommand command(kCmdFire, m_Target.Get()->GetCommandTarget(context));
    command.SetIntParam(kFireWeaponStyle);
    Issue(context, command);
    return true;
}

void cCFire::WriteParameters(cSourceWriter& writer) const
{
    cCmdAI::WriteParameters(writer);
    writer.Write(", ");
    WriteTargetText(writer, m_Target.Get());
}

void cCFire::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Cmd.Fire");
    AddNodeProperty(c, "Target", &cCFire::m_Target);
}

bool cCTurnTo::Execute(cESContext* context)
{
    if (!m_Target.Get())
        return true;
    cAICommand command(kCmdTurnTo, m_Target.Get()->GetCommandTarget(context));
    command.SetIntParam(kTurnToOwnTarget);
    Issue(context, command);
    return true;
}

void cCTurnTo::WriteParameters(cSourceWriter& writer) const { WriteTargetText(writer, m_Target.Get()); }

void cCTurnTo::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Cmd.TurnTo");
    AddNodeProperty(c, "Target", &cCTurnTo::m_Target);
}

// Issues whatever command type the script chose. Both nodes are optional: without Target the
// command keeps the target it was constructed with, and without IntParam the integer is 0.
bool cCGeneral::Execute(cESContext* context)
{
    cAICommand command(m_Command);
    if (m_Target.Get())
        command.SetTarget(m_Target.Get()->GetCommandTarget(context));
    command.SetIntParam(m_IntParam.Get() ? m_IntParam.Get()->GetInt(context) : 0);
    Issue(context, command);
    return true;
}

void cCGeneral::WriteParameters(cSourceWriter& writer) const
{
    writer.Write(GetEnumPropertyText(this, "Command"));
    writer.Write(" ,");
    cCmdAI::WriteParameters(writer);
    writer.Write(" ,");
    WriteTargetText(writer, m_Target.Get());
    writer.Write(", IntParam: ");
    WriteNodeSource(writer, m_IntParam.Get(), "???");
}

void cCGeneral::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Cmd.General");
    AddNodeProperty(c, "Target", &cCGeneral::m_Target);
    AddNodeProperty(c, "IntParam", &cCGeneral::m_IntParam);
    c.AddProperty("Command", &cCGeneral::GetCommand, &cCGeneral::SetCommand)
        .SetAttribute(kAttrEnum, new cCommandTypeEnum);
}

// ---------------------------------------------------------------- moves

cCMoveTo::cCMoveTo()
    : m_Style(cMovementStyleEnum::eFast), m_Distance(new cESFIntConst(0)), m_Target(new cCWaypointByName)
{
}

// The constructor supplies a constant 0, but the node can be replaced or cleared, so a missing one
// also counts as 0. cCMoveOnWaypoints uses this too.
float cCMoveTo::EvaluateDistance(cESContext* context)
{
    return m_Distance.Get() ? float(m_Distance.Get()->GetInt(context)) : 0.0f;
}

bool cCMoveTo::Execute(cESContext* context)
{
    if (!m_Target.Get())
        return false;
    cAICommand command(kCmdMove, m_Target.Get()->GetCommandTarget(context));
    command.SetIntParam(m_Style);
    // The heading needs the squad's position, so the squad is resolved here and once more inside
    // Issue; a Squad node is therefore evaluated twice per move. Leaving early when there is none
    // keeps ResolveSquad from posting the same error again.
    cAISquad* squad = ResolveSquad(context);
    if (!squad)
        return true;
    // The move carries its style as the integer, the heading as the first float and the distance
    // as the second. The target must already be in the command, because its position is read back
    // from there.
    command.SetFloatParam(MoveHeading(SquadPosition(*squad), command.GetTarget().GetPosition()));
    command.SetFloatParam2(EvaluateDistance(context));
    Issue(context, command);
    return true;
}

void cCMoveTo::WriteParameters(cSourceWriter& writer) const
{
    cCmdAI::WriteParameters(writer);
    writer.Write(" ,");
    WriteTargetText(writer, m_Target.Get());
    writer.Write(",");
    writer.Write(GetEnumPropertyText(this, "Style"));
}

// With squad Alpha and target Hill the label reads "O: Alpha ,T: Hill"; a part without a name is
// left out.
CString cCMoveTo::GetTargetName() const
{
    CString text = cCmdAI::GetTargetName();
    const CString target = GetEntityNameAside(m_Target.Get());
    if (!target.IsEmpty())
        text += " ,T: " + target;
    return text;
}

void cCMoveTo::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Cmd.MoveTo");
    c.AddProperty("Style", &cCMoveTo::GetStyle, &cCMoveTo::SetStyle).SetAttribute(kAttrEnum, new cMovementStyleEnum);
    AddNodeProperty(c, "Distance", &cCMoveTo::m_Distance);
    AddNodeProperty(c, "Target", &cCMoveTo::m_Target);
}

// Takes style and distance as a plain move does but sets no heading, so the squad is first needed
// inside Issue.
bool cCMoveOnWaypoints::Execute(cESContext* context)
{
    if (!GetTarget())
        return false;
    cAICommand command(kCmdMoveWaypoints, GetTarget()->GetCommandTarget(context));
    command.SetIntParam(GetStyle());
    command.SetFloatParam2(EvaluateDistance(context));
    Issue(context, command);
    return true;
}

void cCMoveOnWaypoints::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Cmd.MoveOnWaypoints");
}

bool cCMoveTurnTo::Execute(cESContext* context)
{
    // The move goes first so that, as tasks, the turn is added behind it. It answers false only
    // when Target is missing, which guarantees that the fallback to GetTarget() below is not null.
    const bool moved = cCMoveTo::Execute(context);
    if (!moved)
        return false;
    // With a RotateTarget the turn aims there and carries 1; without one it reuses the move's
    // target and carries 2. In the second case the Target node is evaluated again, after the move
    // was issued.
    cCommandTargetReturn* toward = m_RotateTarget.Get() ? m_RotateTarget.Get() : GetTarget();
    cAICommand turn(kCmdTurnTo, toward->GetCommandTarget(context));
    turn.SetIntParam(m_RotateTarget.Get() ? kTurnToOwnTarget : kTurnToMoveTarget);
    Issue(context, turn);
    return moved;
}

// Tells only whether a RotateTarget is set, not which one.
void cCMoveTurnTo::WriteParameters(cSourceWriter& writer) const
{
    cCMoveTo::WriteParameters(writer);
    writer.Write(" ,RotateToTarget:");
    writer.Write(m_RotateTarget.Get() ? "Yes" : "No");
}

void cCMoveTurnTo::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Cmd.MoveTurnTo");
    AddNodeProperty(c, "RotateTarget", &cCMoveTurnTo::m_RotateTarget);
}

// ---------------------------------------------------------------- WaypointByName

cCommandTarget cCWaypointByName::GetCommandTarget(cESContext*)
{
    // Looked up anew on each evaluation, so the node holds a name and no entity pointer. Without
    // an AI world the target is built from a null entity.
    const cAIWorld* world = GetAIWorld();
    return cCommandTarget(world ? world->FindEntityByName(m_Name) : nullptr);
}

void cCWaypointByName::WriteSource(cSourceWriter& writer) const { writer.Write(m_Name); }

void cCWaypointByName::DeclareClass(cClass1& c)
{
    SetScriptName(c, "WaypointByName");
    // The waypoint list only supplies the choices for the property; the lookup itself goes by
    // entity name.
    c.AddProperty("Name", &cCWaypointByName::GetName, &cCWaypointByName::SetName)
        .SetAttribute(kAttrEnum, new cWaypointsEnum);
}

// Collected from the AI world at each call. Each name is preceded by a bar, so North and South
// give "|North|South"; without a world or waypoints the text is empty.
CString cWaypointsEnum::GetText() const
{
    tArray<CString> names;
    if (const cAIWorld* world = GetAIWorld())
        world->GetWaypointNames(names);
    CString text;
    for (const CString& name : names)
        text += "|" + name;
    return text;
}
