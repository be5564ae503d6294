// cVertexShaderHandle: a vertex-shader handle together with the device that
// made it.
//
// A handle is its device's own number. Models, materials and their shaders
// are kept from one game to the next while each game makes a device of its
// own, so a handle kept past its device's end names nothing on the next
// device, or another of its shaders. The holder asks IsCurrent before it uses
// the handle and makes a new one when it is not; a handle of an ended device
// is dropped without a call, so it can never delete another device's shader.
#pragma once

#include <cstdint>

class cVertexShaderHandle
{
public:
    cVertexShaderHandle() = default;
    ~cVertexShaderHandle() { Reset(); }
    cVertexShaderHandle(const cVertexShaderHandle&) = delete;
    cVertexShaderHandle& operator=(const cVertexShaderHandle&) = delete;

    // The handle; 0 when there is none, or it was made on an earlier device.
    uint32_t Get() const { return IsCurrent() ? m_Handle : 0; }
    // Whether the handle (0 too) was taken while the present device was
    // there: false after a new device came, which has its own handles.
    bool IsCurrent() const;
    // Deletes the held handle on its device when that device is the present
    // one, and takes `handle`, made on the present device (or none).
    void Reset(uint32_t handle = 0);

private:
    uint32_t m_Handle = 0;
    uint32_t m_Generation = 0;
};
