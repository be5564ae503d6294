// A vertex-shader declaration read from its tokens: which stream, at which
// byte offset and in which data type feeds each input register, and the
// constant registers it loads.
//
// Streams are 0 to 15, input registers v0 to v15, data types D3DVSDT 0 to
// 7; within a stream each register token takes the next bytes and a skip
// token passes some. A declaration that breaks these rules, or runs past
// kMaxDeclarationTokens without its end token, is refused.
#pragma once

#include "Platform/Direct3D/D3D8Types.h"

#include <cstddef>
#include <vector>

struct cVertexDeclaration
{
    static constexpr int kRegisterCount = 16;
    static constexpr size_t kMaxDeclarationTokens = 1024;

    struct cInput
    {
        bool fed = false;
        int stream = 0;
        uint32_t offset = 0;
        uint32_t type = D3DVSDT_FLOAT4;
    };

    // Constant registers loaded when the shader is selected.
    struct cConstants
    {
        uint32_t first = 0;
        std::vector<float> values; // four a register
    };

    cInput inputs[kRegisterCount];
    std::vector<cConstants> constants;

    // False for a malformed declaration (`this` is then unspecified).
    bool Read(const uint32_t* tokens);
};

// Bytes a declared input of data type `type` takes in its stream.
uint32_t D3DVertexDataSize(uint32_t type);
