// The constant set-ups of the models' vertex shaders, entered under the
// names material files give them:
//
//   "VSS_BONE4"      skinned meshes, four bones a vertex: the transform
//                    (c0-c3), one light in the model's space (c4, c5),
//                    ambient (c6), the bone index scale (c7) and three
//                    registers per bone from c10, at most 24 bones.
//   "VSS_FACE"       lit meshes: the transform (c2-c5), the world's
//   "VSS_FACEREF"    rotation (c6-c9), two lights in the mesh's space
//                    (c10-c13) and constants (c14, c15).
//   "VSS_FACEMORPH"  as VSS_FACE, with the weights of up to six morph
//                    targets in c0 and c1.
//
// Matrices go up transposed (each register a column). A set-up that lacks
// what it needs (no object, camera or skin owner, or one of another kind)
// uploads its block as zeros, so the drawing shows nothing wrong rather
// than whatever the registers held.
#include "Common/Scene/Camera.h"
#include "Common/Scene/Light.h"
#include "Common/Scene/Models/Meshes/MeshKinds.h"
#include "Common/Scene/Models/ModelKinds.h"
#include "Common/Scene/PassObject.h"
#include "Common/Scene/VertexShaderSetup.h"
#include "Common/System/DataErrors.h"
#include "Common/System/Exception.h"
#include "Common/System/Startup.h"
#include "Common/Win32/GfxApi.h"

#include <cmath>
#include <cstring>
#include <mutex>
#include <string>

namespace
{
constexpr int kBoneRegisters = 82;
constexpr int kFaceRegisters = 16;
constexpr int kFirstBoneRegister = 10;
constexpr int kRegistersPerBone = 3;
constexpr int kMaxShaderBones = (kBoneRegisters - kFirstBoneRegister) / kRegistersPerBone; // 24
constexpr int kMaxMorphWeights = 6;
constexpr char kTooManyBones[] = "VSS_BONE4: %s has %d bones; the shader takes at most %d";

struct cRegister
{
    float x, y, z, w;
};

template <int tCount>
struct cBlock
{
    cRegister r[tCount] = {};

    void Upload() const { cGfxApi::SetVertexShaderConstant(0, r, tCount); }
};

// Column `column` of the matrix as one register.
cRegister Column(const Matrix4& m, int column)
{
    return {m.m[0][column], m.m[1][column], m.m[2][column], m.m[3][column]};
}

// The matrix transposed into four registers from `first` on.
void PutTransposed(cRegister* registers, const Matrix4& m)
{
    for (int i = 0; i < 4; ++i)
        registers[i] = Column(m, i);
}

// a x b, a applied first (row vectors).
Matrix4 MatrixTimes(const Matrix4& a, const Matrix4& b)
{
    Matrix4 result;
    MatrixMultiply(result, b, a);
    return result;
}

Matrix4 Inverse(const Matrix4& m)
{
    Matrix4 inverse = m;
    MatrixInverse(inverse);
    return inverse;
}

// A direction carried by the matrix's rotation and scale (no translation).
tVec3<float> Rotated(const tVec3<float>& v, const Matrix4& m)
{
    return {v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0], v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1],
            v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2]};
}

c3dRoot* DrawnObject(const cVertexShaderSetupArguments& drawing)
{
    return drawing.object ? dynamic_cast<c3dRoot*>(drawing.object) : nullptr;
}

// The first `count` directional lights of the list, the rest null.
template <int tCount>
void DirectionalLights(const tArray<cLight*>* lights, cDirectionalLight* (&found)[tCount])
{
    int n = 0;
    for (int i = 0; lights && i < lights->count && n < tCount; ++i)
    {
        if ((*lights)[i]->IsKindOf(cDirectionalLight::GetTag()))
            found[n++] = static_cast<cDirectionalLight*>((*lights)[i]);
    }
    for (; n < tCount; ++n)
        found[n] = nullptr;
}

cRegister LightColour(const cLight& light)
{
    const D3DCOLORVALUE& c = light.GetDiffuse();
    return {c.r, c.g, c.b, c.a};
}

// The light's direction in the space of `inverseWorld`, pointing towards
// the light.
cRegister TowardsLight(cLight& light, const Matrix4& inverseWorld, bool normalise)
{
    tVec3<float> d = Rotated(light.GetWorldDirection(), inverseWorld);
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (normalise && length > 0)
        d = d * (1 / length);
    return {-d.x, -d.y, -d.z, 0};
}

// A model with more bones than the registers hold is drawn with the rest
// of its skin left where the last upload put it. The bones are the model's,
// whichever unit shows it: raised in play at the first drawing of the model
// only, told once in the editor form, which draws on with the first bones.
void RaiseTooManyBones(const cDynamicModel& model, int bones)
{
    static std::mutex s_Lock;
    const cBaseModel* definition = model.GetModelDefinition();
    const CString name = definition ? definition->GetName() : CString();
    CString text;
    text.Format(kTooManyBones, name.GetString(), bones, kMaxShaderBones);
    const std::lock_guard<std::mutex> lock(s_Lock);
    cDataErrors::RaiseOnce(cException(text, kSimpleExceptionKind));
}

void SetupBone4(cVertexShader&, const cVertexShaderSetupArguments& drawing)
{
    cBlock<kBoneRegisters> block;
    c3dRoot* mesh = DrawnObject(drawing);
    auto* owner = static_cast<c3dRoot*>(const_cast<void*>(drawing.skinOwner));
    if (!mesh || !drawing.camera || !owner || !owner->IsKindOf(cDynamicModel::GetTag()))
        return block.Upload();
    auto& model = static_cast<cDynamicModel&>(*owner);
    PutTransposed(&block.r[0], MatrixTimes(mesh->GetWorldMatrix(), drawing.camera->GetViewProjection()));
    const Matrix4 inverseOwner = Inverse(model.GetWorldMatrix());
    cDirectionalLight* light[1];
    DirectionalLights(drawing.lights, light);
    if (light[0])
    {
        block.r[4] = TowardsLight(*light[0], inverseOwner, false);
        block.r[5] = LightColour(*light[0]);
    }
    block.r[6] = {0.2f, 0.2f, 0.2f, 0};
    // Bone indices come as colour bytes (0-1): times 765 = 3 x 255 they
    // become register offsets; 0.5 rounds them whatever the address
    // register's rounding.
    block.r[7] = {0, 1.0f, 765.0f, 0.5f};
    const tArray<cDynamicModel::cBoneReference>& bones = model.GetBoneReferences();
    if (bones.count > kMaxShaderBones)
        RaiseTooManyBones(model, bones.count);
    for (int i = 0; i < bones.count && i < kMaxShaderBones; ++i)
    {
        const Matrix4 skin = MatrixTimes(MatrixTimes(bones[i].offset, bones[i].node->GetWorldMatrix()), inverseOwner);
        for (int column = 0; column < kRegistersPerBone; ++column)
            block.r[kFirstBoneRegister + kRegistersPerBone * i + column] = Column(skin, column);
    }
    block.Upload();
}

// c2-c13 of the face set-ups; false when the drawing lacks object or camera.
bool FillFace(cBlock<kFaceRegisters>& block, const cVertexShaderSetupArguments& drawing)
{
    c3dRoot* mesh = DrawnObject(drawing);
    if (!mesh || !drawing.camera)
        return false;
    const Matrix4& world = mesh->GetWorldMatrix();
    PutTransposed(&block.r[2], MatrixTimes(world, drawing.camera->GetViewProjection()));
    Matrix4 rotation = world;
    rotation.m[3][0] = rotation.m[3][1] = rotation.m[3][2] = 0;
    PutTransposed(&block.r[6], rotation);
    const Matrix4 inverseWorld = Inverse(world);
    cDirectionalLight* lights[2];
    DirectionalLights(drawing.lights, lights);
    for (int i = 0; i < 2; ++i)
    {
        if (!lights[i])
            continue;
        block.r[10 + 2 * i] = TowardsLight(*lights[i], inverseWorld, true);
        block.r[11 + 2 * i] = LightColour(*lights[i]);
    }
    block.r[14] = {0, 0, 0.2f, 0};
    return true;
}

void SetupFace(cVertexShader&, const cVertexShaderSetupArguments& drawing)
{
    cBlock<kFaceRegisters> block;
    if (FillFace(block, drawing))
        block.r[15] = {0, 0.5f, 0, 1.0f};
    block.Upload();
}

void SetupFaceMorph(cVertexShader&, const cVertexShaderSetupArguments& drawing)
{
    cBlock<kFaceRegisters> block;
    auto* morphed = dynamic_cast<cMorphed3dObject*>(DrawnObject(drawing));
    if (!morphed || !FillFace(block, drawing))
        return cBlock<kFaceRegisters>().Upload();
    float* weights = &block.r[0].x;
    int taken = 0;
    morphed->GetWeight(0); // sizes the weights to the mesh's targets first
    for (int i = 1; i < morphed->GetWeightCount() && taken < kMaxMorphWeights; ++i)
    {
        const float weight = morphed->GetWeight(i);
        if (weight > 0)
            weights[taken++] = weight;
    }
    block.Upload();
}

void RegisterModelSetups()
{
    RegisterVertexShaderSetup("VSS_BONE4", &SetupBone4);
    RegisterVertexShaderSetup("VSS_FACE", &SetupFace);
    RegisterVertexShaderSetup("VSS_FACEREF", &SetupFace);
    RegisterVertexShaderSetup("VSS_FACEMORPH", &SetupFaceMorph);
}
} // namespace

STARTUP_STEP(kStartupScene, "model vertex shader set-ups", &RegisterModelSetups, nullptr);
