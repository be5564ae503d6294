// The vs.1.1 vertex-shader token format, as compiled shader files hold it.
//
// A shader is a stream of 32-bit little-endian tokens: the version token,
// then instructions, then the end token. An instruction token carries its
// opcode in the low 16 bits and is followed by its parameter tokens (bit
// 31 set): the destination first, then the sources. A comment token
// (opcode 0xFFFE) carries in bits 16-30 how many tokens of free text follow.
//
// A parameter names a register by file (bits 28-30) and number (bits 0-10).
// A destination adds its write mask (bits 16-19, x to w); a source its
// swizzle (bits 16-23, two bits a component, x = 0 to w = 3), a negation
// (bits 24-27 = 1) and, for constants only, relative addressing (bit 13:
// the register number is added to a0.x).
//
// Header only: the assembler under tools/ shares it with the device.
#pragma once

#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

namespace VertexShaderTokens
{
inline constexpr uint32_t kVersion = 0xFFFE0101; // vs.1.1
inline constexpr uint32_t kEnd = 0x0000FFFF;
inline constexpr uint32_t kCommentOpcode = 0xFFFE;
inline constexpr uint32_t kOpcodeMask = 0xFFFF;
inline constexpr uint32_t kCommentSizeShift = 16;
inline constexpr uint32_t kCommentSizeMask = 0x7FFF;
inline constexpr int kMaxInstructions = 128;

inline constexpr uint32_t kParameterBit = 0x80000000;
inline constexpr uint32_t kRegisterTypeShift = 28;
inline constexpr uint32_t kRegisterTypeMask = 7;
inline constexpr uint32_t kRegisterNumberMask = 0x7FF;
inline constexpr uint32_t kRelativeBit = 0x2000;
inline constexpr uint32_t kWriteMaskShift = 16;
inline constexpr uint32_t kWriteMaskAll = 0xF;
inline constexpr uint32_t kSwizzleShift = 16;
inline constexpr uint32_t kSwizzleMask = 0xFF;
inline constexpr uint32_t kNoSwizzle = 0xE4; // x, y, z, w
inline constexpr uint32_t kModifierShift = 24;
inline constexpr uint32_t kModifierMask = 0xF;
inline constexpr uint32_t kModifierNegate = 1;
// Bits of a destination a vertex shader leaves 0 (result modifier and
// shift, relative addressing, the high register-type bits), and of a source.
inline constexpr uint32_t kDestinationReserved = 0x0FF0F800;
inline constexpr uint32_t kSourceReserved = 0x0000D800;

enum eRegisterFile : uint32_t
{
    eTemp = 0,       // r0 .. r11
    eInput = 1,      // v0 .. v15
    eConst = 2,      // c0 .. c95
    eAddress = 3,    // a0
    eRasterOut = 4,  // oPos, oFog, oPts
    eAttributeOut = 5, // oD0, oD1
    eTexCoordOut = 6,  // oT0 .. oT7
};

// Registers in each file, in file order.
inline constexpr uint32_t kRegisterCounts[] = {12, 16, 96, 1, 3, 2, 8};

inline constexpr uint32_t kOutPosition = 0;
inline constexpr uint32_t kOutFog = 1;
inline constexpr uint32_t kOutPointSize = 2;

enum eOpcode : uint32_t
{
    eNop = 0,
    eMov = 1,
    eAdd = 2,
    eSub = 3,
    eMad = 4,
    eMul = 5,
    eRcp = 6,
    eRsq = 7,
    eDp3 = 8,
    eDp4 = 9,
    eMin = 10,
    eMax = 11,
    eSlt = 12,
    eSge = 13,
    eExp = 14,
    eLog = 15,
    eLit = 16,
    eDst = 17,
    eFrc = 19,
    eM4x4 = 20,
    eM4x3 = 21,
    eM3x4 = 22,
    eM3x3 = 23,
    eM3x2 = 24,
    eExpp = 78,
    eLogp = 79,
};

struct cOpcodeInfo
{
    eOpcode opcode;
    std::string_view name;
    int sources; // parameters after the destination; nop has no destination
    // Registers a matrix instruction reads from its second source on.
    int matrixRows;
};

inline constexpr cOpcodeInfo kOpcodes[] = {
    {eNop, "nop", 0, 0},   {eMov, "mov", 1, 0},   {eAdd, "add", 2, 0},   {eSub, "sub", 2, 0},
    {eMad, "mad", 3, 0},   {eMul, "mul", 2, 0},   {eRcp, "rcp", 1, 0},   {eRsq, "rsq", 1, 0},
    {eDp3, "dp3", 2, 0},   {eDp4, "dp4", 2, 0},   {eMin, "min", 2, 0},   {eMax, "max", 2, 0},
    {eSlt, "slt", 2, 0},   {eSge, "sge", 2, 0},   {eExp, "exp", 1, 0},   {eLog, "log", 1, 0},
    {eLit, "lit", 1, 0},   {eDst, "dst", 2, 0},   {eFrc, "frc", 1, 0},   {eM4x4, "m4x4", 2, 4},
    {eM4x3, "m4x3", 2, 3}, {eM3x4, "m3x4", 2, 4}, {eM3x3, "m3x3", 2, 3}, {eM3x2, "m3x2", 2, 2},
    {eExpp, "expp", 1, 0}, {eLogp, "logp", 1, 0},
};

// The description of a vs.1.1 opcode, or null for any other value.
constexpr const cOpcodeInfo* FindOpcode(uint32_t opcode)
{
    for (const cOpcodeInfo& info : kOpcodes)
        if (info.opcode == opcode)
            return &info;
    return nullptr;
}

// The assembly name of a register outside the constant file: "r3", "v0",
// "a0", "oPos", "oFog", "oPts", "oD1", "oT7".
inline std::string RegisterText(eRegisterFile file, uint32_t number)
{
    static constexpr const char* kRasterOut[] = {"oPos", "oFog", "oPts"};
    const std::string n = std::to_string(number);
    switch (file)
    {
    case eTemp:
        return "r" + n;
    case eInput:
        return "v" + n;
    case eAddress:
        return "a" + n;
    case eRasterOut:
        return number < std::size(kRasterOut) ? kRasterOut[number] : "oRaster" + n;
    case eAttributeOut:
        return "oD" + n;
    case eTexCoordOut:
        return "oT" + n;
    default:
        return "c" + n;
    }
}

// Parameter tokens of a register in a file, as the assembler writes them.
constexpr uint32_t Destination(eRegisterFile file, uint32_t number, uint32_t mask = kWriteMaskAll)
{
    return kParameterBit | uint32_t(file) << kRegisterTypeShift | mask << kWriteMaskShift | number;
}
constexpr uint32_t Source(eRegisterFile file, uint32_t number, uint32_t swizzle = kNoSwizzle, bool negate = false,
                          bool relative = false)
{
    return kParameterBit | uint32_t(file) << kRegisterTypeShift | swizzle << kSwizzleShift |
           (negate ? kModifierNegate << kModifierShift : 0) | (relative ? kRelativeBit : 0) | number;
}
constexpr uint32_t Comment(uint32_t tokens) { return tokens << kCommentSizeShift | kCommentOpcode; }
} // namespace VertexShaderTokens
