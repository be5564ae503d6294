/*
 * Makes a unit's body sway by simulating a small spring network in world space and posing the body
 * node from it. Init measures the anchors in model space, places the heavy point beyond the body
 * and joins them with springs. Each Update moves the anchors with the model, poses the body
 * through PlaceBody and then steps the springs, so a pose shows the heavy point as the previous
 * step left it. ApplyImpulse disturbs that point between ticks. A null m_Springs means there is no
 * network, and Update, OnDraw and ApplyImpulse then do nothing.
 */
#include "Game/Locomotion/EntityDynamics.h"

#include "Common/Math/Matrix.h"
#include "Common/Math/Quaternion.h"
#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Common/Scene/Roots/3dNode.h"
#include "Common/Scene/Roots/Model.h"
#include "Game/Entities/Unit.h"
#include "Game/Entities/UnitCompanions.h"
#include "Game/Locomotion/EntityMoverProps.h"
#include "Game/Locomotion/SpringObject.h"

#include <cmath>
#include <numbers>

IMPLEMENT_CLASS(cEntityDynamics);

struct cEntityDynamics::cSuspension
{
    // posX and posY are the distances of the outer anchors from the centre one. heightMultiplier
    // stretches the line from the centre anchor to the body to find the hanging point.
    float mass, posX, posY, hardnessX, hardnessY, damping, heightMultiplier;
};

namespace
{
constexpr float kDynamicsHalfPi = std::numbers::pi_v<float> / 2;

// Translation sits in the fourth row of these matrices; PlaceBody writes it there too.
tVec3<float> MatrixTranslation(const Matrix4& m) { return {m.m[3][0], m.m[3][1], m.m[3][2]}; }
} // namespace

cEntityDynamics::cEntityDynamics(cUnit* owner) : cEntityController(owner) {}

// Defined here because unique_ptr needs the complete cSpringObject to delete it, and the header
// only declares that class.
cEntityDynamics::~cEntityDynamics() = default;

void cEntityDynamics::DeclareClass(cClass1& c)
{
    SetTypeBits(c.AddProperty("ShowGizmo", &cEntityDynamics::GetShowGizmo, &cEntityDynamics::SetShowGizmo),
                kEditEntityWindow, 0);
}

cUnit& cEntityDynamics::GetUnit() const { return *static_cast<cUnit*>(GetOwner()); }

cEntityDynamics::cSuspension cEntityDynamics::ReadSuspension() const
{
    // Serves twice: as the whole set when the unit has no props, and as the fallback for each
    // single value.
    static const cEntityDynamicsProps defaults;
    const cEntityDynamicsProps* props = GetUnit().GetEntityDynamicsProps();
    const cEntityDynamicsProps& p = props ? *props : defaults;
    const auto checked = [&](const char* key, float value, float fallback) {
        return CheckedMoverValue(p, key, value, fallback);
    };
    return {checked("SuspensionMass", p.GetSuspensionMass(), defaults.GetSuspensionMass()),
            checked("SuspensionPosX", p.GetSuspensionPosX(), defaults.GetSuspensionPosX()),
            checked("SuspensionPosY", p.GetSuspensionPosY(), defaults.GetSuspensionPosY()),
            checked("SuspensionHardnessX", p.GetSuspensionHardnessX(), defaults.GetSuspensionHardnessX()),
            checked("SuspensionHardnessY", p.GetSuspensionHardnessY(), defaults.GetSuspensionHardnessY()),
            checked("SuspensionDamping", p.GetSuspensionDamping(), defaults.GetSuspensionDamping()),
            checked("SuspensionHeightMultiplier", p.GetSuspensionHeightMultiplier(),
                    defaults.GetSuspensionHeightMultiplier())};
}

void cEntityDynamics::Init()
{
    const cSuspension s = ReadSuspension();
    // Dropped before the checks below, so an Init that finds no body leaves no network from an
    // earlier model.
    m_Springs.reset();
    m_Body = nullptr;
    cModel* model = GetUnit().GetModel();
    c3dRoot* body = model ? model->FindNode(kBodyNode) : nullptr;
    // The kind check is what makes the static_cast below valid.
    if (!body || !body->IsKindOf(c3dNode::GetTag()))
        return;
    m_Body = static_cast<c3dNode*>(body);
    const tVec3<float> bodyPos = m_Body->GetWorldPosition();
    const Matrix4& world = model->GetWorldMatrix();
    tVec3<float> dummy = {0, 0, 0};
    if (c3dRoot* node = model->FindNode(kDummyNode))
    {
        // A copy, because MatrixInverse changes its argument. The anchors are kept in model space
        // so that Update can carry them along with any new world matrix; without the dummy node
        // they surround the model's origin.
        Matrix4 toModel = world;
        dummy = TransformPoint(node->GetWorldPosition(), MatrixInverse(toModel));
    }
    m_Springs = std::make_unique<cSpringObject>();
    m_LastPosition = MatrixTranslation(world);
    m_HeightMultiplier = s.heightMultiplier;
    // The order matters: the stiffness table below follows it (X, Y, X, Y, centre), and the centre
    // must be last because it is read as kAnchorCount - 1.
    m_Anchors[0] = dummy - tVec3<float>{s.posX, 0, 0};
    m_Anchors[1] = dummy - tVec3<float>{0, s.posY, 0};
    m_Anchors[2] = dummy + tVec3<float>{s.posX, 0, 0};
    m_Anchors[3] = dummy + tVec3<float>{0, s.posY, 0};
    m_Anchors[4] = dummy;
    for (const tVec3<float>& anchor : m_Anchors)
        m_Springs->AddPoint(cDynamicSphere(TransformPoint(anchor, world), 0, 0.0f));
    const tVec3<float> centre = m_Springs->GetPoints()[kAnchorCount - 1].position;
    // Added sixth, which gives it index kHangingPoint. With the body 2 above the centre and a
    // multiplier of 3 it starts 6 above; PlaceBody divides by 3 again and gets the body back at 2.
    m_Springs->AddPoint(cDynamicSphere(centre + (bodyPos - centre) * s.heightMultiplier, 0, s.mass));
    const float stiffness[kAnchorCount] = {s.hardnessX, s.hardnessY, s.hardnessX, s.hardnessY, kCentreStiffness};
    for (int i = 0; i < kAnchorCount; ++i)
        m_Springs->AddSpring(cDynamicSpring(i, kHangingPoint, stiffness[i], s.damping));
}

void cEntityDynamics::Reset()
{
    m_Springs.reset();
    m_Body = nullptr;
}

void cEntityDynamics::Update()
{
    cModel* model = GetUnit().GetModel();
    if (!m_Springs || !model)
        return;
    const Matrix4& world = model->GetWorldMatrix();
    const tVec3<float> position = MatrixTranslation(world);
    const tVec3<float> moved = position - m_LastPosition;
    m_LastPosition = position;
    std::vector<cDynamicSphere>& points = m_Springs->GetPoints();
    // The limit is a distance of 0.5: a move of 0.4 (0.16 squared) swings the body, one of 0.6
    // (0.36) carries the heavy point along and zeroes the anchors' velocities, so a teleport
    // doesn't fling the body.
    const bool jumped = LengthSquared(moved) > kJumpSquared;
    if (jumped)
        points[kHangingPoint].position = points[kHangingPoint].position + moved;
    for (int i = 0; i < kAnchorCount; ++i)
    {
        const tVec3<float> now = TransformPoint(m_Anchors[i], world);
        // Must come before the position is overwritten: the velocity is the distance from the
        // stored position to the new one.
        points[size_t(i)].velocity = jumped ? tVec3<float>{0, 0, 0} : now - points[size_t(i)].position;
        points[size_t(i)].position = now;
    }
    PlaceBody();
    m_Springs->Step();
}

void cEntityDynamics::PlaceBody()
{
    // Callers must have checked m_Springs; only the body is tested here.
    if (!m_Body)
        return;
    const std::vector<cDynamicSphere>& points = m_Springs->GetPoints();
    const tVec3<float> centre = points[kAnchorCount - 1].position;
    const tVec3<float> v = centre - points[kHangingPoint].position;
    // Coincident points give no direction to turn the body to.
    if (LengthSquared(v) == 0.0f)
        return;
    // The body's down axis: towards the anchor for a body standing above
    // it, away from it for one hanging below. Taken as the line to the
    // anchor either way, an upward line would turn the body by twice the
    // heading off the unit (the turn keeps the unit's sense only for a
    // downward direction).
    const tVec3<float> down = v.z <= 0.0f ? v : -v;
    Quaternion rotation;
    // The vertical part of the line decides the sign of down, while the heading comes from the
    // unit, so the sway tilts the body without steering it.
    QuaternionFromDirection(rotation, down, {0, 0, 1}, GetUnit().GetDirection() + kDynamicsHalfPi);
    Matrix4 wanted;
    QuaternionToMatrix(wanted, rotation);
    // A height multiplier of 0 (no hanging distance) puts the body on the centre anchor.
    const tVec3<float> t = m_HeightMultiplier != 0.0f ? centre - v * (1.0f / m_HeightMultiplier) : centre;
    wanted.m[3][0] = t.x;
    wanted.m[3][1] = t.y;
    wanted.m[3][2] = t.z;
    cParent* parent = m_Body->GetParent();
    // The pose so far is in world space, but the node's transform is relative to its parent, so
    // the parent's matrix is inverted on a copy. A node without a parent uses the identity.
    Matrix4 inverseParent = parent ? parent->GetChildSpaceMatrix() : IdentityMatrix4;
    MatrixInverse(inverseParent);
    Matrix4 local;
    MatrixMultiply(local, inverseParent, wanted);
    m_Body->SetTransform(local);
}

void cEntityDynamics::OnDraw()
{
    if (m_Springs && m_ShowGizmo)
        m_Springs->DrawGizmo();
}

void cEntityDynamics::ApplyImpulse(const tVec3<float>& from, float force)
{
    if (!m_Springs)
        return;
    cDynamicSphere& hanging = m_Springs->GetPoints()[kHangingPoint];
    const tVec3<float> d = hanging.position - from;
    const float length = Length(d);
    // An impulse from the point itself, or from a position that is not finite, has no usable
    // direction and leaves the point as it was.
    const tVec3<float> n = length > 0.0f && std::isfinite(length) ? d * (1.0f / length) : tVec3<float>{0, 0, 0};
    // PlaceBody reads positions only, so shifting the point makes the kick visible at the next
    // Update. A force of 0.1 shifts it by 0.4 and adds 0.1 to its velocity.
    hanging.position = hanging.position + n * (4.0f * force);
    hanging.velocity = hanging.velocity + n * force;
}
