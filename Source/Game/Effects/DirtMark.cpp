#include "Game/Effects/DirtMark.h"

#include "Common/Math/Matrix.h"
#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Common/Reflection/EditorAttribute.h"
#include "Common/Reflection/Event.h"
#include "Common/Scene/CountedReference.h"
#include "Common/Scene/Material.h"
#include "Common/Scene/MaterialPass.h"
#include "Common/System/LogChannel.h"
#include "Common/System/Random.h"
#include "Common/System/TimerServer.h"
#include "Common/Win32/FetchedTexture.h"
#include "Game/Effects/EffectHost.h"
#include "Game/Terrain/LandscapeModel.h"
#include "Game/Terrain/LoadedMaterial.h"
#include "Game/Terrain/TerrainMap.h"

#include <algorithm>
#include <cmath>

namespace
{
// The decal lies this high over the ground: a lift of the sampled height
// and one of the mesh itself.
constexpr float kDirtMarkGroundLift = 0.01f;
constexpr float kDirtMarkMeshLift = 0.05f;
// A random rotation is a draw of 0 to 100 in steps of 1/15 radian.
constexpr int kDirtMarkRotationDraws = 100;
constexpr double kDirtMarkRotationStep = 0.0666666666666667;
// The fade takes half the opaque time.
constexpr float kDirtMarkFadeShare = 0.5f;
constexpr uint32_t kDirtMarkOpaqueWhite = 0xFFFFFFFFu;

int g_NextDecalModel = 0;

// Shown in the prototype window; stored with levels and prototypes.
cProperty& MarkDirtMarkProperty(cProperty& property)
{
    property.SetAttribute(kAttrEditing, new cTypeAttribute(kEditPrototypeWindow));
    property.SetAttribute(kAttrStorage, new cTypeAttribute(kStoreLevel | kStorePrototype));
    return property;
}
} // namespace

IMPLEMENT_CLASS(cDirtMark);

void cDirtMark::DeclareClass(cClass1& c)
{
    MarkDirtMarkProperty(c.AddProperty("Radius", &cDirtMark::GetRadius, &cDirtMark::SetRadius));
    MarkDirtMarkProperty(c.AddProperty("Texture", &cDirtMark::GetTexture, &cDirtMark::SetTexture))
        .SetAttribute(kAttrEditor, new cFileSelectorAttribute);
    MarkDirtMarkProperty(
        c.AddProperty("DisappearAfter", &cDirtMark::GetDisappearAfter, &cDirtMark::SetDisappearAfter));
    MarkDirtMarkProperty(c.AddProperty("Rotation", &cDirtMark::GetRotation, &cDirtMark::SetRotation));
    MarkDirtMarkProperty(c.AddProperty("RandomRot", &cDirtMark::GetRandomRot, &cDirtMark::SetRandomRot));
}

cDirtMark::~cDirtMark()
{
    GameLogicTimerServer.RemoveCallbacks(this);
    Unbind();
}

void cDirtMark::Activate()
{
    cEntity::Activate();
    GameLogicTimerServer.RemoveCallbacks(this);
    GameLogicTimerServer.AddTimer(kFadeSlot, this, &cDirtMark::Fade);
}

void cDirtMark::Deactivate()
{
    cEntity::Deactivate();
    GameLogicTimerServer.RemoveCallbacks(this);
}

void cDirtMark::SetPos(const tVec3<float>& pos)
{
    cEntity::SetPos(pos);
    RebuildWhenRevived();
}

void cDirtMark::SetRot(const Quaternion& rot)
{
    cEntity::SetRot(rot);
    RebuildWhenRevived();
}

void cDirtMark::SetScale(const tVec3<float>& scale)
{
    cEntity::SetScale(scale);
    RebuildWhenRevived();
}

void cDirtMark::RebuildWhenRevived()
{
    // The material is made by the revival the mesh is built for.
    if (m_Material)
        BuildMesh();
}

void cDirtMark::Revive()
{
    if (IsPrototype())
        return;
    if (m_RandomRot)
    {
        MultiLog.Print("cDirtMark::Revive, cRandom::eSelvorthWeapon");
        const int draw = cRandom::Instance()->RandomLogged(cRandom::eSelvorthWeapon, 0, kDirtMarkRotationDraws);
        m_Rotation = float(draw * kDirtMarkRotationStep);
    }
    cEffectHost& host = GetEffectHost();
    m_Decal.reset();
    m_Material.reset();
    if (host.GetScene())
    {
        // Without its picture the mark is drawn with the material alone.
        cTexture* texture = FetchTextureOrPassOnOnce(m_Texture, D3DFMT_A8R8G8B8, false).TakeReference();
        tArray<cTexture*> textures;
        if (texture)
            textures.Add(texture);
        m_Material = std::make_unique<cMaterial>();
        LoadMaterialOrPassOnOnce(*m_Material, kMaterialFile, &textures);
        if (texture)
            DropTextureReference(*texture);
    }
    Unbind();
    if (cTerrainMap* heights = host.GetHeightMap())
    {
        heights->GetChangeEvent().AddEvent(MakeEvent(cTerrainMap::kChanged, this, &cDirtMark::OnHeightMapChanged));
        m_BoundMap = heights;
    }
    m_Colour = kDirtMarkOpaqueWhite;
    BuildMesh();
}

void cDirtMark::Unbind()
{
    if (m_BoundMap)
        m_BoundMap->GetChangeEvent().RemoveEvent(cTerrainMap::kChanged, this);
    m_BoundMap = nullptr;
}

namespace
{
Matrix4& ModelMatrixOf(const cDirtMarkPlacement& placement, Matrix4& toWorld)
{
    return MatrixFromScaleRotationTranslation(toWorld, placement.scale, placement.orientation, placement.position);
}

// The inverse of the model's matrix, in doubles: mark positions run to
// thousands of units, and the vertices must land back on the grid corners.
// False for a placement that flattens the square.
bool ModelSpaceOf(const cDirtMarkPlacement& placement, Matrix4d& toModel)
{
    Matrix4 toWorld;
    const float determinant = MatrixDeterminant(ModelMatrixOf(placement, toWorld));
    if (!std::isfinite(determinant) || determinant == 0)
        return false;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            toModel.m[row][column] = toWorld.m[row][column];
    MatrixInverseD(toModel);
    return true;
}

// The extent over the ground of the square 2R wide, scaled and turned with the mark.
struct cFootprint
{
    double lowX = HUGE_VAL, lowY = HUGE_VAL, highX = -HUGE_VAL, highY = -HUGE_VAL;
};

cFootprint FootprintOf(const cDirtMarkPlacement& placement, float radius)
{
    Matrix4 toWorld;
    ModelMatrixOf(placement, toWorld);
    cFootprint square;
    for (const float x : {-radius, radius})
        for (const float y : {-radius, radius})
        {
            const tVec3<float> corner = TransformPoint({x, y, 0}, toWorld);
            square.lowX = std::min(square.lowX, double(corner.x));
            square.highX = std::max(square.highX, double(corner.x));
            square.lowY = std::min(square.lowY, double(corner.y));
            square.highY = std::max(square.highY, double(corner.y));
        }
    return square;
}

tVec3<double> TransformPointD(double x, double y, double z, const Matrix4d& m)
{
    return {x * m.m[0][0] + y * m.m[1][0] + z * m.m[2][0] + m.m[3][0],
            x * m.m[0][1] + y * m.m[1][1] + z * m.m[2][1] + m.m[3][1],
            x * m.m[0][2] + y * m.m[1][2] + z * m.m[2][2] + m.m[3][2]};
}
} // namespace

bool cDirtMark::MakeMesh(const cTerrainMap& heights, const cDirtMarkPlacement& placement, float radius,
                         float rotation, cDirtMarkMesh& mesh)
{
    const double cw = heights.GetBlockSize().x, ch = heights.GetBlockSize().y, r = radius;
    Matrix4d toModel;
    if (!(cw > 0) || !(ch > 0) || !(r > 0) || !ModelSpaceOf(placement, toModel))
        return false;
    const cFootprint square = FootprintOf(placement, radius);
    if (!std::isfinite(square.lowX + square.lowY + square.highX + square.highY))
        return false;
    // The grid lines from the one at or before the square's low edge to the
    // one at or after its high edge: the mesh covers the whole square.
    const double i0 = std::floor(square.lowX / cw), j0 = std::floor(square.lowY / ch);
    const double columns = std::ceil(square.highX / cw) - i0 + 1, rows = std::ceil(square.highY / ch) - j0 + 1;
    if (columns * rows > kMaxVertices)
    {
        // Met by every mark of the kind, wherever it falls: one fault.
        WarningLog.Printf(cLogCause("Dirt marks too large for the ground's grid"),
                          "Dirt mark of radius %g at (%g, %g): %g vertices are too many, nothing drawn", r,
                          double(placement.position.x), double(placement.position.y), columns * rows);
        return false;
    }
    if (columns < 2 || rows < 2)
        return false;
    mesh.columns = int(columns);
    mesh.rows = int(rows);
    const float cr = std::cos(rotation), sr = std::sin(rotation);
    const auto cell = [](double index, int count) { return int(std::clamp(index, -1.0, double(count))); };
    mesh.vertices.resize(size_t(mesh.columns) * size_t(mesh.rows));
    for (int row = 0; row < mesh.rows; ++row)
        for (int column = 0; column < mesh.columns; ++column)
        {
            // Vertex (gx, gy) lies on the corner of cell (gx, gy) and takes
            // its height: a vertex one unit off the corner it samples would
            // float over slopes, and would set the stain down up to a world
            // unit away from the point it marks.
            const double gx = i0 + column, gy = j0 + row;
            const double height =
                double(heights.GetValue(cell(gx, heights.GetWidth()), cell(gy, heights.GetHeight()))) *
                    heights.GetScale() +
                kDirtMarkGroundLift + heights.GetTranslation() + kDirtMarkMeshLift;
            // The model's transform carries the vertex back onto that corner.
            const tVec3<double> local = TransformPointD(gx * cw, gy * ch, height, toModel);
            // The texture spans the square 2R wide centred on the mark, so
            // its middle lies at the mark's position whatever the cell size.
            const float su = float(local.x / (2 * r)), sv = float(local.y / (2 * r));
            mesh.vertices[size_t(row) * size_t(mesh.columns) + size_t(column)] = {
                {float(local.x), float(local.y), float(local.z)}, su * cr - sv * sr + 0.5f, su * sr + sv * cr + 0.5f};
        }
    mesh.indices.clear();
    for (int row = 0; row + 1 < mesh.rows; ++row)
        for (int column = 0; column + 1 < mesh.columns; ++column)
        {
            // Each cell split along the same diagonal as the landscape's own
            // cells, so that the decal lies parallel over the ground and no
            // ridge of a cell pokes through it.
            const int a = row * mesh.columns + column, b = (row + 1) * mesh.columns + column;
            for (int index : {a, b + 1, b, a, a + 1, b + 1})
                mesh.indices.push_back(uint16_t(index));
        }
    return true;
}

void cDirtMark::BuildMesh()
{
    cEffectHost& host = GetEffectHost();
    cScene* scene = host.GetScene();
    const cTerrainMap* heights = host.GetHeightMap();
    const cDirtMarkPlacement placement = GetPlacement();
    cDirtMarkMesh mesh;
    if (!scene || !heights || !m_Material || !MakeMesh(*heights, placement, m_Radius, m_Rotation, mesh))
    {
        if (m_Decal)
            m_Decal->Hide();
        return;
    }
    if (!m_Decal)
    {
        CString name, objectName;
        name.Format("DirtMark%d", g_NextDecalModel++);
        objectName.Format("DirtMarkObject%d", g_NextDecalModel++);
        m_Decal = std::make_unique<cLandscapeModel>(*scene, name, objectName, *m_Material, kVertexFormat);
    }
    // Its square follows the ground: the mesh's sizes change as the mark
    // moves or grows, and its buffers are remade to them.
    m_Decal->Rebuild(mesh.vertices.data(), int(mesh.vertices.size()), mesh.vertices.size() * sizeof(cDirtMarkVertex),
                     mesh.indices);
    ++g_NextDecalModel;
    tVec3<float> low = mesh.vertices[0].position, high = low;
    for (const cDirtMarkVertex& vertex : mesh.vertices)
    {
        low = {std::min(low.x, vertex.position.x), std::min(low.y, vertex.position.y), std::min(low.z, vertex.position.z)};
        high = {std::max(high.x, vertex.position.x), std::max(high.y, vertex.position.y),
                std::max(high.z, vertex.position.z)};
    }
    m_Decal->Place(placement.position, placement.orientation, placement.scale, low, high);
    ApplyColour();
    m_Decal->Show();
}

void cDirtMark::ApplyColour()
{
    cMaterialPass* pass = m_Decal ? m_Decal->GetPass() : nullptr;
    if (!pass)
        return;
    pass->TextureFactor = m_Colour;
    pass->Changed = true;
}

void cDirtMark::OnHeightMapChanged()
{
    if (!m_BoundMap)
        return;
    const cMapRect& cells = m_BoundMap->GetChangedArea();
    const float cw = m_BoundMap->GetBlockSize().x, ch = m_BoundMap->GetBlockSize().y;
    const float x0 = float(cells.x) * cw, x1 = float(cells.x + cells.width) * cw;
    const float y0 = float(cells.y) * ch, y1 = float(cells.y + cells.height) * ch;
    const cFootprint square = FootprintOf(GetPlacement(), m_Radius);
    if (square.lowX <= x1 && x0 <= square.highX && square.lowY <= y1 && y0 <= square.highY)
        BuildMesh();
}

uint32_t cDirtMark::Fade(int)
{
    m_Age += kFadeStep;
    if (m_DisappearAfter * 1.5f < m_Age)
    {
        // Out of the world and deleted; the fade's callback is already removed.
        Destruct();
        return 0;
    }
    if (m_DisappearAfter < m_Age)
    {
        const float left = 1 - (m_Age - m_DisappearAfter) / (m_DisappearAfter * kDirtMarkFadeShare);
        const uint32_t alpha = uint32_t(std::clamp(int(left * 255), 0, 255));
        m_Colour = (m_Colour & 0x00FFFFFFu) | alpha << 24;
        ApplyColour();
    }
    return 0;
}
