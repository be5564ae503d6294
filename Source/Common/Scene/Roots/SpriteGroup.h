// Sprite groups: sets of camera-facing, textured and coloured squares
// (clouds and similar effects) that belong to one node of a model.
//
// The definition cBaseSpriteGroup holds the sprites, the textures that
// serve as animation frames and the material every instance draws with;
// the model loader fills it from a "CLOU" chunk, or it is read from a text
// section:
//
//     [MATERIAL]
//     {
//     TEXTURE = "gfx\textures\clouds\cloud1.tga"
//     Material = "shaders/materials/cloud.mat"
//     }
//     [SPRITE]
//     {
//     Pos = 0, 0, 50
//     Size = 20
//     Color = 255, 255, 255, 128
//     Roll = 0.5
//     }
//
// The instance cSpriteGroup is a node that its scene keeps in a list of its
// own and draws after the render passes: every sprite is projected on the
// processor and all squares of a group go to the device as pre-transformed
// vertices (ScreenQuadVertex) in one indexed draw. The roots file both by
// kind; their drawing lives with the scene library (SpriteGroup.cpp there).
#pragma once

#include "Common/Scene/Roots/3dNode.h"

#include <cstdint>

class cCamera;
class cIASection;
class cMaterial;
class cTexture;
struct ScreenQuadVertex;

// One sprite, 36 bytes, in the group's node space.
struct SpriteRecord
{
    float x, y, z;
    float distance; // to the eye, filled while drawing
    uint32_t colour; // A8R8G8B8
    float size;      // half the square's edge, before the group's size scale
    float roll;      // radians
    float sinRoll;
    float cosRoll;
};
static_assert(sizeof(SpriteRecord) == 36);

class cBaseSpriteGroup : public cBase3dNode
{
    DECLARE_TAGS(cBaseSpriteGroup, cBase3dNode);

public:
    // An empty definition.
    cBaseSpriteGroup();
    // Load of the section, or of the root section of the .inf file (the
    // definition is then named after the file).
    explicit cBaseSpriteGroup(const cIASection& section);
    explicit cBaseSpriteGroup(const CString& fileName);
    // Gives back the texture references and the material it holds.
    ~cBaseSpriteGroup() override;

    // The node definition's end: the keyframer, then the object.
    void Destruct() override;
    // Grows min and max by every sprite's position -/+ its size; the matrix
    // is not applied. Returns 1.
    int ExtendBounds(const Matrix4& matrix, tVec3<float>& min, tVec3<float>& max) override;

    // "MATERIAL" sections give textures and the material, "SPRITE" sections
    // one sprite each; then the bounds are computed.
    void Load(const cIASection& section);
    void AddSprite(const SpriteRecord& sprite);
    // Takes over the caller's reference to the texture.
    void AddTexture(cTexture* texture);
    // Takes over the material (the previous one is given back).
    void SetMaterial(cMaterial* material);
    // Minimum x, y, z, maximum x, y, z of the sprites, computed when stale;
    // a group without sprites keeps (1e10, 1e10, 1e10)-(-1e10, -1e10, -1e10).
    const float* GetBounds();
    void ComputeBounds();

    const tArray<SpriteRecord>& GetSprites() const { return m_Sprites; }
    const tArray<cTexture*>& GetTextures() const { return m_Textures; }
    cMaterial* GetMaterial() const { return m_Material; }

private:
    void LoadMaterialSection(const cIASection& section);
    void LoadSpriteSection(const cIASection& section);

    tArray<SpriteRecord> m_Sprites;
    tArray<cTexture*> m_Textures; // one reference each
    cMaterial* m_Material = nullptr;
    uint8_t m_BoundsValid = 0;
    float m_Bounds[6] = {};
};

class cSpriteGroup : public c3dNode
{
    DECLARE_TAGS(cSpriteGroup, c3dNode);

public:
    cSpriteGroup();
    ~cSpriteGroup() override;

    // Unlinks the group and deletes it.
    void Destruct() override;
    // The frame becomes the time truncated, when the time is below the
    // number of textures; never negative. Section and speed are not used.
    void SetAnimation(int section, float time, float speed) override;
    // The matrix becomes the local matrix as it stands.
    void SetTransform(const Matrix4& matrix) override;
    // As every instance: the owner model hears nothing of a moved group.
    void InvalidateTransform() override { c3dRoot::InvalidateTransform(); }
    // Grows min and max by the definition's minimum and maximum corners
    // carried by the local matrix, then `matrix`; 0 for a hidden group, one
    // without a definition and one whose definition has no sprites (its
    // empty box, carried, would span the whole world).
    int ExtendBounds(const Matrix4& matrix, tVec3<float>& min, tVec3<float>& max) override;

    // The scene draws its groups in the order of its list: setting the
    // scene the group already has moves the group to the end of that list.
    void SetScene(iSceneRegistry* scene) override;
    // The manager and the parent are one node: setting either sets both.
    void SetManager(cManager* manager) override;
    void SetParent(cParent* parent) override;
    c3dRoot* Clone() override;
    // The node part, then copies of the definition's sprites and texture
    // pointers, its material (shared), and the vertex and index arrays.
    void InitFromBase(cBase3dRoot* definition) override;

    // Draws the group once per scene frame through the camera; skipped for
    // a hidden group or owner model and for a group without owner model,
    // scene, material layer or texture for its frame.
    void Draw(cCamera& camera);
    // The first pass of the material blends.
    bool IsBlended() const;

    virtual void SetSizeScale(float scale) { m_SizeScale = scale; }
    virtual float* GetSizeScale() { return &m_SizeScale; }

    int GetCurrentFrame() const { return m_CurrentFrame; }
    cMaterial* GetMaterial() const { return m_Material; }
    const tArray<SpriteRecord>& GetSprites() const { return m_Sprites; }
    // The squares the last draw wrote.
    int GetWrittenSquares() const { return m_WrittenSquares; }
    const ScreenQuadVertex* GetVertices() const;

    // Writes the square of a sprite centred at the screen point `centre`
    // (x, y in pixels, z and rhw as projected) at the vertex cursor, unless
    // it lies wholly off the camera's screen.
    void BuildSpriteQuad(cCamera& camera, const float centre[4], uint32_t colour, float distance, float sinRoll,
                         float cosRoll, float size);

private:
    struct cArrays;

    bool CanDraw() const;
    void DrawSquares();

    int32_t m_LastDrawnFrame = 0;
    tArray<SpriteRecord> m_Sprites;
    tArray<SpriteRecord*> m_DrawList;
    tArray<cTexture*> m_Textures;
    cMaterial* m_Material = nullptr;
    bool m_OwnsMaterial = false; // a clone's copy
    cArrays* m_Arrays = nullptr;  // the index and vertex arrays, from InitFromBase on
    int m_VertexCursor = 0;       // in squares
    int32_t m_CurrentFrame = 0;
    uint8_t m_Rebuild = 1;
    float m_SizeScale = 1.0f;
    int m_WrittenSquares = 0;
};

// Draws a scene's sprite groups through the camera: the opaque ones from
// the last to the first, then the blended ones from the first to the last.
void DrawSpriteGroups(const tArray<cSpriteGroup*>& groups, cCamera& camera);
