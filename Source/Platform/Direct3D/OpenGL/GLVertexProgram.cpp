// vs.1.1 instructions as GLSL.
#include "Platform/Direct3D/OpenGL/GLVertexProgram.h"

#include "Platform/Direct3D/VertexShaderCode.h"

#include <sstream>

using namespace VertexShaderTokens;

namespace
{
constexpr int kTempCount = 12;
constexpr int kTexCoordCount = 8;

// A relative constant goes through the prologue's C(), which checks the index: number 5 gives
// C(a0x + 5), or c[5] when not relative. C() is a function call and cannot be assigned to, so
// destinations are named with `relative` false.
std::string Name(eRegisterFile file, uint32_t number, bool relative)
{
    if (file != eConst)
        return RegisterText(file, number);
    const std::string n = std::to_string(number);
    return relative ? "C(a0x + " + n + ")" : "c[" + n + "]";
}

// A source parameter, `row` registers after the one it names (matrix rows).
std::string Source(const cShaderParameter& p, uint32_t row = 0)
{
    // Row 2 of a matrix that starts at c4 is c[6]; the swizzle and sign of the parameter apply to
    // each row alike.
    std::string text = Name(p.file, p.number + row, p.relative);
    if (p.swizzle != kNoSwizzle)
    {
        text += '.';
        // Two bits choose the component for each lane, lowest bits first: 0x1B gives .wzyx. Four
        // letters are written, so the operand stays a vec4.
        for (int lane = 0; lane < 4; ++lane)
            text += "xyzw"[p.swizzle >> (2 * lane) & 3];
    }
    // The swizzle applies before the sign, and the brackets keep the negated operand whole inside
    // a larger expression.
    return p.negate ? "(-" + text + ")" : text;
}

// The value an instruction computes, as a vec4 expression of `s0` ... `s2`.
std::string Value(const cShaderInstruction& in)
{
    const std::string s0 = in.sourceCount > 0 ? Source(in.sources[0]) : "";
    const std::string s1 = in.sourceCount > 1 ? Source(in.sources[1]) : "";
    // Scalar instructions read the last lane of their (replicated) source.
    const std::string x = "(" + s0 + ").w";
    // With s0 = r0 and a matrix at c4, a count of 3 gives vec4(dot(r0, c[4]), dot(r0, c[5]),
    // dot(r0, c[6]), 0.0). The zeros only fill up the vec4; the destination mask decides which
    // lanes are stored.
    auto rows = [&](const char* product, int count) {
        std::string text = "vec4(";
        for (int r = 0; r < 4; ++r)
        {
            if (r > 0)
                text += ", ";
            text += r < count ? std::string(product) + "(" + s0 + ", " + Source(in.sources[1], uint32_t(r)) + ")"
                              : std::string("0.0");
        }
        return text + ")";
    };
    auto rows3 = [&](int count) {
        std::string text = "vec4(";
        for (int r = 0; r < 4; ++r)
            text += (r > 0 ? ", " : "") + (r < count ? "dot((" + s0 + ").xyz, (" + Source(in.sources[1], uint32_t(r)) +
                                                           ").xyz)"
                                                     : std::string("0.0"));
        return text + ")";
    };
    switch (in.opcode)
    {
    case eMov:
        return s0;
    case eAdd:
        return s0 + " + " + s1;
    case eSub:
        return s0 + " - " + s1;
    case eMad:
        return s0 + " * " + s1 + " + " + Source(in.sources[2]);
    case eMul:
        return s0 + " * " + s1;
    case eRcp:
        return "vec4(1.0 / " + x + ")";
    case eRsq:
        // The root is taken of the magnitude, so a negative source does not reach inversesqrt,
        // which is undefined there.
        return "vec4(inversesqrt(abs(" + x + ")))";
    case eDp3:
        return "vec4(dot((" + s0 + ").xyz, (" + s1 + ").xyz))";
    case eDp4:
        return "vec4(dot(" + s0 + ", " + s1 + "))";
    case eMin:
        return "min(" + s0 + ", " + s1 + ")";
    case eMax:
        return "max(" + s0 + ", " + s1 + ")";
    case eSlt:
        // lessThan gives a bvec4, and vec4() turns its lanes into 1.0 and 0.0.
        return "vec4(lessThan(" + s0 + ", " + s1 + "))";
    case eSge:
        return "vec4(greaterThanEqual(" + s0 + ", " + s1 + "))";
    case eExp:
        return "vec4(exp2(" + x + "))";
    case eLog:
        return "vec4(log2(abs(" + x + ")))";
    case eExpp:
        return "Expp(" + x + ")";
    case eLogp:
        return "Logp(" + x + ")";
    case eLit:
        return "Lit(" + s0 + ")";
    case eDst:
        return "vec4(1.0, (" + s0 + ").y * (" + s1 + ").y, (" + s0 + ").z, (" + s1 + ").w)";
    case eFrc:
        return "fract(" + s0 + ")";
    case eM4x4:
        return rows("dot", 4);
    case eM4x3:
        return rows("dot", 3);
    case eM3x4:
        return rows3(4);
    case eM3x3:
        return rows3(3);
    case eM3x2:
        return rows3(2);
    case eNop:
        break;
    }
    return "vec4(0.0)";
}

// The two flags are only ever raised, so the caller starts them at false and can pass the same
// pair for each instruction in turn.
void WriteInstruction(std::ostringstream& out, const cShaderInstruction& in, bool& writesFog, bool& writesPointSize)
{
    if (in.opcode == eNop)
        return;
    const cShaderParameter& d = in.destination;
    // The whole vec4 goes into `t` first, so that the mask can then pick the same lanes on both
    // sides of the assignment.
    out << "    t = " << Value(in) << ";\n";
    if (d.file == eAddress)
    {
        // vs.1.1 moves into the address register rounding down.
        out << "    a0x = int(floor(t.x));\n";
        return;
    }
    writesFog |= d.file == eRasterOut && d.number == kOutFog;
    writesPointSize |= d.file == eRasterOut && d.number == kOutPointSize;
    std::string lanes;
    // Bit 0 of the mask is x and bit 3 is w: mask 5 on r1 writes r1.xz = t.xz. At least one bit
    // must be set for the line to be valid GLSL.
    for (int lane = 0; lane < 4; ++lane)
        if (d.mask >> lane & 1)
            lanes += "xyzw"[lane];
    out << "    " << Name(d.file, d.number, false) << '.' << lanes << " = t." << lanes << ";\n";
}

// Has to open the program text, as GLSL wants #version ahead of any declaration. The size of c[]
// goes with the count SetProgramUniforms uploads. Expp(2.5) gives (4, 0.5, 5.657, 1), and Logp(10)
// gives (3, 1.25, 3.32, 1), since 10 is 1.25 times 2 to the 3.
constexpr const char* kPrologue = R"(#version 120
uniform vec4 c[96];
uniform mat4 uClipMap;
uniform float uShaderFog;

vec4 C(int i) { return i >= 0 && i < 96 ? c[i] : vec4(0.0); }

vec4 Lit(vec4 s)
{
    vec4 d = vec4(1.0, 0.0, 0.0, 1.0);
    if (s.x > 0.0)
    {
        d.y = s.x;
        if (s.y > 0.0)
            d.z = pow(s.y, clamp(s.w, -128.0, 128.0));
    }
    return d;
}

vec4 Expp(float x) { return vec4(exp2(floor(x)), fract(x), exp2(x), 1.0); }

vec4 Logp(float x)
{
    float l = log2(abs(x));
    return vec4(floor(l), abs(x) / exp2(floor(l)), l, 1.0);
}
)";
} // namespace

// BindProgramArrays uses the register number as the attribute location, so these names have to be
// bound to those locations before the program is linked.
std::string GLVertexAttributeName(int reg) { return "v" + std::to_string(reg); }

cGLVertexProgramText GLVertexProgramText(const cVertexShaderCode& code)
{
    cGLVertexProgramText program;
    std::ostringstream out;
    out << kPrologue;
    for (int reg = 0; reg < 16; ++reg)
        out << "attribute vec4 " << GLVertexAttributeName(reg) << ";\n";
    out << "\nvoid main()\n{\n    vec4 t;\n    int a0x = 0;\n";
    // GLSL leaves a local undefined until it is written; starting from zero gives a register read
    // before any write a fixed value.
    for (int r = 0; r < kTempCount; ++r)
        out << "    vec4 r" << r << " = vec4(0.0);\n";
    out << "    vec4 oPos = vec4(0.0, 0.0, 0.0, 1.0), oFog = vec4(0.0), oPts = vec4(1.0);\n"
           "    vec4 oD0 = vec4(1.0), oD1 = vec4(0.0, 0.0, 0.0, 1.0);\n";
    for (int t = 0; t < kTexCoordCount; ++t)
        out << "    vec4 oT" << t << " = vec4(0.0, 0.0, 0.0, 1.0);\n";
    // Must come before the closing lines, because the fog and point size output depends on the
    // flags gathered here.
    for (const cShaderInstruction& in : code.instructions)
        WriteInstruction(out, in, program.writesFog, program.writesPointSize);
    // Front and back colours are the same, so the result does not depend on which way a triangle
    // faces.
    out << "    gl_Position = uClipMap * oPos;\n"
           "    gl_FrontColor = oD0;\n    gl_BackColor = oD0;\n"
           "    gl_FrontSecondaryColor = oD1;\n    gl_BackSecondaryColor = oD1;\n";
    for (int t = 0; t < kTexCoordCount; ++t)
        out << "    gl_TexCoord[" << t << "] = oT" << t << ";\n";
    // mix() takes oPos.w at uShaderFog 0 and 1.0 - oFog.x at 1. A shader that never writes oFog
    // leaves the uniform out.
    out << "    gl_FogFragCoord = " << (program.writesFog ? "mix(oPos.w, 1.0 - oFog.x, uShaderFog)" : "oPos.w")
        << ";\n";
    if (program.writesPointSize)
        out << "    gl_PointSize = oPts.x;\n";
    out << "}\n";
    program.text = out.str();
    return program;
}
