// cDirtMark: a scorch or crater stain lying on the terrain around its
// position: a square mesh over the height map, drawn with its own texture
// through "shaders\materials\dirtmark.mat", its model placed, turned and
// scaled as the entity is (the square with it). It follows the ground when a
// change of the height map touches its square, stays opaque for
// DisappearAfter seconds of game time, fades out over half that time more
// and then ends its life. Placed by the dirt-mark sub-effect as a copy of a
// prototype, or read with a level like any entity.
#pragma once

#include "Game/Entities/Entity.h"

#include <cstdint>
#include <memory>
#include <vector>

class cLandscapeModel;
class cMaterial;
class cTerrainMap;

// One vertex of the decal: position, then one texture coordinate pair.
struct cDirtMarkVertex
{
    tVec3<float> position;
    float u, v;
};

// Where the decal's model stands: the mark's position, orientation and
// scale, which its mesh is built for.
struct cDirtMarkPlacement
{
    tVec3<float> position;
    Quaternion orientation{0, 0, 0, 1};
    tVec3<float> scale{1, 1, 1};
};

// The decal's mesh, its vertices row by row.
struct cDirtMarkMesh
{
    int columns = 0;
    int rows = 0;
    std::vector<cDirtMarkVertex> vertices;
    std::vector<uint16_t> indices;
};

class cDirtMark : public cEntity
{
    DECLARE_CLASS(cDirtMark, cEntity);

public:
    static constexpr const char* kMaterialFile = "shaders\\materials\\dirtmark.mat";
    // The game-logic timer's slot of the fade (100 ms).
    static constexpr int kFadeSlot = 12;
    // Game seconds one fade tick adds.
    static constexpr float kFadeStep = 0.1f;
    // The vertex format: XYZ | TEX1.
    static constexpr uint32_t kVertexFormat = 0x002 | 0x100;
    // A mesh of more vertices than 16-bit indices reach is not built.
    static constexpr int kMaxVertices = 65536;

    cDirtMark() = default;
    ~cDirtMark() override;

    // The decal is built when the entity is (re)initialised.
    void Reinit() override { Revive(); }
    // The entity's age hook.
    void ResetControllers() override { ResetAge(); }
    bool IsOrdinaryEntity() const override { return false; }
    // The fade runs on the game-logic timer while the mark is active.
    void Activate() override;
    void Deactivate() override;
    // A placed mark lies down again at its new place, heading and size.
    void SetPos(const tVec3<float>& pos) override;
    void SetRot(const Quaternion& rot) override;
    void SetScale(const tVec3<float>& scale) override;

    // Picks the rotation (when RandomRot), makes the material and builds the decal.
    virtual void Revive();
    // The decal over the height map as it is now.
    virtual void BuildMesh();
    // The height map's change event: a change that meets the square rebuilds the decal.
    void OnHeightMapChanged();
    // One fade tick (game-logic slot 12).
    uint32_t Fade(int slot);
    void ResetAge() { m_Age = 0; }

    // The mesh of a decal of half side `radius`, its texture turned by
    // `rotation`, for a model placed so: its vertices lie on the map's grid
    // corners under the placed square, given in the model's own space.
    // False (nothing to draw) for a square of no cells, of more than
    // kMaxVertices vertices, or flattened by a scale of 0.
    static bool MakeMesh(const cTerrainMap& heights, const cDirtMarkPlacement& placement, float radius,
                         float rotation, cDirtMarkMesh& mesh);
    // The mark's own placement.
    cDirtMarkPlacement GetPlacement() const { return {GetPos(), GetRot(), GetScale()}; }

    virtual float GetRadius() const { return m_Radius; }
    virtual void SetRadius(float radius) { m_Radius = radius; }
    virtual CString GetTexture() const { return m_Texture; }
    virtual void SetTexture(const CString& texture) { m_Texture = texture; }
    virtual float GetDisappearAfter() const { return m_DisappearAfter; }
    virtual void SetDisappearAfter(float seconds) { m_DisappearAfter = seconds; }
    virtual float GetRotation() const { return m_Rotation; }
    virtual void SetRotation(float rotation) { m_Rotation = rotation; }
    virtual bool GetRandomRot() const { return m_RandomRot; }
    virtual void SetRandomRot(bool random) { m_RandomRot = random; }

    float GetAge() const { return m_Age; }
    // The alpha the decal is drawn with (255 until the fade starts).
    int GetAlpha() const { return int(m_Colour >> 24); }
    // The decal's model, or null while none is built.
    cLandscapeModel* GetDecal() const { return m_Decal.get(); }

    // "Radius", "Texture", "DisappearAfter", "Rotation", "RandomRot".
    static void DeclareClass(cClass1& c);

private:
    void Unbind();
    void ApplyColour();
    // Once revived, the decal follows every move of the mark.
    void RebuildWhenRevived();

    float m_Radius = 20.0f;
    CString m_Texture;
    float m_DisappearAfter = 30.0f;
    float m_Rotation = 0.0f;
    bool m_RandomRot = true;
    float m_Age = 0.0f;
    uint32_t m_Colour = 0xFFFFFFFFu; // the decal's texture factor, white with its alpha
    std::unique_ptr<cMaterial> m_Material;
    std::unique_ptr<cLandscapeModel> m_Decal;
    cTerrainMap* m_BoundMap = nullptr; // the height map whose changes it hears
};
