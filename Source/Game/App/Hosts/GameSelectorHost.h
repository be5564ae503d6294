// The selector's host in the game: the entities through their classes
// (units, owned entities) and the world's entity kinds (squads), the
// running world's camera, height server and switches, the game's local
// side, state and speech, and the device through the texture cache and the
// terrain-following quads.
//
// Squads and vehicles are known by class name, so that the selector works
// with whichever entity classes the program holds; a squad answers its
// "PlayerControlEnabled" property by reflection.
#pragma once

#include "Game/Screens/SelectorHost.h"

class cCamera;
class cClass;
class cModel;
class cWorld;

class cGameSelectorHost : public iSelectorHost
{
public:
    explicit cGameSelectorHost(cWorld& world);

    bool IsSquad(const cNamedObject& entity) const override;
    bool IsUnit(const cNamedObject& entity) const override;
    bool IsVehicle(const cNamedObject& entity) const override;
    int GetMemberCount(const cNamedObject& squad) const override;
    cNamedObject* GetMember(const cNamedObject& squad, int index) const override;
    bool IsAnyMemberAlive(const cNamedObject& squad) const override;
    bool GetPlayerControlEnabled(const cNamedObject& squad) const override;
    void PlayAcknowledgement(cNamedObject& squad) override;
    bool IsHidden(const cNamedObject& entity) const override;
    tVec3<float> GetPosition(const cNamedObject& entity) const override;
    float GetRadius(const cNamedObject& entity) const override;
    int GetOwner(const cNamedObject& entity) const override;
    uint32_t GetIdentifier(const cNamedObject& entity) const override;
    // An entity without a model, or without a world camera, counts as in view.
    bool IsInView(const cNamedObject& entity) const override;
    bool IsDead(const cNamedObject& unit) const override;
    bool IsCrawling(const cNamedObject& unit) const override;
    float GetHealthFraction(const cNamedObject& unit) const override;
    float GetSelectionSizeMultiplier(const cNamedObject& unit) const override;
    bool IsShownToPlayer(const cNamedObject& unit) const override;
    float GetDirection(const cNamedObject& unit) const override;
    // BodyOfModel of the unit's model; a square of the radius without a model.
    cSelectorBody GetBody(const cNamedObject& unit) const override;
    bool IsSquadPlayerControlEnabled() const override;
    tVec3<float> GetCameraPosition() const override;
    bool IsLevelRunning() const override;
    // A missing file is reported by the texture cache and gives null.
    cTexture* LoadImage(const CString& fileName) override;
    void ReleaseImage(cTexture& texture) override;
    // Nothing while the world has no height server.
    void DrawQuad(const cSelectorQuad& quad) override;

    // The body node "BODY_" (its first match) with the four lower corners of
    // its bounding box, carried as it is turned; without such a node (or
    // when nothing of it is drawn) the model's own position and box.
    static cSelectorBody BodyOfModel(cModel& model);
    // False when the model's bounds lie wholly outside the camera's view.
    static bool IsModelInView(cModel& model, cCamera& camera);

private:
    cWorld& m_World;
    const cClass* m_VehicleClass;
};
