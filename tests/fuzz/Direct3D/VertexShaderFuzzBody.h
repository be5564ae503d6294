// What the vertex-shader fuzz target does with one input, shared by the
// libFuzzer executable and by the normal test that replays kept inputs.
//
// The bytes, as 32-bit tokens, go through the shader checks; a stream that
// passes must hold only registers within their files and becomes the text
// of a GLSL vertex program. The same tokens, padded with no-operation
// tokens so that the reader can never run past them, are read as a
// declaration. Nothing may read out of bounds or abort.
#pragma once

#include "Platform/Direct3D/OpenGL/GLVertexProgram.h"
#include "Platform/Direct3D/VertexDeclaration.h"
#include "Platform/Direct3D/VertexShaderCode.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace direct3d_fuzz
{
inline bool WithinItsFile(const cShaderParameter& parameter, int rows)
{
    using namespace VertexShaderTokens;
    return parameter.relative || parameter.number + uint32_t(rows) <= kRegisterCounts[parameter.file];
}

inline void FuzzVertexShader(const uint8_t* data, size_t size)
{
    std::vector<uint32_t> tokens(size / 4);
    if (!tokens.empty())
        std::memcpy(tokens.data(), data, tokens.size() * 4);
    cVertexShaderCode code;
    if (ParseVertexShaderCode(tokens.data(), tokens.size(), &code) == eShaderFault::eNone)
    {
        if (code.instructions.size() > size_t(VertexShaderTokens::kMaxInstructions))
            std::abort();
        for (const cShaderInstruction& in : code.instructions)
        {
            if (in.opcode != VertexShaderTokens::eNop && !WithinItsFile(in.destination, 1))
                std::abort();
            for (int s = 0; s < in.sourceCount; ++s)
                if (!WithinItsFile(in.sources[s], 1))
                    std::abort();
        }
        if (GLVertexProgramText(code).text.empty())
            std::abort();
    }
    tokens.resize(tokens.size() + cVertexDeclaration::kMaxDeclarationTokens, D3DVSD_NOP);
    cVertexDeclaration declaration;
    declaration.Read(tokens.data());
}
} // namespace direct3d_fuzz
