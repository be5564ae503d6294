// cCameraController: turns the game's and the editor's camera wishes into
// the eye and target of the world's scene camera.
//
// The view is an orbit: a look-at point on the ground, a distance, a
// rotation about the vertical axis and a pitch (degrees; camera time in
// units of a tenth of a second). Velocities move it and decay, targets are
// approached by a fixed share per update, timed transitions follow
// three-key curves, and an entity can be followed. The controller keeps the
// view inside the world, tilts it near the borders, keeps the eye above the
// ground and runs queued script commands one after the other. It also
// records camera paths, plays them back and records the rendered frames
// (CameraPath.cpp).
//
// Four timer callbacks drive it: Update (visual server, 100 a second), the
// path tick (game-logic server, 100 a second), the path frame (visual
// server, every frame) and the recorder (network server, 25 a second).
#pragma once

#include "Common/Math/Vector.h"
#include "Common/System/Spline.h"
#include "Game/App/Camera/CameraHost.h"
#include "Game/App/World/WorldServices.h"

#include <deque>
#include <memory>
#include <optional>
#include <vector>

class cCamera;

// What the camera follows and faces: an entity. The controller shares
// ownership of its subjects, so a subject outlives every command and follow
// that names it; one whose entity has left the world says so, and the
// controller lets go of it.
class cCameraSubject
{
public:
    virtual ~cCameraSubject() = default;
    virtual tVec3<float> GetCameraPosition() const = 0;
    // The yaw of the forward axis in degrees, negative when forward y is negative.
    virtual float GetHeading() const = 0;
    // False once the entity has left the world.
    virtual bool IsPresent() const { return true; }
};

class cCameraController : public cWorldCameraController
{
    DECLARE_CLASS(cCameraController, cWorldCameraController);

public:
    // Eye, target and roll: a camera path's key value.
    struct cCameraState
    {
        tVec3<float> eye{};
        tVec3<float> target{};
        float roll = 0;

        cCameraState operator+(const cCameraState& o) const { return {eye + o.eye, target + o.target, roll + o.roll}; }
        cCameraState operator-(const cCameraState& o) const { return {eye - o.eye, target - o.target, roll - o.roll}; }
        cCameraState operator*(float s) const { return {eye * s, target * s, roll * s}; }
    };

    // Where a queued command looks: a place or an entity.
    struct cCommandTarget
    {
        tVec3<float> position{};
        // The entity to follow and face; null for a place.
        std::shared_ptr<const cCameraSubject> entity;

        tVec3<float> GetPosition() const { return entity ? entity->GetCameraPosition() : position; }
    };

    // A queued camera command; a value left empty is not changed.
    struct cCameraCommand
    {
        std::unique_ptr<cCommandTarget> target;
        std::optional<float> rotation;
        std::optional<float> distance;
        std::optional<float> pitch;
        std::optional<int> duration;
        std::optional<int> rotationTime;
        std::optional<int> distanceTime;
        std::optional<int> pitchTime;
        std::optional<float> rotationSpeed;
        bool faceTarget = false;
        bool restoreStored = false;
        bool followTarget = false;
    };

    static constexpr int kStatusLifetime = 50;
    static constexpr const char* kFrameFileFormat = "Anim%03d_%03d.tga";

    // A controller without a camera (reading a level makes one this way)
    // drives nothing until it gets one.
    cCameraController();
    // The host is the running game's unless one is given.
    explicit cCameraController(cCamera* camera, std::shared_ptr<cCameraHost> host = nullptr);
    ~cCameraController() override;
    static void DeclareClass(cClass1& c);
    cCameraController(const cCameraController&) = delete;
    cCameraController& operator=(const cCameraController&) = delete;

    void SetCamera(cCamera* camera) { m_Camera = camera; }
    cCamera* GetCamera() const { return m_Camera; }
    void AttachCamera(cCamera* camera) override
    {
        if (!m_Camera)
            m_Camera = camera;
    }
    void SetHost(std::shared_ptr<cCameraHost> host);

    // Copies the view into the targets first, so that a saved world reads
    // back as targets and glides to its view.
    void Serialize(cSerializeContext* context) override;

    // ------------------------------------------------------------ the orbit

    virtual void SetScrollVelocity(float x, float y, float z) { m_ScrollVelocity = {x, y, z}; }
    tVec3<float> GetScrollVelocity() const { return m_ScrollVelocity; }
    virtual void SetDistance(float value) { m_Distance = value; }
    virtual void AddDistance(float value) { m_Distance += value; }
    virtual float* GetDistance() { return &m_Distance; }
    virtual void SetRotation(float value) { m_Rotation = value; }
    virtual void AddRotation(float value) { m_Rotation += value; }
    virtual float* GetRotation() { return &m_Rotation; }
    virtual void SetPitch(float value) { m_Pitch = value; }
    virtual void AddPitch(float value) { m_Pitch += value; }
    virtual float* GetPitch() { return &m_Pitch; }
    virtual void SetZoomFactor(float value) { m_ZoomFactor = value; }
    virtual void SetRotationVelocity(float value) { m_RotationVelocity = value; }
    virtual void SetPitchVelocity(float value) { m_PitchVelocity = value; }

    virtual void SetDistanceTargetSet(bool value) { m_DistanceTargetSet = value; }
    virtual bool GetDistanceTargetSet() const { return m_DistanceTargetSet; }
    virtual float GetDistanceTarget() const { return m_DistanceTarget; }
    virtual void SetDistanceTarget(float value);
    virtual void SetRotateTargetSet(bool value) { m_RotateTargetSet = value; }
    virtual bool GetRotateTargetSet() const { return m_RotateTargetSet; }
    virtual float GetRotateTarget() const { return m_RotateTarget; }
    virtual void SetRotateTarget(float value);
    virtual void SetPitchTargetSet(bool value) { m_PitchTargetSet = value; }
    virtual bool GetPitchTargetSet() const { return m_PitchTargetSet; }
    virtual float GetPitchTarget() const { return m_PitchTarget; }
    virtual void SetPitchTarget(float value);
    virtual void SetPosTargetSet(bool value) { m_PosTargetSet = value; }
    virtual bool GetPosTargetSet() const { return m_PosTargetSet; }
    virtual tVec3<float> GetPosTarget() const { return m_PosTarget; }
    virtual void SetPosTarget(tVec3<float> value);

    virtual bool GetBorderLimit() const { return m_BorderLimit; }
    virtual void SetBorderLimit(bool value) { m_BorderLimit = value; }
    virtual bool GetFreeCameraMode() const { return m_FreeCameraMode; }
    virtual void SetFreeCameraMode(bool value) { m_FreeCameraMode = value; }
    virtual void SetMaxSpeed(float value) { m_MaxSpeed = value; }
    virtual float* GetMaxSpeed() { return &m_MaxSpeed; }
    virtual void SetFollowTarget(std::shared_ptr<const cCameraSubject> entity) { m_FollowTarget = std::move(entity); }
    virtual const cCameraSubject* GetFollowTarget() const { return m_FollowTarget.get(); }

    virtual void SetLookAt(const tVec3<float>& value) { m_LookAt = value; }
    virtual void AddLookAt(const tVec3<float>& value) { m_LookAt += value; }
    virtual const tVec3<float>& GetLookAt() const { return m_LookAt; }
    virtual void SetEnabled(bool value) { m_Enabled = value; }
    virtual bool GetEnabled() const { return m_Enabled; }

    virtual void SetStoredView(const tVec3<float>& lookAt, float rotation, float distance, float pitch);
    virtual void SetWaitTime(float value) { m_WaitTime = value; }
    virtual float GetWaitTime() const { return m_WaitTime; }
    virtual void SetSnapToFollowTarget(bool value) { m_SnapToFollowTarget = value; }
    virtual float GetAutoRotationSpeed() const { return m_AutoRotationSpeed; }
    virtual float GetAutoRotationTarget() const { return m_AutoRotationTarget; }
    const tVec3<float>& GetViewDirection() const { return m_ViewDirection; }

    // ------------------------------------------------------------ transitions and commands

    void SetPositionTimed(const tVec3<float>& point, float time, float blend);
    void SetRotationTimed(float angle, float time, float blend);
    void SetDistanceTimed(float value, float time, float blend);
    void SetPitchTimed(float value, float time, float blend);
    void ClearCurves();

    void EnqueueCommand(std::unique_ptr<cCameraCommand> command);
    void ApplyNextCommand();
    void ClearCommandQueue() { m_Commands.clear(); }
    void FinishAll() override;
    bool IsIdle() const;
    size_t GetQueuedCommandCount() const { return m_Commands.size(); }

    void ReleaseToPlayer(float maxSpeed) override;

    // One step of the view (visual server, slot 20).
    uint32_t Update(int slot);

    // ------------------------------------------------------------ paths and frame recording

    bool GetRecorderBusy() const override { return m_RecorderBusy; }
    bool GetRecordingFrames() const override { return m_RecordingFrames; }
    bool GetPlayingPath() const override { return m_PlayingPath; }
    bool GetRecordingPath() const override { return m_RecordingPath; }
    int GetPathTick() const override { return m_PathTick; }
    CString GetStatusText() const override { return m_StatusText; }
    virtual void SetPathTick(int value) { m_PathTick = value; }
    virtual void SetPlayingPath(bool value) { m_PlayingPath = value; }
    virtual int GetTakeNumber() const { return m_TakeNumber; }
    virtual int GetFrameNumber() const { return m_FrameNumber; }
    virtual int GetStatusLifetime() const { return m_StatusLifetime; }

    void ClearPath();
    int GetPathKeyCount() const { return m_CameraPath.keys.count; }
    void StartPathRecording();
    void RecordPathKey();
    void StopRecording();
    void PlayPath();
    void StartFrameRecording();
    void CaptureFrame();
    void WriteStoredFrames();
    int GetStoredFrameCount() const { return static_cast<int>(m_StoredFrames.size()); }
    // The whole file is read before the path is replaced; errors are the
    // file layer's exceptions.
    void LoadTrack(const CString& path);
    void SaveTrack(const CString& path);

    uint32_t CountPathTick(int slot);
    uint32_t PlayPathFrame(int slot);
    uint32_t RecorderTick(int slot);

    static void ForgetLastRecordedTick() { s_LastRecordedTick = -1; }

private:
    enum eCurve
    {
        ePosition,
        eRotation,
        eDistance,
        ePitchCurve,
        eCurveCount
    };

    void Register();
    // Replaces the curve's transition (the old one kept for the blend); keys
    // from `from` to `to` unless the time is 0 or the covers are shown.
    template <class T>
    bool StartTransition(int curveIndex, tSpline<T>& curve, tSpline<T>& previous, const T& from, const T& to,
                         float time, float blend);
    float Parameter(const char* name) const;
    bool BordersApply() const;
    void StepLookAt();
    void StepDistance();
    void StepPitch();
    void StepRotation();
    void LimitToBorders();
    void StepAutoRotation();
    void StepCurves();
    template <class T>
    bool StepCurve(tSpline<T>& curve, tSpline<T>& previous, float time, float previousTime, float blend, T& value);
    float BorderTilt() const;
    void PlaceCamera();
    void ApplyCommand(cCameraCommand& command);
    // A followed entity that has left the world: the camera stops where it is.
    void DropVanishedFollowTarget();
    void FinishCurves();
    void SetStatus(const char* text);
    void PauseServers(bool paused);
    CString FrameFileName(int frame) const;

    tVec3<float> m_ViewDirection{};
    cCamera* m_Camera = nullptr;
    std::shared_ptr<cCameraHost> m_Host;
    tVec3<float> m_ScrollVelocity{};
    float m_Distance = 60;
    float m_Rotation = 150;
    float m_Pitch = 50;
    float m_ZoomFactor = 1;
    float m_RotationVelocity = 0;
    float m_PitchVelocity = 0;
    bool m_DistanceTargetSet = false;
    float m_DistanceTarget = 0;
    bool m_RotateTargetSet = false;
    float m_RotateTarget = 0;
    bool m_PitchTargetSet = false;
    float m_PitchTarget = 0;
    bool m_PosTargetSet = false;
    tVec3<float> m_PosTarget{};
    bool m_BorderLimit = true;
    bool m_FreeCameraMode = false;
    float m_MaxSpeed = 10000;
    std::shared_ptr<const cCameraSubject> m_FollowTarget;
    std::deque<std::unique_ptr<cCameraCommand>> m_Commands;

    tSpline<cCameraState> m_CameraPath;
    int m_PathTick = 0;
    int m_TakeNumber = 0;
    int m_FrameNumber = 0;
    bool m_PlayingPath = false;
    bool m_RecordingPath = false;
    bool m_RecordingFrames = false;
    CString m_StatusText;
    int m_StatusLifetime = 0;
    bool m_RecorderBusy = false;
    std::vector<std::unique_ptr<cStoredFrame>> m_StoredFrames;

    tSpline<tVec3<float>> m_PositionCurve, m_PreviousPositionCurve;
    tSpline<float> m_RotationCurve, m_PreviousRotationCurve;
    tSpline<float> m_DistanceCurve, m_PreviousDistanceCurve;
    tSpline<float> m_PitchCurve, m_PreviousPitchCurve;
    float m_PositionDuration = 1;
    tVec3<float> m_PositionStart{};
    float m_RotationDuration = 1;
    float m_RotationStart = 0, m_RotationEnd = 0;
    float m_Time[eCurveCount] = {};
    float m_PreviousTime[eCurveCount] = {};
    float m_Blend[eCurveCount] = {};
    tVec3<float> m_StoredLookAt{};
    float m_StoredRotation = 0;
    float m_StoredDistance = 20;
    float m_StoredPitch = 0.5f;
    float m_AutoRotationSpeed = 0;
    float m_AutoRotationTarget = 0;
    bool m_SnapToFollowTarget = false;
    float m_WaitTime = 0;
    tVec3<float> m_LookAt = {150, 380, 0};
    bool m_Enabled = true;

    static int s_LastRecordedTick;
};
