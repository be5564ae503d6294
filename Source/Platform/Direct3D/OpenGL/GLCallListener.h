// Told of each OpenGL draw and clear the OpenGL device makes, just before
// it is made, with OpenGL's state set for it. A benchmark records a frame
// through it, to issue the same calls again without the device.
#pragma once

#include <cstdint>

// One draw: glDrawElementsBaseVertex(mode, count, indexType, indices,
// baseVertex) when `indexType` is not 0, else glDrawArrays(mode, start, count).
struct cGLDrawCall
{
    unsigned mode = 0;
    int count = 0;
    unsigned indexType = 0;
    const void* indices = nullptr; // an offset into the bound index buffer object, or an address
    int baseVertex = 0;
    int start = 0;
};

class cGLCallListener
{
public:
    virtual void Drawing(const cGLDrawCall& call) = 0;
    // glClear(mask), under the scissor box set for it.
    virtual void Clearing(unsigned mask) = 0;

protected:
    ~cGLCallListener() = default;
};
