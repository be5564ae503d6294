// Reading vertex-shader declarations.
#include "Platform/Direct3D/VertexDeclaration.h"

#include <cstring>

namespace
{
// Checks a Direct3D 8 vertex-shader declaration and decodes it into register inputs and constant
// blocks. Read walks the tokens once, carrying the current stream and byte offset from token to
// token, and takes element sizes from D3DVertexDataSize. Entries stored before a refusal stay, so
// results count only when it returns true.
constexpr uint32_t kStreamTessellationBit = 0x10000000;

uint32_t TokenType(uint32_t token) { return token >> D3DVSD_TOKENTYPESHIFT; }
} // namespace

uint32_t D3DVertexDataSize(uint32_t type)
{
    // Indexed by data type: type 2 takes 12 bytes. Read treats the 0 for other types as a refusal.
    static constexpr uint32_t kSizes[] = {4, 8, 12, 16, 4, 4, 4, 8};
    return type < 8 ? kSizes[type] : 0;
}

bool cVertexDeclaration::Read(const uint32_t* tokens)
{
    if (!tokens)
        return false;
    int stream = -1;
    uint32_t offset = 0;
    for (size_t at = 0; at < kMaxDeclarationTokens; ++at)
    {
        const uint32_t token = tokens[at];
        switch (TokenType(token))
        {
        case D3DVSD_TOKEN_NOP:
            if (token != D3DVSD_NOP)
                return false;
            break;
        case D3DVSD_TOKEN_STREAM:
            // With the type bits masked off, anything above the stream number's bits is refused.
            if (token & kStreamTessellationBit || (token & ~(7u << D3DVSD_TOKENTYPESHIFT)) > D3DVSD_STREAMNUMBERMASK)
                return false;
            stream = int(token & D3DVSD_STREAMNUMBERMASK);
            offset = 0;
            break;
        case D3DVSD_TOKEN_STREAMDATA:
        {
            // Data needs a stream selected before it.
            if (stream < 0)
                return false;
            if (token & D3DVSD_DATALOADTYPEBIT)
            {
                // The skip counts 32-bit units: 3 moves the offset by 12 bytes.
                offset += (token >> D3DVSD_SKIPCOUNTSHIFT & D3DVSD_SKIPCOUNTMASK) * 4;
                break;
            }
            const uint32_t reg = token & D3DVSD_VERTEXREGMASK,
                           type = token >> D3DVSD_DATATYPESHIFT & D3DVSD_DATATYPEMASK;
            if (reg >= uint32_t(kRegisterCount) || D3DVertexDataSize(type) == 0)
                return false;
            inputs[reg] = {true, stream, offset, type};
            offset += D3DVertexDataSize(type);
            break;
        }
        case D3DVSD_TOKEN_CONSTMEM:
        {
            const uint32_t count = token >> D3DVSD_CONSTCOUNTSHIFT & D3DVSD_CONSTCOUNTMASK;
            const uint32_t first = token & D3DVSD_CONSTADDRESSMASK;
            // The block's values must leave room for at least one more token within the limit.
            if (count == 0 || first + count > uint32_t(kD3DVertexShaderConstants) ||
                at + 4 * count >= kMaxDeclarationTokens)
                return false;
            cConstants loaded{first, std::vector<float>(4 * count)};
            std::memcpy(loaded.values.data(), tokens + at + 1, loaded.values.size() * sizeof(float));
            constants.push_back(std::move(loaded));
            // With count 2 at token 5, the values fill 6 to 13; the loop's own step then reaches
            // 14.
            at += 4 * count;
            break;
        }
        case D3DVSD_TOKEN_EXT:
            at += token >> D3DVSD_EXTCOUNTSHIFT & D3DVSD_EXTCOUNTMASK;
            break;
        case D3DVSD_TOKEN_END:
            return token == D3DVSD_END;
        default: // tessellator tokens and unknown kinds
            return false;
        }
    }
    // Reached when the limit passes without an end token.
    return false;
}
