// The OpenGL device's translation of Direct3D state into fixed-function
// OpenGL state, group by group, done before every draw; the calls go
// through the device's shadow, which leaves out those that change nothing.
#include "Platform/Direct3D/OpenGL/GLDevice.h"
#include "Platform/Direct3D/OpenGL/GLVertexArrays.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace
{
// Direct3D's depth range 0..1 after the projection onto OpenGL's -1..1:
// z' = 2z - w, as a column-major matrix.
constexpr float kDepthRangeMap[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2, 0, 0, 0, -1, 1};
// The same for a texture target, whose picture is drawn upside down.
constexpr float kDepthRangeMapUpsideDown[16] = {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 2, 0, 0, 0, -1, 1};
// Pre-transformed geometry on the window is lifted by this part of a pixel:
// OpenGL, counting rows from the bottom, fills the row of a horizontal edge
// lying on pixel centres the other way round from Direct3D, whose top edge
// fills its row and whose bottom edge does not.
constexpr double kWindowRowBias = 1.0 / 64.0;
constexpr float kMaxShininess = 128.0f;
constexpr float kDegreesPerRadian = 57.29578f;
// OpenGL's spot cut-off that means "not a spot light", and its limits.
constexpr float kNoSpotCone = 180.0f;
constexpr float kMaxSpotCone = 90.0f;
constexpr float kMaxSpotExponent = 128.0f;

std::array<float, 4> ColourFloats(uint32_t colour)
{
    return {float(colour >> 16 & 0xFF) / 255.0f, float(colour >> 8 & 0xFF) / 255.0f, float(colour & 0xFF) / 255.0f,
            float(colour >> 24) / 255.0f};
}

// Codes reach the device unchecked from material files: a code outside its
// enumeration draws as the state's Direct3D default (`fallback`).
GLenum CompareFunction(uint32_t function, GLenum fallback)
{
    static constexpr GLenum kFunctions[] = {GL_NEVER,   GL_LESS,     GL_EQUAL,  GL_LEQUAL,
                                            GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    return function >= D3DCMP_NEVER && function <= D3DCMP_ALWAYS ? kFunctions[function - D3DCMP_NEVER] : fallback;
}

GLenum BlendFactor(uint32_t blend, GLenum fallback)
{
    static constexpr GLenum kFactors[] = {GL_ZERO,      GL_ONE,           GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR,
                                          GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA,
                                          GL_DST_COLOR, GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA_SATURATE};
    return blend >= D3DBLEND_ZERO && blend <= D3DBLEND_SRCALPHASAT ? kFactors[blend - D3DBLEND_ZERO] : fallback;
}

GLenum BlendEquation(uint32_t operation)
{
    switch (operation)
    {
    case D3DBLENDOP_SUBTRACT:
        return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT:
        return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN:
        return GL_MIN;
    case D3DBLENDOP_MAX:
        return GL_MAX;
    }
    return GL_FUNC_ADD;
}

GLenum StencilOperation(uint32_t operation)
{
    static constexpr GLenum kOperations[] = {GL_KEEP, GL_ZERO,   GL_REPLACE, GL_INCR,
                                             GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
    return operation >= D3DSTENCILOP_KEEP && operation <= D3DSTENCILOP_DECR ? kOperations[operation - 1] : GL_KEEP;
}

GLenum AddressMode(uint32_t mode)
{
    switch (mode)
    {
    case D3DTADDRESS_MIRROR:
        return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP:
        return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER:
        return GL_CLAMP_TO_BORDER;
    }
    return GL_REPEAT;
}

GLenum MinFilter(uint32_t minFilter, uint32_t mipFilter)
{
    const bool linear = minFilter >= D3DTEXF_LINEAR;
    if (mipFilter == D3DTEXF_NONE)
        return linear ? GL_LINEAR : GL_NEAREST;
    if (mipFilter == D3DTEXF_POINT)
        return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
}

// ---------------------------------------------------------------- texture-stage combiners

// One combiner input: a source and how it is read.
struct cArg
{
    GLenum source;
    GLenum operand;
};

// A stage argument (source and modifier flags) as a combiner input.
cArg StageArg(uint32_t arg, bool alpha)
{
    GLenum source = GL_PREVIOUS;
    switch (arg & D3DTA_SELECTMASK)
    {
    case D3DTA_DIFFUSE:
        source = GL_PRIMARY_COLOR;
        break;
    case D3DTA_TEXTURE:
        source = GL_TEXTURE;
        break;
    case D3DTA_TFACTOR:
        source = GL_CONSTANT;
        break;
    }
    const bool complement = (arg & D3DTA_COMPLEMENT) != 0;
    if (alpha || (arg & D3DTA_ALPHAREPLICATE))
        return {source, complement ? GLenum(GL_ONE_MINUS_SRC_ALPHA) : GLenum(GL_SRC_ALPHA)};
    return {source, complement ? GLenum(GL_ONE_MINUS_SRC_COLOR) : GLenum(GL_SRC_COLOR)};
}

struct cCombine
{
    GLenum mode;
    cArg args[3];
    int argCount;
    float scale;
};

// The combiner for one stage operation on arguments a0, a1, a2.
cCombine Combine(uint32_t op, cArg a0, cArg a1, cArg a2, bool alpha)
{
    const GLenum alphaOperand = GL_SRC_ALPHA;
    const GLenum inverseAlpha = GL_ONE_MINUS_SRC_ALPHA;
    const cArg previous = {GL_PREVIOUS, alpha ? alphaOperand : GLenum(GL_SRC_COLOR)};
    switch (op)
    {
    case D3DTOP_SELECTARG1:
        return {GL_REPLACE, {a1}, 1, 1.0f};
    case D3DTOP_SELECTARG2:
        return {GL_REPLACE, {a2}, 1, 1.0f};
    case D3DTOP_MODULATE:
        return {GL_MODULATE, {a1, a2}, 2, 1.0f};
    case D3DTOP_MODULATE2X:
        return {GL_MODULATE, {a1, a2}, 2, 2.0f};
    case D3DTOP_MODULATE4X:
        return {GL_MODULATE, {a1, a2}, 2, 4.0f};
    case D3DTOP_ADD:
        return {GL_ADD, {a1, a2}, 2, 1.0f};
    case D3DTOP_ADDSIGNED:
        return {GL_ADD_SIGNED, {a1, a2}, 2, 1.0f};
    case D3DTOP_ADDSIGNED2X:
        return {GL_ADD_SIGNED, {a1, a2}, 2, 2.0f};
    case D3DTOP_SUBTRACT:
        return {GL_SUBTRACT, {a1, a2}, 2, 1.0f};
    case D3DTOP_ADDSMOOTH: // a1 + a2 (1 - a1)
    {
        const cArg inverse = {a1.source, a1.operand == GL_SRC_COLOR ? GLenum(GL_ONE_MINUS_SRC_COLOR) : inverseAlpha};
        return {GL_MODULATE_ADD_ATI, {a2, a1, inverse}, 3, 1.0f};
    }
    case D3DTOP_BLENDDIFFUSEALPHA:
        return {GL_INTERPOLATE, {a1, a2, {GL_PRIMARY_COLOR, alphaOperand}}, 3, 1.0f};
    case D3DTOP_BLENDTEXTUREALPHA:
        return {GL_INTERPOLATE, {a1, a2, {GL_TEXTURE, alphaOperand}}, 3, 1.0f};
    case D3DTOP_BLENDTEXTUREALPHAPM: // a1 + a2 (1 - texture alpha)
        return {GL_MODULATE_ADD_ATI, {a2, a1, {GL_TEXTURE, inverseAlpha}}, 3, 1.0f};
    case D3DTOP_BLENDFACTORALPHA:
        return {GL_INTERPOLATE, {a1, a2, {GL_CONSTANT, alphaOperand}}, 3, 1.0f};
    case D3DTOP_BLENDCURRENTALPHA:
        return {GL_INTERPOLATE, {a1, a2, {GL_PREVIOUS, alphaOperand}}, 3, 1.0f};
    case D3DTOP_MODULATEALPHA_ADDCOLOR: // a1 + a1.alpha a2
        return {GL_MODULATE_ADD_ATI, {{a1.source, alphaOperand}, a1, a2}, 3, 1.0f};
    case D3DTOP_MODULATECOLOR_ADDALPHA: // a1 a2 + a1.alpha
        return {GL_MODULATE_ADD_ATI, {a1, {a1.source, alphaOperand}, a2}, 3, 1.0f};
    case D3DTOP_MODULATEINVALPHA_ADDCOLOR: // a1 + (1 - a1.alpha) a2
        return {GL_MODULATE_ADD_ATI, {{a1.source, inverseAlpha}, a1, a2}, 3, 1.0f};
    case D3DTOP_MODULATEINVCOLOR_ADDALPHA: // (1 - a1) a2 + a1.alpha
        return {GL_MODULATE_ADD_ATI, {{a1.source, GL_ONE_MINUS_SRC_COLOR}, {a1.source, alphaOperand}, a2}, 3, 1.0f};
    case D3DTOP_DOTPRODUCT3:
        return {alpha ? GLenum(GL_MODULATE) : GLenum(GL_DOT3_RGBA), {a1, a2}, 2, 1.0f};
    case D3DTOP_MULTIPLYADD: // a0 + a1 a2
        return {GL_MODULATE_ADD_ATI, {a1, a0, a2}, 3, 1.0f};
    case D3DTOP_LERP: // a0 a1 + (1 - a0) a2
        return {GL_INTERPOLATE, {a1, a2, a0}, 3, 1.0f};
    }
    // Disabled alpha and the bump-mapping operations pass the current value.
    return {GL_REPLACE, {previous}, 1, 1.0f};
}

void SetCombine(cGLStateShadow& gl, int unit, const cCombine& combine, bool alpha)
{
    static constexpr GLenum kRgbSources[] = {GL_SRC0_RGB, GL_SRC1_RGB, GL_SRC2_RGB};
    static constexpr GLenum kRgbOperands[] = {GL_OPERAND0_RGB, GL_OPERAND1_RGB, GL_OPERAND2_RGB};
    static constexpr GLenum kAlphaSources[] = {GL_SRC0_ALPHA, GL_SRC1_ALPHA, GL_SRC2_ALPHA};
    static constexpr GLenum kAlphaOperands[] = {GL_OPERAND0_ALPHA, GL_OPERAND1_ALPHA, GL_OPERAND2_ALPHA};
    gl.TexEnvi(unit, alpha ? GL_COMBINE_ALPHA : GL_COMBINE_RGB, GLint(combine.mode));
    for (int i = 0; i < combine.argCount; ++i)
    {
        gl.TexEnvi(unit, alpha ? kAlphaSources[i] : kRgbSources[i], GLint(combine.args[i].source));
        gl.TexEnvi(unit, alpha ? kAlphaOperands[i] : kRgbOperands[i], GLint(combine.args[i].operand));
    }
    gl.TexEnvf(unit, alpha ? GL_ALPHA_SCALE : GL_RGB_SCALE, combine.scale);
}

// Direct3D multiplies n-component texture coordinates padded with a 1 (two
// components as (u, v, 1, 0)), so their translation sits in row n; OpenGL
// pads to (s, t, 0, 1) and wants it in the fourth row. OpenGL also always
// divides by the fourth output, which Direct3D only does when asked to
// project, dividing by the last counted output instead.
D3DMATRIX TextureMatrixFor(const D3DMATRIX& matrix, int inputSize, uint32_t flags)
{
    float in[4][4], out[4][4] = {};
    std::memcpy(in, &matrix, sizeof in);
    const int translationRow = std::min(inputSize, 3);
    for (int row = 0; row < 3 && row < inputSize; ++row)
        std::memcpy(out[row], in[row], sizeof out[row]);
    std::memcpy(out[3], in[translationRow], sizeof out[3]);
    const int count = int(flags & 0xFF);
    for (int row = 0; row < 4; ++row)
    {
        if ((flags & D3DTTFF_PROJECTED) && count >= 1 && count <= 4)
            out[row][3] = out[row][count - 1];
        else
            out[row][3] = row == 3 ? 1.0f : 0.0f;
    }
    D3DMATRIX result;
    std::memcpy(&result, out, sizeof result);
    return result;
}
// Coordinates made from the vertex in camera space (its position, normal or
// reflected view vector) instead of read from it; false for coordinates the
// vertex carries. The modelview holds the world and view transforms.
bool SetTexGen(cGLStateShadow& gl, int unit, uint32_t generation)
{
    static constexpr GLenum kCoordinates[3] = {GL_S, GL_T, GL_R};
    static constexpr GLenum kSwitches[3] = {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R};
    gl.EnableOnUnit(unit, GL_TEXTURE_GEN_Q, false);
    GLenum mode = 0;
    if (generation == D3DTSS_TCI_CAMERASPACEPOSITION)
        mode = GL_EYE_LINEAR;
    else if (generation == D3DTSS_TCI_CAMERASPACENORMAL)
        mode = GL_NORMAL_MAP;
    else if (generation == D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR)
        mode = GL_REFLECTION_MAP;
    for (int i = 0; i < 3; ++i)
        gl.EnableOnUnit(unit, kSwitches[i], mode != 0);
    if (mode == 0 || !gl.TexGenDiffers(unit, mode))
        return mode != 0;
    // Eye planes are taken through the modelview current when they are set:
    // identity planes under an identity modelview give camera space itself.
    glPushMatrix();
    glLoadIdentity();
    for (int i = 0; i < 3; ++i)
    {
        float plane[4] = {0, 0, 0, 0};
        plane[i] = 1.0f;
        glTexGeni(kCoordinates[i], GL_TEXTURE_GEN_MODE, GLint(mode));
        if (mode == GL_EYE_LINEAR)
            glTexGenfv(kCoordinates[i], GL_EYE_PLANE, plane);
    }
    glPopMatrix();
    return true;
}
} // namespace

// ---------------------------------------------------------------- transforms and viewport

void cGLDevice::ApplyViewport(bool preTransformed)
{
    const D3DVIEWPORT8& v = m_Viewport;
    const GLint bottom = GLRow(int(v.Y), int(v.Height));
    if (preTransformed)
    {
        m_GL.Viewport(0, GLRow(0, int(TargetHeight())), GLsizei(TargetWidth()), GLsizei(TargetHeight()));
        m_GL.DepthRange(0.0, 1.0);
    }
    else
    {
        m_GL.Viewport(GLint(v.X), bottom, GLsizei(v.Width), GLsizei(v.Height));
        m_GL.DepthRange(v.MinZ, v.MaxZ);
    }
    m_GL.Enable(GL_SCISSOR_TEST, true);
    m_GL.Scissor(GLint(v.X), bottom, GLsizei(v.Width), GLsizei(v.Height));
}

void cGLDevice::ApplyTransforms(bool preTransformed, bool blended)
{
    // What the matrices are made of: the pre-transformed projection only of
    // the target's size and kind.
    const int form = (preTransformed ? 1 : 0) | (blended ? 2 : 0) | (m_TargetTexture ? 4 : 0);
    std::array<float, 16> projection{}, view{}, world{};
    if (preTransformed)
        projection = {float(TargetWidth()), float(TargetHeight())};
    else
    {
        std::memcpy(projection.data(), &m_Projection, sizeof projection);
        std::memcpy(view.data(), &m_View, sizeof view);
        if (!blended)
            std::memcpy(world.data(), &m_World[0], sizeof world);
    }
    if (!m_GL.TransformsDiffer(projection, view, world, form))
        return;
    glMatrixMode(GL_PROJECTION);
    if (preTransformed)
    {
        // Pixel centres at whole coordinates, rows counted from the top,
        // depth 0..1 as it stands.
        const double top = -0.5, bottom = double(TargetHeight()) - 0.5;
        glLoadIdentity();
        if (m_TargetTexture)
            glOrtho(-0.5, double(TargetWidth()) - 0.5, top, bottom, 0.0, -1.0);
        else
            glOrtho(-0.5, double(TargetWidth()) - 0.5, bottom + kWindowRowBias, top + kWindowRowBias, 0.0, -1.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        return;
    }
    glLoadMatrixf(ClipMap());
    glMultMatrixf(&m_Projection._11);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(&m_View._11);
    // Blended vertices are in world space already.
    if (!blended)
        glMultMatrixf(&m_World[0]._11);
}

const float* cGLDevice::ClipMap() const { return m_TargetTexture ? kDepthRangeMapUpsideDown : kDepthRangeMap; }

// ---------------------------------------------------------------- raster states

void cGLDevice::ApplyRasterStates(bool preTransformed)
{
    m_GL.Enable(GL_DEPTH_TEST, RenderState(D3DRS_ZENABLE) != D3DZB_FALSE);
    m_GL.DepthFunc(CompareFunction(RenderState(D3DRS_ZFUNC), GL_LEQUAL));
    m_GL.DepthMask(RenderState(D3DRS_ZWRITEENABLE) != 0);

    m_GL.Enable(GL_ALPHA_TEST, RenderState(D3DRS_ALPHATESTENABLE) != 0);
    m_GL.AlphaFunc(CompareFunction(RenderState(D3DRS_ALPHAFUNC), GL_ALWAYS),
                   float(RenderState(D3DRS_ALPHAREF) & 0xFF) / 255.0f);

    m_GL.Enable(GL_BLEND, RenderState(D3DRS_ALPHABLENDENABLE) != 0);
    m_GL.BlendFunc(BlendFactor(RenderState(D3DRS_SRCBLEND), GL_ONE),
                   BlendFactor(RenderState(D3DRS_DESTBLEND), GL_ZERO));
    m_GL.BlendEquation(BlendEquation(RenderState(D3DRS_BLENDOP)));

    m_GL.Enable(GL_STENCIL_TEST, RenderState(D3DRS_STENCILENABLE) != 0);
    m_GL.StencilFunc(CompareFunction(RenderState(D3DRS_STENCILFUNC), GL_ALWAYS),
                     GLint(RenderState(D3DRS_STENCILREF)), RenderState(D3DRS_STENCILMASK));
    m_GL.StencilOp(StencilOperation(RenderState(D3DRS_STENCILFAIL)),
                   StencilOperation(RenderState(D3DRS_STENCILZFAIL)),
                   StencilOperation(RenderState(D3DRS_STENCILPASS)));
    m_GL.StencilMask(RenderState(D3DRS_STENCILWRITEMASK));

    // Direct3D culls by the winding seen on the screen, which the unflipped
    // picture keeps: culling counter-clockwise faces keeps the clockwise ones.
    // A texture target, drawn upside down, sees every winding reversed.
    const uint32_t cull = RenderState(D3DRS_CULLMODE);
    m_GL.Enable(GL_CULL_FACE, cull == D3DCULL_CW || cull == D3DCULL_CCW);
    m_GL.CullFace(GL_BACK);
    const bool keepClockwise = (cull == D3DCULL_CCW) != (m_TargetTexture != nullptr);
    m_GL.FrontFace(keepClockwise ? GL_CW : GL_CCW);

    const uint32_t fill = RenderState(D3DRS_FILLMODE);
    m_GL.PolygonMode(fill == D3DFILL_POINT ? GL_POINT : fill == D3DFILL_WIREFRAME ? GL_LINE : GL_FILL);
    m_GL.ShadeModel(RenderState(D3DRS_SHADEMODE) == D3DSHADE_FLAT ? GL_FLAT : GL_SMOOTH);

    const uint32_t write = RenderState(D3DRS_COLORWRITEENABLE);
    m_GL.ColorMask((write & D3DCOLORWRITEENABLE_RED) != 0, (write & D3DCOLORWRITEENABLE_GREEN) != 0,
                   (write & D3DCOLORWRITEENABLE_BLUE) != 0, (write & D3DCOLORWRITEENABLE_ALPHA) != 0);

    // A depth bias pulls coplanar decals in front of what they lie on.
    const float bias = float(RenderState(D3DRS_ZBIAS));
    m_GL.Enable(GL_POLYGON_OFFSET_FILL, bias != 0.0f && !preTransformed);
    m_GL.PolygonOffset(0.0f, -bias);
    m_GL.PointSize(std::max(BitsToFloat(RenderState(D3DRS_POINTSIZE)), 1.0f));
}

// ---------------------------------------------------------------- fog

void cGLDevice::ApplyFog(bool preTransformed, const cShader* shader)
{
    const uint32_t table = RenderState(D3DRS_FOGTABLEMODE);
    const uint32_t mode = table != D3DFOG_NONE ? table : RenderState(D3DRS_FOGVERTEXMODE);
    // A shader that writes oFog gives the vertex fog factor itself: linear
    // fog from 0 to 1 over its 1 - oFog.
    const bool shaderFog = shader && shader->writesFog && table == D3DFOG_NONE;
    const bool fogged = RenderState(D3DRS_FOGENABLE) != 0 && !preTransformed && (mode != D3DFOG_NONE || shaderFog);
    m_GL.Enable(GL_FOG, fogged);
    m_FragmentKey.fogMode = fogged ? (shaderFog ? uint32_t(D3DFOG_LINEAR) : mode) : uint32_t(D3DFOG_NONE);
    m_ShaderFog = fogged && shaderFog;
    if (!fogged)
        return;
    m_GL.Fogi(GL_FOG_MODE, m_FragmentKey.fogMode == D3DFOG_EXP    ? GL_EXP
                           : m_FragmentKey.fogMode == D3DFOG_EXP2 ? GL_EXP2
                                                                  : GL_LINEAR);
    m_GL.Fogi(GL_FOG_COORD_SRC, GL_FRAGMENT_DEPTH);
    m_GL.Fogf(GL_FOG_START, m_ShaderFog ? 0.0f : BitsToFloat(RenderState(D3DRS_FOGSTART)));
    m_GL.Fogf(GL_FOG_END, m_ShaderFog ? 1.0f : BitsToFloat(RenderState(D3DRS_FOGEND)));
    m_GL.Fogf(GL_FOG_DENSITY, BitsToFloat(RenderState(D3DRS_FOGDENSITY)));
    m_GL.FogColour(ColourFloats(RenderState(D3DRS_FOGCOLOR)));
}

// ---------------------------------------------------------------- texture stages

bool cGLDevice::ApplyStages(const cShader* shader)
{
    m_FragmentKey.stages.clear();
    m_FragmentKey.colourSum = RenderState(D3DRS_SPECULARENABLE) != 0;
    m_EnabledStages = 0;
    while (m_EnabledStages < m_TextureUnits && StageState(m_EnabledStages, D3DTSS_COLOROP) != D3DTOP_DISABLE)
    {
        const int s = m_EnabledStages++;
        auto arg = [&](D3DTEXTURESTAGESTATETYPE type) { return StageState(s, type); };
        m_FragmentKey.stages.push_back({arg(D3DTSS_COLOROP),
                                        {arg(D3DTSS_COLORARG0), arg(D3DTSS_COLORARG1), arg(D3DTSS_COLORARG2)},
                                        arg(D3DTSS_ALPHAOP),
                                        {arg(D3DTSS_ALPHAARG0), arg(D3DTSS_ALPHAARG1), arg(D3DTSS_ALPHAARG2)},
                                        arg(D3DTSS_RESULTARG)});
    }
    const bool program = m_ProgramsAlways || GLStagesNeedProgram(m_FragmentKey);
    for (int stage = 0; stage < m_EnabledStages; ++stage)
        ApplyStage(stage, !program);
    DisableStagesFrom(m_EnabledStages);
    m_GL.ActiveTexture(0);
    m_GL.ClientActiveTexture(0);
    m_GL.Enable(GL_COLOR_SUM, !program && m_FragmentKey.colourSum);
    // A vertex program's point size counts when it writes one.
    m_GL.Enable(GL_VERTEX_PROGRAM_POINT_SIZE, shader && shader->writesPointSize);
    return program;
}

void cGLDevice::ApplyStage(int stage, bool combiners)
{
    m_GL.EnableOnUnit(stage, GL_TEXTURE_2D, true);
    m_GL.ActiveTexture(stage);
    BindStageTexture(stage);
    if (!combiners)
        return;
    m_GL.TexEnvi(stage, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    for (bool alpha : {false, true})
    {
        const uint32_t op = StageState(stage, alpha ? D3DTSS_ALPHAOP : D3DTSS_COLOROP);
        const cArg a0 = StageArg(StageState(stage, alpha ? D3DTSS_ALPHAARG0 : D3DTSS_COLORARG0), alpha);
        const cArg a1 = StageArg(StageState(stage, alpha ? D3DTSS_ALPHAARG1 : D3DTSS_COLORARG1), alpha);
        const cArg a2 = StageArg(StageState(stage, alpha ? D3DTSS_ALPHAARG2 : D3DTSS_COLORARG2), alpha);
        SetCombine(m_GL, stage, Combine(op, a0, a1, a2, alpha), alpha);
    }
    m_GL.TexEnvColour(stage, ColourFloats(RenderState(D3DRS_TEXTUREFACTOR)));
}

void cGLDevice::BindStageTexture(int stage)
{
    IDirect3DBaseTexture8* texture = m_Textures[stage];
    if (!texture || texture->GetType() != D3DRTYPE_TEXTURE)
    {
        glBindTexture(GL_TEXTURE_2D, m_WhiteTexture);
        return;
    }
    // Direct3D samples by stage, OpenGL by texture: the stage's sampling
    // goes onto whatever texture it shows.
    auto& shown = *static_cast<cGLTexture*>(texture);
    shown.Bind();
    cGLSampling sampling;
    sampling.magFilter = StageState(stage, D3DTSS_MAGFILTER) >= D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST;
    sampling.minFilter = MinFilter(StageState(stage, D3DTSS_MINFILTER), StageState(stage, D3DTSS_MIPFILTER));
    // The stage's most detailed mip level, as the texture's base level;
    // a level past the texture's last one means its last.
    const GLint lastLevel = std::max<GLint>(0, GLint(texture->GetLevelCount()) - 1);
    sampling.baseLevel =
        std::min<GLint>(GLint(std::min<uint32_t>(StageState(stage, D3DTSS_MAXMIPLEVEL), 0x7FFF)), lastLevel);
    sampling.wrapS = AddressMode(StageState(stage, D3DTSS_ADDRESSU));
    sampling.wrapT = AddressMode(StageState(stage, D3DTSS_ADDRESSV));
    sampling.border = StageState(stage, D3DTSS_BORDERCOLOR);
    // The parameters are the texture object's own: they stay from the last draw that showed it.
    if (!shown.SamplingDiffers(sampling))
        return;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GLint(sampling.magFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(sampling.minFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, sampling.baseLevel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GLint(sampling.wrapS));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GLint(sampling.wrapT));
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, ColourFloats(sampling.border).data());
}

void cGLDevice::BindTexCoords(const cDrawInput& in)
{
    const uint32_t count = in.last - in.first + 1;
    for (int stage = 0; stage < m_EnabledStages; ++stage)
    {
        m_GL.ClientActiveTexture(stage);
        const uint32_t index = StageState(stage, D3DTSS_TEXCOORDINDEX);
        const int reg = int(D3DVSDE_TEXCOORD0) + int(index & 0xFFFF);
        const bool generated = SetTexGen(m_GL, stage, index & 0xFFFF0000);
        int inputSize = generated ? 3 : 2;
        if (!generated && reg < cVertexInput::kRegisterCount && in.input.IsFed(reg))
            inputSize = GLBindArray(m_GL, eGLArray::eTexCoord, in.input.registers[reg], in.first, count,
                                    m_Converted[reg], in.sources);
        else
            // Generated coordinates need no array; a set the vertices do not
            // have reads as zero.
            glMultiTexCoord4f(GL_TEXTURE0 + stage, 0.0f, 0.0f, 0.0f, 1.0f);
        ApplyTextureMatrix(stage, inputSize);
    }
    m_GL.ClientActiveTexture(0);
    m_GL.ActiveTexture(0);
}

void cGLDevice::ApplyTextureMatrix(int stage, int inputSize)
{
    const uint32_t transformFlags = StageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS);
    if ((transformFlags & 0xFF) == D3DTTFF_DISABLE)
        m_GL.TextureMatrix(stage, nullptr);
    else
    {
        const D3DMATRIX matrix = TextureMatrixFor(m_TextureMatrices[stage], inputSize, transformFlags);
        m_GL.TextureMatrix(stage, &matrix._11);
    }
}

void cGLDevice::DisableStagesFrom(int stage)
{
    // The units' texture coordinate arrays go off with the draw's other
    // unread arrays (FinishArrays).
    if (m_GL.UnitsOffFrom(stage))
        return;
    for (int unit = stage; unit < m_TextureUnits; ++unit)
    {
        m_GL.EnableOnUnit(unit, GL_TEXTURE_2D, false);
        SetTexGen(m_GL, unit, D3DTSS_TCI_PASSTHRU);
    }
    m_GL.MarkUnitsOffFrom(stage);
}
