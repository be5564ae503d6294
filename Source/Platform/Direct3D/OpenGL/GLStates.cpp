// The OpenGL device's translation of Direct3D state into fixed-function
// OpenGL state, group by group, done before every draw.
#include "Platform/Direct3D/FvfLayout.h"
#include "Platform/Direct3D/OpenGL/GLDevice.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstring>

namespace
{
// Direct3D's depth range 0..1 after the projection onto OpenGL's -1..1:
// z' = 2z - w, as a column-major matrix.
constexpr float kDepthRangeMap[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2, 0, 0, 0, -1, 1};
// The same for a texture target, whose picture is drawn upside down.
constexpr float kDepthRangeMapUpsideDown[16] = {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 2, 0, 0, 0, -1, 1};
constexpr float kMaxShininess = 128.0f;
constexpr float kDegreesPerRadian = 57.29578f;
// OpenGL's spot cut-off that means "not a spot light", and its limits.
constexpr float kNoSpotCone = 180.0f;
constexpr float kMaxSpotCone = 90.0f;
constexpr float kMaxSpotExponent = 128.0f;

void ColourToFloats(uint32_t colour, float out[4])
{
    out[0] = float(colour >> 16 & 0xFF) / 255.0f;
    out[1] = float(colour >> 8 & 0xFF) / 255.0f;
    out[2] = float(colour & 0xFF) / 255.0f;
    out[3] = float(colour >> 24) / 255.0f;
}

void Enable(GLenum capability, bool on)
{
    if (on)
        glEnable(capability);
    else
        glDisable(capability);
}

GLenum CompareFunction(uint32_t function)
{
    static constexpr GLenum kFunctions[] = {GL_NEVER,   GL_LESS,     GL_EQUAL,  GL_LEQUAL,
                                            GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    return function >= D3DCMP_NEVER && function <= D3DCMP_ALWAYS ? kFunctions[function - D3DCMP_NEVER] : GL_ALWAYS;
}

GLenum BlendFactor(uint32_t blend)
{
    static constexpr GLenum kFactors[] = {GL_ZERO,      GL_ONE,           GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR,
                                          GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA,
                                          GL_DST_COLOR, GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA_SATURATE};
    return blend >= D3DBLEND_ZERO && blend <= D3DBLEND_SRCALPHASAT ? kFactors[blend - D3DBLEND_ZERO] : GL_ONE;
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
    case D3DTA_SPECULAR: // the combiners cannot reach the secondary colour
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
    case D3DTOP_BLENDTEXTUREALPHAPM:
        return {GL_INTERPOLATE, {a1, a2, {GL_TEXTURE, alphaOperand}}, 3, 1.0f};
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

void SetCombine(const cCombine& combine, bool alpha)
{
    static constexpr GLenum kRgbSources[] = {GL_SRC0_RGB, GL_SRC1_RGB, GL_SRC2_RGB};
    static constexpr GLenum kRgbOperands[] = {GL_OPERAND0_RGB, GL_OPERAND1_RGB, GL_OPERAND2_RGB};
    static constexpr GLenum kAlphaSources[] = {GL_SRC0_ALPHA, GL_SRC1_ALPHA, GL_SRC2_ALPHA};
    static constexpr GLenum kAlphaOperands[] = {GL_OPERAND0_ALPHA, GL_OPERAND1_ALPHA, GL_OPERAND2_ALPHA};
    glTexEnvi(GL_TEXTURE_ENV, alpha ? GL_COMBINE_ALPHA : GL_COMBINE_RGB, GLint(combine.mode));
    for (int i = 0; i < combine.argCount; ++i)
    {
        glTexEnvi(GL_TEXTURE_ENV, alpha ? kAlphaSources[i] : kRgbSources[i], GLint(combine.args[i].source));
        glTexEnvi(GL_TEXTURE_ENV, alpha ? kAlphaOperands[i] : kRgbOperands[i], GLint(combine.args[i].operand));
    }
    glTexEnvf(GL_TEXTURE_ENV, alpha ? GL_ALPHA_SCALE : GL_RGB_SCALE, combine.scale);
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
bool SetTexGen(uint32_t generation)
{
    static constexpr GLenum kCoordinates[3] = {GL_S, GL_T, GL_R};
    static constexpr GLenum kSwitches[3] = {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R};
    glDisable(GL_TEXTURE_GEN_Q);
    GLenum mode = 0;
    if (generation == D3DTSS_TCI_CAMERASPACEPOSITION)
        mode = GL_EYE_LINEAR;
    else if (generation == D3DTSS_TCI_CAMERASPACENORMAL)
        mode = GL_NORMAL_MAP;
    else if (generation == D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR)
        mode = GL_REFLECTION_MAP;
    for (int i = 0; i < 3; ++i)
        Enable(kSwitches[i], mode != 0);
    if (mode == 0)
        return false;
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
// One enabled light; directions and positions are taken through the
// modelview current now.
void SetGLLight(GLenum light, const D3DLIGHT8& l, bool specular)
{
    const float black[4] = {0, 0, 0, 1};
    glLightfv(light, GL_DIFFUSE, &l.Diffuse.r);
    glLightfv(light, GL_SPECULAR, specular ? &l.Specular.r : black);
    glLightfv(light, GL_AMBIENT, &l.Ambient.r);
    glLightf(light, GL_SPOT_CUTOFF, kNoSpotCone);
    if (l.Type == D3DLIGHT_DIRECTIONAL)
    {
        // OpenGL wants the direction towards the light, Direct3D gives the
        // direction it shines in.
        const float towards[4] = {-l.Direction.x, -l.Direction.y, -l.Direction.z, 0.0f};
        glLightfv(light, GL_POSITION, towards);
        glLightf(light, GL_CONSTANT_ATTENUATION, 1.0f);
        glLightf(light, GL_LINEAR_ATTENUATION, 0.0f);
        glLightf(light, GL_QUADRATIC_ATTENUATION, 0.0f);
        return;
    }
    const float position[4] = {l.Position.x, l.Position.y, l.Position.z, 1.0f};
    glLightfv(light, GL_POSITION, position);
    glLightf(light, GL_CONSTANT_ATTENUATION, l.Attenuation0);
    glLightf(light, GL_LINEAR_ATTENUATION, l.Attenuation1);
    glLightf(light, GL_QUADRATIC_ATTENUATION, l.Attenuation2);
    if (l.Type == D3DLIGHT_SPOT)
    {
        // OpenGL has one cone: the outer one, its half angle in degrees.
        glLightfv(light, GL_SPOT_DIRECTION, &l.Direction.x);
        glLightf(light, GL_SPOT_CUTOFF, std::clamp(l.Phi * 0.5f * kDegreesPerRadian, 0.0f, kMaxSpotCone));
        glLightf(light, GL_SPOT_EXPONENT, std::clamp(l.Falloff, 0.0f, kMaxSpotExponent));
    }
}
} // namespace

// ---------------------------------------------------------------- transforms and viewport

void cGLDevice::ApplyViewport(bool preTransformed)
{
    const D3DVIEWPORT8& v = m_Viewport;
    const GLint bottom = GLRow(int(v.Y), int(v.Height));
    if (preTransformed)
    {
        glViewport(0, GLRow(0, int(TargetHeight())), GLsizei(TargetWidth()), GLsizei(TargetHeight()));
        glDepthRange(0.0, 1.0);
    }
    else
    {
        glViewport(GLint(v.X), bottom, GLsizei(v.Width), GLsizei(v.Height));
        glDepthRange(v.MinZ, v.MaxZ);
    }
    glEnable(GL_SCISSOR_TEST);
    glScissor(GLint(v.X), bottom, GLsizei(v.Width), GLsizei(v.Height));
}

void cGLDevice::ApplyTransforms(const cFvfLayout& layout)
{
    glMatrixMode(GL_PROJECTION);
    if (layout.IsPreTransformed())
    {
        // Pixel centres at whole coordinates, rows counted from the top,
        // depth 0..1 as it stands.
        const double top = -0.5, bottom = double(TargetHeight()) - 0.5;
        glLoadIdentity();
        if (m_TargetTexture)
            glOrtho(-0.5, double(TargetWidth()) - 0.5, top, bottom, 0.0, -1.0);
        else
            glOrtho(-0.5, double(TargetWidth()) - 0.5, bottom, top, 0.0, -1.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        return;
    }
    glLoadMatrixf(m_TargetTexture ? kDepthRangeMapUpsideDown : kDepthRangeMap);
    glMultMatrixf(&m_Projection._11);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(&m_View._11);
}

// ---------------------------------------------------------------- raster states

void cGLDevice::ApplyRasterStates(bool preTransformed)
{
    Enable(GL_DEPTH_TEST, RenderState(D3DRS_ZENABLE) != D3DZB_FALSE);
    glDepthFunc(CompareFunction(RenderState(D3DRS_ZFUNC)));
    glDepthMask(RenderState(D3DRS_ZWRITEENABLE) ? GL_TRUE : GL_FALSE);

    Enable(GL_ALPHA_TEST, RenderState(D3DRS_ALPHATESTENABLE) != 0);
    glAlphaFunc(CompareFunction(RenderState(D3DRS_ALPHAFUNC)), float(RenderState(D3DRS_ALPHAREF) & 0xFF) / 255.0f);

    Enable(GL_BLEND, RenderState(D3DRS_ALPHABLENDENABLE) != 0);
    glBlendFunc(BlendFactor(RenderState(D3DRS_SRCBLEND)), BlendFactor(RenderState(D3DRS_DESTBLEND)));
    glBlendEquation(BlendEquation(RenderState(D3DRS_BLENDOP)));

    Enable(GL_STENCIL_TEST, RenderState(D3DRS_STENCILENABLE) != 0);
    glStencilFunc(CompareFunction(RenderState(D3DRS_STENCILFUNC)), GLint(RenderState(D3DRS_STENCILREF)),
                  RenderState(D3DRS_STENCILMASK));
    glStencilOp(StencilOperation(RenderState(D3DRS_STENCILFAIL)), StencilOperation(RenderState(D3DRS_STENCILZFAIL)),
                StencilOperation(RenderState(D3DRS_STENCILPASS)));
    glStencilMask(RenderState(D3DRS_STENCILWRITEMASK));

    // Direct3D culls by the winding seen on the screen, which the unflipped
    // picture keeps: culling counter-clockwise faces keeps the clockwise ones.
    // A texture target, drawn upside down, sees every winding reversed.
    const uint32_t cull = RenderState(D3DRS_CULLMODE);
    Enable(GL_CULL_FACE, cull == D3DCULL_CW || cull == D3DCULL_CCW);
    glCullFace(GL_BACK);
    const bool keepClockwise = (cull == D3DCULL_CCW) != (m_TargetTexture != nullptr);
    glFrontFace(keepClockwise ? GL_CW : GL_CCW);

    const uint32_t fill = RenderState(D3DRS_FILLMODE);
    glPolygonMode(GL_FRONT_AND_BACK, fill == D3DFILL_POINT ? GL_POINT : fill == D3DFILL_WIREFRAME ? GL_LINE : GL_FILL);
    glShadeModel(RenderState(D3DRS_SHADEMODE) == D3DSHADE_FLAT ? GL_FLAT : GL_SMOOTH);

    const uint32_t write = RenderState(D3DRS_COLORWRITEENABLE);
    glColorMask((write & D3DCOLORWRITEENABLE_RED) != 0, (write & D3DCOLORWRITEENABLE_GREEN) != 0,
                (write & D3DCOLORWRITEENABLE_BLUE) != 0, (write & D3DCOLORWRITEENABLE_ALPHA) != 0);

    // A depth bias pulls coplanar decals in front of what they lie on.
    const float bias = float(RenderState(D3DRS_ZBIAS));
    Enable(GL_POLYGON_OFFSET_FILL, bias != 0.0f && !preTransformed);
    glPolygonOffset(0.0f, -bias);
    glPointSize(std::max(BitsToFloat(RenderState(D3DRS_POINTSIZE)), 1.0f));
}

// ---------------------------------------------------------------- lighting

void cGLDevice::ApplyLighting(const cFvfLayout& layout)
{
    const bool lit = RenderState(D3DRS_LIGHTING) != 0 && !layout.IsPreTransformed();
    const bool specular = RenderState(D3DRS_SPECULARENABLE) != 0;
    Enable(GL_LIGHTING, lit);
    glDisable(GL_COLOR_MATERIAL);
    Enable(GL_COLOR_SUM, !lit && specular && layout.specular >= 0);
    if (!lit)
        return;

    // Lights are placed in world space: the modelview holds the view alone.
    for (uint32_t i = 0; i < 8; ++i)
    {
        Enable(GL_LIGHT0 + i, m_LightEnabled[i]);
        if (m_LightEnabled[i])
            SetGLLight(GL_LIGHT0 + i, m_Lights[i], specular);
    }

    float ambient[4];
    ColourToFloats(RenderState(D3DRS_AMBIENT), ambient);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, RenderState(D3DRS_LOCALVIEWER) != 0);
    Enable(GL_NORMALIZE, RenderState(D3DRS_NORMALIZENORMALS) != 0);

    ApplyMaterial(layout, specular);
    if (layout.normal < 0)
        glNormal3f(0.0f, 0.0f, 0.0f);
}

void cGLDevice::ApplyMaterial(const cFvfLayout& layout, bool specular)
{
    const float none[4] = {0, 0, 0, 1};
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, &m_Material.Diffuse.r);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, &m_Material.Ambient.r);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular ? &m_Material.Specular.r : none);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, &m_Material.Emissive.r);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, std::clamp(m_Material.Power, 0.0f, kMaxShininess));

    // Material parts taken from the vertex colour; OpenGL can follow one of
    // them (or ambient and diffuse together).
    if (RenderState(D3DRS_COLORVERTEX) && layout.diffuse >= 0)
    {
        auto fromVertex = [this](D3DRENDERSTATETYPE source) { return RenderState(source) == D3DMCS_COLOR1; };
        GLenum follow = 0;
        if (fromVertex(D3DRS_DIFFUSEMATERIALSOURCE))
            follow = fromVertex(D3DRS_AMBIENTMATERIALSOURCE) ? GL_AMBIENT_AND_DIFFUSE : GL_DIFFUSE;
        else if (fromVertex(D3DRS_AMBIENTMATERIALSOURCE))
            follow = GL_AMBIENT;
        else if (fromVertex(D3DRS_EMISSIVEMATERIALSOURCE))
            follow = GL_EMISSION;
        if (follow != 0)
        {
            glColorMaterial(GL_FRONT_AND_BACK, follow);
            glEnable(GL_COLOR_MATERIAL);
        }
    }
}

// ---------------------------------------------------------------- fog

void cGLDevice::ApplyFog(bool preTransformed)
{
    const uint32_t table = RenderState(D3DRS_FOGTABLEMODE);
    const uint32_t mode = table != D3DFOG_NONE ? table : RenderState(D3DRS_FOGVERTEXMODE);
    const bool fogged = RenderState(D3DRS_FOGENABLE) != 0 && !preTransformed && mode != D3DFOG_NONE;
    Enable(GL_FOG, fogged);
    if (!fogged)
        return;
    glFogi(GL_FOG_MODE, mode == D3DFOG_EXP ? GL_EXP : mode == D3DFOG_EXP2 ? GL_EXP2 : GL_LINEAR);
    glFogi(GL_FOG_COORD_SRC, GL_FRAGMENT_DEPTH);
    glFogf(GL_FOG_START, BitsToFloat(RenderState(D3DRS_FOGSTART)));
    glFogf(GL_FOG_END, BitsToFloat(RenderState(D3DRS_FOGEND)));
    glFogf(GL_FOG_DENSITY, BitsToFloat(RenderState(D3DRS_FOGDENSITY)));
    float colour[4];
    ColourToFloats(RenderState(D3DRS_FOGCOLOR), colour);
    glFogfv(GL_FOG_COLOR, colour);
}

// ---------------------------------------------------------------- texture stages

void cGLDevice::ApplyStages(const cFvfLayout& layout, const uint8_t* vertices, uint32_t stride)
{
    int stage = 0;
    while (stage < m_TextureUnits && StageState(stage, D3DTSS_COLOROP) != D3DTOP_DISABLE)
    {
        ApplyStage(stage, layout, vertices, stride);
        ++stage;
    }
    DisableStagesFrom(stage);
    glActiveTexture(GL_TEXTURE0);
    glClientActiveTexture(GL_TEXTURE0);
}

void cGLDevice::ApplyStage(int stage, const cFvfLayout& layout, const uint8_t* vertices, uint32_t stride)
{
    glActiveTexture(GL_TEXTURE0 + stage);
    glClientActiveTexture(GL_TEXTURE0 + stage);
    glEnable(GL_TEXTURE_2D);
    BindStageTexture(stage);

    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    for (bool alpha : {false, true})
    {
        const uint32_t op = StageState(stage, alpha ? D3DTSS_ALPHAOP : D3DTSS_COLOROP);
        const cArg a0 = StageArg(StageState(stage, alpha ? D3DTSS_ALPHAARG0 : D3DTSS_COLORARG0), alpha);
        const cArg a1 = StageArg(StageState(stage, alpha ? D3DTSS_ALPHAARG1 : D3DTSS_COLORARG1), alpha);
        const cArg a2 = StageArg(StageState(stage, alpha ? D3DTSS_ALPHAARG2 : D3DTSS_COLORARG2), alpha);
        SetCombine(Combine(op, a0, a1, a2, alpha), alpha);
    }
    float factor[4];
    ColourToFloats(RenderState(D3DRS_TEXTUREFACTOR), factor);
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, factor);

    const int inputSize = SetStageCoordinates(stage, layout, vertices, stride);
    glMatrixMode(GL_TEXTURE);
    const uint32_t transformFlags = StageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS);
    if ((transformFlags & 0xFF) == D3DTTFF_DISABLE)
        glLoadIdentity();
    else
    {
        const D3DMATRIX matrix = TextureMatrixFor(m_TextureMatrices[stage], inputSize, transformFlags);
        glLoadMatrixf(&matrix._11);
    }
    glMatrixMode(GL_MODELVIEW);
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
    static_cast<cGLTexture*>(texture)->Bind();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER,
                    StageState(stage, D3DTSS_MAGFILTER) >= D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    MinFilter(StageState(stage, D3DTSS_MINFILTER), StageState(stage, D3DTSS_MIPFILTER)));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, AddressMode(StageState(stage, D3DTSS_ADDRESSU)));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, AddressMode(StageState(stage, D3DTSS_ADDRESSV)));
    float border[4];
    ColourToFloats(StageState(stage, D3DTSS_BORDERCOLOR), border);
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
}

int cGLDevice::SetStageCoordinates(int stage, const cFvfLayout& layout, const uint8_t* vertices, uint32_t stride)
{
    const uint32_t index = StageState(stage, D3DTSS_TEXCOORDINDEX);
    const int set = int(index & 0xFFFF);
    if (SetTexGen(index & 0xFFFF0000))
    {
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glMultiTexCoord4f(GL_TEXTURE0 + stage, 0.0f, 0.0f, 0.0f, 1.0f);
        return 3;
    }
    if (set >= layout.texCoordSets)
    {
        // A set the vertices do not have reads as zero.
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glMultiTexCoord4f(GL_TEXTURE0 + stage, 0.0f, 0.0f, 0.0f, 1.0f);
        return 2;
    }
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(layout.texCoordSize[set], GL_FLOAT, GLsizei(stride), vertices + layout.texCoord[set]);
    return layout.texCoordSize[set];
}

void cGLDevice::DisableStagesFrom(int stage)
{
    for (; stage < m_TextureUnits; ++stage)
    {
        glActiveTexture(GL_TEXTURE0 + stage);
        glClientActiveTexture(GL_TEXTURE0 + stage);
        glDisable(GL_TEXTURE_2D);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        SetTexGen(D3DTSS_TCI_PASSTHRU);
    }
}

// ---------------------------------------------------------------- vertex arrays

void cGLDevice::BindArrays(const cFvfLayout& layout, const uint8_t* vertices, uint32_t stride)
{
    glEnableClientState(GL_VERTEX_ARRAY);
    if (layout.IsPreTransformed())
        glVertexPointer(4, GL_FLOAT, 0, m_PreTransformed.data());
    else
        glVertexPointer(3, GL_FLOAT, GLsizei(stride), vertices + layout.position);

    if (layout.normal >= 0)
    {
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, GLsizei(stride), vertices + layout.normal);
    }
    else
        glDisableClientState(GL_NORMAL_ARRAY);

    // Colours are stored B, G, R, A; a vertex without one is white.
    if (layout.diffuse >= 0)
    {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, GLsizei(stride), vertices + layout.diffuse);
    }
    else
    {
        glDisableClientState(GL_COLOR_ARRAY);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    }
    if (layout.specular >= 0)
    {
        glEnableClientState(GL_SECONDARY_COLOR_ARRAY);
        glSecondaryColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, GLsizei(stride), vertices + layout.specular);
    }
    else
        glDisableClientState(GL_SECONDARY_COLOR_ARRAY);
}
