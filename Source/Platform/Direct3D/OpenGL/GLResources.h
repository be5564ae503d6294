// The OpenGL backend's own resources: textures that upload their memory
// levels when bound after a change, vertex and index buffers that do the
// same with their bytes, and the back buffer, whose pixels are read from
// the window when it is locked.
//
// GL objects belong to the window's context. A texture or a buffer may
// outlive its device (its owners give it back at their own pace, and models
// are kept from one game to the next), so it reaches the context through a
// link the device cuts when it goes; the device deletes the names of the
// objects still alive then, while the context is there, and an object
// released later makes no OpenGL call. Such an object keeps its memory: the
// next device that takes it adopts it and uploads it into its own context.
#pragma once

#include "Platform/Direct3D/MemoryResources.h"

#include <memory>
#include <vector>

class cDeviceWindow;

class cFixedFunctionVertices;
class cGLObject;

struct cGLContextLink
{
    cDeviceWindow* window = nullptr;
    // OpenGL decodes DXT blocks exactly as our decoder does (checked when
    // the device is made), so they are uploaded compressed.
    bool s3tc = false;
    // The textures and buffer objects alive, whose names the device deletes
    // when it goes first.
    std::vector<cGLObject*> objects;
};

// The OpenGL copy of a resource's memory: a texture or a buffer object,
// named at its first bind and uploaded again whenever it is bound after the
// memory's version changed.
class cGLObject
{
public:
    enum class eKind
    {
        eTexture,
        eBuffer,
    };

    cGLObject(std::shared_ptr<cGLContextLink> link, eKind kind);
    virtual ~cGLObject();
    cGLObject(const cGLObject&) = delete;
    cGLObject& operator=(const cGLObject&) = delete;

    // The GL name, made (and the memory uploaded) by the first bind.
    unsigned GetName() const { return m_Name; }
    // Deletes the GL name (the context is current); the next bind makes a
    // new one.
    void DeleteName();
    // Drops the GL name without a call, its context being gone.
    void ForgetName();
    // An object whose device is gone joins the device of `link`, whose
    // context gets its name at the next bind and deletes it with the rest;
    // an object of a live device stays with it.
    void Adopt(const std::shared_ptr<cGLContextLink>& link);

protected:
    // Makes the name when there is none yet; true when the memory of
    // `version` has not been uploaded, which the caller then does.
    bool NeedsUpload(uint32_t version);
    void MarkUploaded(uint32_t version);

    std::shared_ptr<cGLContextLink> m_Link;

private:
    // Out of its link's list of objects.
    void Unlink();

    eKind m_Kind;
    unsigned m_Name = 0;
    uint32_t m_UploadedVersion = 0;
    bool m_Uploaded = false;
};

// How a texture is sampled: its OpenGL object's filter, base level,
// wrapping and border parameters (the border as a Direct3D colour).
struct cGLSampling
{
    unsigned magFilter = 0, minFilter = 0;
    int baseLevel = 0;
    unsigned wrapS = 0, wrapT = 0;
    uint32_t border = 0;

    bool operator==(const cGLSampling&) const = default;
};

class cGLTexture : public cMemoryTexture, public cGLObject
{
public:
    cGLTexture(std::shared_ptr<cGLContextLink> link, uint32_t width, uint32_t height, uint32_t levels,
               uint32_t usage, D3DFORMAT format, D3DPOOL pool);

    // Binds the texture to the active unit's 2D target, uploading the
    // levels first when they changed since the last upload.
    void Bind();
    // True when `sampling` is not what was last set on the bound object
    // (nothing is known of a new object): the caller sets it now.
    bool SamplingDiffers(const cGLSampling& sampling);

private:
    void Upload();

    cGLSampling m_Sampling;
    bool m_SamplingKnown = false;
};

// The OpenGL copy of a buffer's bytes, uploaded whole.
class cGLBufferObject : public cGLObject
{
public:
    explicit cGLBufferObject(std::shared_ptr<cGLContextLink> link);

    // Binds the buffer object to `target` (GL_ARRAY_BUFFER or
    // GL_ELEMENT_ARRAY_BUFFER), uploading the bytes first when their version
    // differs from the one uploaded; answers the name.
    unsigned Bind(unsigned target, const uint8_t* bytes, uint32_t size, uint32_t version);
};

// The positions and normals that a vertex buffer's vertices blended to in
// its last blended draw, with their own buffer object: drawn again from the
// same vertices with the same matrices, they are neither blended nor
// uploaded again (a model at rest costs its draw alone).
class cGLBlendedVertices : public cGLBufferObject
{
public:
    // What a blend read: the vertex buffer's version, the byte where the
    // draw's vertex 0 lies in it, the first vertex the draw reaches and how
    // many, the vertex format and stride, D3DRS_VERTEXBLEND and the world
    // matrices its weights blend (the others zero).
    struct cKey
    {
        uint32_t version = 0, offset = 0, first = 0, count = 0, format = 0, stride = 0, vertexBlend = 0;
        D3DMATRIX matrices[4] = {};
    };

    explicit cGLBlendedVertices(std::shared_ptr<cGLContextLink> link);

    // Whether the kept vertices are those of `key` (matrices compared by
    // their bits).
    bool Holds(const cKey& key) const;
    // Takes over the vertices just blended for `key` (their normals too
    // when `normals` is set), leaving `blended` storage for its next blend.
    void Keep(const cKey& key, cFixedFunctionVertices& blended, bool normals);
    // Binds GL_ARRAY_BUFFER to the copy, uploading it first when it changed.
    void Bind();
    bool HasNormals() const { return m_HasNormals; }
    // Where the normals start in the buffer object, in bytes.
    size_t NormalsOffset() const { return size_t(m_Key.count) * 4 * sizeof(float); }
    // Whether the copy's GL name lives in the context of `link`.
    bool SharesContext(const std::shared_ptr<cGLContextLink>& link) const { return m_Link == link; }

private:
    cKey m_Key;
    bool m_Held = false;
    bool m_HasNormals = false;
    std::vector<float> m_Positions; // x, y, z, w a vertex
    std::vector<float> m_Normals;   // x, y, z a vertex
    uint32_t m_Version = 0;
};

// A vertex buffer drawn from its buffer object.
class cGLVertexBuffer : public cMemoryVertexBuffer, public cGLBufferObject
{
public:
    cGLVertexBuffer(std::shared_ptr<cGLContextLink> link, uint32_t length, uint32_t usage, uint32_t fvf,
                    D3DPOOL pool);

    unsigned Bind();
    // The blended copy of the vertices, made at its first use and again
    // when the buffer has joined another device.
    cGLBlendedVertices& BlendedCopy();

private:
    std::unique_ptr<cGLBlendedVertices> m_Blended;
};

// An index buffer drawn from its buffer object. The range of vertices a
// draw's indices reach is remembered, so that drawing the same indices
// again does not read them again.
class cGLIndexBuffer : public cMemoryIndexBuffer, public cGLBufferObject
{
public:
    cGLIndexBuffer(std::shared_ptr<cGLContextLink> link, uint32_t length, uint32_t usage, D3DFORMAT format,
                   D3DPOOL pool);

    unsigned Bind();
    // The smallest and the largest of `count` indices from byte `offset` on.
    void Range(uint32_t offset, uint32_t count, uint32_t& first, uint32_t& last);

private:
    struct cRange
    {
        uint32_t offset = 0, count = 0, version = 0;
        uint32_t first = 0, last = 0;
        bool known = false;
    } m_Range;
};

// The smallest and the largest of `count` 16- or 32-bit indices.
void GLIndexRange(const void* indices, bool indices32, uint32_t count, uint32_t& first, uint32_t& last);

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
