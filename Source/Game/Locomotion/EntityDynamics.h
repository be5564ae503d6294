// cEntityDynamics: the sway of a unit's body. Five anchor points ride
// rigidly with the unit and one heavy point hangs from them on springs;
// the model's body node ("BODY_") is turned from the centre anchor toward
// the heavy point, so the body leans and bounces when the unit speeds up,
// brakes, turns or takes a recoil, then settles. Without a body node the
// dynamics does nothing.
#pragma once

#include "Common/Math/Vector.h"
#include "Game/Entities/EntityController.h"
#include "Game/Entities/VehicleServices.h"

#include <memory>

class c3dNode;
class cEntityDynamicsProps;
class cSpringObject;
class cUnit;

class cEntityDynamics : public cEntityController, public iBodyDynamics
{
    DECLARE_CLASS(cEntityDynamics, cEntityController);

public:
    static constexpr const char* kBodyNode = "BODY_";
    static constexpr const char* kDummyNode = "DUMMY01";
    // The centre spring's stiffness (the others come from the props).
    static constexpr float kCentreStiffness = 0.7f;
    // A move of more than this (squared) in one tick carries the network
    // along instead of swinging it.
    static constexpr float kJumpSquared = 0.25f;
    // The hanging point's index: after the five anchors.
    static constexpr int kHangingPoint = 5;
    static constexpr int kAnchorCount = 5;

    explicit cEntityDynamics(cUnit* owner);
    ~cEntityDynamics() override;

    // Builds the network when the model has a body node.
    void Init() override;
    // Drops the network.
    void Reset() override;
    void Update() override;
    // The springs, when ShowGizmo is set.
    void OnDraw() override;
    // Pushes the hanging point away from `from` by `force`.
    void ApplyImpulse(const tVec3<float>& from, float force) override;

    virtual bool GetShowGizmo() const { return m_ShowGizmo; }
    virtual void SetShowGizmo(bool show) { m_ShowGizmo = show; }
    const cSpringObject* GetSpringObject() const { return m_Springs.get(); }
    c3dNode* GetBodyNode() const { return m_Body; }

    static void DeclareClass(cClass1& c);

private:
    cUnit& GetUnit() const;
    // The props' values, each a finite number (the default otherwise).
    struct cSuspension;
    cSuspension ReadSuspension() const;
    void PlaceBody();

    bool m_ShowGizmo = false;
    tVec3<float> m_LastPosition = {0, 0, 0};
    std::unique_ptr<cSpringObject> m_Springs;
    c3dNode* m_Body = nullptr; // the model's, not owned
    tVec3<float> m_Anchors[kAnchorCount] = {};
    float m_HeightMultiplier = 1.0f;
};
