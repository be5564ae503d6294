// What the selector (Selector.h) asks of the entities it marks, of the
// running world and of the device it draws on. The game answers through
// cGameSelectorHost (Game/App); tests put a recording double in its place.
//
// Entities are the world's named objects; squads, units and vehicles are
// told apart here, so that the selector needs none of their classes.
#pragma once

#include "Common/Math/Vector.h"
#include "Platform/Framework/String.h"

#include <cstdint>

class cMaterial;
class cNamedObject;
class cTexture;

// One flat textured square laid on the ground.
struct cSelectorQuad
{
    float x = 0, y = 0;
    float halfSize = 0;
    float angle = 0;
    const char* image = ""; // the image's name in the selector
    cTexture* texture = nullptr;
    float alpha = 0;
    cMaterial* material = nullptr; // null: the ground quads' own
};

// The centre of a vehicle's body and four corners of its bounding box,
// in the order left-front, left-back, right-back, right-front as seen
// from above.
struct cSelectorBody
{
    tVec3<float> centre;
    tVec3<float> corners[4];
};

class iSelectorHost
{
public:
    virtual ~iSelectorHost() = default;

    // ---------------------------------------------------------- kinds
    virtual bool IsSquad(const cNamedObject& entity) const = 0;
    virtual bool IsUnit(const cNamedObject& entity) const = 0;
    virtual bool IsVehicle(const cNamedObject& entity) const = 0;

    // ---------------------------------------------------------- squads
    virtual int GetMemberCount(const cNamedObject& squad) const = 0;
    virtual cNamedObject* GetMember(const cNamedObject& squad, int index) const = 0;
    // The squad's own any-member-alive status.
    virtual bool IsAnyMemberAlive(const cNamedObject& squad) const = 0;
    virtual bool GetPlayerControlEnabled(const cNamedObject& squad) const = 0;
    // The selection acknowledgement of one of its members (speech type 0).
    virtual void PlayAcknowledgement(cNamedObject& squad) = 0;

    // ---------------------------------------------------------- every entity
    // "Hided".
    virtual bool IsHidden(const cNamedObject& entity) const = 0;
    virtual tVec3<float> GetPosition(const cNamedObject& entity) const = 0;
    // The model's radius; 1 without a model.
    virtual float GetRadius(const cNamedObject& entity) const = 0;
    // The owner: 1 insurgent, 2 allied, 3 civilian; 0 for an entity without one.
    virtual int GetOwner(const cNamedObject& entity) const = 0;
    virtual uint32_t GetIdentifier(const cNamedObject& entity) const = 0;
    // False when the entity's model lies outside the camera's view.
    virtual bool IsInView(const cNamedObject& entity) const = 0;

    // ---------------------------------------------------------- units
    virtual bool IsDead(const cNamedObject& unit) const = 0;
    // The actual movement style is 1.
    virtual bool IsCrawling(const cNamedObject& unit) const = 0;
    // Hit points over their maximum, 0 to 1.
    virtual float GetHealthFraction(const cNamedObject& unit) const = 0;
    virtual float GetSelectionSizeMultiplier(const cNamedObject& unit) const = 0;
    // Active, with a living status, not hidden and seen by the local side.
    virtual bool IsShownToPlayer(const cNamedObject& unit) const = 0;
    // Radians.
    virtual float GetDirection(const cNamedObject& unit) const = 0;
    // The body node "BODY_", or the model itself without one.
    virtual cSelectorBody GetBody(const cNamedObject& unit) const = 0;

    // ---------------------------------------------------------- world
    virtual bool IsSquadPlayerControlEnabled() const = 0;
    virtual tVec3<float> GetCameraPosition() const = 0;
    // A level runs (not the editor, not the front end).
    virtual bool IsLevelRunning() const = 0;

    // ---------------------------------------------------------- device
    // The image file as a 32-bit texture on the device, with one reference
    // for the caller; null when there is no such file.
    virtual cTexture* LoadImage(const CString& fileName) = 0;
    virtual void ReleaseImage(cTexture& texture) = 0;
    virtual void DrawQuad(const cSelectorQuad& quad) = 0;
};
