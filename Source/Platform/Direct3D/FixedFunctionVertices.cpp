// Vertex blending and lighting on the CPU.
#include "Platform/Direct3D/FixedFunctionVertices.h"

#include "Platform/Direct3D/VertexInput.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace
{
// Blends and lights a run of vertices on the CPU and leaves the results in member arrays that the
// caller reads afterwards. Blending comes first and writes world-space positions and normals;
// lighting picks those up when the state blends, and otherwise reads the vertex input and applies
// world matrix 0 itself. Lighting moves vertices and lights into camera space, sums the light
// contributions and combines them with material or vertex colours. The arrays are indexed from the
// first processed vertex, not from the start of the vertex buffer, and the next run overwrites
// those it fills.
constexpr int kMaxBlendMatrices = 4;

struct cVec3
{
    float x, y, z;
};

cVec3 operator+(cVec3 a, cVec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
cVec3 operator-(cVec3 a, cVec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
cVec3 operator*(cVec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
float Dot(cVec3 a, cVec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
float Length(cVec3 a) { return std::sqrt(Dot(a, a)); }

// A zero vector comes back unchanged instead of being divided by zero. Lighting relies on this for
// missing normals and for a light placed exactly on a vertex.
cVec3 Normalized(cVec3 a)
{
    const float length = Length(a);
    return length > 0.0f ? a * (1.0f / length) : a;
}

// A point (w = 1) through a row-vector matrix.
inline cVec3 TransformPoint(cVec3 p, const D3DMATRIX& m)
{
    return {p.x * m._11 + p.y * m._21 + p.z * m._31 + m._41, p.x * m._12 + p.y * m._22 + p.z * m._32 + m._42,
            p.x * m._13 + p.y * m._23 + p.z * m._33 + m._43};
}

// A direction through the matrix's upper 3 x 3.
inline cVec3 TransformDirection(cVec3 d, const D3DMATRIX& m)
{
    return {d.x * m._11 + d.y * m._21 + d.z * m._31, d.x * m._12 + d.y * m._22 + d.z * m._32,
            d.x * m._13 + d.y * m._23 + d.z * m._33};
}

// With row vectors, a is applied first and b second, so world times view takes a point from model
// to camera space.
D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b)
{
    const float(&l)[4][4] = reinterpret_cast<const float(&)[4][4]>(a);
    const float(&r)[4][4] = reinterpret_cast<const float(&)[4][4]>(b);
    D3DMATRIX out;
    float(&o)[4][4] = reinterpret_cast<float(&)[4][4]>(out);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            o[i][j] = l[i][0] * r[0][j] + l[i][1] * r[1][j] + l[i][2] * r[2][j] + l[i][3] * r[3][j];
    return out;
}

// Normals go through the inverse transpose of a matrix's upper 3 x 3 (the
// matrix itself for rotations); kept in a D3DMATRIX for TransformDirection.
D3DMATRIX NormalMatrix(const D3DMATRIX& m)
{
    const float a[3][3] = {{m._11, m._12, m._13}, {m._21, m._22, m._23}, {m._31, m._32, m._33}};
    float cofactor[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
        {
            // Cyclic indices give each cofactor its sign without a separate alternating factor:
            // for i = 0, j = 1 the result is a12 * a20 - a10 * a22.
            const int r0 = (i + 1) % 3, r1 = (i + 2) % 3, c0 = (j + 1) % 3, c1 = (j + 2) % 3;
            cofactor[i][j] = a[r0][c0] * a[r1][c1] - a[r0][c1] * a[r1][c0];
        }
    const float determinant = a[0][0] * cofactor[0][0] + a[0][1] * cofactor[0][1] + a[0][2] * cofactor[0][2];
    // The cofactors divided by the determinant are the inverse transpose. A uniform scale of 2 has
    // cofactors of 4 and a determinant of 8, so normals are scaled by 0.5. A singular matrix
    // yields zero normals, not infinities.
    const float scale = determinant != 0.0f ? 1.0f / determinant : 0.0f;
    D3DMATRIX out = {};
    float(&o)[4][4] = reinterpret_cast<float(&)[4][4]>(out);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            o[i][j] = cofactor[i][j] * scale;
    o[3][3] = 1.0f;
    return out;
}

cVec3 ReadVec3(const cVertexInput& input, int reg, uint32_t vertex)
{
    float v[4];
    input.Read(reg, vertex, v);
    return {v[0], v[1], v[2]};
}

struct cRgba
{
    float r, g, b, a;
};

cRgba RgbaOf(const D3DCOLORVALUE& c) { return {c.r, c.g, c.b, c.a}; }

cRgba ColourSource(uint32_t source, bool colourVertex, const cVertexInput& input, uint32_t vertex,
                   const D3DCOLORVALUE& material)
{
    // The vertex colour is used only when vertex colouring is on, the source names one and the
    // input feeds that register; in every other case the material's colour stands in.
    const int reg = source == D3DMCS_COLOR1   ? int(D3DVSDE_DIFFUSE)
                    : source == D3DMCS_COLOR2 ? int(D3DVSDE_SPECULAR)
                                              : -1;
    if (!colourVertex || reg < 0 || !input.IsFed(reg))
        return RgbaOf(material);
    float v[4];
    input.Read(reg, vertex, v);
    return {v[0], v[1], v[2], v[3]};
}

// One light's share at a vertex: its attenuation times its spot factor,
// and the direction from the vertex to the light. False when the light
// does not reach the vertex.
bool LightReaches(const D3DLIGHT8& light, cVec3 lightPosition, cVec3 lightDirection, cVec3 position, float& share,
                  cVec3& towards)
{
    // A directional light has no position, so neither range nor attenuation applies to it.
    if (light.Type == D3DLIGHT_DIRECTIONAL)
    {
        towards = Normalized(lightDirection * -1.0f);
        share = 1.0f;
        return true;
    }
    // The light's position and direction and the vertex must be in the same space; Light passes
    // all of them in camera space.
    const cVec3 offset = lightPosition - position;
    const float distance = Length(offset);
    if (distance > light.Range)
        return false;
    towards = Normalized(offset);
    const float falloff = light.Attenuation0 + light.Attenuation1 * distance + light.Attenuation2 * distance * distance;
    // Attenuations 1, 0 and 0.01 at distance 10 make a falloff of 2 and a share of 0.5. If all
    // three are zero, the light keeps its full share rather than dividing by zero.
    share = falloff > 0.0f ? 1.0f / falloff : 1.0f;
    if (light.Type == D3DLIGHT_SPOT)
    {
        // The light's direction is reversed so that rho is the cosine of the angle between the
        // cone's axis and the vertex. A larger cosine means closer to the axis, which is why the
        // comparisons below seem turned around.
        const float rho = Dot(Normalized(lightDirection * -1.0f), towards);
        const float inner = std::cos(light.Theta * 0.5f), outer = std::cos(light.Phi * 0.5f);
        if (rho <= outer)
            return false;
        // Here rho is above outer and at most inner, so the divisor is positive even if the two
        // cones coincide in the state. With inner 0.9, outer 0.7, rho 0.8 and Falloff 1, the share
        // is halved.
        if (rho <= inner)
            share *= std::pow((rho - outer) / (inner - outer), light.Falloff);
    }
    return true;
}

float Saturate(float value) { return std::clamp(value, 0.0f, 1.0f); }
} // namespace

bool cFixedFunctionVertices::Blends(uint32_t vertexBlend)
{
    return (vertexBlend >= D3DVBF_1WEIGHTS && vertexBlend <= D3DVBF_3WEIGHTS) || vertexBlend == D3DVBF_0WEIGHTS;
}

// Blend has to run before Light, which reads the blended arrays. A step that is off leaves its
// arrays as the previous call left them.
void cFixedFunctionVertices::Process(const cFixedFunctionState& state, const cVertexInput& input, uint32_t first,
                                     uint32_t count)
{
    if (Blends(state.vertexBlend))
        Blend(state, input, first, count);
    if (state.lighting)
        Light(state, input, first, count);
}

// Call this after Process, since lighting still needs the blended arrays. The vectors passed in
// become the members, so their allocations are reused by the next blend.
void cFixedFunctionVertices::SwapBlended(std::vector<float>& positions, std::vector<float>& normals)
{
    m_Positions.swap(positions);
    m_Normals.swap(normals);
}

void cFixedFunctionVertices::Blend(const cFixedFunctionState& state, const cVertexInput& input, uint32_t first,
                                   uint32_t count)
{
    // D3DVBF_0WEIGHTS is a flag value and not a count, so it is mapped to 0; the other blending
    // values equal their number of stored weights.
    const int weights = state.vertexBlend == D3DVBF_0WEIGHTS ? 0 : int(state.vertexBlend);
    // Vertices without normals (grass, streaks) blend to zero normals, as
    // a zero normal through any matrix is: their matrices and sums are skipped.
    const bool normals = input.IsFed(D3DVSDE_NORMAL);
    // Normal matrices are computed once per call rather than per vertex. Without indexed blending
    // four are built whatever the weight count, so worldMatrices must hold at least four.
    const int matrixCount = !normals ? 0 : state.indexedBlend ? kD3DWorldMatrixCount : kMaxBlendMatrices;
    std::vector<D3DMATRIX>& normalMatrices = m_NormalMatrices;
    normalMatrices.resize(static_cast<size_t>(matrixCount));
    for (int m = 0; m < matrixCount; ++m)
        normalMatrices[size_t(m)] = NormalMatrix(state.worldMatrices[m]);

    // Filling with 1 sets the w of each position; the loop writes only x, y and z.
    m_Positions.assign(size_t(count) * 4, 1.0f);
    m_Normals.assign(size_t(count) * 3, 0.0f);
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint32_t vertex = first + i;
        // The default indices make matrix k belong to weight k, and indexed blending replaces them
        // with the vertex's own.
        float w[4], indices[4] = {0, 1, 2, 3};
        input.Read(D3DVSDE_BLENDWEIGHT, vertex, w);
        if (state.indexedBlend)
            input.Read(D3DVSDE_BLENDINDICES, vertex, indices);
        const cVec3 position = ReadVec3(input, D3DVSDE_POSITION, vertex);
        const cVec3 normal = normals ? ReadVec3(input, D3DVSDE_NORMAL, vertex) : cVec3{0, 0, 0};
        float last = 1.0f;
        cVec3 blendedPosition = {0, 0, 0}, blendedNormal = {0, 0, 0};
        // One more matrix than stored weights takes part, and it receives what is left of 1.
        // Weights 0.5 and 0.3 leave 0.2 for the third matrix; with no stored weights, the first
        // matrix gets the full 1.
        for (int k = 0; k <= weights; ++k)
        {
            const float weight = k < weights ? w[k] : last;
            last -= weight;
            const int m = int(indices[k]);
            blendedPosition = blendedPosition + TransformPoint(position, state.worldMatrices[m]) * weight;
            if (normals)
                blendedNormal = blendedNormal + TransformDirection(normal, normalMatrices[size_t(m)]) * weight;
        }
        float* p = &m_Positions[size_t(i) * 4];
        p[0] = blendedPosition.x, p[1] = blendedPosition.y, p[2] = blendedPosition.z;
        float* n = &m_Normals[size_t(i) * 3];
        n[0] = blendedNormal.x, n[1] = blendedNormal.y, n[2] = blendedNormal.z;
    }
}

void cFixedFunctionVertices::Light(const cFixedFunctionState& state, const cVertexInput& input, uint32_t first,
                                   uint32_t count)
{
    const bool blended = Blends(state.vertexBlend);
    // Blended vertices are in world space already; the others still need
    // world matrix 0.
    const D3DMATRIX toCamera = blended ? state.view : Multiply(state.worldMatrices[0], state.view);
    // Taken from the combined matrix, so normals go to camera space in one step, also under
    // non-uniform scaling.
    const D3DMATRIX normalToCamera = NormalMatrix(toCamera);

    struct cPlacedLight
    {
        const D3DLIGHT8* light;
        cVec3 position, direction; // in camera space
    };
    // Enabled lights are packed to the front and transformed once, before the vertex loop. The
    // loop bound keeps the count within this array.
    cPlacedLight lights[kMaxLights];
    int lightCount = 0;
    for (int l = 0; l < std::min(state.lightCount, kMaxLights); ++l)
    {
        if (!state.lightEnabled[l])
            continue;
        const D3DLIGHT8& light = state.lights[l];
        const cVec3 position = {light.Position.x, light.Position.y, light.Position.z};
        const cVec3 direction = {light.Direction.x, light.Direction.y, light.Direction.z};
        // Lights are given in world space, so the view matrix alone takes them to camera space,
        // whether or not vertices are blended.
        lights[lightCount++] = {&light, TransformPoint(position, state.view),
                                TransformDirection(direction, state.view)};
    }
    const D3DMATERIAL8& material = state.material;
    const cRgba globalAmbient = {float(state.ambient >> 16 & 0xFF) / 255.0f, float(state.ambient >> 8 & 0xFF) / 255.0f,
                                 float(state.ambient & 0xFF) / 255.0f, 0.0f};

    m_Diffuse.resize(size_t(count) * 4);
    // Cleared, unlike the diffuse array, because its alpha is not written below and its colours
    // only when specular is on.
    m_Specular.assign(size_t(count) * 4, 0.0f);
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint32_t vertex = first + i;
        // The blended arrays are indexed by i, the vertex input by first + i.
        const cVec3 position =
            blended ? cVec3{m_Positions[size_t(i) * 4], m_Positions[size_t(i) * 4 + 1], m_Positions[size_t(i) * 4 + 2]}
                    : ReadVec3(input, D3DVSDE_POSITION, vertex);
        const cVec3 normal =
            blended ? cVec3{m_Normals[size_t(i) * 3], m_Normals[size_t(i) * 3 + 1], m_Normals[size_t(i) * 3 + 2]}
                    : ReadVec3(input, D3DVSDE_NORMAL, vertex);
        const cVec3 p = TransformPoint(position, toCamera);
        cVec3 n = TransformDirection(normal, normalToCamera);
        if (state.normalizeNormals)
            n = Normalized(n);
        // Towards the viewer: from the vertex to the camera, or straight back
        // along the view axis.
        const cVec3 viewer = state.localViewer ? Normalized(p * -1.0f) : cVec3{0.0f, 0.0f, -1.0f};

        cVec3 ambient = {globalAmbient.r, globalAmbient.g, globalAmbient.b}, diffuse = {0, 0, 0}, specular = {0, 0, 0};
        for (const cPlacedLight& placed : std::span(lights, size_t(lightCount)))
        {
            const D3DLIGHT8& light = *placed.light;
            float share = 0.0f;
            cVec3 towards;
            if (!LightReaches(light, placed.position, placed.direction, p, share, towards))
                continue;
            // Added before the facing test, so vertices turned away from a light still receive its
            // ambient part.
            ambient = ambient + cVec3{light.Ambient.r, light.Ambient.g, light.Ambient.b} * share;
            // This is a true cosine only for unit normals; without normalizeNormals, a scaled
            // normal changes the brightness.
            const float facing = Dot(n, towards);
            if (facing <= 0.0f)
                continue;
            diffuse = diffuse + cVec3{light.Diffuse.r, light.Diffuse.g, light.Diffuse.b} * (facing * share);
            if (state.specular)
            {
                // The highlight compares the normal with the direction halfway between viewer and
                // light, and is skipped when not positive, which keeps the power's base above
                // zero.
                const float highlight = Dot(n, Normalized(viewer + towards));
                if (highlight > 0.0f)
                    specular = specular + cVec3{light.Specular.r, light.Specular.g, light.Specular.b} *
                                              (std::pow(highlight, material.Power) * share);
            }
        }
        const cRgba ca = ColourSource(state.ambientSource, state.colourVertex, input, vertex, material.Ambient);
        const cRgba cd = ColourSource(state.diffuseSource, state.colourVertex, input, vertex, material.Diffuse);
        const cRgba cs = ColourSource(state.specularSource, state.colourVertex, input, vertex, material.Specular);
        const cRgba ce = ColourSource(state.emissiveSource, state.colourVertex, input, vertex, material.Emissive);
        float* out = &m_Diffuse[size_t(i) * 4];
        // Sums may pass 1 while lights accumulate and are clamped only here. Ambient 0.2 and
        // diffuse 0.9 under white materials without emission add to 1.1 and are stored as 1.
        out[0] = Saturate(ca.r * ambient.x + cd.r * diffuse.x + ce.r);
        out[1] = Saturate(ca.g * ambient.y + cd.g * diffuse.y + ce.g);
        out[2] = Saturate(ca.b * ambient.z + cd.b * diffuse.z + ce.b);
        // Alpha comes from the diffuse colour source alone; the lights do not affect it.
        out[3] = Saturate(cd.a);
        if (state.specular)
        {
            float* highlight = &m_Specular[size_t(i) * 4];
            highlight[0] = Saturate(cs.r * specular.x);
            highlight[1] = Saturate(cs.g * specular.y);
            highlight[2] = Saturate(cs.b * specular.z);
        }
    }
}
