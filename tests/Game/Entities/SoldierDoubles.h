// The locomotion code as a soldier reaches it, for tests: a soldier mover
// and a stamina tracker that write every order into a shared log, and the
// host that makes them.
#pragma once

#include "Game/Entities/EntityController.h"
#include "Game/Entities/SoldierServices.h"
#include "Game/Entities/UnitServices.h"

#include "EntityTestHost.h"

#include <cmath>
#include <string>
#include <vector>

// A soldier mover that writes every order into a shared log.
class cRecordingSoldierMover : public cEntityController, public iUnitMover, public iSoldierMover
{
public:
    // The log is held by reference, so it has to outlive the mover; it belongs to the test host,
    // which hands the same one to each double it makes.
    cRecordingSoldierMover(cUnit* owner, std::vector<std::string>& log) : cEntityController(owner), m_Log(log) {}

    // iUnitMover
    float GetTargetDirection() const override { return targetDirection; }
    float GetMinTurnAngle() const override { return 0.1f; }
    // This and the next two overrides drop their orders without a line, so a test that compares
    // the whole log need not list them.
    void SyncDirection() override {}
    void ApplyPose() override {}
    void OnNewTarget(const tVec3<float>&) override {}
    void SetMoveTargetPos(const tVec3<float>& point) override { moveTarget = point; }
    tVec3<float> GetMoveTargetPos() const override { return moveTarget; }
    float GetTargetPosTolerance() const override { return 0.5f; }

    // iSoldierMover
    void PlayMovement(const CString& name) override { Note("play " + std::string(name.GetString())); }
    void PlayMovementNow(const CString& name) override { Note("now " + std::string(name.GetString())); }
    void PlayIdle() override { Note("idle"); }
    void PlayStop() override { Note("stop"); }
    void ResetToRest() override { Note("rest"); }
    void Injure(const tVec3<float>&) override { Note("injure"); }
    void BlastHit(const tVec3<float>&, int state) override { Note("blast " + std::to_string(state)); }
    // Only notes the order. The dying flag stays as the test set it, so a test that needs a dying
    // mover sets the field itself.
    void Die() override { Note("die"); }
    bool IsDying() const override { return dying; }
    void FireAt(const tVec3<float>&) override { Note("fire"); }
    void PlaceClaymore(const tVec3<float>&) override { Note("claymore"); }
    void Throw(const tVec3<float>&) override { Note("throw"); }
    void StartPendingFire() override { Note("firing"); }
    void SetReload(bool reload) override { Note(reload ? "reload" : "reload off"); }
    void SetFireStarted() override { Note("fire started"); }
    void SetAimDirection(float heading) override { aimDirection = heading; }
    // Answers from turnedToAim and not from aimed, so a test can make one true while the other is
    // still false.
    bool IsAimedAtTarget() const override { return turnedToAim; }
    int GetAimMode() const override { return aimMode; }
    void SetAimMode(int mode) override { aimMode = mode; }
    bool IsAimed() const override { return aimed; }
    void SetAimed(bool value) override { aimed = value; }
    // The mode is ignored. A heading less than 0.5 radians to either side of zero is within the
    // arc: 0.05 passes, a quarter turn of about 1.57 does not.
    bool IsWithinAimArc(float heading, int) const override { return std::fabs(heading) < 0.5f; }
    float GetSpineAngle() const override { return 0.25f; }
    void ResetSpineTurn() override { Note("spine reset"); }
    void SetTargetDirection(float heading) override { targetDirection = heading; }
    void SetMovementRequest(const CString& name, float heading) override
    {
        // A heading below the threshold is left out of the line; any other is appended with six
        // decimals, so 0.25 ends the line with " 0.250000".
        Note("request " + std::string(name.GetString()) + (heading < -9.42477796f ? "" : " " + std::to_string(heading)));
    }
    void SetRequestCommandFlag(bool flag) override { Note(flag ? "request flag" : "request flag off"); }
    bool IsAnimationInProgress() const override { return animating; }
    void ResetBipedAnimator() override { Note("biped reset"); }
    void ApplyColourFade(cModel*) override { Note("fade"); }

    float targetDirection = 0.0f;
    float aimDirection = 0.0f;
    int aimMode = 0;
    bool aimed = false;
    bool turnedToAim = false;
    bool dying = false;
    bool animating = false;
    tVec3<float> moveTarget{};

private:
    void Note(const std::string& line) { m_Log.push_back(line); }

    std::vector<std::string>& m_Log;
};

// Writes its own making and deletion into the log as well as its orders, so a test can read the
// tracker's lifetime from the order of the lines.
class cRecordingStaminator : public iStaminator
{
public:
    explicit cRecordingStaminator(std::vector<std::string>& log) : m_Log(log) { m_Log.push_back("tracker made"); }
    ~cRecordingStaminator() override { m_Log.push_back("tracker deleted"); }

    // Returns 0 whatever the argument, so a tick leaves nothing but its line.
    uint32_t Tick(int) override
    {
        m_Log.push_back("tick");
        return 0;
    }
    void SetStaggerCounter(int counter) override { m_Log.push_back("stagger " + std::to_string(counter)); }
    void OnDamage(int amount) override { m_Log.push_back("stamina loss " + std::to_string(amount)); }
    void SetState(int state) override { m_Log.push_back("state " + std::to_string(state)); }

private:
    std::vector<std::string>& m_Log;
};

// The locomotion code as the soldier reaches it: recording doubles.
class cSoldierTestHost : public cEntityTestHost
{
public:
    using cEntityTestHost::cEntityTestHost;
    // Movers and trackers of all units share the one log, and the lines do not name the unit, so a
    // test with several soldiers tells them apart only by order.
    cEntityController* CreateMover(cUnit& unit) override { return new cRecordingSoldierMover(&unit, log); }
    iStaminator* CreateStaminator(cUnit&) override { return new cRecordingStaminator(log); }
    // Null unless the test sets the field.
    cCamera* GetCamera() const override { return camera; }

    // Collects lines from the moment a soldier is made; tests clear it before the step they want
    // to compare.
    std::vector<std::string> log;
    cCamera* camera = nullptr;
};
