// The sprite groups' loading, bounds, instance set-up and drawing (the
// classes are declared with the scene roots, Roots/SpriteGroup.h).
#include "Common/Scene/Roots/SpriteGroup.h"

#include "Common/Image/Argb.h"
#include "Common/Math/Geometry.h"
#include "Common/Scene/Camera.h"
#include "Common/Scene/Instances.h"
#include "Common/Scene/Material.h"
#include "Common/Scene/Models/Meshes/Bounds.h"
#include "Common/Scene/MaterialPass.h"
#include "Common/Scene/Models/Meshes/NodeTeardown.h"
#include "Common/Scene/Roots/Model.h"
#include "Common/Scene/Scene.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Common/System/Startup.h"
#include "Common/Win32/FetchedTexture.h"
#include "Common/Win32/GfxApi.h"
#include "Common/Win32/ScreenQuad.h"
#include "Common/Win32/Texture.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr const char* kMaterialSection = "MATERIAL";
constexpr const char* kSpriteSection = "SPRITE";
constexpr const char* kTextureItem = "TEXTURE";
constexpr const char* kMaterialItem = "Material";
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFF;
// Indices are 16 bits: one draw takes at most this many squares.
constexpr int kMaxSquaresPerDraw = 65536 / 4;

bool NameIs(const cIASection& section, const char* name) { return section.Name() == name; }

// The fallback applies to each value by itself: an item that is missing or too short for `index`
// yields `otherwise`.
float SpriteNumber(const cIASection& section, const char* item, int index, float otherwise)
{
    const cIAItem* found = section.GetItem(item);
    return found && found->GetValueCount() > index ? found->GetNumber(index) : otherwise;
}

// An item holds `count` values at least.
bool HasValues(const cIASection& section, const char* item, int count)
{
    const cIAItem* found = section.GetItem(item);
    return found && found->GetValueCount() >= count;
}

// The kind is checked before the cast, so a null manager and one that is not a node both give
// null.
c3dNode* NodeOfManager(cManager* manager)
{
    return manager && manager->IsKindOf(c3dNode::GetTag()) ? static_cast<c3dNode*>(manager) : nullptr;
}

c3dNode* NodeOfParent(cParent* parent)
{
    return parent && parent->IsKindOf(c3dNode::GetTag()) ? static_cast<c3dNode*>(parent) : nullptr;
}

// The root of the summed squared lengths of the upper 3 x 3 block's columns:
// how much a parent's transform scales the squares (sqrt 3 for none).
float SizeScaleOf(const Matrix4& m)
{
    float sum = 0.0f;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            sum += m.m[row][column] * m.m[row][column];
    // A uniform scale of 2 gives a sum of 12 and a root of about 3.46, twice the value for no
    // scaling.
    return std::sqrt(sum);
}

c3dRoot* NewSpriteGroupInstance(cBase3dRoot& definition)
{
    // Any other kind of definition gives null, so this maker answers for sprite groups alone.
    return definition.IsKindOf(cBaseSpriteGroup::GetTag()) ? new cSpriteGroup : nullptr;
}

void RegisterSpriteGroupKind() { AddInstanceMaker(&NewSpriteGroupInstance); }
} // namespace

STARTUP_STEP(kStartupScene, "sprite group instances", &RegisterSpriteGroupKind, nullptr);

// The index array (6 a square, the same for every group of squares drawn
// together) and the vertex array (4 a sprite) of an instance.
struct cSpriteGroup::cArrays
{
    std::vector<uint16_t> indices;
    std::vector<ScreenQuadVertex> vertices;
};

// ---------------------------------------------------------------- cBaseSpriteGroup

cBaseSpriteGroup::cBaseSpriteGroup() = default;

cBaseSpriteGroup::cBaseSpriteGroup(const cIASection& section) { Load(section); }

cBaseSpriteGroup::cBaseSpriteGroup(const CString& fileName) : cBase3dNode(fileName)
{
    // The parsed file is a local object and goes away with this constructor, so Load has to take
    // what it needs from it now.
    const cInfAnalyzer file(fileName, true);
    Load(*file.GetRoot());
}

cBaseSpriteGroup::~cBaseSpriteGroup()
{
    // Each entry stands for one reference, taken when the texture was loaded or handed over
    // through AddTexture.
    for (cTexture* texture : m_Textures)
        cGfxApiResource::GiveBack(texture);
    SetMaterial(nullptr);
}

void cBaseSpriteGroup::Destruct() { DestroyNodeDefinition(*this); }

void cBaseSpriteGroup::Load(const cIASection& section)
{
    for (int i = 0; i < section.GetSectionCount(); ++i)
    {
        const cIASection& part = *section.GetSectionAt(i);
        if (NameIs(part, kMaterialSection))
            LoadMaterialSection(part);
        else if (NameIs(part, kSpriteSection))
            LoadSpriteSection(part);
    }
    // The bounds come last, when every sprite section has been read, whatever the order of the
    // sections.
    ComputeBounds();
}

void cBaseSpriteGroup::LoadMaterialSection(const cIASection& section)
{
    // This list holds the section's own textures, while m_Textures gathers those of all sections.
    // The material is set up from the local list.
    tArray<cTexture*> textures;
    for (int i = 0; i < section.GetItemCount(); ++i)
    {
        const cIAItem& item = *section.GetItemAt(i);
        if (item.Name() != kTextureItem)
            continue;
        cTexture* texture = FetchTextureOrPassOn(item.GetString(0), D3DFMT_A8R8G8B8, true).TakeReference();
        // A texture that could not be had leaves no gap: if the second of three is missing, the
        // third becomes frame 1.
        if (!texture)
            continue;
        textures.Add(texture);
        AddTexture(texture);
    }
    const cIAItem* material = section.GetItem(kMaterialItem);
    // A section without a material still contributes its textures as frames.
    if (!material)
        return;
    auto* loaded = new cMaterial(material->GetString(0), &textures, nullptr, false);
    if (textures.count > 0 && loaded->GetPassCount() > 0 && loaded->GetPass(0).GetLayerCount() > 0)
        loaded->GetPass(0).GetLayer(0).SetTexture(textures[0]);
    // The new material's first reference passes to the group. If several sections name a material,
    // the last one replaces those before it.
    SetMaterial(loaded);
}

void cBaseSpriteGroup::LoadSpriteSection(const cIASection& section)
{
    SpriteRecord sprite = {0, 0, 0, 0, kOpaqueWhite, 1.0f, 0, 0, 1};
    // The position is taken whole or not at all: with fewer than three values the sprite stays at
    // the origin. The colour below follows the same rule with four values and otherwise stays
    // opaque white.
    if (HasValues(section, "Pos", 3))
    {
        sprite.x = SpriteNumber(section, "Pos", 0, 0);
        sprite.y = SpriteNumber(section, "Pos", 1, 0);
        sprite.z = SpriteNumber(section, "Pos", 2, 0);
    }
    sprite.size = SpriteNumber(section, "Size", 0, 1.0f);
    if (HasValues(section, "Color", 4))
        sprite.colour = ArgbFromNumbers(SpriteNumber(section, "Color", 0, 0), SpriteNumber(section, "Color", 1, 0),
                                        SpriteNumber(section, "Color", 2, 0), SpriteNumber(section, "Color", 3, 0));
    sprite.roll = SpriteNumber(section, "Roll", 0, 0);
    // The roll is in radians. Its sine and cosine are stored with the sprite, so that drawing does
    // not work them out again each frame.
    sprite.sinRoll = std::sin(sprite.roll);
    sprite.cosRoll = std::cos(sprite.roll);
    AddSprite(sprite);
}

void cBaseSpriteGroup::AddSprite(const SpriteRecord& sprite)
{
    m_Sprites.Add(sprite);
    // The stored box no longer fits; GetBounds rebuilds it at the next request.
    m_BoundsValid = 0;
}

void cBaseSpriteGroup::AddTexture(cTexture* texture) { m_Textures.Add(texture); }

// The group takes over the caller's reference and adds none of its own. The old material loses its
// reference first, so even passing the one already held takes a fresh reference from the caller.
void cBaseSpriteGroup::SetMaterial(cMaterial* material)
{
    if (m_Material)
        m_Material->DropReference();
    m_Material = material;
}

// The matrix is not used: the box stays in the definition's own space, and the instance's
// ExtendBounds transforms it. A sprite at x = 5 with size 2 widens x to 3 and 7.
int cBaseSpriteGroup::ExtendBounds(const Matrix4&, tVec3<float>& min, tVec3<float>& max)
{
    for (const SpriteRecord& s : m_Sprites)
    {
        WidenBounds(min, max, {s.x - s.size, s.y - s.size, s.z - s.size});
        WidenBounds(min, max, {s.x + s.size, s.y + s.size, s.z + s.size});
    }
    return 1;
}

void cBaseSpriteGroup::ComputeBounds()
{
    tVec3<float> min, max;
    StartBounds(min, max);
    ExtendBounds(IdentityMatrix4, min, max);
    // The three minima come first and the three maxima after them; the instance reads its two
    // corners by these positions.
    const float bounds[6] = {min.x, min.y, min.z, max.x, max.y, max.z};
    std::copy(bounds, bounds + 6, m_Bounds);
    m_BoundsValid = 1;
}

const float* cBaseSpriteGroup::GetBounds()
{
    if (!m_BoundsValid)
        ComputeBounds();
    return m_Bounds;
}

// ---------------------------------------------------------------- cSpriteGroup

cSpriteGroup::cSpriteGroup() = default;

cSpriteGroup::~cSpriteGroup()
{
    // Only a clone owns its material. An instance set up by InitFromBase borrows the definition's
    // and must leave its reference alone.
    if (m_OwnsMaterial && m_Material)
        m_Material->DropReference();
    delete m_Arrays;
}

void cSpriteGroup::Destruct() { DestroyNode(*this); }

const ScreenQuadVertex* cSpriteGroup::GetVertices() const { return m_Arrays ? m_Arrays->vertices.data() : nullptr; }

void cSpriteGroup::SetAnimation(int, float time, float)
{
    // The time counts frames. With 3 textures, 2.7 shows frame 2, a time of 3 or more leaves the
    // current frame standing, and a negative one gives frame 0.
    if (time < float(m_Textures.count))
        m_CurrentFrame = std::max(0, int(time));
}

void cSpriteGroup::SetTransform(const Matrix4& matrix)
{
    m_Local = matrix;
    // Marking the local matrix valid keeps it from being worked out again over the one just set;
    // the world matrix depends on it and has to be renewed.
    m_LocalValid = 1;
    InvalidateWorldMatrix();
}

void cSpriteGroup::SetScene(iSceneRegistry* scene)
{
    // A null scene or a change of scene is left to the base class. Being given the current scene
    // again renews the registration instead of doing nothing.
    if (!scene || scene != GetScene())
        return c3dNode::SetScene(scene);
    scene->UnregisterDependent(*this);
    scene->RegisterDependent(*this);
}

// Manager and parent are kept in step: a manager that is a node also becomes the parent, and any
// other leaves the group without one. The qualified base calls keep this method and SetParent from
// calling each other.
void cSpriteGroup::SetManager(cManager* manager)
{
    if (manager == GetManager())
        return;
    c3dRoot::SetManager(manager);
    c3dNode* node = NodeOfManager(manager);
    cParentedRoot::SetParent(node ? static_cast<cParent*>(node) : nullptr);
}

void cSpriteGroup::SetParent(cParent* parent)
{
    if (parent == GetParent())
        return;
    cParentedRoot::SetParent(parent);
    c3dNode* node = NodeOfParent(parent);
    // A parent that is not a node clears the manager, the mirror image of SetManager.
    c3dRoot::SetManager(node ? static_cast<cSceneDependentManager*>(node) : nullptr);
}

int cSpriteGroup::ExtendBounds(const Matrix4& matrix, tVec3<float>& min, tVec3<float>& max)
{
    auto* definition = static_cast<cBaseSpriteGroup*>(GetDefinition());
    // Returning 0 means that nothing was added. An empty definition has to stop here, since its
    // bounds hold only what StartBounds left in them.
    if (IsHidden() || !definition || definition->GetSprites().count == 0)
        return 0;
    // The product below reads the local matrix directly, so it must be up to date first.
    if (!IsLocalMatrixValid())
        UpdateLocalMatrix();
    Matrix4 carried; // local x matrix: the group's own transform first
    MatrixMultiply(carried, matrix, GetLocalMatrix());
    // The two corners only, as a mesh's box: a turned box can reach beyond them.
    const float* bounds = definition->GetBounds();
    WidenBounds(min, max, TransformPoint({bounds[0], bounds[1], bounds[2]}, carried));
    WidenBounds(min, max, TransformPoint({bounds[3], bounds[4], bounds[5]}, carried));
    return 1;
}

void cSpriteGroup::InitFromBase(cBase3dRoot* base)
{
    if (!base || !base->IsKindOf(cBaseSpriteGroup::GetTag()))
        return;
    auto& definition = static_cast<cBaseSpriteGroup&>(*base);
    InitNodeFromBase(*this, definition);
    m_Sprites = definition.GetSprites();
    m_Textures = definition.GetTextures();
    // The material is borrowed without counting a reference, and m_OwnsMaterial is not set. The
    // textures are plain pointers too, so the definition has to outlive its instances.
    m_Material = definition.GetMaterial();
    // A second set-up of the same instance replaces the arrays made by the first.
    delete m_Arrays;
    m_Arrays = new cArrays;
    const int n = m_Sprites.count;
    // Each sprite yields at most one square, so four vertices a sprite are enough for every draw
    // and the array does not grow later.
    m_Arrays->vertices.assign(size_t(4 * n), ScreenQuadVertex{});
    for (int i = 0; i < n; ++i)
    {
        // Texture coordinates are written only here; drawing fills in position, depth and colour.
        // Their order has to match that of the corners in BuildSpriteQuad.
        const float uv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
        for (int k = 0; k < 4; ++k)
        {
            m_Arrays->vertices[size_t(4 * i + k)].u = uv[k][0];
            m_Arrays->vertices[size_t(4 * i + k)].v = uv[k][1];
        }
    }
    // One draw of at most kMaxSquaresPerDraw squares uses indices 0 .. 4 x that.
    for (int i = 0; i < std::min(n, kMaxSquaresPerDraw); ++i)
    {
        const uint16_t b = uint16_t(4 * i);
        // Two triangles share the edge between corners 0 and 3: square 2 uses 8, 9, 11 and 11, 10,
        // 8. The last square of a full draw starts at 65532 and ends at 65535, the largest 16-bit
        // index.
        for (uint16_t index : {b, uint16_t(b + 1), uint16_t(b + 3), uint16_t(b + 3), uint16_t(b + 2), b})
            m_Arrays->indices.push_back(index);
    }
}

c3dRoot* cSpriteGroup::Clone()
{
    auto* copy = new cSpriteGroup;
    copy->CopyNodeFrom(*this);
    copy->m_Sprites = m_Sprites;
    copy->m_Textures = m_Textures;
    if (m_Material)
    {
        // The clone gets a material of its own, so that changes to one do not show in the other,
        // and must drop it when destroyed. The textures stay shared.
        copy->m_Material = new cMaterial(*m_Material);
        copy->m_OwnsMaterial = true;
    }
    if (m_Arrays)
        copy->m_Arrays = new cArrays(*m_Arrays);
    copy->m_CurrentFrame = m_CurrentFrame;
    copy->m_Rebuild = m_Rebuild;
    copy->m_SizeScale = m_SizeScale;
    return copy;
}

bool cSpriteGroup::IsBlended() const
{
    return m_Material && m_Material->GetPassCount() > 0 && m_Material->GetPass(0).AlphaBlendEnable != 0;
}

// Draw relies on everything tested here and does not check it again, including that the current
// frame names a texture that exists.
bool cSpriteGroup::CanDraw() const
{
    return GetScene() && FindOwnerModel() && m_Arrays && m_Material && m_Material->GetPassCount() > 0 &&
           m_Material->GetPass(0).GetLayerCount() > 0 && m_CurrentFrame < m_Textures.count &&
           m_Textures[m_CurrentFrame];
}

void cSpriteGroup::Draw(cCamera& camera)
{
    if (!CanDraw())
        return;
    auto* scene = dynamic_cast<cScene*>(GetScene());
    // A group is drawn once per frame stamp; further calls with the same stamp do nothing.
    if (!scene || m_LastDrawnFrame == scene->GetFrameStamp())
        return;
    // The stamp is taken before the test for hiding, so a group found hidden is done with for this
    // frame even if it is shown later in it.
    m_LastDrawnFrame = scene->GetFrameStamp();
    if (IsHidden() || FindOwnerModel()->IsHidden())
        return;

    const Matrix4& world = GetChildSpaceMatrix();
    Matrix4 toClip; // world x view x projection
    MatrixMultiply(toClip, camera.GetViewProjection(), world);
    cGfxApi::SetVertexShader(kScreenQuadFormat);
    const Matrix4& parentSpace = GetParent() ? GetParent()->GetChildSpaceMatrix() : IdentityMatrix4;
    // Only the parent's scale enlarges the squares. The group's own transform moves the sprites'
    // centres but leaves their size alone.
    m_SizeScale = SizeScaleOf(parentSpace);

    cMaterialPass& pass = m_Material->GetPass(0);
    // Instances of one definition share its material, so each sets its own frame just before the
    // pass is applied.
    pass.GetLayer(0).SetTexture(m_Textures[m_CurrentFrame]);
    pass.Apply();

    const tVec3<float>& eye = camera.GetEyePosition();
    m_DrawList.SetCount(0);
    for (SpriteRecord& sprite : m_Sprites)
    {
        const tVec3<float> p = TransformPoint({sprite.x, sprite.y, sprite.z}, world);
        // The distance from the eye is measured in world space and later serves as the depth at
        // which the square's size is projected.
        sprite.distance = std::sqrt((p.x - eye.x) * (p.x - eye.x) + (p.y - eye.y) * (p.y - eye.y) +
                                    (p.z - eye.z) * (p.z - eye.z));
        // The list points into m_Sprites, which must not change until the squares are built.
        m_DrawList.Add(&sprite);
    }

    m_VertexCursor = 0;
    for (const SpriteRecord* sprite : m_DrawList)
    {
        const Vec4 clip = TransformHomogeneous({sprite->x, sprite->y, sprite->z}, toClip);
        // Direct3D's clip space starts at z = 0, so a centre on or before the near plane drops the
        // whole sprite.
        if (clip.z <= 0.0f)
            continue;
        const float rhw = 1.0f / clip.w;
        // Dividing by w and scaling by half the view gives pixels: with centre and half width at
        // 400, clip.x = 2 and w = 4 give 400 + 0.5 x 400 = 600. Screen y grows downwards, hence
        // the minus.
        const float centre[4] = {camera.GetCentreX() + clip.x * rhw * camera.GetHalfWidth(),
                                 camera.GetCentreY() - clip.y * rhw * camera.GetHalfHeight(), clip.z * rhw, rhw};
        BuildSpriteQuad(camera, centre, sprite->colour, sprite->distance, sprite->sinRoll, sprite->cosRoll,
                        sprite->size * m_SizeScale);
    }
    DrawSquares();
}

// The cursor counts squares, not vertices. 20000 squares go out as draws of 16384 and 3616; each
// starts at its own first vertex, so the same indices from 0 serve every draw.
void cSpriteGroup::DrawSquares()
{
    m_WrittenSquares = m_VertexCursor;
    for (int first = 0; first < m_VertexCursor; first += kMaxSquaresPerDraw)
    {
        const int squares = std::min(kMaxSquaresPerDraw, m_VertexCursor - first);
        cGfxApi::DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, uint32_t(4 * squares), uint32_t(2 * squares),
                                        m_Arrays->indices.data(), D3DFMT_INDEX16,
                                        &m_Arrays->vertices[size_t(4 * first)], sizeof(ScreenQuadVertex));
    }
}

void cSpriteGroup::BuildSpriteQuad(cCamera& camera, const float centre[4], uint32_t colour, float distance,
                                   float sinRoll, float cosRoll, float size)
{
    // These are the offsets of two neighbouring corners, turned by the roll; e is the negative of
    // a. With roll 0, a is -size while b and e are size.
    const float a = (sinRoll - cosRoll) * size, b = (sinRoll + cosRoll) * size, e = (cosRoll - sinRoll) * size;
    const Matrix4& projection = camera.GetProjectionMatrix();
    const Vec4 p1 = TransformHomogeneous({a, b, distance}, projection);
    const Vec4 p2 = TransformHomogeneous({b, e, distance}, projection);
    // Projecting the offsets at the sprite's distance makes far squares smaller. For a projection
    // with x scale 1 and w equal to the depth, an offset of 1 at distance 10 and a half width of
    // 400 gives 40 pixels.
    const float d1[2] = {p1.x / p1.w * camera.GetHalfWidth(), p1.y / p1.w * camera.GetHalfHeight()};
    const float d2[2] = {p2.x / p2.w * camera.GetHalfWidth(), p2.y / p2.w * camera.GetHalfHeight()};
    // The corners lie in pairs on opposite sides of the centre, 0 against 3 and 1 against 2, so
    // two projected offsets are enough for all four.
    const float corners[4][2] = {{centre[0] - d1[0], centre[1] - d1[1]},
                                 {centre[0] - d2[0], centre[1] - d2[1]},
                                 {centre[0] + d2[0], centre[1] + d2[1]},
                                 {centre[0] + d1[0], centre[1] + d1[1]}};
    float minX = corners[0][0], maxX = minX, minY = corners[0][1], maxY = minY;
    for (const auto& corner : corners)
    {
        minX = std::min(minX, corner[0]), maxX = std::max(maxX, corner[0]);
        minY = std::min(minY, corner[1]), maxY = std::max(maxY, corner[1]);
    }
    // A square wholly off the screen returns before the cursor moves, so the written squares stay
    // packed without gaps.
    if (minX >= camera.GetRight() || minY >= camera.GetBottom() || maxX <= 0.0f || maxY <= 0.0f)
        return;
    ScreenQuadVertex* square = &m_Arrays->vertices[size_t(4 * m_VertexCursor)];
    for (int k = 0; k < 4; ++k)
    {
        square[k].x = corners[k][0];
        square[k].y = corners[k][1];
        // All four corners share the centre's depth and rhw, so the square stands parallel to the
        // screen and its texture is spread without perspective.
        square[k].z = centre[2];
        square[k].rhw = centre[3];
        square[k].colour = colour;
    }
    ++m_VertexCursor;
}

void DrawSpriteGroups(const tArray<cSpriteGroup*>& groups, cCamera& camera)
{
    // Groups that do not blend are drawn first, from the last to the first, so that the blended
    // ones, taken in list order, mix with a picture that already holds them. A group without a
    // material counts as not blended, and Draw then skips it.
    for (int i = groups.count - 1; i >= 0; --i)
        if (!groups[i]->IsBlended())
            groups[i]->Draw(camera);
    for (cSpriteGroup* group : groups)
        if (group->IsBlended())
            group->Draw(camera);
}
