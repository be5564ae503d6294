/*
 * Keeps the clears and draws that the device announces while a given function runs, and issues
 * them again later as plain OpenGL calls. Record makes the object the device's call listener,
 * Clearing and Drawing read OpenGL's whole state back into a snapshot, and Keep marks which groups
 * of that state differ from the call before. Replay then walks the calls in order and sets only
 * the marked groups, so the kept order matters. Vertices and indices that came from memory are
 * copied into the call. Textures, buffers, programs and frame buffers are kept by name alone, so
 * they must still exist, in a current context that knows them, when Replay runs.
 */
#include "RecordedGLFrame.h"

#include "Platform/Direct3D/OpenGL/GLDevice.h"

#include <GL/glext.h>

#include <algorithm>
#include <map>
#include <string>

namespace
{
// The most texture units read and set again. Each unit takes one bit of a call's 32-bit change
// mask after the other groups' bits, so raising this uses up that room.
constexpr int kMaxUnits = 8;
// OpenGL promises at least 16 generic attributes, so every index below this can be asked for
// without checking the driver's limit.
constexpr int kAttributes = 16;
// The capabilities kept for the whole context. ReadSnapshot and Apply both walk this table, so a
// capability added here is read and set again with no other change. Texturing and coordinate
// generation are missing because each texture unit has its own, kept in cUnit.
constexpr GLenum kSwitches[] = {GL_BLEND,        GL_ALPHA_TEST,           GL_DEPTH_TEST, GL_CULL_FACE,
                                GL_SCISSOR_TEST, GL_STENCIL_TEST,         GL_FOG,        GL_POLYGON_OFFSET_FILL,
                                GL_COLOR_SUM,    GL_VERTEX_PROGRAM_POINT_SIZE, GL_LIGHTING};
// The combiner settings of a unit's environment. A value's place in cUnit::combine is its name's
// place here, for reading and setting alike.
constexpr GLenum kCombine[] = {GL_COMBINE_RGB,     GL_COMBINE_ALPHA,   GL_SOURCE0_RGB,     GL_SOURCE1_RGB,
                               GL_SOURCE2_RGB,     GL_SOURCE0_ALPHA,   GL_SOURCE1_ALPHA,   GL_SOURCE2_ALPHA,
                               GL_OPERAND0_RGB,    GL_OPERAND1_RGB,    GL_OPERAND2_RGB,    GL_OPERAND0_ALPHA,
                               GL_OPERAND1_ALPHA,  GL_OPERAND2_ALPHA};
// Runs in step with kGenSwitches: entry i of both tables means the same coordinate, and so does
// entry i of generated, genMode and eyePlane in cUnit.
constexpr GLenum kGenCoordinates[4] = {GL_S, GL_T, GL_R, GL_Q};
constexpr GLenum kGenSwitches[4] = {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q};

// For states of a single value only, since OpenGL writes as many integers as the state has. A name
// OpenGL refuses leaves the 0.
GLint Integer(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

void Switch(GLenum capability, bool on)
{
    if (on)
        glEnable(capability);
    else
        glDisable(capability);
}

// The bytes of one component, used to size copies of vertex arrays. Types not listed, among them
// GL_FLOAT, GL_INT and GL_UNSIGNED_INT, count as 4.
int TypeSize(GLenum type)
{
    switch (type)
    {
    case GL_BYTE:
    case GL_UNSIGNED_BYTE:
        return 1;
    case GL_SHORT:
    case GL_UNSIGNED_SHORT:
    case GL_HALF_FLOAT:
        return 2;
    case GL_DOUBLE:
        return 8;
    }
    return 4;
}
} // namespace

// ---------------------------------------------------------------- the state of a call

// One vertex array as OpenGL has it.
struct cArray
{
    // Enumerations and buffer names are GLint because the queries write that type. The pointer is
    // an address in memory when buffer is 0 and a byte offset into that buffer otherwise.
    GLint enabled = 0, size = 0, type = 0, stride = 0, normalized = 0, buffer = 0;
    const void* pointer = nullptr;
    bool operator==(const cArray&) const = default;

    // The bytes `vertices` vertices take from the pointer.
    size_t Bytes(int vertices) const
    {
        // GL_BGRA may be given in place of a component count and means four components in another
        // order, so it must not be used as a number here.
        const size_t element = size_t(size == GL_BGRA ? 4 : size) * TypeSize(GLenum(type));
        // The last vertex takes only its own element, not a whole stride, so a copy does not read
        // past the end of the caller's memory. Three vertices of 3 floats with a stride of 24 take
        // 2 * 24 + 12 = 60 bytes, not 72. A stride of 0 means tightly packed: 2 * 12 + 12 = 36.
        return vertices <= 0 ? 0 : size_t(vertices - 1) * (stride != 0 ? size_t(stride) : element) + element;
    }
};

// Entry i holds whether kSwitches[i] is on. The defaulted comparison, here and in the structures
// below, is what lets Keep tell whether a group changed, so a field added to one of them is
// compared without further work.
struct cSwitches
{
    GLboolean on[std::size(kSwitches)] = {};
    bool operator==(const cSwitches&) const = default;
};

// The blend factors are kept apart for colour and alpha, while one equation, read from the colour
// side, serves both.
struct cBlending
{
    GLint sourceRgb = 0, destRgb = 0, sourceAlpha = 0, destAlpha = 0, equation = 0, alphaFunc = 0;
    float alphaRef = 0;
    bool operator==(const cBlending&) const = default;
};

// The three stencil operations stand in the order glStencilOp takes them: stencil test failed,
// depth test failed, both passed.
struct cDepthAndMasks
{
    GLint depthFunc = 0;
    GLboolean depthMask = 0, colourMask[4] = {};
    GLint stencilFunc = 0, stencilRef = 0, stencilValueMask = 0, stencilOps[3] = {}, stencilWriteMask = 0;
    bool operator==(const cDepthAndMasks&) const = default;
};

struct cRasterising
{
    // The polygon mode needs two entries because the query can write one for front faces and one
    // for back faces.
    GLint cullFace = 0, frontFace = 0, shadeModel = 0, polygonMode[2] = {};
    float offset[2] = {}, pointSize = 0;
    bool operator==(const cRasterising&) const = default;
};

struct cArea
{
    GLint viewport[4] = {}, scissor[4] = {};
    float depthRange[2] = {};
    bool operator==(const cArea&) const = default;
};

struct cClearValues
{
    float colour[4] = {}, depth = 0;
    GLint stencil = 0;
    bool operator==(const cClearValues&) const = default;
};

struct cFog
{
    GLint mode = 0, coordinateSource = 0;
    float start = 0, end = 0, density = 0, colour[4] = {};
    bool operator==(const cFog&) const = default;
};

struct cTransforms
{
    float modelView[16] = {}, projection[16] = {};
    bool operator==(const cTransforms&) const = default;
};

// The attached textures are kept beside the frame buffer's name because one frame buffer can be
// given other textures between two calls, which its name would not show. They stay 0 for the
// window's own frame buffer.
struct cTarget
{
    GLint framebuffer = 0, colour = 0, depth = 0, stencil = 0;
    bool operator==(const cTarget&) const = default;
};

// A texture unit: its texture and how it samples it, its environment,
// matrix and coordinate generation.
struct cUnit
{
    GLboolean enabled = 0;
    // Filters, base level, wrapping and border belong to the texture object, not to the unit.
    // Keeping them with each call lets one texture be sampled in different ways by different
    // draws.
    GLint texture = 0, magFilter = 0, minFilter = 0, baseLevel = 0, wrapS = 0, wrapT = 0;
    float border[4] = {};
    GLint envMode = 0, combine[std::size(kCombine)] = {};
    float rgbScale = 0, alphaScale = 0, envColour[4] = {}, matrix[16] = {};
    GLboolean generated[4] = {};
    GLint genMode[4] = {};
    float eyePlane[4][4] = {};
    bool operator==(const cUnit&) const = default;
};

struct cArrays
{
    cArray vertex, normal, colour, secondary, texCoords[kMaxUnits], attributes[kAttributes];
    // The current values are what each vertex gets when the matching array is off, so they are as
    // much a part of the draw as the arrays.
    float currentColour[4] = {}, currentSecondary[4] = {}, currentNormal[4] = {}, currentTexCoords[kMaxUnits][4] = {},
          currentAttributes[kAttributes][4] = {};
    GLint elements = 0;
    bool operator==(const cArrays&) const = default;
};

// A uniform of a program, or a run of an array's elements at consecutive locations.
struct cUniform
{
    // The count is in elements, not numbers: three GL_FLOAT_VEC4 elements give a count of 3 and 12
    // floats. Only one of the two vectors is filled, as the type decides.
    GLint location = 0, count = 0;
    GLenum type = 0;
    std::vector<float> floats;
    std::vector<GLint> integers;
    bool operator==(const cUniform&) const = default;
};

// Everything a call may depend on. A new group here also needs a bit in eGroup, its reading in
// ReadSnapshot, its comparison in Keep and its setting in Replay. Units beyond those the driver
// offers keep their zeroes and are neither compared nor set.
struct cRecordedGLFrame::cSnapshot
{
    cSwitches switches;
    cBlending blending;
    cDepthAndMasks depth;
    cRasterising rasterising;
    cArea area;
    cClearValues clearValues;
    cFog fog;
    cTransforms transforms;
    cTarget target;
    cUnit units[kMaxUnits];
    cArrays arrays;
    GLint program = 0;
    std::vector<cUniform> uniforms;
};

namespace
{
// Which parts of the state a call sets again.
enum eGroup
{
    // The values are bit numbers in cCall::changed, not masks; Bit turns one into its mask.
    eSwitches,
    eBlending,
    eDepth,
    eRasterising,
    eArea,
    eClearValues,
    eFog,
    eTransforms,
    eTarget,
    eArrays,
    eProgram,
    eUniforms,
    // Must stay last, because unit u uses bit eFirstUnit + u. With twelve groups before it, eight
    // units take bits 12 to 19.
    eFirstUnit,
};
constexpr uint32_t Bit(int group) { return 1u << group; }
// The mask of a call with none before it to compare with.
constexpr uint32_t kEverything = ~0u;

// ---------------------------------------------------------------- reading OpenGL's state

void ReadArray(cArray& array, GLenum on, GLenum size, GLenum type, GLenum stride, GLenum buffer, GLenum pointer)
{
    array.enabled = glIsEnabled(on);
    // Normals pass 0 as the name of their size: OpenGL has no such state, since a normal has three
    // components in every case, and Bytes still needs the 3.
    array.size = size ? Integer(size) : 3;
    array.type = Integer(type);
    array.stride = Integer(stride);
    array.buffer = Integer(buffer);
    GLvoid* at = nullptr;
    glGetPointerv(pointer, &at);
    array.pointer = at;
}

void ReadAttribute(cArray& array, GLuint index)
{
    glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &array.enabled);
    glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_SIZE, &array.size);
    glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_TYPE, &array.type);
    glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &array.normalized);
    glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &array.stride);
    glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &array.buffer);
    GLvoid* at = nullptr;
    glGetVertexAttribPointerv(index, GL_VERTEX_ATTRIB_ARRAY_POINTER, &at);
    array.pointer = at;
}

// Reads every array, enabled or not, together with the current values that serve when one is off.
void ReadArrays(cArrays& a, int units)
{
    ReadArray(a.vertex, GL_VERTEX_ARRAY, GL_VERTEX_ARRAY_SIZE, GL_VERTEX_ARRAY_TYPE, GL_VERTEX_ARRAY_STRIDE,
              GL_VERTEX_ARRAY_BUFFER_BINDING, GL_VERTEX_ARRAY_POINTER);
    ReadArray(a.normal, GL_NORMAL_ARRAY, 0, GL_NORMAL_ARRAY_TYPE, GL_NORMAL_ARRAY_STRIDE,
              GL_NORMAL_ARRAY_BUFFER_BINDING, GL_NORMAL_ARRAY_POINTER);
    ReadArray(a.colour, GL_COLOR_ARRAY, GL_COLOR_ARRAY_SIZE, GL_COLOR_ARRAY_TYPE, GL_COLOR_ARRAY_STRIDE,
              GL_COLOR_ARRAY_BUFFER_BINDING, GL_COLOR_ARRAY_POINTER);
    ReadArray(a.secondary, GL_SECONDARY_COLOR_ARRAY, GL_SECONDARY_COLOR_ARRAY_SIZE, GL_SECONDARY_COLOR_ARRAY_TYPE,
              GL_SECONDARY_COLOR_ARRAY_STRIDE, GL_SECONDARY_COLOR_ARRAY_BUFFER_BINDING,
              GL_SECONDARY_COLOR_ARRAY_POINTER);
    glGetFloatv(GL_CURRENT_COLOR, a.currentColour);
    glGetFloatv(GL_CURRENT_SECONDARY_COLOR, a.currentSecondary);
    glGetFloatv(GL_CURRENT_NORMAL, a.currentNormal);
    // Texture coordinate arrays are queried through the client's active unit and current texture
    // coordinates through the server's, so the loop moves both. Both are put back afterwards, as
    // reading must not change the state the device goes on drawing with.
    const GLint clientUnit = Integer(GL_CLIENT_ACTIVE_TEXTURE), unit = Integer(GL_ACTIVE_TEXTURE);
    for (int u = 0; u < units; ++u)
    {
        glClientActiveTexture(GLenum(GL_TEXTURE0 + u));
        glActiveTexture(GLenum(GL_TEXTURE0 + u));
        ReadArray(a.texCoords[u], GL_TEXTURE_COORD_ARRAY, GL_TEXTURE_COORD_ARRAY_SIZE, GL_TEXTURE_COORD_ARRAY_TYPE,
                  GL_TEXTURE_COORD_ARRAY_STRIDE, GL_TEXTURE_COORD_ARRAY_BUFFER_BINDING, GL_TEXTURE_COORD_ARRAY_POINTER);
        glGetFloatv(GL_CURRENT_TEXTURE_COORDS, a.currentTexCoords[u]);
    }
    glClientActiveTexture(GLenum(clientUnit));
    glActiveTexture(GLenum(unit));
    for (GLuint i = 0; i < kAttributes; ++i)
    {
        ReadAttribute(a.attributes[i], i);
        // Attribute 0 has no current value to ask for in a compatibility context, where setting it
        // gives a vertex instead. Its entry stays zero, and Apply leaves it out too.
        if (i != 0)
            glGetVertexAttribfv(i, GL_CURRENT_VERTEX_ATTRIB, a.currentAttributes[i]);
    }
    a.elements = Integer(GL_ELEMENT_ARRAY_BUFFER_BINDING);
}

// Reads whichever unit is active, so the caller selects it first. The environment, texture matrix
// and coordinate generation all follow that choice.
void ReadUnit(cUnit& u)
{
    u.enabled = glIsEnabled(GL_TEXTURE_2D);
    u.texture = Integer(GL_TEXTURE_BINDING_2D);
    // With no texture bound the sampling fields stay 0, which are not values OpenGL would take;
    // Apply makes the same test before it sets them.
    if (u.texture != 0)
    {
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &u.magFilter);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &u.minFilter);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, &u.baseLevel);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &u.wrapS);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &u.wrapT);
        glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, u.border);
    }
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &u.envMode);
    for (size_t i = 0; i < std::size(kCombine); ++i)
        glGetTexEnviv(GL_TEXTURE_ENV, kCombine[i], &u.combine[i]);
    glGetTexEnvfv(GL_TEXTURE_ENV, GL_RGB_SCALE, &u.rgbScale);
    glGetTexEnvfv(GL_TEXTURE_ENV, GL_ALPHA_SCALE, &u.alphaScale);
    glGetTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, u.envColour);
    glGetFloatv(GL_TEXTURE_MATRIX, u.matrix);
    for (int i = 0; i < 4; ++i)
    {
        u.generated[i] = glIsEnabled(kGenSwitches[i]);
        glGetTexGeniv(kGenCoordinates[i], GL_TEXTURE_GEN_MODE, &u.genMode[i]);
        // OpenGL returns the plane as it stored it, already transformed by the modelview matrix in
        // force when it was set, not as the caller gave it.
        glGetTexGenfv(kGenCoordinates[i], GL_EYE_PLANE, u.eyePlane[i]);
    }
}

// Gives the name of the texture attached there, and 0 both for an empty attachment and for one
// that is not a texture.
GLint AttachedName(GLenum attachment)
{
    GLint type = GL_NONE, name = 0;
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE,
                                          &type);
    if (type == GL_TEXTURE)
        glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME,
                                              &name);
    return name;
}

std::vector<cUniform> ReadUniforms(GLuint program)
{
    std::vector<cUniform> uniforms;
    GLint count = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i)
    {
        char name[256] = {};
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program, GLuint(i), sizeof name, nullptr, &size, &type, name);
        // OpenGL lists an array once, usually under the name of its first element. Cutting the
        // ending off lets the loop below name each element: "lights[0]" of size 3 becomes
        // "lights", then "lights[0]", "lights[1]" and "lights[2]".
        std::string base = name;
        if (base.size() > 3 && base.ends_with("[0]"))
            base.resize(base.size() - 3);
        // These types are read and set as integers; a sampler's value is the number of its texture
        // unit.
        const bool integers = type == GL_INT || type == GL_BOOL || type == GL_SAMPLER_2D;
        for (GLint element = 0; element < size; ++element)
        {
            const std::string named = size > 1 ? base + "[" + std::to_string(element) + "]" : base;
            const GLint location = glGetUniformLocation(program, named.c_str());
            // An active uniform may have no location, as OpenGL's built-in ones do, and then there
            // is nothing to set through glUniform.
            if (location < 0)
                continue;
            float floats[16] = {};
            GLint ints[16] = {};
            if (integers)
                glGetUniformiv(program, location, ints);
            else
                glGetUniformfv(program, location, floats);
            // How many of the 16 floats read belong to one element; only those are kept, so the
            // values lie packed as the glUniform calls expect.
            const int components = type == GL_FLOAT_MAT4 ? 16 : type == GL_FLOAT_VEC4 ? 4 : type == GL_FLOAT_VEC3 ? 3
                                                             : type == GL_FLOAT_VEC2 ? 2 : 1;
            const bool extends = !uniforms.empty() && uniforms.back().type == type &&
                                 uniforms.back().location + uniforms.back().count == location;
            if (!extends)
                uniforms.push_back({location, 0, type, {}, {}});
            cUniform& uniform = uniforms.back();
            ++uniform.count;
            if (integers)
                uniform.integers.push_back(ints[0]);
            else
                uniform.floats.insert(uniform.floats.end(), floats, floats + components);
        }
    }
    return uniforms;
}

// Asks OpenGL itself instead of following the device's calls, so the snapshot holds what is really
// in force, whoever set it. It leaves the active units as it found them.
void ReadSnapshot(cRecordedGLFrame::cSnapshot& s, int units)
{
    for (size_t i = 0; i < std::size(kSwitches); ++i)
        s.switches.on[i] = glIsEnabled(kSwitches[i]);
    cBlending& b = s.blending;
    b.sourceRgb = Integer(GL_BLEND_SRC_RGB), b.destRgb = Integer(GL_BLEND_DST_RGB);
    b.sourceAlpha = Integer(GL_BLEND_SRC_ALPHA), b.destAlpha = Integer(GL_BLEND_DST_ALPHA);
    b.equation = Integer(GL_BLEND_EQUATION_RGB), b.alphaFunc = Integer(GL_ALPHA_TEST_FUNC);
    glGetFloatv(GL_ALPHA_TEST_REF, &b.alphaRef);
    cDepthAndMasks& d = s.depth;
    d.depthFunc = Integer(GL_DEPTH_FUNC);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &d.depthMask);
    glGetBooleanv(GL_COLOR_WRITEMASK, d.colourMask);
    d.stencilFunc = Integer(GL_STENCIL_FUNC), d.stencilRef = Integer(GL_STENCIL_REF);
    d.stencilValueMask = Integer(GL_STENCIL_VALUE_MASK), d.stencilWriteMask = Integer(GL_STENCIL_WRITEMASK);
    d.stencilOps[0] = Integer(GL_STENCIL_FAIL), d.stencilOps[1] = Integer(GL_STENCIL_PASS_DEPTH_FAIL);
    d.stencilOps[2] = Integer(GL_STENCIL_PASS_DEPTH_PASS);
    cRasterising& r = s.rasterising;
    r.cullFace = Integer(GL_CULL_FACE_MODE), r.frontFace = Integer(GL_FRONT_FACE);
    r.shadeModel = Integer(GL_SHADE_MODEL);
    glGetIntegerv(GL_POLYGON_MODE, r.polygonMode);
    glGetFloatv(GL_POLYGON_OFFSET_FACTOR, &r.offset[0]);
    glGetFloatv(GL_POLYGON_OFFSET_UNITS, &r.offset[1]);
    glGetFloatv(GL_POINT_SIZE, &r.pointSize);
    glGetIntegerv(GL_VIEWPORT, s.area.viewport);
    glGetIntegerv(GL_SCISSOR_BOX, s.area.scissor);
    glGetFloatv(GL_DEPTH_RANGE, s.area.depthRange);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, s.clearValues.colour);
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &s.clearValues.depth);
    s.clearValues.stencil = Integer(GL_STENCIL_CLEAR_VALUE);
    s.fog.mode = Integer(GL_FOG_MODE), s.fog.coordinateSource = Integer(GL_FOG_COORD_SRC);
    glGetFloatv(GL_FOG_START, &s.fog.start);
    glGetFloatv(GL_FOG_END, &s.fog.end);
    glGetFloatv(GL_FOG_DENSITY, &s.fog.density);
    glGetFloatv(GL_FOG_COLOR, s.fog.colour);
    glGetFloatv(GL_MODELVIEW_MATRIX, s.transforms.modelView);
    glGetFloatv(GL_PROJECTION_MATRIX, s.transforms.projection);
    s.target.framebuffer = Integer(GL_DRAW_FRAMEBUFFER_BINDING);
    // The window's own frame buffer has no attachments under these names, and asking for them
    // would be an error.
    if (s.target.framebuffer != 0)
    {
        s.target.colour = AttachedName(GL_COLOR_ATTACHMENT0);
        s.target.depth = AttachedName(GL_DEPTH_ATTACHMENT);
        s.target.stencil = AttachedName(GL_STENCIL_ATTACHMENT);
    }
    const GLint unit = Integer(GL_ACTIVE_TEXTURE);
    for (int u = 0; u < units; ++u)
    {
        glActiveTexture(GLenum(GL_TEXTURE0 + u));
        ReadUnit(s.units[u]);
    }
    glActiveTexture(GLenum(unit));
    ReadArrays(s.arrays, units);
    s.program = Integer(GL_CURRENT_PROGRAM);
    // Without a program the fixed pipeline draws and the list of uniforms stays empty.
    if (s.program != 0)
        s.uniforms = ReadUniforms(GLuint(s.program));
}

// ---------------------------------------------------------------- setting it again

void Apply(const cSwitches& s)
{
    for (size_t i = 0; i < std::size(kSwitches); ++i)
        Switch(kSwitches[i], s.on[i]);
}

void Apply(const cBlending& b)
{
    glBlendFuncSeparate(GLenum(b.sourceRgb), GLenum(b.destRgb), GLenum(b.sourceAlpha), GLenum(b.destAlpha));
    glBlendEquation(GLenum(b.equation));
    glAlphaFunc(GLenum(b.alphaFunc), b.alphaRef);
}

void Apply(const cDepthAndMasks& d)
{
    glDepthFunc(GLenum(d.depthFunc));
    glDepthMask(d.depthMask);
    glColorMask(d.colourMask[0], d.colourMask[1], d.colourMask[2], d.colourMask[3]);
    glStencilFunc(GLenum(d.stencilFunc), d.stencilRef, GLuint(d.stencilValueMask));
    glStencilOp(GLenum(d.stencilOps[0]), GLenum(d.stencilOps[1]), GLenum(d.stencilOps[2]));
    glStencilMask(GLuint(d.stencilWriteMask));
}

void Apply(const cRasterising& r)
{
    glCullFace(GLenum(r.cullFace));
    glFrontFace(GLenum(r.frontFace));
    glShadeModel(GLenum(r.shadeModel));
    // Only the front mode is used, for both faces, as a core context allows no other form.
    glPolygonMode(GL_FRONT_AND_BACK, GLenum(r.polygonMode[0]));
    glPolygonOffset(r.offset[0], r.offset[1]);
    glPointSize(r.pointSize);
}

void Apply(const cArea& a)
{
    glViewport(a.viewport[0], a.viewport[1], a.viewport[2], a.viewport[3]);
    glScissor(a.scissor[0], a.scissor[1], a.scissor[2], a.scissor[3]);
    glDepthRange(a.depthRange[0], a.depthRange[1]);
}

void Apply(const cClearValues& c)
{
    glClearColor(c.colour[0], c.colour[1], c.colour[2], c.colour[3]);
    glClearDepth(c.depth);
    glClearStencil(c.stencil);
}

void Apply(const cFog& f)
{
    glFogi(GL_FOG_MODE, f.mode);
    glFogi(GL_FOG_COORD_SRC, f.coordinateSource);
    glFogf(GL_FOG_START, f.start);
    glFogf(GL_FOG_END, f.end);
    glFogf(GL_FOG_DENSITY, f.density);
    glFogfv(GL_FOG_COLOR, f.colour);
}

// Ends with the modelview stack selected, as the setting of a unit does too, so the matrix mode is
// the same after either.
void Apply(const cTransforms& t)
{
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(t.projection);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(t.modelView);
}

void Apply(const cTarget& t)
{
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(t.framebuffer));
    // The window's frame buffer takes no textures, so binding it is enough.
    if (t.framebuffer == 0)
        return;
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, GLuint(t.colour), 0);
    // Depth and stencil are both cleared first, so a call without them does not inherit the
    // textures an earlier call attached to the same frame buffer. Those this call does have are
    // attached again below.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, 0, 0);
    if (t.depth != 0)
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, GLuint(t.depth), 0);
    if (t.stencil != 0)
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_TEXTURE_2D, GLuint(t.stencil), 0);
}

// Leaves this unit active; Replay goes back to unit 0 once all changed units are set.
void Apply(const cUnit& u, int unit)
{
    glActiveTexture(GLenum(GL_TEXTURE0 + unit));
    Switch(GL_TEXTURE_2D, u.enabled);
    glBindTexture(GL_TEXTURE_2D, GLuint(u.texture));
    // The parameters go to the bound texture object, so the binding above has to come first.
    if (u.texture != 0)
    {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, u.magFilter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, u.minFilter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, u.baseLevel);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, u.wrapS);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, u.wrapT);
        glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, u.border);
    }
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, u.envMode);
    for (size_t i = 0; i < std::size(kCombine); ++i)
        glTexEnvi(GL_TEXTURE_ENV, kCombine[i], u.combine[i]);
    glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE, u.rgbScale);
    glTexEnvf(GL_TEXTURE_ENV, GL_ALPHA_SCALE, u.alphaScale);
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, u.envColour);
    glMatrixMode(GL_TEXTURE);
    glLoadMatrixf(u.matrix);
    // Eye planes are kept as OpenGL stored them: set under an identity modelview.
    glMatrixMode(GL_MODELVIEW);
    // The modelview matrix for the draw has already been loaded when Replay sets the units.
    // Pushing and popping keeps it through the identity needed here.
    glPushMatrix();
    glLoadIdentity();
    for (int i = 0; i < 4; ++i)
    {
        Switch(kGenSwitches[i], u.generated[i]);
        glTexGeni(kGenCoordinates[i], GL_TEXTURE_GEN_MODE, u.genMode[i]);
        glTexGenfv(kGenCoordinates[i], GL_EYE_PLANE, u.eyePlane[i]);
    }
    glPopMatrix();
}

void PointArray(const cArray& a, GLenum on, void (*point)(const cArray&))
{
    // The pointer calls take note of the buffer bound at that moment, so it must be bound before
    // `point` runs. Binding 0 makes the pointer an address in memory, which is how copied vertices
    // are given.
    glBindBuffer(GL_ARRAY_BUFFER, GLuint(a.buffer));
    // An array that is off is not pointed anywhere: no vertex is read from it, and its memory was
    // not copied.
    if (a.enabled)
    {
        glEnableClientState(on);
        point(a);
    }
    else
    {
        glDisableClientState(on);
    }
}

void Apply(const cArrays& a, int units)
{
    PointArray(a.vertex, GL_VERTEX_ARRAY,
               [](const cArray& v) { glVertexPointer(v.size, GLenum(v.type), v.stride, v.pointer); });
    PointArray(a.normal, GL_NORMAL_ARRAY,
               [](const cArray& v) { glNormalPointer(GLenum(v.type), v.stride, v.pointer); });
    PointArray(a.colour, GL_COLOR_ARRAY,
               [](const cArray& v) { glColorPointer(v.size, GLenum(v.type), v.stride, v.pointer); });
    PointArray(a.secondary, GL_SECONDARY_COLOR_ARRAY,
               [](const cArray& v) { glSecondaryColorPointer(v.size, GLenum(v.type), v.stride, v.pointer); });
    glColor4fv(a.currentColour);
    glSecondaryColor3fv(a.currentSecondary);
    glNormal3fv(a.currentNormal);
    for (int u = 0; u < units; ++u)
    {
        glClientActiveTexture(GLenum(GL_TEXTURE0 + u));
        PointArray(a.texCoords[u], GL_TEXTURE_COORD_ARRAY,
                   [](const cArray& v) { glTexCoordPointer(v.size, GLenum(v.type), v.stride, v.pointer); });
        glMultiTexCoord4fv(GLenum(GL_TEXTURE0 + u), a.currentTexCoords[u]);
    }
    glClientActiveTexture(GL_TEXTURE0);
    for (GLuint i = 0; i < kAttributes; ++i)
    {
        const cArray& v = a.attributes[i];
        glBindBuffer(GL_ARRAY_BUFFER, GLuint(v.buffer));
        if (v.enabled)
        {
            glEnableVertexAttribArray(i);
            glVertexAttribPointer(i, v.size, GLenum(v.type), GLboolean(v.normalized), v.stride, v.pointer);
        }
        else
        {
            glDisableVertexAttribArray(i);
            // For the reason given in ReadArrays, attribute 0 gets no current value.
            if (i != 0)
                glVertexAttrib4fv(i, a.currentAttributes[i]);
        }
    }
    // This binding is apart from the one for vertex data. It decides how the draw's indices are
    // taken: as an offset into this buffer, or as an address when it is 0.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, GLuint(a.elements));
}

// The values go to the program in use, so Replay calls glUseProgram before this.
void Apply(const std::vector<cUniform>& uniforms)
{
    for (const cUniform& u : uniforms)
    {
        const float* f = u.floats.data();
        switch (u.type)
        {
        case GL_FLOAT_MAT4:
            // Not transposed: the floats were read back column by column, the order OpenGL takes
            // them in.
            glUniformMatrix4fv(u.location, u.count, GL_FALSE, f);
            break;
        case GL_FLOAT_VEC4:
            glUniform4fv(u.location, u.count, f);
            break;
        case GL_FLOAT_VEC3:
            glUniform3fv(u.location, u.count, f);
            break;
        case GL_FLOAT_VEC2:
            glUniform2fv(u.location, u.count, f);
            break;
        case GL_FLOAT:
            glUniform1fv(u.location, u.count, f);
            break;
        // GL_INT, GL_BOOL and GL_SAMPLER_2D, whose values ReadUniforms put in the integers;
        // glUniform1iv takes all three.
        default:
            glUniform1iv(u.location, u.count, u.integers.data());
        }
    }
}
} // namespace

// ---------------------------------------------------------------- calls

struct cRecordedGLFrame::cCall
{
    // For arrays taken from memory the pointers in here lead into `vertices` below, so a plain
    // copy of a call would still point at the first one's bytes.
    cSnapshot state;
    // One bit for each eGroup. Keep replaces it for every call but the first.
    uint32_t changed = kEverything;
    bool clear = false;
    unsigned mask = 0;
    // Its indices point into `indices` below when they came from memory, and remain an offset when
    // an element buffer was bound.
    cGLDrawCall draw;
    // What the device gave from memory, copied: each array's vertices, and the indices.
    std::vector<std::vector<uint8_t>> vertices;
    std::vector<uint8_t> indices;
};

// Defaulted here rather than where the class is declared, because destroying the kept calls needs
// the whole definition of cCall.
cRecordedGLFrame::cRecordedGLFrame() = default;
cRecordedGLFrame::~cRecordedGLFrame() = default;

// Calls are heard only while `draw` runs. The calls already kept are not dropped, so a second
// recording is added after the first.
void cRecordedGLFrame::Record(const std::function<void()>& draw)
{
    // A driver with 4 units gives 4 and one with 32 gives 8; a query that fails gives 0, which
    // becomes 1.
    m_Units = std::clamp(int(Integer(GL_MAX_TEXTURE_UNITS)), 1, kMaxUnits);
    cGLDevice::SetCallListener(this);
    draw();
    cGLDevice::SetCallListener(nullptr);
}

void cRecordedGLFrame::Clearing(unsigned mask)
{
    auto call = std::make_unique<cCall>();
    ReadSnapshot(call->state, m_Units);
    call->clear = true;
    call->mask = mask;
    ++m_Clears;
    Keep(std::move(call));
}

// Besides the state, a draw needs the bytes it reads from the caller's memory, which may be
// changed or freed once the draw is done. They are copied now, and the snapshot's pointers are
// turned to the copies.
void cRecordedGLFrame::Drawing(const cGLDrawCall& draw)
{
    auto call = std::make_unique<cCall>();
    cSnapshot& s = call->state;
    ReadSnapshot(s, m_Units);
    call->draw = draw;
    // How many vertices the arrays give: up to the last index the draw names.
    int vertices = draw.start + draw.count;
    // An index type of 0 marks a draw without indices, whose last vertex is already known from its
    // start and count.
    if (draw.indexType != 0)
    {
        const size_t size = draw.indexType == GL_UNSIGNED_INT ? 4 : 2;
        call->indices.resize(size * size_t(draw.count));
        // With an element buffer bound, draw.indices is a byte offset and must not be read as an
        // address, so the indices are fetched back from the buffer.
        if (s.arrays.elements != 0)
            glGetBufferSubData(GL_ELEMENT_ARRAY_BUFFER, GLintptr(reinterpret_cast<uintptr_t>(draw.indices)),
                               GLsizeiptr(call->indices.size()), call->indices.data());
        else
            std::copy_n(static_cast<const uint8_t*>(draw.indices), call->indices.size(), call->indices.data());
        uint32_t last = 0;
        for (int i = 0; i < draw.count; ++i)
            last = std::max(last, size == 4 ? reinterpret_cast<const uint32_t*>(call->indices.data())[i]
                                            : uint32_t(reinterpret_cast<const uint16_t*>(call->indices.data())[i]));
        // The copies begin at vertex 0 because the base vertex is added again at replay. Indices
        // 0, 1, 2, 2, 1, 3 with a base vertex of 10 reach vertex 13, so 3 + 10 + 1 = 14 vertices
        // are taken.
        vertices = int(last) + draw.baseVertex + 1;
        // Indices from a buffer were fetched only to find the last one; the replayed draw reads
        // them from the buffer again. Emptying the copy also keeps them from counting as memory
        // below.
        if (s.arrays.elements != 0)
            call->indices.clear();
        else
            call->draw.indices = call->indices.data();
    }
    bool fromMemory = !call->indices.empty();
    const auto copy = [&](cArray& array) {
        // Arrays in a buffer need no copy, as the buffer's name and the offset are enough to draw
        // from them.
        if (!array.enabled || array.buffer != 0 || !array.pointer)
            return;
        const auto* bytes = static_cast<const uint8_t*>(array.pointer);
        // Interleaved arrays are copied one by one, each with its stride unchanged, so the copies
        // hold some of the same bytes but every array can be pointed at by itself.
        call->vertices.emplace_back(bytes, bytes + array.Bytes(vertices));
        array.pointer = call->vertices.back().data();
        fromMemory = true;
    };
    // 4 + 8 + 16 = 28 copies are the most the loops below can add.
    call->vertices.reserve(4 + kMaxUnits + kAttributes);
    for (cArray* array : {&s.arrays.vertex, &s.arrays.normal, &s.arrays.colour, &s.arrays.secondary})
        copy(*array);
    for (cArray& array : s.arrays.texCoords)
        copy(array);
    for (cArray& array : s.arrays.attributes)
        copy(array);
    // Counts the draw once, however many of its arrays were copied.
    m_DrawsFromMemory += fromMemory ? 1 : 0;
    ++m_Draws;
    Keep(std::move(call));
}

// Takes over the finished call. It is compared with the last one kept, so leaving a call out or
// moving it afterwards would make the masks of those behind it wrong.
void cRecordedGLFrame::Keep(std::unique_ptr<cCall> call)
{
    if (!m_Calls.empty())
    {
        const cSnapshot& was = m_Calls.back()->state;
        const cSnapshot& is = call->state;
        // If only the switches and unit 1 differ, this ends as bit 0 and bit 13, or 0x2001.
        uint32_t changed = 0;
        const auto differ = [&](bool differs, int group) { changed |= differs ? Bit(group) : 0; };
        differ(!(is.switches == was.switches), eSwitches);
        differ(!(is.blending == was.blending), eBlending);
        differ(!(is.depth == was.depth), eDepth);
        differ(!(is.rasterising == was.rasterising), eRasterising);
        differ(!(is.area == was.area), eArea);
        differ(!(is.clearValues == was.clearValues), eClearValues);
        differ(!(is.fog == was.fog), eFog);
        differ(!(is.transforms == was.transforms), eTransforms);
        differ(!(is.target == was.target), eTarget);
        // Copied arrays compare by the address of their copies, so a draw from fresh copies counts
        // as changed even when the bytes are equal.
        differ(!(is.arrays == was.arrays), eArrays);
        differ(is.program != was.program, eProgram);
        // Locations and values belong to a program, so another program gets its uniforms set even
        // when the two lists compare equal. One differing value sends the whole list.
        differ(is.program != was.program || !(is.uniforms == was.uniforms), eUniforms);
        for (int u = 0; u < m_Units; ++u)
            differ(!(is.units[u] == was.units[u]), eFirstUnit + u);
        call->changed = changed;
    }
    m_Calls.push_back(std::move(call));
}

// Issues the calls straight to OpenGL in the order they were kept. The state of the last call
// stays set afterwards; what was in force before is not put back.
void cRecordedGLFrame::Replay() const
{
    for (const std::unique_ptr<cCall>& call : m_Calls)
    {
        const cSnapshot& s = call->state;
        const uint32_t changed = call->changed;
        if (changed & Bit(eTarget))
            Apply(s.target);
        if (changed & Bit(eSwitches))
            Apply(s.switches);
        if (changed & Bit(eBlending))
            Apply(s.blending);
        if (changed & Bit(eDepth))
            Apply(s.depth);
        if (changed & Bit(eRasterising))
            Apply(s.rasterising);
        if (changed & Bit(eArea))
            Apply(s.area);
        if (changed & Bit(eClearValues))
            Apply(s.clearValues);
        if (changed & Bit(eFog))
            Apply(s.fog);
        if (changed & Bit(eTransforms))
            Apply(s.transforms);
        // Any bit from eFirstUnit up means some unit changed. kEverything also has bits beyond the
        // last unit, which the loop's limit passes over.
        if (changed >> eFirstUnit)
        {
            for (int u = 0; u < m_Units; ++u)
                if (changed & Bit(eFirstUnit + u))
                    Apply(s.units[u], u);
            glActiveTexture(GL_TEXTURE0);
        }
        if (changed & Bit(eProgram))
            glUseProgram(GLuint(s.program));
        if (changed & Bit(eUniforms))
            Apply(s.uniforms);
        if (call->clear)
        {
            glClear(call->mask);
            continue;
        }
        if (changed & Bit(eArrays))
            Apply(s.arrays, m_Units);
        const cGLDrawCall& d = call->draw;
        // The indices are an address or an offset depending on the element buffer the arrays'
        // state bound, and the base vertex is added to each one.
        if (d.indexType != 0)
            glDrawElementsBaseVertex(d.mode, d.count, d.indexType, d.indices, d.baseVertex);
        else
            glDrawArrays(d.mode, d.start, d.count);
    }
}
