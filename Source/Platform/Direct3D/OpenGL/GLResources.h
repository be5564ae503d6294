// The OpenGL backend's own resources: textures that upload their memory
// levels when bound after a change, and the back buffer, whose pixels are
// read from the window when it is locked.
//
// GL objects belong to the window's context. A texture may outlive its
// device (its owners give it back at their own pace), so it reaches the
// context through a link the device cuts when it goes; the device deletes
// the names of the textures still alive then, while the context is there,
// and a texture released later makes no OpenGL call.
#pragma once

#include "Platform/Direct3D/MemoryResources.h"

#include <memory>
#include <vector>

class cDeviceWindow;

class cGLTexture;

struct cGLContextLink
{
    cDeviceWindow* window = nullptr;
    // OpenGL decodes DXT blocks exactly as our decoder does (checked when
    // the device is made), so they are uploaded compressed.
    bool s3tc = false;
    // The textures alive, whose names the device deletes when it goes first.
    std::vector<cGLTexture*> textures;
};

class cGLTexture : public cMemoryTexture
{
public:
    cGLTexture(std::shared_ptr<cGLContextLink> link, uint32_t width, uint32_t height, uint32_t levels,
               uint32_t usage, D3DFORMAT format, D3DPOOL pool);
    ~cGLTexture() override;

    // Binds the texture to the active unit's 2D target, uploading the
    // levels first when they changed since the last upload.
    void Bind();
    // The GL texture name, made (and the levels uploaded) by Bind.
    unsigned GetName() const { return m_Name; }
    // Deletes the GL texture name (the context is current); the next Bind
    // makes a new one.
    void DeleteName();

private:
    void Upload();

    std::shared_ptr<cGLContextLink> m_Link;
    unsigned m_Name = 0;
    uint32_t m_UploadedVersion = 0;
    bool m_Uploaded = false;
};

class cGLBackBuffer : public cMemorySurface
{
public:
    cGLBackBuffer(cDeviceWindow* window, uint32_t width, uint32_t height, D3DFORMAT format);

    // Reads the window's pixels from `readBuffer` (GL_BACK or GL_FRONT) into
    // `target`, top row first.
    static void ReadPixels(cDeviceWindow* window, unsigned readBuffer, cMemorySurface& target);

protected:
    void BeforeLock() override;

private:
    cDeviceWindow* m_Window;
};
