// Where the input registers of a draw read their values: for each of v0 to
// v15 the first vertex's bytes, the stride and the declared data type.
//
// Vertices of a flexible vertex format feed the registers the fixed-function
// pipeline reads (position v0, blend weights v1, matrix indices v2, normal
// v3, point size v4, diffuse v5, specular v6, texture sets v7 to v14), as
// D3DXDeclaratorFromFVF declares them; a declaration feeds whatever it names
// from up to 16 streams.
#pragma once

#include "Platform/Direct3D/D3D8Types.h"

class cFvfLayout;
struct cVertexDeclaration;

// One stream of a draw: its vertex 0, its stride and the bytes readable
// from vertex 0 on.
struct cVertexStream
{
    const uint8_t* data = nullptr;
    uint32_t stride = 0;
    uint32_t size = 0;
};

struct cVertexElement
{
    const uint8_t* data = nullptr; // the value of vertex 0; null when not fed
    uint32_t stride = 0;
    uint32_t type = D3DVSDT_FLOAT4;
    uint32_t size = 0; // bytes readable from `data` on
};

// The value of `element` for vertex `vertex` as four floats, missing
// components (0, 0, 0, 1): floats as they are, D3DCOLOR as (R, G, B, A) /
// 255, UBYTE4 and SHORT2/SHORT4 as whole numbers.
void ReadVertexElement(const cVertexElement& element, uint32_t vertex, float out[4]);

struct cVertexInput
{
    static constexpr int kRegisterCount = 16;

    cVertexElement registers[kRegisterCount];
    // False when a register is declared on a stream that holds nothing for it.
    bool complete = true;

    static cVertexInput FromFvf(const cFvfLayout& layout, const cVertexStream& stream);
    // `streams`: the 16 streams of the draw.
    static cVertexInput FromDeclaration(const cVertexDeclaration& declaration, const cVertexStream* streams);

    bool IsFed(int reg) const { return registers[reg].data != nullptr; }
    // Whether the input is complete and every fed register can be read for
    // vertices 0 to `lastVertex`.
    bool Fits(uint32_t lastVertex) const;
    // Register `reg` of vertex `vertex` by ReadVertexElement; (0, 0, 0, 1)
    // when not fed.
    void Read(int reg, uint32_t vertex, float out[4]) const { ReadVertexElement(registers[reg], vertex, out); }
};
