// What the OpenGL device last told OpenGL, so that a draw makes only the
// calls that change something: the device sets every state group before
// each draw, and most of it is what the draw before set.
//
// Each value starts unknown, and Forget() makes every value unknown again;
// the device forgets whenever OpenGL's state may have been set by another
// hand (the context made current, a frame begun, a target bound), so the
// next call of each kind is made whatever it sets.
//
// Per-unit calls select their texture unit themselves (glActiveTexture only
// when another unit is active), so the active unit is part of what is kept.
//
// The client arrays are kept as a set: a draw switches on the arrays it
// points (EnableArray, EnableAttribute) and FinishArrays then switches off
// those the draws before left on, so that an array stays on from draw to
// draw rather than going off and on again with every one.
#pragma once

#include "Platform/Direct3D/D3D8Types.h"

#include <array>
#include <cstdint>

class cGLStateShadow
{
public:
    void Forget() { *this = cGLStateShadow(); }

    // glEnable / glDisable of a switch that is not per texture unit.
    void Enable(unsigned capability, bool on);
    void DepthFunc(unsigned function);
    void DepthMask(bool write);
    void AlphaFunc(unsigned function, float reference);
    void BlendFunc(unsigned source, unsigned destination);
    void BlendEquation(unsigned equation);
    void StencilFunc(unsigned function, int reference, uint32_t mask);
    void StencilOp(unsigned fail, unsigned depthFail, unsigned pass);
    void StencilMask(uint32_t mask);
    void CullFace(unsigned face);
    void FrontFace(unsigned winding);
    void PolygonMode(unsigned mode);
    void ShadeModel(unsigned model);
    void ColorMask(bool red, bool green, bool blue, bool alpha);
    void PolygonOffset(float factor, float units);
    void PointSize(float size);
    void Viewport(int x, int y, int width, int height);
    void DepthRange(double nearest, double farthest);
    void Scissor(int x, int y, int width, int height);
    void Fogi(unsigned name, int value);
    void Fogf(unsigned name, float value);
    void FogColour(const std::array<float, 4>& colour);

    // The projection and modelview matrices are loaded by the caller when
    // this answers true: the inputs they are made of differ from the last.
    bool TransformsDiffer(const std::array<float, 16>& projection, const std::array<float, 16>& view,
                          const std::array<float, 16>& world, int form);

    void ActiveTexture(int unit);
    void ClientActiveTexture(int unit);
    // A switch of texture unit `unit` (GL_TEXTURE_2D, GL_TEXTURE_GEN_S/T/R/Q).
    void EnableOnUnit(int unit, unsigned capability, bool on);
    // Whether every unit from `first` on is known to have all those switches
    // off; MarkUnitsOffFrom tells the shadow that they are now.
    bool UnitsOffFrom(int first) const { return m_UnitsOffFrom <= first; }
    void MarkUnitsOffFrom(int first) { m_UnitsOffFrom = first; }
    void TexEnvi(int unit, unsigned name, int value);
    void TexEnvf(int unit, unsigned name, float value);
    void TexEnvColour(int unit, const std::array<float, 4>& colour);
    // True when the unit's coordinate generation mode (0: none) differs from
    // the last set; the caller then sets it.
    bool TexGenDiffers(int unit, unsigned mode);
    // Loads the unit's texture matrix (null: identity) when it differs.
    void TextureMatrix(int unit, const float* matrix);

    void UseProgram(unsigned program);
    // A conventional array (GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_COLOR_ARRAY,
    // GL_SECONDARY_COLOR_ARRAY, or GL_TEXTURE_COORD_ARRAY of the client-active
    // unit) or a generic attribute array the draw reads.
    void EnableArray(unsigned array);
    void EnableAttribute(unsigned index);
    // Switches off every array on (or not known to be off) that the draw did
    // not enable, among the conventional ones of `textureUnits` units and the
    // generic attributes; the next draw starts a new set.
    void FinishArrays(int textureUnits);
    // Switches off every array that may be on.
    void DisableArrays(int textureUnits);

private:
    template <class T>
    class tKnown
    {
    public:
        // True, and `value` kept, when it differs from the kept one or none is known.
        bool Differs(const T& value)
        {
            if (m_Known && m_Value == value)
                return false;
            m_Value = value;
            m_Known = true;
            return true;
        }

    private:
        T m_Value{};
        bool m_Known = false;
    };

    static constexpr int kSwitchCount = 10;
    static constexpr int kUnitSwitchCount = 5;
    static constexpr int kTexEnvCount = 17;
    static constexpr int kUnitsNotKnownOff = kD3DStageCount + 1;
    // The client arrays by bit: the four conventional ones, the texture
    // coordinates of each unit, then the generic attributes.
    static constexpr int kTexCoordArrayBit = 4;
    static constexpr int kAttributeArrayBit = kTexCoordArrayBit + kD3DStageCount;
    static constexpr int kAttributeCount = 16;
    static constexpr uint32_t kEveryArray = (1u << (kAttributeArrayBit + kAttributeCount)) - 1;

    struct cUnit
    {
        std::array<tKnown<bool>, kUnitSwitchCount> switches;
        std::array<tKnown<int>, kTexEnvCount> env;
        tKnown<std::array<float, 4>> envColour;
        tKnown<unsigned> texGen;
        tKnown<std::array<uint32_t, 16>> matrix;
    };

    void SelectUnit(int unit);
    void DisableArraysOf(uint32_t arrays, int textureUnits);
    // The bit of a conventional array; texture coordinates by the client-active unit.
    int ConventionalArrayBit(unsigned array) const;

    std::array<tKnown<bool>, kSwitchCount> m_Switches;
    tKnown<unsigned> m_DepthFunc;
    tKnown<bool> m_DepthMask;
    tKnown<std::array<float, 2>> m_AlphaFunc;
    tKnown<std::array<unsigned, 2>> m_BlendFunc;
    tKnown<unsigned> m_BlendEquation;
    tKnown<std::array<uint32_t, 3>> m_StencilFunc;
    tKnown<std::array<unsigned, 3>> m_StencilOp;
    tKnown<uint32_t> m_StencilMask;
    tKnown<unsigned> m_CullFace, m_FrontFace, m_PolygonMode, m_ShadeModel;
    tKnown<std::array<bool, 4>> m_ColorMask;
    tKnown<std::array<float, 2>> m_PolygonOffset;
    tKnown<float> m_PointSize;
    tKnown<std::array<int, 4>> m_Viewport, m_Scissor;
    tKnown<std::array<double, 2>> m_DepthRange;
    tKnown<int> m_FogMode, m_FogSource;
    tKnown<float> m_FogStart, m_FogEnd, m_FogDensity;
    tKnown<std::array<float, 4>> m_FogColour;
    // Matrices by their bits: a draw that loads the same bits gets the same transform.
    tKnown<std::array<std::array<uint32_t, 16>, 3>> m_Matrices;
    tKnown<int> m_TransformForm;
    tKnown<int> m_ActiveUnit, m_ClientUnit;
    int m_ClientUnitSet = 0; // the unit m_ClientUnit last selected
    tKnown<unsigned> m_Program;
    // Arrays known to be on, those that may be on (all of them while
    // OpenGL's state is not known), and those the draw being set up enabled.
    uint32_t m_ArraysOn = 0;
    uint32_t m_ArraysMaybeOn = kEveryArray;
    uint32_t m_ArraysEnabled = 0;
    int m_UnitsOffFrom = kUnitsNotKnownOff;
    std::array<cUnit, kD3DStageCount> m_Units;
};
