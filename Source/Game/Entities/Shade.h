// Shades: the soft drop shadow drawn on the ground under a unit, one
// textured square laid on the terrain, placed from the unit's model and the
// sun's direction. A unit kind's props hold one, read from the prototype
// file, so all units of a prototype share it (and its picture). Each frame
// the unit asks its shade to draw; the shade first decides whether the unit
// may show a shadow (editor, sight of the local side, fog of war).
//
// A shade draws nothing that frame rather than a wrong square: without a
// sun yet, when the light runs parallel to the ground, at a missing node or
// a result that is not a finite number; and no square is larger than eight
// times the unit's model radius (a grazing sun would drape one over the map).
#pragma once

#include "Common/Math/Vector.h"
#include "Common/Reflection/Object.h"
#include "Common/Scene/CountedReference.h"
#include "Platform/Framework/String.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <unordered_map>
#include <vector>

class c3dRoot;
class cEntity;
class cMaterial;
class cModel;

// The ground rectangle a shade lays down, as the terrain quad draws it.
struct cShadeQuad
{
    float x, y, halfSize, angle, uScale, vScale;
};

class cShade : public cObject
{
    DECLARE_CLASS(cShade, cObject);

public:
    static constexpr const char* kMaterialFile = "shaders\\materials\\shadow.mat";
    // The largest half size, in model radii.
    static constexpr float kMaxHalfSizeInRadii = 8.0f;

    cShade();
    ~cShade() override;
    cShade(const cShade&) = delete;
    cShade& operator=(const cShade&) = delete;

    virtual bool GetEnabled() const { return m_Enabled; }
    virtual void SetEnabled(bool enabled) { m_Enabled = enabled; }
    virtual CString GetImageName() const { return m_ImageName; }
    virtual void SetImageName(const CString& name) { m_ImageName = name; }
    // Prepares (picture and material on first use) and answers whether the
    // entity may show a shadow now; the kinds then draw it.
    virtual bool Draw(cEntity& entity);

    cTexture* GetTexture() const { return m_Texture.Get(); }
    cMaterial* GetMaterial() const { return m_Material.get(); }

    static void DeclareClass(cClass1& c);

protected:
    cEntity* GetEntity() const { return m_Entity; }
    // The sun's direction, when the world's scene has lit a frame.
    static bool GetSunDirection(tVec3<float>& light);
    // The picture of that name as a 32-bit texture; a name that does not
    // load is reported once and not asked again: a missing file by the
    // texture cache, one that cannot be read raised in play, naming it, and
    // told once in the editor form.
    static void FetchOnce(const CString& name, tTextureReference& texture, bool& failed);
    // The world positions of the entity's model nodes of those names, in
    // their order; false when the entity has no model or one is missing.
    // The nodes are looked up once per model the entity loads.
    bool FindNodePositions(const cEntity& entity, std::initializer_list<const char*> names,
                           std::initializer_list<tVec3<float>*> positions);
    // Where the line from `from` along the light meets the level z; false
    // when the light runs parallel to it.
    static bool MeetLevel(const tVec3<float>& from, const tVec3<float>& light, float z, tVec3<float>& meet);
    // The strip from `start` to past `end` (stretched by `overhang` at both
    // ends) along the ground.
    static bool StripQuad(const tVec3<float>& start, const tVec3<float>& end, float overhang, cShadeQuad& quad);
    // Draws the quad with the texture when it is finite, capped to the
    // entity's model radius.
    void DrawQuad(cShadeQuad quad, cTexture* texture) const;

private:
    // The nodes found in one entity's model, and that model's generation.
    struct cFoundNodes
    {
        uint32_t generation = 0;
        std::vector<c3dRoot*> nodes; // null where the model has none
    };

    bool MayShow(cEntity& entity) const;

    bool m_Enabled = false;
    CString m_ImageName;
    cEntity* m_Entity = nullptr; // not owned
    tTextureReference m_Texture;
    bool m_TextureFailed = false;
    std::unique_ptr<cMaterial> m_Material;
    // By entity: the shade is shared by every unit of its prototype.
    std::unordered_map<const cEntity*, cFoundNodes> m_FoundNodes;
};

// A fixed rectangle under the model, pushed away from the light when asked.
class cVehicleShade : public cShade
{
    DECLARE_CLASS(cVehicleShade, cShade);

public:
    bool Draw(cEntity& entity) override;

    virtual tVec3<float> GetSize() const { return m_Size; }
    virtual void SetSize(const tVec3<float>& size) { m_Size = size; }
    virtual tVec3<float> GetDeltaPos() const { return m_DeltaPos; }
    virtual void SetDeltaPos(const tVec3<float>& offset) { m_DeltaPos = offset; }
    virtual bool GetLightEnabled() const { return m_LightEnabled; }
    virtual void SetLightEnabled(bool enabled) { m_LightEnabled = enabled; }
    virtual float GetShadowDistance() const { return m_ShadowDistance; }
    virtual void SetShadowDistance(float distance) { m_ShadowDistance = distance; }

    // The rectangle for a model at `origin` turned by the unit's heading,
    // pushed `push` along the horizontal light (lx, ly).
    cShadeQuad ComputeQuad(const tVec3<float>& origin, float direction, float push, float lx, float ly) const;

    static void DeclareClass(cClass1& c);

protected:
    // The push along the light for the model at `origin`.
    virtual float GetPush(const tVec3<float>& origin, const tVec3<float>& light) const;

private:
    tVec3<float> m_Size{2.0f, 2.0f, 0.0f};
    tVec3<float> m_DeltaPos{0.0f, 0.0f, 0.0f};
    bool m_LightEnabled = false;
    float m_ShadowDistance = 1.0f;
};

// The hull's rectangle and a strip under the turret's barrel.
class cTankShade : public cVehicleShade
{
    DECLARE_CLASS(cTankShade, cVehicleShade);

public:
    bool Draw(cEntity& entity) override;

    virtual CString GetTurretImageName() const { return m_TurretImageName; }
    virtual void SetTurretImageName(const CString& name) { m_TurretImageName = name; }
    cTexture* GetTurretTexture() const { return m_TurretTexture.Get(); }

    static void DeclareClass(cClass1& c);

private:
    CString m_TurretImageName;
    tTextureReference m_TurretTexture;
    bool m_TurretFailed = false;
};

// The rectangle pushed further from the model the higher it flies.
class cHelicopterShade : public cVehicleShade
{
    DECLARE_CLASS(cHelicopterShade, cVehicleShade);

protected:
    float GetPush(const tVec3<float>& origin, const tVec3<float>& light) const override;
};

// The soldier's shadow stretched from between its feet towards its head.
class cSoldierShade : public cShade
{
    DECLARE_CLASS(cSoldierShade, cShade);

public:
    bool Draw(cEntity& entity) override;
};
