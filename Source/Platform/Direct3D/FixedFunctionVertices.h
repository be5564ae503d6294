// The parts of Direct3D's fixed-function vertex processing that OpenGL's
// fixed pipeline cannot do, done on the CPU as Direct3D's software vertex
// processing does them:
//  - vertex blending (D3DRS_VERTEXBLEND 1 to 3 weights, or 0 weights with
//    one matrix index): each position and normal is transformed by up to
//    four world matrices and the results are summed by the vertex's
//    weights, the last weight being 1 minus the others. Without indexed
//    blending the matrices are world 0 to 3; with it the vertex's UBYTE4
//    indices choose among world matrices 0 to 255.
//  - lighting: Direct3D's light model in camera space, with the range of
//    point and spot lights (nothing beyond it), attenuation, the spot light's
//    two cones (full inside Theta, none outside Phi, ((cos a - cos Phi/2) /
//    (cos Theta/2 - cos Phi/2)) ^ Falloff between), material colours taken
//    from the vertex colours where the material sources say so, and the
//    specular colour kept apart.
// OpenGL then transforms the results by view and projection, fogs and
// textures them.
#pragma once

#include "Platform/Direct3D/D3D8Types.h"

#include <vector>

struct cVertexInput;

struct cFixedFunctionState
{
    const D3DMATRIX* worldMatrices = nullptr; // kD3DWorldMatrixCount of them
    D3DMATRIX view = {};
    uint32_t vertexBlend = 0; // D3DRS_VERTEXBLEND
    bool indexedBlend = false;
    bool lighting = false;
    bool specular = false;
    bool localViewer = false;
    bool normalizeNormals = false;
    bool colourVertex = false;
    uint32_t diffuseSource = 0, specularSource = 0, ambientSource = 0, emissiveSource = 0;
    D3DCOLOR ambient = 0;
    D3DMATERIAL8 material = {};
    const D3DLIGHT8* lights = nullptr;
    const bool* lightEnabled = nullptr;
    int lightCount = 0; // at most cFixedFunctionVertices::kMaxLights of them light
};

class cFixedFunctionVertices
{
public:
    // Direct3D's fixed pipeline lights with at most this many lights.
    static constexpr int kMaxLights = 8;

    // Whether a D3DRS_VERTEXBLEND value blends (1, 2, 3 or 256 weights).
    static bool Blends(uint32_t vertexBlend);

    // Works on `count` vertices from `first`: blends them when the state
    // blends, lights them when lighting is on.
    void Process(const cFixedFunctionState& state, const cVertexInput& input, uint32_t first, uint32_t count);

    // After blending: world-space positions (x, y, z, 1) and normals (x, y, z).
    const std::vector<float>& Positions() const { return m_Positions; }
    const std::vector<float>& Normals() const { return m_Normals; }
    // Hands the blended positions and normals over to the two vectors,
    // whose storage the next blend fills.
    void SwapBlended(std::vector<float>& positions, std::vector<float>& normals);
    // After lighting: the vertex colours (r, g, b, a), each 0 to 1; the
    // specular one is black unless D3DRS_SPECULARENABLE is on.
    const std::vector<float>& Diffuse() const { return m_Diffuse; }
    const std::vector<float>& Specular() const { return m_Specular; }

private:
    void Blend(const cFixedFunctionState& state, const cVertexInput& input, uint32_t first, uint32_t count);
    void Light(const cFixedFunctionState& state, const cVertexInput& input, uint32_t first, uint32_t count);

    std::vector<float> m_Positions;
    std::vector<float> m_Normals;
    std::vector<float> m_Diffuse;
    std::vector<float> m_Specular;
    // The blend matrices' normal matrices, kept from draw to draw.
    std::vector<D3DMATRIX> m_NormalMatrices;
};
