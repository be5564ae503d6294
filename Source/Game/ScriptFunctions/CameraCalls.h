// The camera calls of cut scenes and scripted views: camera states queued
// on the world's camera and played one after the other ("Camera.
// SetCameraState", with a stored view to come back to), direct targets the
// camera approaches at once, and where the camera is.
//
//     Camera.SetCameraState(Target: Squad.GetByName("Alpha") Time: IntConst(30) Link )
//     if Camera.IsTargetReached() then ...
//
// Without a camera (tests, editor scratch contexts, a camera of another
// kind) the calls change nothing and answer as they would with one.
#pragma once

#include "Common/Script/ESDebug.h"
#include "Common/Script/ESFunctions.h"
#include "Common/Script/NodeList.h"
#include "Game/ScriptFunctions/TargetReturns.h"

class cEntity;

// The heading the camera gives an entity: the angle of its own x axis from
// the world's x axis in degrees, negative when that axis points to negative y.
float CameraHeadingOf(const cEntity& entity);

// "Camera": the group of the camera statements; it does nothing (false).
class cSCamera : public cESProcedure
{
    DECLARE_CLASS(cSCamera, cESProcedure);

public:
    static void DeclareClass(cClass1& c);
};

// "Camera.SetCameraState": the values given, taken now, as a camera state
// request queued behind the earlier ones (or, without AddToQueue, replacing
// them and starting at once).
class cSSetCameraState : public cSCamera
{
    DECLARE_CLASS(cSSetCameraState, cSCamera);

public:
    cSSetCameraState();

    bool Execute(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual cCommandTargetReturn* GetTarget() const { return m_Target.Get(); }
    virtual void SetTarget(cCommandTargetReturn* node) { m_Target.Set(node); }
    virtual cESFFloat* GetRotation() const { return m_Rotation.Get(); }
    virtual void SetRotation(cESFFloat* node) { m_Rotation.Set(node); }
    virtual cESFFloat* GetDistance() const { return m_Distance.Get(); }
    virtual void SetDistance(cESFFloat* node) { m_Distance.Set(node); }
    virtual cESFFloat* GetPitch() const { return m_Pitch.Get(); }
    virtual void SetPitch(cESFFloat* node) { m_Pitch.Set(node); }
    virtual cESFInt* GetTime() const { return m_Time.Get(); }
    virtual void SetTime(cESFInt* node) { m_Time.Set(node); }
    virtual cESFInt* GetRotationTime() const { return m_RotationTime.Get(); }
    virtual void SetRotationTime(cESFInt* node) { m_RotationTime.Set(node); }
    virtual cESFInt* GetDistanceTime() const { return m_DistanceTime.Get(); }
    virtual void SetDistanceTime(cESFInt* node) { m_DistanceTime.Set(node); }
    virtual cESFInt* GetPitchTime() const { return m_PitchTime.Get(); }
    virtual void SetPitchTime(cESFInt* node) { m_PitchTime.Set(node); }
    virtual cESFFloat* GetCircleSpeed() const { return m_CircleSpeed.Get(); }
    virtual void SetCircleSpeed(cESFFloat* node) { m_CircleSpeed.Set(node); }
    virtual bool GetRelativeRotation() const { return m_RelativeRotation; }
    virtual void SetRelativeRotation(bool value) { m_RelativeRotation = value; }
    virtual bool GetRestore() const { return m_Restore; }
    virtual void SetRestore(bool value) { m_Restore = value; }
    virtual bool GetLink() const { return m_Link; }
    virtual void SetLink(bool value) { m_Link = value; }
    virtual bool GetAddToQueue() const { return m_AddToQueue; }
    virtual void SetAddToQueue(bool value) { m_AddToQueue = value; }
    virtual CString GetNote() const { return m_Note; }
    virtual void SetNote(const CString& note) { m_Note = note; }

    static void DeclareClass(cClass1& c);

private:
    tESOwnedNode<cCommandTargetReturn> m_Target;
    tESOwnedNode<cESFFloat> m_Rotation;
    tESOwnedNode<cESFFloat> m_Distance;
    tESOwnedNode<cESFFloat> m_Pitch;
    tESOwnedNode<cESFInt> m_Time;
    tESOwnedNode<cESFInt> m_RotationTime;
    tESOwnedNode<cESFInt> m_DistanceTime;
    tESOwnedNode<cESFInt> m_PitchTime;
    tESOwnedNode<cESFFloat> m_CircleSpeed;
    bool m_RelativeRotation = true;
    bool m_Restore = false;
    bool m_Link = false;
    bool m_AddToQueue = true;
    CString m_Note;
};

// "Camera.StoreCamerastate": the present view becomes the one Restore brings back.
class cSStoreCamerastate : public cSCamera
{
    DECLARE_CLASS(cSStoreCamerastate, cSCamera);

public:
    bool Execute(cESContext* context) override;

    static void DeclareClass(cClass1& c);
};

// "Camera.IsTargetReached": no queued move and no wait runs.
class cESIsTargetReached : public cESCondition
{
    DECLARE_CLASS(cESIsTargetReached, cESCondition);

public:
    bool Evaluate(cESContext* context) override;

    static void DeclareClass(cClass1& c);
};

// Runs the statement, then its parameter node; true whatever the statement
// answered. The direct calls that take a value node run this way.
bool RunCameraStatement(cESProcedure& statement, cESDebug* node, cESContext* context, cESCallFrame* frame);

// "Camera.SetTarget": the camera heads for Target's position (at once with Immediate).
class cSSetCameraPos : public cSCamera
{
    DECLARE_CLASS(cSSetCameraPos, cSCamera);

public:
    cSSetCameraPos();

    bool Execute(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual cCommandTargetReturn* GetTarget() const { return m_Target.Get(); }
    virtual void SetTarget(cCommandTargetReturn* node) { m_Target.Set(node); }
    virtual bool GetImmediate() const { return m_Immediate; }
    virtual void SetImmediate(bool value) { m_Immediate = value; }
    // The editor's label: "T: " and the entity Target names.
    virtual CString GetTargetName() const;
    virtual void SetTargetName(const CString&) {}

    static void DeclareClass(cClass1& c);

public:
    bool Run(cESContext* context, cESCallFrame* frame) override
    {
        return RunCameraStatement(*this, m_Target.Get(), context, frame);
    }

private:
    tESOwnedNode<cCommandTargetReturn> m_Target;
    bool m_Immediate = false;
};

// "Camera.SetRotate": the camera turns the short way to Target's heading
// plus Rotate degrees (at once with Immediate).
class cSSetCameraRotate : public cSCamera
{
    DECLARE_CLASS(cSSetCameraRotate, cSCamera);

public:
    cSSetCameraRotate();

    bool Execute(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual cCommandTargetReturn* GetTarget() const { return m_Target.Get(); }
    virtual void SetTarget(cCommandTargetReturn* node) { m_Target.Set(node); }
    virtual cESFFloat* GetRotate() const { return m_Rotate.Get(); }
    virtual void SetRotate(cESFFloat* node) { m_Rotate.Set(node); }
    virtual bool GetImmediate() const { return m_Immediate; }
    virtual void SetImmediate(bool value) { m_Immediate = value; }
    virtual CString GetTargetName() const;
    virtual void SetTargetName(const CString&) {}

    static void DeclareClass(cClass1& c);

public:
    bool Run(cESContext* context, cESCallFrame* frame) override
    {
        return RunCameraStatement(*this, m_Rotate.Get(), context, frame);
    }

private:
    tESOwnedNode<cCommandTargetReturn> m_Target;
    tESOwnedNode<cESFFloat> m_Rotate;
    bool m_Immediate = false;
};

// "Camera.LinkToTarget": the camera follows Target's entity, gliding; a
// target that is no entity unlinks it.
class cSLinkCameraToTarget : public cSCamera
{
    DECLARE_CLASS(cSLinkCameraToTarget, cSCamera);

public:
    bool Execute(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual cCommandTargetReturn* GetTarget() const { return m_Target.Get(); }
    virtual void SetTarget(cCommandTargetReturn* node) { m_Target.Set(node); }
    virtual CString GetTargetName() const;
    virtual void SetTargetName(const CString&) {}

    static void DeclareClass(cClass1& c);

public:
    bool Run(cESContext* context, cESCallFrame* frame) override
    {
        return RunCameraStatement(*this, m_Target.Get(), context, frame);
    }

private:
    tESOwnedNode<cCommandTargetReturn> m_Target;
};

// "Camera.SetDistance": the camera's distance heads for Distance (at once
// with Immediate).
class cSSetCameraDistance : public cSCamera
{
    DECLARE_CLASS(cSSetCameraDistance, cSCamera);

public:
    cSSetCameraDistance();

    bool Execute(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual cESFFloat* GetDistance() const { return m_Distance.Get(); }
    virtual void SetDistance(cESFFloat* node) { m_Distance.Set(node); }
    virtual bool GetImmediate() const { return m_Immediate; }
    virtual void SetImmediate(bool value) { m_Immediate = value; }

    static void DeclareClass(cClass1& c);

public:
    bool Run(cESContext* context, cESCallFrame* frame) override
    {
        return RunCameraStatement(*this, m_Distance.Get(), context, frame);
    }

private:
    tESOwnedNode<cESFFloat> m_Distance;
    bool m_Immediate = false;
};

// "Camera.SetMaxSpeed": the longest step the camera makes toward its target.
class cSSetCameraMaxSpeed : public cSCamera
{
    DECLARE_CLASS(cSSetCameraMaxSpeed, cSCamera);

public:
    cSSetCameraMaxSpeed();

    bool Execute(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual cESFFloat* GetMaxSpeed() const { return m_MaxSpeed.Get(); }
    virtual void SetMaxSpeed(cESFFloat* node) { m_MaxSpeed.Set(node); }

    static void DeclareClass(cClass1& c);

public:
    bool Run(cESContext* context, cESCallFrame* frame) override
    {
        return RunCameraStatement(*this, m_MaxSpeed.Get(), context, frame);
    }

private:
    tESOwnedNode<cESFFloat> m_MaxSpeed;
};

// "Camera.SetBorderLimit": the camera keeps inside the world, or not.
class cSSetCameraBorderLimit : public cSCamera
{
    DECLARE_CLASS(cSSetCameraBorderLimit, cSCamera);

public:
    bool Execute(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual bool GetLimit() const { return m_Limit; }
    virtual void SetLimit(bool value) { m_Limit = value; }
    virtual CString GetTargetName() const;
    virtual void SetTargetName(const CString&) {}

    static void DeclareClass(cClass1& c);

private:
    bool m_Limit = false;
};

// "Camera.SetFreeCameraMode": no distance, pitch and border limits, or again limits.
class cSSetFreeCameraMode : public cSCamera
{
    DECLARE_CLASS(cSSetFreeCameraMode, cSCamera);

public:
    bool Execute(cESContext* context) override;

    virtual bool GetMode() const { return m_Mode; }
    virtual void SetMode(bool value) { m_Mode = value; }

    static void DeclareClass(cClass1& c);

private:
    bool m_Mode = false;
};

// "Camera.GetPos": where the camera is heading (its position target).
class cSGetCameraPos : public cPosReturn
{
    DECLARE_CLASS(cSGetCameraPos, cPosReturn);

public:
    tVec3<float> GetPos(cESContext* context) override;

    static void DeclareClass(cClass1& c);
};

// "Camera.GetDistanceFromTarget": how far, across the ground, the camera
// still has to go.
class cSGetDistanceFromTarget : public cESFFloat
{
    DECLARE_CLASS(cSGetDistanceFromTarget, cESFFloat);

public:
    float GetFloat(cESContext* context) override;

    static void DeclareClass(cClass1& c);
};

// "Camera.GetCameraPosition": where the camera looks now, also left in "Return".
class cSGetCameraPosition : public cPosReturn
{
    DECLARE_CLASS(cSGetCameraPosition, cPosReturn);

public:
    cCommandTarget GetCommandTarget(cESContext* context) override;
    tVec3<float> GetPos(cESContext* context) override;

    static void DeclareClass(cClass1& c);
};
