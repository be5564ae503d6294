// Vertex arrays of the OpenGL device: a register's values as one of the
// fixed pipeline's arrays, read where they lie when OpenGL can read their
// type there, converted to floats otherwise.
#pragma once

#include <cstdint>
#include <vector>

struct cVertexElement;

enum class eGLArray
{
    ePosition,
    eNormal,
    eColour,
    eSecondaryColour,
    eTexCoord, // of the client-active texture unit
};

// Points array `kind` at `count` values of `element` from vertex `first`
// on, converting them into `scratch` when needed; answers how many
// components a vertex has there.
int GLBindArray(eGLArray kind, const cVertexElement& element, uint32_t first, uint32_t count,
                std::vector<float>& scratch);
// Points array `kind` at floats made on the CPU, `components` a vertex.
void GLBindFloats(eGLArray kind, const float* values, int components);
