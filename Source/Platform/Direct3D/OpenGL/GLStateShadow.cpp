/*
 * Filters OpenGL state calls: a setter compares its arguments with the value last kept and calls
 * OpenGL when they differ or none is known. The comparison itself stores the new value, so asking
 * and setting belong together; where the caller does the setting (TransformsDiffer,
 * TexGenDiffers), a true answer obliges it to. Per-unit setters compare first and select the unit
 * afterwards, so a repeated value costs no unit switch. Client arrays work over a whole draw
 * instead: enabling calls collect bits, then FinishArrays disables the leftovers.
 */
#include "Platform/Direct3D/OpenGL/GLStateShadow.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <bit>

namespace
{
// The switches kept, by their place in the shadow's list; -1 for one not kept.
int SwitchSlot(unsigned capability)
{
    // A position here is an index into m_Switches, so the list must not outgrow kSwitchCount (10).
    static constexpr GLenum kSwitches[] = {GL_DEPTH_TEST,          GL_ALPHA_TEST, GL_BLEND,     GL_STENCIL_TEST,
                                           GL_CULL_FACE,           GL_POLYGON_OFFSET_FILL,      GL_FOG,
                                           GL_COLOR_SUM,           GL_VERTEX_PROGRAM_POINT_SIZE, GL_SCISSOR_TEST};
    const auto* at = std::find(std::begin(kSwitches), std::end(kSwitches), capability);
    return at == std::end(kSwitches) ? -1 : int(at - std::begin(kSwitches));
}

int UnitSwitchSlot(unsigned capability)
{
    static constexpr GLenum kSwitches[] = {GL_TEXTURE_2D, GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R,
                                           GL_TEXTURE_GEN_Q};
    const auto* at = std::find(std::begin(kSwitches), std::end(kSwitches), capability);
    return at == std::end(kSwitches) ? -1 : int(at - std::begin(kSwitches));
}

int TexEnvSlot(unsigned name)
{
    // Positions index a unit's env array, sized by kTexEnvCount (17); a name added here needs that
    // count raised.
    static constexpr GLenum kNames[] = {
        GL_TEXTURE_ENV_MODE, GL_COMBINE_RGB,    GL_COMBINE_ALPHA,  GL_SRC0_RGB,       GL_SRC1_RGB,   GL_SRC2_RGB,
        GL_OPERAND0_RGB,     GL_OPERAND1_RGB,   GL_OPERAND2_RGB,   GL_SRC0_ALPHA,     GL_SRC1_ALPHA, GL_SRC2_ALPHA,
        GL_OPERAND0_ALPHA,   GL_OPERAND1_ALPHA, GL_OPERAND2_ALPHA, GL_RGB_SCALE,      GL_ALPHA_SCALE};
    const auto* at = std::find(std::begin(kNames), std::end(kNames), name);
    return at == std::end(kNames) ? -1 : int(at - std::begin(kNames));
}

void Switch(unsigned capability, bool on)
{
    if (on)
        glEnable(capability);
    else
        glDisable(capability);
}

constexpr std::array<float, 16> kIdentityMatrix = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

std::array<uint32_t, 16> Bits(const std::array<float, 16>& matrix)
{
    return std::bit_cast<std::array<uint32_t, 16>>(matrix);
}
} // namespace

void cGLStateShadow::Enable(unsigned capability, bool on)
{
    const int slot = SwitchSlot(capability);
    // A switch outside the list has no kept value, so its call goes through unfiltered.
    if (slot < 0 || m_Switches[size_t(slot)].Differs(on))
        Switch(capability, on);
}

void cGLStateShadow::DepthFunc(unsigned function)
{
    if (m_DepthFunc.Differs(function))
        glDepthFunc(function);
}

void cGLStateShadow::DepthMask(bool write)
{
    if (m_DepthMask.Differs(write))
        glDepthMask(write ? GL_TRUE : GL_FALSE);
}

void cGLStateShadow::AlphaFunc(unsigned function, float reference)
{
    // The function code is carried as the bits of a float just to share one array with the
    // reference; glAlphaFunc gets the code itself.
    if (m_AlphaFunc.Differs({std::bit_cast<float>(uint32_t(function)), reference}))
        glAlphaFunc(function, reference);
}

void cGLStateShadow::BlendFunc(unsigned source, unsigned destination)
{
    if (m_BlendFunc.Differs({source, destination}))
        glBlendFunc(source, destination);
}

void cGLStateShadow::BlendEquation(unsigned equation)
{
    if (m_BlendEquation.Differs(equation))
        glBlendEquation(equation);
}

void cGLStateShadow::StencilFunc(unsigned function, int reference, uint32_t mask)
{
    if (m_StencilFunc.Differs({function, uint32_t(reference), mask}))
        glStencilFunc(function, reference, mask);
}

void cGLStateShadow::StencilOp(unsigned fail, unsigned depthFail, unsigned pass)
{
    if (m_StencilOp.Differs({fail, depthFail, pass}))
        glStencilOp(fail, depthFail, pass);
}

void cGLStateShadow::StencilMask(uint32_t mask)
{
    if (m_StencilMask.Differs(mask))
        glStencilMask(mask);
}

void cGLStateShadow::CullFace(unsigned face)
{
    if (m_CullFace.Differs(face))
        glCullFace(face);
}

void cGLStateShadow::FrontFace(unsigned winding)
{
    if (m_FrontFace.Differs(winding))
        glFrontFace(winding);
}

void cGLStateShadow::PolygonMode(unsigned mode)
{
    if (m_PolygonMode.Differs(mode))
        glPolygonMode(GL_FRONT_AND_BACK, mode);
}

void cGLStateShadow::ShadeModel(unsigned model)
{
    if (m_ShadeModel.Differs(model))
        glShadeModel(model);
}

void cGLStateShadow::ColorMask(bool red, bool green, bool blue, bool alpha)
{
    if (m_ColorMask.Differs({red, green, blue, alpha}))
        glColorMask(red, green, blue, alpha);
}

void cGLStateShadow::PolygonOffset(float factor, float units)
{
    if (m_PolygonOffset.Differs({factor, units}))
        glPolygonOffset(factor, units);
}

void cGLStateShadow::PointSize(float size)
{
    if (m_PointSize.Differs(size))
        glPointSize(size);
}

void cGLStateShadow::Viewport(int x, int y, int width, int height)
{
    if (m_Viewport.Differs({x, y, width, height}))
        glViewport(x, y, width, height);
}

void cGLStateShadow::DepthRange(double nearest, double farthest)
{
    if (m_DepthRange.Differs({nearest, farthest}))
        glDepthRange(nearest, farthest);
}

void cGLStateShadow::Scissor(int x, int y, int width, int height)
{
    if (m_Scissor.Differs({x, y, width, height}))
        glScissor(x, y, width, height);
}

void cGLStateShadow::Fogi(unsigned name, int value)
{
    // Names other than these two have no kept value and are passed on each time.
    tKnown<int>* kept = name == GL_FOG_MODE ? &m_FogMode : name == GL_FOG_COORD_SRC ? &m_FogSource : nullptr;
    if (!kept || kept->Differs(value))
        glFogi(name, value);
}

void cGLStateShadow::Fogf(unsigned name, float value)
{
    tKnown<float>* kept = name == GL_FOG_START     ? &m_FogStart
                          : name == GL_FOG_END     ? &m_FogEnd
                          : name == GL_FOG_DENSITY ? &m_FogDensity
                                                   : nullptr;
    if (!kept || kept->Differs(value))
        glFogf(name, value);
}

void cGLStateShadow::FogColour(const std::array<float, 4>& colour)
{
    if (m_FogColour.Differs(colour))
        glFogfv(GL_FOG_COLOR, colour.data());
}

// `form` catches changes the matrices do not show: ApplyTransforms going from the window (0) to a
// texture target (4) with the same three matrices must still reload, since ClipMap then flips the
// picture.
bool cGLStateShadow::TransformsDiffer(const std::array<float, 16>& projection, const std::array<float, 16>& view,
                                      const std::array<float, 16>& world, int form)
{
    // Both are asked: each keeps what it was given.
    const bool matrices = m_Matrices.Differs({Bits(projection), Bits(view), Bits(world)});
    const bool differentForm = m_TransformForm.Differs(form);
    return matrices || differentForm;
}

void cGLStateShadow::SelectUnit(int unit)
{
    if (m_ActiveUnit.Differs(unit))
        glActiveTexture(GL_TEXTURE0 + unsigned(unit));
}

void cGLStateShadow::ActiveTexture(int unit) { SelectUnit(unit); }

void cGLStateShadow::ClientActiveTexture(int unit)
{
    // Kept beside m_ClientUnit because tKnown does not give its value back; ConventionalArrayBit
    // and DisableArraysOf read it. After Forget it is 0 whatever unit OpenGL has, so select a unit
    // here before enabling a texture coordinate array.
    m_ClientUnitSet = unit;
    if (m_ClientUnit.Differs(unit))
        glClientActiveTexture(GL_TEXTURE0 + unsigned(unit));
}

// `unit` indexes m_Units unchecked, so it must lie in 0..kD3DStageCount - 1, as in the other
// per-unit calls.
void cGLStateShadow::EnableOnUnit(int unit, unsigned capability, bool on)
{
    const int slot = UnitSwitchSlot(capability);
    if (slot >= 0 && !m_Units[size_t(unit)].switches[size_t(slot)].Differs(on))
        return;
    // Keeps UnitsOffFrom truthful: with units off from 2, switching something on in unit 3 moves
    // the mark to 4. Switching off never lowers it; MarkUnitsOffFrom does that.
    if (on && unit >= m_UnitsOffFrom)
        m_UnitsOffFrom = unit + 1;
    SelectUnit(unit);
    Switch(capability, on);
}

void cGLStateShadow::TexEnvi(int unit, unsigned name, int value)
{
    const int slot = TexEnvSlot(name);
    if (slot >= 0 && !m_Units[size_t(unit)].env[size_t(slot)].Differs(value))
        return;
    SelectUnit(unit);
    glTexEnvi(GL_TEXTURE_ENV, name, value);
}

void cGLStateShadow::TexEnvf(int unit, unsigned name, float value)
{
    const int slot = TexEnvSlot(name);
    // Floats share the int slots by their bits: a scale of 1.0f is kept as 0x3F800000, so the same
    // scale set through TexEnvi as 1 would count as a change.
    if (slot >= 0 && !m_Units[size_t(unit)].env[size_t(slot)].Differs(std::bit_cast<int>(value)))
        return;
    SelectUnit(unit);
    glTexEnvf(GL_TEXTURE_ENV, name, value);
}

void cGLStateShadow::TexEnvColour(int unit, const std::array<float, 4>& colour)
{
    if (!m_Units[size_t(unit)].envColour.Differs(colour))
        return;
    SelectUnit(unit);
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, colour.data());
}

bool cGLStateShadow::TexGenDiffers(int unit, unsigned mode)
{
    if (!m_Units[size_t(unit)].texGen.Differs(mode))
        return false;
    // Leaves the unit active, because the caller's glTexGen calls act on the active unit.
    SelectUnit(unit);
    return true;
}

void cGLStateShadow::UseProgram(unsigned program)
{
    if (m_Program.Differs(program))
        glUseProgram(program);
}

void cGLStateShadow::EnableArray(unsigned array)
{
    const int bit = ConventionalArrayBit(array);
    // Recorded even when the array is already on, or FinishArrays would take it for a leftover and
    // switch it off.
    m_ArraysEnabled |= 1u << bit;
    if (!(m_ArraysOn & 1u << bit))
        glEnableClientState(array);
}

int cGLStateShadow::ConventionalArrayBit(unsigned array) const
{
    switch (array)
    {
    case GL_VERTEX_ARRAY:
        return 0;
    case GL_NORMAL_ARRAY:
        return 1;
    case GL_COLOR_ARRAY:
        return 2;
    case GL_SECONDARY_COLOR_ARRAY:
        return 3;
    }
    // Any other array is taken for texture coordinates: with client unit 2 selected, the bit is 4
    // + 2 = 6.
    return kTexCoordArrayBit + m_ClientUnitSet;
}

void cGLStateShadow::EnableAttribute(unsigned index)
{
    const uint32_t bit = 1u << (kAttributeArrayBit + int(index));
    m_ArraysEnabled |= bit;
    if (!(m_ArraysOn & bit))
        glEnableVertexAttribArray(index);
}

void cGLStateShadow::FinishArrays(int textureUnits)
{
    // If bits 0, 1 and 4 may be on and this draw enabled 0 and 4, bit 1 remains and the normal
    // array goes off. After Forget every bit may be on, so all arrays the draw did not enable are
    // visited.
    DisableArraysOf(m_ArraysMaybeOn & ~m_ArraysEnabled, textureUnits);
    m_ArraysOn = m_ArraysMaybeOn = m_ArraysEnabled;
    m_ArraysEnabled = 0;
}

// Reads m_ArraysMaybeOn, which arrays enabled for a draw enter through FinishArrays; finish the
// draw's set before calling this.
void cGLStateShadow::DisableArrays(int textureUnits)
{
    DisableArraysOf(m_ArraysMaybeOn, textureUnits);
    m_ArraysOn = m_ArraysMaybeOn = m_ArraysEnabled = 0;
}

void cGLStateShadow::DisableArraysOf(uint32_t arrays, int textureUnits)
{
    static constexpr GLenum kConventional[] = {GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_COLOR_ARRAY,
                                               GL_SECONDARY_COLOR_ARRAY};
    // The loop selects other client units, which overwrites m_ClientUnitSet; the caller's unit is
    // saved here and selected again at the end.
    const int clientUnit = m_ClientUnitSet;
    // Most draws leave nothing to switch off: only the bits set are visited.
    for (; arrays != 0; arrays &= arrays - 1)
    {
        const int bit = std::countr_zero(arrays);
        if (bit < kTexCoordArrayBit)
            glDisableClientState(kConventional[bit]);
        else if (bit < kAttributeArrayBit)
        {
            // After Forget the bits of all kD3DStageCount units are set, but selecting a unit the
            // context lacks is an OpenGL error. `textureUnits` must therefore cover each unit
            // whose array was enabled.
            if (bit - kTexCoordArrayBit >= textureUnits)
                continue;
            ClientActiveTexture(bit - kTexCoordArrayBit);
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        }
        else
            glDisableVertexAttribArray(GLuint(bit - kAttributeArrayBit));
    }
    ClientActiveTexture(clientUnit);
}

void cGLStateShadow::TextureMatrix(int unit, const float* matrix)
{
    // Null is compared as the identity it loads, so null after an explicit identity matrix makes
    // no call.
    std::array<float, 16> loaded = kIdentityMatrix;
    if (matrix)
        std::copy_n(matrix, 16, loaded.begin());
    if (!m_Units[size_t(unit)].matrix.Differs(Bits(loaded)))
        return;
    SelectUnit(unit);
    glMatrixMode(GL_TEXTURE);
    if (matrix)
        glLoadMatrixf(matrix);
    else
        glLoadIdentity();
    // SetTexGen pushes and loads matrices without choosing a mode, so the modelview must be
    // current again; left on GL_TEXTURE, its eye planes would be taken through the wrong
    // modelview.
    glMatrixMode(GL_MODELVIEW);
}
