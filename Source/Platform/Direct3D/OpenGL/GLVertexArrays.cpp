// The OpenGL device's vertex arrays: conventional arrays for the fixed
// pipeline, generic attributes for vertex programs, and the CPU-processed
// vertices in between.
#include "Platform/Direct3D/OpenGL/GLVertexArrays.h"

#include "Platform/Direct3D/OpenGL/GLDevice.h"
#include "Platform/Direct3D/VertexDeclaration.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstring>
#include <iterator>

namespace
{
// How OpenGL reads a declared type where it lies: components and type,
// or 0 components when it cannot.
struct cDirect
{
    // Either a component count or GL_BGRA, which OpenGL accepts in place of a size for bytes
    // stored B, G, R, A. Code that needs a number of components has to turn GL_BGRA into 4, as
    // GLBindArray does.
    GLint components;
    GLenum type;
};

// The answer depends on the array as well as the type, since each gl...Pointer call accepts its
// own sizes and types. Whatever falls out of the switch gets 0 components, and GLBindArray then
// converts the values to floats.
cDirect DirectForm(eGLArray kind, uint32_t type)
{
    const bool isFloat = type <= D3DVSDT_FLOAT4;
    // D3DVSDT_FLOAT1 to D3DVSDT_FLOAT4 are 0 to 3, so D3DVSDT_FLOAT3, which is 2, gives 3
    // components. The number means nothing for other types, so it is used only once the type is
    // known to be a float one.
    const GLint floats = GLint(type) + 1;
    switch (kind)
    {
    case eGLArray::ePosition:
    case eGLArray::eTexCoord:
        // glVertexPointer takes 2 to 4 components and glTexCoordPointer 1 to 4, so a position of a
        // single float has to be converted.
        if (isFloat && (floats >= 2 || kind == eGLArray::eTexCoord))
            return {floats, GL_FLOAT};
        if (type == D3DVSDT_SHORT2 || type == D3DVSDT_SHORT4)
            return {type == D3DVSDT_SHORT2 ? 2 : 4, GL_SHORT};
        break;
    case eGLArray::eNormal:
        if (type == D3DVSDT_FLOAT3)
            return {3, GL_FLOAT};
        break;
    case eGLArray::eColour:
    case eGLArray::eSecondaryColour:
        // Colours are stored B, G, R, A.
        if (type == D3DVSDT_D3DCOLOR)
            return {GL_BGRA, GL_UNSIGNED_BYTE};
        // Four floats are refused for the secondary colour, because glSecondaryColorPointer takes
        // three components or GL_BGRA. Such a colour goes through the conversion, and Point then
        // leaves its fourth value out.
        if (type == D3DVSDT_FLOAT3 || (type == D3DVSDT_FLOAT4 && kind == eGLArray::eColour))
            return {floats, GL_FLOAT};
        break;
    }
    return {0, 0};
}

// OpenGL reads `data` as an offset when a buffer object is bound to GL_ARRAY_BUFFER and as an
// address when none is. The binding must therefore be settled before this is called.
void Point(cGLStateShadow& gl, eGLArray kind, GLint components, GLenum type, GLsizei stride, const void* data)
{
    switch (kind)
    {
    case eGLArray::ePosition:
        gl.EnableArray(GL_VERTEX_ARRAY);
        glVertexPointer(components, type, stride, data);
        break;
    case eGLArray::eNormal:
        gl.EnableArray(GL_NORMAL_ARRAY);
        glNormalPointer(type, stride, data);
        break;
    case eGLArray::eColour:
        gl.EnableArray(GL_COLOR_ARRAY);
        glColorPointer(components, type, stride, data);
        break;
    case eGLArray::eSecondaryColour:
        gl.EnableArray(GL_SECONDARY_COLOR_ARRAY);
        // Only the size is cut from 4 to 3. The stride still spans all four floats, 16 bytes for
        // packed values, so the fourth is stepped over. GL_BGRA passes unchanged.
        glSecondaryColorPointer(components == 4 ? 3 : components, type, stride, data);
        break;
    case eGLArray::eTexCoord:
        gl.EnableArray(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(components, type, stride, data);
        break;
    }
}

// Components OpenGL takes for converted values of this kind.
int ConvertedComponents(eGLArray kind) { return kind == eGLArray::eNormal ? 3 : 4; }

// Room for `count` floats in scratch that only grows: each draw writes every
// value it reads, and a vector cut down and grown again would fill its room
// with zeros first.
float* ScratchFloats(std::vector<float>& scratch, size_t count)
{
    if (scratch.size() < count)
        scratch.resize(count);
    return scratch.data();
}
} // namespace

// `end` lies one past the last byte. Only the addresses are kept, to be compared in Locate, and
// the array has room for kD3DStreamCount sources.
void cGLArraySources::Add(const uint8_t* bytes, uint32_t size, unsigned name)
{
    m_Sources[m_Count++] = {bytes, bytes + size, name};
}

// The binding it leaves is half of the answer: the pointer is valid only while that binding
// stands, so the gl...Pointer call has to follow before anything else binds GL_ARRAY_BUFFER.
const void* cGLArraySources::Locate(const void* data) const
{
    const auto* byte = static_cast<const uint8_t*>(data);
    for (int i = 0; i < m_Count; ++i)
    {
        const cSource& source = m_Sources[i];
        if (byte >= source.begin && byte < source.end)
        {
            glBindBuffer(GL_ARRAY_BUFFER, source.name);
            // A value 48 bytes into the stream becomes the pointer value 48, which OpenGL adds to
            // the start of the buffer object.
            return reinterpret_cast<const void*>(uintptr_t(byte - source.begin));
        }
    }
    // Without this, a buffer object left bound by an earlier array would make OpenGL take the
    // address for an offset.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return data;
}

// Converted values stay in `scratch`, and OpenGL reads client memory only when it draws. The
// vector must therefore stay untouched until the draw is issued, and two arrays of one draw cannot
// share it.
int GLBindArray(cGLStateShadow& gl, eGLArray kind, const cVertexElement& element, uint32_t first, uint32_t count,
                std::vector<float>& scratch, const cGLArraySources& sources)
{
    // The array begins at vertex `first`, so index 0 of the draw reads that vertex, on the direct
    // path and the converted one alike.
    const uint8_t* data = element.data + size_t(first) * element.stride;
    if (const cDirect direct = DirectForm(kind, element.type); direct.components != 0)
    {
        // Locate runs while the arguments are evaluated, so its buffer is already bound when Point
        // hands the pointer to OpenGL.
        Point(gl, kind, direct.components, direct.type, GLsizei(element.stride), sources.Locate(data));
        return direct.components == GL_BGRA ? 4 : direct.components;
    }
    const int components = ConvertedComponents(kind);
    // Four floats a vertex even for normals, because each element is read into a slot of four
    // before the normals are packed.
    float* values = ScratchFloats(scratch, size_t(count) * 4);
    for (uint32_t i = 0; i < count; ++i)
        ReadVertexElement(element, first + i, &values[size_t(i) * 4]);
    // Normals are packed in place from four floats a vertex to three: vertex 1 moves from floats
    // 4-6 to 3-5, vertex 2 from 8-10 to 6-8. Going upwards, a write never reaches a vertex still
    // to be moved. Source and target can overlap, hence memmove.
    if (components == 3)
        for (uint32_t i = 0; i < count; ++i)
            std::memmove(&values[size_t(i) * 3], &values[size_t(i) * 4], 3 * sizeof(float));
    GLBindFloats(gl, kind, values, components);
    return components;
}

// `values` must stay valid until the draw, since OpenGL keeps the address and copies nothing here.
void GLBindFloats(cGLStateShadow& gl, eGLArray kind, const float* values, int components)
{
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    Point(gl, kind, components, GL_FLOAT, GLsizei(components * sizeof(float)), values);
}

// Leaves GL_ARRAY_BUFFER alone: the caller has bound the buffer object that `offset` counts into,
// as BindFixedArrays does through `kept`.
void GLBindBufferFloats(cGLStateShadow& gl, eGLArray kind, size_t offset, int components)
{
    Point(gl, kind, components, GL_FLOAT, GLsizei(components * sizeof(float)), reinterpret_cast<const void*>(offset));
}

// ---------------------------------------------------------------- the device's arrays

cFixedFunctionState cGLDevice::FixedFunctionState() const
{
    cFixedFunctionState state;
    state.worldMatrices = m_World;
    state.view = m_View;
    state.vertexBlend = RenderState(D3DRS_VERTEXBLEND);
    state.indexedBlend = RenderState(D3DRS_INDEXEDVERTEXBLENDENABLE) != 0;
    state.lighting = RenderState(D3DRS_LIGHTING) != 0;
    state.specular = RenderState(D3DRS_SPECULARENABLE) != 0;
    state.localViewer = RenderState(D3DRS_LOCALVIEWER) != 0;
    state.normalizeNormals = RenderState(D3DRS_NORMALIZENORMALS) != 0;
    state.colourVertex = RenderState(D3DRS_COLORVERTEX) != 0;
    state.diffuseSource = RenderState(D3DRS_DIFFUSEMATERIALSOURCE);
    state.specularSource = RenderState(D3DRS_SPECULARMATERIALSOURCE);
    state.ambientSource = RenderState(D3DRS_AMBIENTMATERIALSOURCE);
    state.emissiveSource = RenderState(D3DRS_EMISSIVEMATERIALSOURCE);
    state.ambient = RenderState(D3DRS_AMBIENT);
    state.material = m_Material;
    state.lights = m_Lights;
    state.lightEnabled = m_LightEnabled;
    // The size of the whole m_Lights array, however many of its lights are enabled.
    state.lightCount = int(std::size(m_Lights));
    return state;
}

// Binds the position only; BindFixedArrays skips it for pre-transformed vertices and sets the
// other arrays.
void cGLDevice::BindPreTransformed(const cDrawInput& in)
{
    // Pixels and 1/w back to homogeneous coordinates, so that the
    // orthographic projection still interpolates in perspective.
    const uint32_t count = in.last - in.first + 1;
    float* out = ScratchFloats(m_PreTransformed, size_t(count) * 4);
    // A pre-transformed position is four floats (FVF XYZRHW), read where it lies.
    const cVertexElement& position = in.input.registers[D3DVSDE_POSITION];
    const uint8_t* at = position.data + size_t(in.first) * position.stride;
    for (uint32_t i = 0; i < count; ++i, at += position.stride, out += 4)
    {
        float v[4];
        std::memcpy(v, at, sizeof v);
        // With x = 320, y = 240, z = 0.5 and 1/w = 0.5, w is 2 and the output (640, 480, 1, 2),
        // which the divide by w turns back into the pixel. A 1/w of zero or less has no usable
        // inverse, so w becomes 1 and the position passes unchanged.
        const float w = v[3] > 0.0f ? 1.0f / v[3] : 1.0f;
        out[0] = v[0] * w, out[1] = v[1] * w, out[2] = v[2] * w, out[3] = w;
    }
    GLBindFloats(m_GL, eGLArray::ePosition, m_PreTransformed.data(), 4);
}

// Positions and normals come from `kept` if given, else from m_Processed when the draw is blended,
// else from the streams. With `lit`, colours come from m_Processed, which must already hold this
// draw's vertices. Texture coordinates are not bound here.
void cGLDevice::BindFixedArrays(const cDrawInput& in, bool lit, cGLBlendedVertices* kept)
{
    // `last` is inclusive: vertices 10 to 13 make 4.
    const uint32_t count = in.last - in.first + 1;
    const bool blended = !in.preTransformed && cFixedFunctionVertices::Blends(RenderState(D3DRS_VERTEXBLEND));
    // Answers whether the register is fed, so that the caller can set a constant instead; OpenGL's
    // current normal and colours would otherwise carry over from earlier calls. Each register
    // converts into its own m_Converted entry, so the arrays of one draw do not overwrite each
    // other.
    auto bind = [&](eGLArray kind, uint32_t reg) {
        if (!in.input.IsFed(int(reg)))
            return false;
        GLBindArray(m_GL, kind, in.input.registers[reg], in.first, count, m_Converted[reg], in.sources);
        return true;
    };
    if (kept)
    {
        kept->Bind();
        GLBindBufferFloats(m_GL, eGLArray::ePosition, 0, 4);
        if (kept->HasNormals())
            GLBindBufferFloats(m_GL, eGLArray::eNormal, kept->NormalsOffset(), 3);
        else
            glNormal3f(0.0f, 0.0f, 0.0f);
    }
    else if (blended)
    {
        GLBindFloats(m_GL, eGLArray::ePosition, m_Processed.Positions().data(), 4);
        // Vertices without normals blend to zero normals: one constant
        // normal rather than an array of zeros copied with every draw.
        if (in.input.IsFed(D3DVSDE_NORMAL))
            GLBindFloats(m_GL, eGLArray::eNormal, m_Processed.Normals().data(), 3);
        else
            glNormal3f(0.0f, 0.0f, 0.0f);
    }
    else
    {
        if (!in.preTransformed)
            bind(eGLArray::ePosition, D3DVSDE_POSITION);
        if (!bind(eGLArray::eNormal, D3DVSDE_NORMAL))
            glNormal3f(0.0f, 0.0f, 0.0f);
    }
    // Lit colours, or the vertex's own: white and black when it has none.
    if (lit)
    {
        GLBindFloats(m_GL, eGLArray::eColour, m_Processed.Diffuse().data(), 4);
        GLBindFloats(m_GL, eGLArray::eSecondaryColour, m_Processed.Specular().data(), 4);
        return;
    }
    if (!bind(eGLArray::eColour, D3DVSDE_DIFFUSE))
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    if (!bind(eGLArray::eSecondaryColour, D3DVSDE_SPECULAR))
        glSecondaryColor3f(0.0f, 0.0f, 0.0f);
}

void cGLDevice::BindProgramArrays(const cDrawInput& in)
{
    const uint32_t count = in.last - in.first + 1;
    for (int reg = 0; reg < cVertexInput::kRegisterCount; ++reg)
    {
        const GLuint location = GLuint(reg);
        const cVertexElement& element = in.input.registers[reg];
        if (!element.data)
        {
            glVertexAttrib4f(location, 0.0f, 0.0f, 0.0f, 1.0f);
            continue;
        }
        // Both tables are indexed by the D3DVSDT value and must keep its order: FLOAT1 to FLOAT4,
        // D3DCOLOR, UBYTE4, SHORT2, SHORT4.
        static constexpr GLint kComponents[] = {1, 2, 3, 4, GL_BGRA, 4, 2, 4};
        static constexpr GLenum kTypes[] = {GL_FLOAT,         GL_FLOAT,         GL_FLOAT, GL_FLOAT,
                                            GL_UNSIGNED_BYTE, GL_UNSIGNED_BYTE, GL_SHORT, GL_SHORT};
        m_GL.EnableAttribute(location);
        // Only D3DCOLOR is normalised: its byte 255 reaches the program as 1.0, while a UBYTE4
        // byte of 255 arrives as 255.0 and shorts keep their whole values.
        glVertexAttribPointer(location, kComponents[element.type], kTypes[element.type],
                              element.type == D3DVSDT_D3DCOLOR, GLsizei(element.stride),
                              in.sources.Locate(element.data + size_t(in.first) * element.stride));
    }
    // OpenGL draws nothing without an array at location 0: an unfed v0
    // reads (0, 0, 0, 1) from one.
    if (!in.input.IsFed(0))
    {
        m_Converted[0].assign(size_t(count) * 4, 0.0f);
        for (uint32_t i = 0; i < count; ++i)
            m_Converted[0][size_t(i) * 4 + 3] = 1.0f;
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        m_GL.EnableAttribute(0);
        glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 0, m_Converted[0].data());
    }
}

// glUniform writes to the program in use, so `program` must be current. A name the program does
// not use has location -1, which OpenGL ignores. Without a shader only the texture factor is set.
void cGLDevice::SetProgramUniforms(unsigned program, const cShader* shader)
{
    auto location = [program](const char* name) { return glGetUniformLocation(program, name); };
    if (shader)
    {
        glUniform4fv(location("c"), kD3DVertexShaderConstants, &m_Constants[0][0]);
        glUniformMatrix4fv(location("uClipMap"), 1, GL_FALSE, ClipMap());
        glUniform1f(location("uShaderFog"), m_ShaderFog ? 1.0f : 0.0f);
    }
    const uint32_t factor = RenderState(D3DRS_TEXTUREFACTOR);
    // The factor is packed as ARGB and the uniform takes R, G, B, A: 0x80FF0000 becomes (1, 0, 0,
    // 0.502).
    glUniform4f(location("uFactor"), float(factor >> 16 & 0xFF) / 255.0f, float(factor >> 8 & 0xFF) / 255.0f,
                float(factor & 0xFF) / 255.0f, float(factor >> 24) / 255.0f);
}
