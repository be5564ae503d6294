// Writing vs.1.1 token streams back as text.
#include "VertexShaderAssembler/Assembler.h"

#include "Platform/Direct3D/VertexShaderTokens.h"

#include <cstdio>

using namespace VertexShaderTokens;

namespace
{
std::string RegisterName(uint32_t token)
{
    const auto file = eRegisterFile(token >> kRegisterTypeShift & kRegisterTypeMask);
    const uint32_t number = token & kRegisterNumberMask;
    if (file != eConst)
        return RegisterText(file, number);
    const std::string n = std::to_string(number);
    if (!(token & kRelativeBit))
        return "c" + n;
    // Relative bit set: number 5 gives "c[a0.x + 5]", and a zero offset is left out.
    return number == 0 ? "c[a0.x]" : "c[a0.x + " + n + "]";
}

std::string DestinationText(uint32_t token)
{
    // Bit 0 of the mask is x and bit 3 is w, so 0101 prints ".xz"; a full mask gets no suffix.
    const uint32_t mask = token >> kWriteMaskShift & kWriteMaskAll;
    std::string text = RegisterName(token);
    if (mask != kWriteMaskAll)
    {
        text += '.';
        for (int lane = 0; lane < 4; ++lane)
            if (mask >> lane & 1)
                text += "xyzw"[lane];
    }
    return text;
}

std::string SourceText(uint32_t token)
{
    const uint32_t swizzle = token >> kSwizzleShift & kSwizzleMask;
    std::string text = (token >> kModifierShift & kModifierMask) == kModifierNegate ? "-" : "";
    text += RegisterName(token);
    if (swizzle != kNoSwizzle)
    {
        // A swizzle whose lanes repeat the last is written short.
        int length = 4;
        // Each lane takes two bits, x lowest. 0x54 selects x, y, y, y: lanes 3 and 2 are dropped
        // as repeats, leaving ".xy". One lane is kept even when all four match.
        while (length > 1 && (swizzle >> (2 * (length - 1)) & 3) == (swizzle >> (2 * (length - 2)) & 3))
            --length;
        text += '.';
        for (int lane = 0; lane < length; ++lane)
            text += "xyzw"[swizzle >> (2 * lane) & 3];
    }
    return text;
}

std::string TokenComment(uint32_t token)
{
    char text[32];
    std::snprintf(text, sizeof text, "; %08X\n", token);
    return text;
}
} // namespace

// Stops at kEnd or when the tokens run out, and has no error result: what cannot be decoded comes
// out as hex.
std::string DisassembleVertexShader(const std::vector<uint32_t>& tokens)
{
    std::string text;
    size_t at = 0;
    if (!tokens.empty() && tokens[0] == kVersion)
    {
        text += "vs.1.1\n";
        at = 1;
    }
    while (at < tokens.size() && tokens[at] != kEnd)
    {
        const uint32_t token = tokens[at];
        if ((token & kOpcodeMask) == kCommentOpcode && !(token & kParameterBit))
        {
            // The payload is skipped unread, since its words could pass for opcodes or kEnd. An
            // oversized count just ends the loop.
            at += 1 + (token >> kCommentSizeShift & kCommentSizeMask);
            continue;
        }
        // Extra bits outside the opcode field rule out a match, so they show up in the hex rather
        // than being lost.
        const cOpcodeInfo* info = (token & ~kOpcodeMask) == 0 ? FindOpcode(token) : nullptr;
        const size_t parameters = info ? (info->opcode == eNop ? 0 : size_t(1 + info->sources)) : 0;
        // The last operand must lie inside the vector: with two sources, at + 3 has to be a valid
        // index. Otherwise only this token is dumped and decoding resumes at the next one.
        if (!info || at + parameters >= tokens.size())
        {
            text += TokenComment(token);
            ++at;
            continue;
        }
        text += std::string(info->name);
        for (size_t p = 0; p < parameters; ++p)
            text += (p == 0 ? " " : ", ") + (p == 0 ? DestinationText(tokens[at + 1]) : SourceText(tokens[at + 1 + p]));
        text += '\n';
        at += 1 + parameters;
    }
    return text;
}
