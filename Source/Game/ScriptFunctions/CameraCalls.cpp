/*
 * Script nodes that steer the running level's camera and read it back. A statement's Execute
 * evaluates its child nodes, fetches the camera through the world script host and passes the
 * values on; without a camera the values are dropped and the script carries on. cSSetCameraState
 * gathers its settings into one request for the camera's state queue, while the other setters act
 * on the camera directly. The DeclareClass methods give the nodes their script names and
 * properties, and the WriteParameters methods turn the arguments back into source text.
 */
#include "Game/ScriptFunctions/CameraCalls.h"

#include "Common/Math/Matrix.h"
#include "Common/Math/Quaternion.h"
#include "Common/Reflection/BoxedValue.h"
#include "Common/Script/ESIntFunctions.h"
#include "Common/Script/NodeProperties.h"
#include "Common/Script/SourceWriter.h"
#include "Common/Script/VMVariables.h"
#include "Game/Entities/Entity.h"
#include "Game/ScriptFunctions/ScriptCamera.h"
#include "Game/ScriptFunctions/SquadQueries.h"
#include "Game/ScriptFunctions/UnitCallSupport.h"
#include "Game/ScriptFunctions/WorldScriptHost.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <optional>
#include <type_traits>

IMPLEMENT_CLASS(cSCamera);
IMPLEMENT_CLASS(cSSetCameraState);
IMPLEMENT_CLASS(cSStoreCamerastate);
IMPLEMENT_CLASS(cESIsTargetReached);
IMPLEMENT_CLASS(cSSetCameraPos);
IMPLEMENT_CLASS(cSSetCameraRotate);
IMPLEMENT_CLASS(cSLinkCameraToTarget);
IMPLEMENT_CLASS(cSSetCameraDistance);
IMPLEMENT_CLASS(cSSetCameraMaxSpeed);
IMPLEMENT_CLASS(cSSetCameraBorderLimit);
IMPLEMENT_CLASS(cSSetFreeCameraMode);
IMPLEMENT_CLASS(cSGetCameraPos);
IMPLEMENT_CLASS(cSGetDistanceFromTarget);
IMPLEMENT_CLASS(cSGetCameraPosition);

namespace
{
// A camera state's move takes two seconds unless its Time says otherwise.
constexpr int kCameraStateDefaultTime = 20;

// Null when there is no host or the host has no camera, so callers must test the result. It is
// looked up anew on each call and not kept between calls.
cScriptCamera* RunningCamera()
{
    cWorldScriptHost* host = GetWorldScriptHost();
    return host ? host->GetCamera() : nullptr;
}

// The angle brought into (-180, 180] by whole turns; 0 when not finite.
float CameraAngleInHalfTurn(float degrees)
{
    // fmod of an infinity is not a number, which would then spread into the camera's angles.
    if (!std::isfinite(degrees))
        return 0.0f;
    // fmod keeps the sign and leaves less than one whole turn, so a single correction is enough:
    // 270 becomes -90, -190 becomes 170, and -180 becomes 180 because the lower bound is excluded.
    float angle = std::fmod(degrees, 360.0f);
    if (angle > 180.0f)
        angle -= 360.0f;
    else if (angle <= -180.0f)
        angle += 360.0f;
    return angle;
}

// An unset node writes nothing, not even its label, so the source text shows just the settings
// that were given.
template <class T>
void WriteCameraNode(cSourceWriter& writer, const char* label, const tESOwnedNode<T>& node)
{
    if (!node.Get())
        return;
    writer.Write(label);
    node.Get()->WriteSource(writer);
}

// A missing node leaves the optional empty, which keeps "not given" apart from a given 0. The type
// of the optional decides whether the node is read as a float or as an integer.
template <class Value, class Node>
void EvaluateCameraValue(std::optional<Value>& value, Node* node, cESContext* context)
{
    if (!node)
        return;
    if constexpr (std::is_same_v<Value, float>)
        value = node->GetFloat(context);
    else
        value = node->GetInt(context);
}

// An empty name stays empty instead of becoming a bare "T: ".
CString CameraTargetLabel(cCommandTargetReturn* target)
{
    const CString name = GetEntityNameAside(target);
    return name.IsEmpty() ? name : "T: " + name;
}

tESOwnedNode<cCommandTargetReturn>& SetUnnamedSquadNode(tESOwnedNode<cCommandTargetReturn>& node)
{
    node.Set(new cSGetByName);
    return node;
}

// The getters work this text out from the node's other settings, so a stored copy could only go
// stale; hence the hidden and not-stored attributes. It serves as the node's label.
void DeclareCameraTargetName(cClass& c, cProperty& property)
{
    SetLabelProperty(c, "TargetName");
    property.SetAttribute(kAttrHidden, new cHiddenAttribute).SetAttribute(kAttrNotStored, new cAttribute);
}
} // namespace

// Defined here, where cCommandTarget is a complete type, because destroying the owned target needs
// its full definition.
cCameraStateRequest::cCameraStateRequest() = default;
cCameraStateRequest::~cCameraStateRequest() = default;

// Reads the heading in degrees from the first row of the rotation matrix: the first element is its
// cosine, and the sign of the second tells the side. A row starting 0, -1 gives acos(0) = 90 and
// then -90.
float CameraHeadingOf(const cEntity& entity)
{
    Matrix4 rotation;
    QuaternionToMatrix(rotation, entity.GetRot());
    // Rounding can push the element slightly past 1, where acos has no result.
    const float x = std::clamp(rotation.m[0][0], -1.0f, 1.0f);
    const float heading = std::acos(x) * 180.0f / std::numbers::pi_v<float>;
    // acos only yields 0 to 180, so the turn to the other side has to come from the second
    // element.
    return rotation.m[0][1] < 0.0f ? -heading : heading;
}

// Runs the statement and then the node after it, if there is one. The statement's own result is
// dropped, so one that returns false for want of an argument does not stop what follows.
bool RunCameraStatement(cESProcedure& statement, cESDebug* node, cESContext* context, cESCallFrame* frame)
{
    statement.Execute(context);
    if (node)
        node->Run(context, frame);
    return true;
}

// ---------------------------------------------------------------- the state queue

void cSCamera::DeclareClass(cClass1& c) { SetScriptName(c, "Camera"); }

// The default is an ordinary constant node, so Execute reads it like one set by the script. If the
// node is cleared, the request carries no time at all.
cSSetCameraState::cSSetCameraState() { m_Time.Set(new cESFIntConst(kCameraStateDefaultTime)); }

// The child nodes are evaluated before the camera is looked up, so whatever they do happens even
// when no camera runs; the request is then simply destroyed.
bool cSSetCameraState::Execute(cESContext* context)
{
    auto request = std::make_unique<cCameraStateRequest>();
    // Without a target node the request's target stays null, which differs from a target that was
    // evaluated and holds no entity.
    if (m_Target.Get())
        request->target = std::make_unique<cCommandTarget>(m_Target.Get()->GetCommandTarget(context));
    EvaluateCameraValue(request->rotation, m_Rotation.Get(), context);
    EvaluateCameraValue(request->distance, m_Distance.Get(), context);
    EvaluateCameraValue(request->pitch, m_Pitch.Get(), context);
    EvaluateCameraValue(request->time, m_Time.Get(), context);
    EvaluateCameraValue(request->rotationTime, m_RotationTime.Get(), context);
    EvaluateCameraValue(request->distanceTime, m_DistanceTime.Get(), context);
    EvaluateCameraValue(request->pitchTime, m_PitchTime.Get(), context);
    EvaluateCameraValue(request->circleSpeed, m_CircleSpeed.Get(), context);
    request->relativeRotation = m_RelativeRotation;
    request->restore = m_Restore;
    request->link = m_Link;
    // Ownership of the request passes to the camera. The flag goes in inverted: the second
    // argument is true when AddToQueue is off.
    if (cScriptCamera* camera = RunningCamera())
        camera->QueueState(std::move(request), !m_AddToQueue);
    return true;
}

void cSSetCameraState::WriteParameters(cSourceWriter& writer) const
{
    WriteCameraNode(writer, "Target: ", m_Target);
    WriteCameraNode(writer, " Rotation: ", m_Rotation);
    WriteCameraNode(writer, " Distance: ", m_Distance);
    WriteCameraNode(writer, " Pitch: ", m_Pitch);
    WriteCameraNode(writer, " Time: ", m_Time);
    WriteCameraNode(writer, " RotationTime: ", m_RotationTime);
    WriteCameraNode(writer, " DistanceTime: ", m_DistanceTime);
    WriteCameraNode(writer, " PitchTime: ", m_PitchTime);
    WriteCameraNode(writer, " CircleSpeed: ", m_CircleSpeed);
    if (m_RelativeRotation)
        writer.Write(" RelativeRotation ");
    if (m_Restore)
        writer.Write(" Restore ");
    if (m_Link)
        writer.Write(" Link ");
}

void cSSetCameraState::DeclareClass(cClass1& c)
{
    using X = cSSetCameraState;
    SetScriptName(c, "Camera.SetCameraState");
    SetLabelProperty(c, "Note");
    AddNodeProperty(c, "Target", &X::m_Target);
    AddNodeProperty(c, "Rotation", &X::m_Rotation);
    AddNodeProperty(c, "Distance", &X::m_Distance);
    AddNodeProperty(c, "Pitch", &X::m_Pitch);
    AddNodeProperty(c, "Time", &X::m_Time);
    AddNodeProperty(c, "RotationTime", &X::m_RotationTime);
    AddNodeProperty(c, "DistanceTime", &X::m_DistanceTime);
    AddNodeProperty(c, "PitchTime", &X::m_PitchTime);
    AddNodeProperty(c, "CircleSpeed", &X::m_CircleSpeed);
    c.AddProperty("RelativeRotation", &X::GetRelativeRotation, &X::SetRelativeRotation);
    c.AddProperty("Restore", &X::GetRestore, &X::SetRestore);
    c.AddProperty("Link", &X::GetLink, &X::SetLink);
    c.AddProperty("AddToQueue", &X::GetAddToQueue, &X::SetAddToQueue);
    c.AddProperty("Note", &X::GetNote, &X::SetNote);
}

bool cSStoreCamerastate::Execute(cESContext*)
{
    if (cScriptCamera* camera = RunningCamera())
        camera->StoreState();
    return true;
}

void cSStoreCamerastate::DeclareClass(cClass1& c) { SetScriptName(c, "Camera.StoreCamerastate"); }

bool cESIsTargetReached::Evaluate(cESContext*)
{
    const cScriptCamera* camera = RunningCamera();
    // Without a camera the answer is true, so a script that waits for the camera to arrive is not
    // left waiting for ever.
    return !camera || camera->IsTargetReached();
}

void cESIsTargetReached::DeclareClass(cClass1& c) { SetScriptName(c, "Camera.IsTargetReached"); }

// ---------------------------------------------------------------- direct calls

cSSetCameraPos::cSSetCameraPos() { SetUnnamedSquadNode(m_Target); }

// Resolves the target to a point once, at the time of the call. An entity that moves on afterwards
// is not followed; cSLinkCameraToTarget is the call for that.
bool cSSetCameraPos::Execute(cESContext* context)
{
    if (!m_Target.Get())
        return false;
    const tVec3<float> point = m_Target.Get()->GetCommandTarget(context).GetPosition();
    if (cScriptCamera* camera = RunningCamera())
        camera->SetPositionTarget(point, m_Immediate);
    return true;
}

void cSSetCameraPos::WriteParameters(cSourceWriter& writer) const { WriteNodeSource(writer, m_Target.Get(), "???"); }

CString cSSetCameraPos::GetTargetName() const { return CameraTargetLabel(m_Target.Get()); }

void cSSetCameraPos::DeclareClass(cClass1& c)
{
    using X = cSSetCameraPos;
    // The script name speaks of the target, and the call does set the camera's position target;
    // "Camera.GetPos" reads the same value back.
    SetScriptName(c, "Camera.SetTarget");
    AddNodeProperty(c, "Target", &X::m_Target);
    c.AddProperty("Immediate", &X::GetImmediate, &X::SetImmediate);
    DeclareCameraTargetName(c, c.AddProperty("TargetName", &X::GetTargetName, &X::SetTargetName));
}

// With the zero offset a script that sets only the target gets the entity's own heading.
cSSetCameraRotate::cSSetCameraRotate()
{
    SetUnnamedSquadNode(m_Target);
    m_Rotate.Set(new cESFFloatConst(0.0f));
}

bool cSSetCameraRotate::Execute(cESContext* context)
{
    // The base angle stays 0 when there is no target node or it yields no cEntity, and Rotate is
    // then an absolute angle. Otherwise Rotate is an offset: heading 90 with Rotate 15 gives 105.
    float angle = 0.0f;
    if (m_Target.Get())
        if (const auto* entity = ObjectCast<cEntity>(m_Target.Get()->GetCommandTarget(context).GetEntity()))
            angle = CameraHeadingOf(*entity);
    if (m_Rotate.Get())
        angle += m_Rotate.Get()->GetFloat(context);
    cScriptCamera* camera = RunningCamera();
    if (!camera)
        return true;
    // The current rotation is rewritten within half a turn, the same range that the previous
    // target is brought into below, so whole turns gathered earlier do not have to be unwound.
    camera->SetRotation(CameraAngleInHalfTurn(camera->GetRotation()));
    const float previous = CameraAngleInHalfTurn(camera->GetRotationTarget());
    // The shorter way round from the previous target to the new angle. From 170 to -170 the
    // difference is -340, which becomes a turn of 20.
    const float turn = CameraAngleInHalfTurn(CameraAngleInHalfTurn(angle) - previous);
    // The sum may leave the half-turn range on purpose: 170 + 20 gives 190, and the camera moves
    // 20 degrees on instead of 340 back. The next call brings 190 back to -170 before using it.
    camera->SetRotationTarget(previous + turn, m_Immediate);
    return true;
}

void cSSetCameraRotate::WriteParameters(cSourceWriter& writer) const
{
    writer.Write("Entity:");
    WriteNodeSource(writer, m_Target.Get(), "???");
    writer.Write(", Offset:");
    WriteNodeSource(writer, m_Rotate.Get(), "???");
}

CString cSSetCameraRotate::GetTargetName() const { return CameraTargetLabel(m_Target.Get()); }

void cSSetCameraRotate::DeclareClass(cClass1& c)
{
    using X = cSSetCameraRotate;
    SetScriptName(c, "Camera.SetRotate");
    AddNodeProperty(c, "Target", &X::m_Target);
    AddNodeProperty(c, "Rotate", &X::m_Rotate);
    c.AddProperty("Immediate", &X::GetImmediate, &X::SetImmediate);
    DeclareCameraTargetName(c, c.AddProperty("TargetName", &X::GetTargetName, &X::SetTargetName));
}

bool cSLinkCameraToTarget::Execute(cESContext* context)
{
    // An unset node gives an empty target, treated below like any target without an entity.
    const cCommandTarget target = m_Target.Get() ? m_Target.Get()->GetCommandTarget(context) : cCommandTarget();
    // A target without an entity, such as a plain position, is passed as null. Otherwise the
    // pointer is to a local variable, so it is good only during the call and Follow must not keep
    // it.
    if (cScriptCamera* camera = RunningCamera())
        camera->Follow(target.GetEntity() ? &target : nullptr);
    return true;
}

void cSLinkCameraToTarget::WriteParameters(cSourceWriter& writer) const
{
    WriteNodeSource(writer, m_Target.Get(), "???");
}

CString cSLinkCameraToTarget::GetTargetName() const { return CameraTargetLabel(m_Target.Get()); }

void cSLinkCameraToTarget::DeclareClass(cClass1& c)
{
    using X = cSLinkCameraToTarget;
    SetScriptName(c, "Camera.LinkToTarget");
    AddNodeProperty(c, "Target", &X::m_Target);
    DeclareCameraTargetName(c, c.AddProperty("TargetName", &X::GetTargetName, &X::SetTargetName));
}

cSSetCameraDistance::cSSetCameraDistance() { m_Distance.Set(new cESFFloatConst(0.0f)); }

bool cSSetCameraDistance::Execute(cESContext* context)
{
    // The constructor sets a constant 0, so the node is missing only once it has been cleared. The
    // camera is then left alone, whereas a given 0 is passed on.
    if (!m_Distance.Get())
        return false;
    const float distance = m_Distance.Get()->GetFloat(context);
    if (cScriptCamera* camera = RunningCamera())
        camera->SetDistanceTarget(distance, m_Immediate);
    return true;
}

void cSSetCameraDistance::WriteParameters(cSourceWriter& writer) const
{
    WriteNodeSource(writer, m_Distance.Get(), "???");
}

void cSSetCameraDistance::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Camera.SetDistance");
    AddNodeProperty(c, "Distance", &cSSetCameraDistance::m_Distance);
    c.AddProperty("Immediate", &cSSetCameraDistance::GetImmediate, &cSSetCameraDistance::SetImmediate);
}

cSSetCameraMaxSpeed::cSSetCameraMaxSpeed() { m_MaxSpeed.Set(new cESFFloatConst(0.0f)); }

bool cSSetCameraMaxSpeed::Execute(cESContext* context)
{
    // As with the distance, a cleared node changes nothing, while the constructor's 0 is a real
    // value that reaches the camera.
    if (!m_MaxSpeed.Get())
        return false;
    const float speed = m_MaxSpeed.Get()->GetFloat(context);
    if (cScriptCamera* camera = RunningCamera())
        camera->SetMaxSpeed(speed);
    return true;
}

void cSSetCameraMaxSpeed::WriteParameters(cSourceWriter& writer) const
{
    WriteNodeSource(writer, m_MaxSpeed.Get(), "???");
}

void cSSetCameraMaxSpeed::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Camera.SetMaxSpeed");
    AddNodeProperty(c, "MaxSpeed", &cSSetCameraMaxSpeed::m_MaxSpeed);
}

bool cSSetCameraBorderLimit::Execute(cESContext*)
{
    // The limit is a plain property and not a child node, so it is fixed in the script and never
    // evaluated from the context.
    if (cScriptCamera* camera = RunningCamera())
        camera->SetBorderLimit(m_Limit);
    return true;
}

void cSSetCameraBorderLimit::WriteParameters(cSourceWriter& writer) const { writer.Write(TruthText(m_Limit)); }

// There is no target here; the label shows the limit itself, in the same text that WriteParameters
// writes.
CString cSSetCameraBorderLimit::GetTargetName() const { return TruthText(m_Limit); }

void cSSetCameraBorderLimit::DeclareClass(cClass1& c)
{
    using X = cSSetCameraBorderLimit;
    SetScriptName(c, "Camera.SetBorderLimit");
    c.AddProperty("Limit", &X::GetLimit, &X::SetLimit);
    DeclareCameraTargetName(c, c.AddProperty("TargetName", &X::GetTargetName, &X::SetTargetName));
}

bool cSSetFreeCameraMode::Execute(cESContext*)
{
    if (cScriptCamera* camera = RunningCamera())
        camera->SetFreeCameraMode(m_Mode);
    return true;
}

void cSSetFreeCameraMode::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Camera.SetFreeCameraMode");
    c.AddProperty("Mode", &cSSetFreeCameraMode::GetMode, &cSSetFreeCameraMode::SetMode);
}

// ---------------------------------------------------------------- queries

tVec3<float> cSGetCameraPos::GetPos(cESContext*)
{
    // Returns the point the camera is making for, not where it is now; cSGetCameraPosition gives
    // the latter. The two differ while a move is under way.
    const cScriptCamera* camera = RunningCamera();
    return camera ? camera->GetPositionTarget() : tVec3<float>{};
}

void cSGetCameraPos::DeclareClass(cClass1& c) { SetScriptName(c, "Camera.GetPos"); }

float cSGetDistanceFromTarget::GetFloat(cESContext*)
{
    const cScriptCamera* camera = RunningCamera();
    // No camera reads as no distance left, in keeping with cESIsTargetReached, which then answers
    // true.
    if (!camera)
        return 0.0f;
    const tVec3<float> offset = camera->GetPositionTarget() - camera->GetPosition();
    // Height is left out, so this is the distance over the ground: an offset of 3, 4 and 50 gives
    // 5.
    return std::sqrt(offset.x * offset.x + offset.y * offset.y);
}

void cSGetDistanceFromTarget::DeclareClass(cClass1& c) { SetScriptName(c, "Camera.GetDistanceFromTarget"); }

tVec3<float> cSGetCameraPosition::GetPos(cESContext*)
{
    const cScriptCamera* camera = RunningCamera();
    return camera ? camera->GetPosition() : tVec3<float>{};
}

// The position is read once, so the script's return variable and the returned target hold the same
// point even though the camera moves. The boxed copy is handed over with the owned flag, as
// nothing here deletes it.
cCommandTarget cSGetCameraPosition::GetCommandTarget(cESContext* context)
{
    const tVec3<float> position = GetPos(context);
    SetReturnVariable(context, new cVec3o(position), kVarOwned | kVarTemporary);
    return cCommandTarget(position);
}

void cSGetCameraPosition::DeclareClass(cClass1& c) { SetScriptName(c, "Camera.GetCameraPosition"); }
