// Vertex arrays of the OpenGL device: a register's values as one of the
// fixed pipeline's arrays, read where they lie when OpenGL can read their
// type there, converted to floats otherwise.
#pragma once

#include "Platform/Direct3D/D3D8Types.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class cGLStateShadow;
struct cVertexElement;

enum class eGLArray
{
    ePosition,
    eNormal,
    eColour,
    eSecondaryColour,
    eTexCoord, // of the client-active texture unit
};

// The buffer objects that hold copies of a draw's streams: an array whose
// values lie in the bytes of one of them is read from it, any other from
// memory.
class cGLArraySources
{
public:
    // The buffer object `name` holds the `size` bytes from `bytes`.
    void Add(const uint8_t* bytes, uint32_t size, unsigned name);
    // Binds GL_ARRAY_BUFFER to the buffer object holding `data` (to none
    // when no buffer object does) and answers the pointer OpenGL takes for
    // it there: its offset in the buffer object, or `data` itself.
    const void* Locate(const void* data) const;

private:
    struct cSource
    {
        const uint8_t* begin;
        const uint8_t* end;
        unsigned name;
    };
    // One per stream at most; a draw fills them without allocating.
    cSource m_Sources[kD3DStreamCount];
    int m_Count = 0;
};

// Each binding switches its array on through `gl`, as one the draw reads.
//
// Points array `kind` at `count` values of `element` from vertex `first`
// on, converting them into `scratch` when needed; answers how many
// components a vertex has there.
int GLBindArray(cGLStateShadow& gl, eGLArray kind, const cVertexElement& element, uint32_t first, uint32_t count,
                std::vector<float>& scratch, const cGLArraySources& sources);
// Points array `kind` at floats made on the CPU, `components` a vertex.
void GLBindFloats(cGLStateShadow& gl, eGLArray kind, const float* values, int components);
// Points array `kind` at floats in the bound GL_ARRAY_BUFFER from byte
// `offset` on, `components` a vertex.
void GLBindBufferFloats(cGLStateShadow& gl, eGLArray kind, size_t offset, int components);
