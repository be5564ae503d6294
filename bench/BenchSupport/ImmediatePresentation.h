// The drawing benchmarks' devices show each frame at once.
//
// Under the default presentation interval the OpenGL device paces its frames
// to the display's refresh where the driver does not (Xvfb's software
// renderer among them): a benchmark's frame would then take a refresh period
// however fast it draws, and its bare-OpenGL baseline, presented by a plain
// buffer swap, would not. The benchmarks' windows install this adapter for
// the program; its devices take the immediate interval whatever the caller
// asks for.
#pragma once

#include "Platform/Direct3D/D3D8.h"
#include "Platform/Direct3D/OpenGL/GLDirect3D.h"

class cImmediateGLDirect3D : public cGLDirect3D
{
public:
    HRESULT CreateDevice(uint32_t adapter, D3DDEVTYPE type, cDeviceWindow* focusWindow, uint32_t behaviourFlags,
                         D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice8** device) override
    {
        if (!parameters)
            return cGLDirect3D::CreateDevice(adapter, type, focusWindow, behaviourFlags, parameters, device);
        D3DPRESENT_PARAMETERS immediate = *parameters;
        immediate.FullScreen_PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
        return cGLDirect3D::CreateDevice(adapter, type, focusWindow, behaviourFlags, &immediate, device);
    }
};

// Makes Direct3DCreate8 answer with the adapter above from now on.
inline void PresentBenchmarkFramesAtOnce()
{
    SetDirect3DFactory([] { return new cImmediateGLDirect3D; });
}
