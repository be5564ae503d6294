// The vs.1.1 assembler: vertex-shader text into the token stream that
// compiled shader files hold (see Platform/Direct3D/VertexShaderTokens.h).
//
// The text is the usual assembly: "vs.1.1" first, then one instruction a
// line, its destination and sources separated by commas, e.g.
//   m4x4 oPos, v0, c0
//   mov r1.xy, -c[a0.x + 4].wzyx
// Registers: r0-r11, v0-v15, c0-c95 (c[n], c[a0.x + n] relative), a0.x,
// oPos, oFog, oPts, oD0, oD1, oT0-oT7. A destination may name the lanes it
// writes (.x, .xz, ...); a source may be negated and swizzled by one to four
// lanes (fewer than four repeat the last). ";" and "//" begin comments.
// Names and opcodes are read in any letter case.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct cAssemblyError
{
    int line = 0; // 1-based
    std::string message;
};

// False (with the first error) when the text is not a vs.1.1 shader.
bool AssembleVertexShader(std::string_view text, std::vector<uint32_t>& tokens, cAssemblyError& error);

// The text of a token stream in the assembler's own form (lower case, one
// instruction a line, masks and swizzles only where they are not the whole
// register); comments are left out. Meant for well-formed streams: what
// it cannot read it writes as a "; token" comment line.
std::string DisassembleVertexShader(const std::vector<uint32_t>& tokens);
