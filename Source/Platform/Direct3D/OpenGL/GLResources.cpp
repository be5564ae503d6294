// Texture uploads and back-buffer read-back of the OpenGL backend.
#include "Platform/Direct3D/OpenGL/GLResources.h"

#include "Platform/Direct3D/DeviceWindow.h"
#include "Platform/Direct3D/FixedFunctionVertices.h"
#include "Platform/Direct3D/OpenGL/GLTextureFormats.h"
#include "Platform/Direct3D/PixelFormats.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

// ---------------------------------------------------------------- objects

cGLObject::cGLObject(std::shared_ptr<cGLContextLink> link, eKind kind) : m_Link(std::move(link)), m_Kind(kind)
{
    // The link lists its objects by raw pointer, so each object must stay in exactly one link's
    // list until its destructor takes it out.
    m_Link->objects.push_back(this);
}

cGLObject::~cGLObject()
{
    // Leaving the list comes first and happens in every case. The OpenGL name is deleted only if
    // the window still exists and its context can be made current; otherwise no OpenGL call is
    // made.
    Unlink();
    if (m_Name != 0 && m_Link->window && m_Link->window->MakeCurrent())
        DeleteName();
}

void cGLObject::Unlink()
{
    // The last entry is copied over this one and the tail dropped, so the list's order is not
    // kept. The object must be in the list, since the search result is used unchecked.
    std::vector<cGLObject*>& objects = m_Link->objects;
    *std::find(objects.begin(), objects.end(), this) = objects.back();
    objects.pop_back();
}

// Needs the object's context to be current; the destructor sees to that before calling.
void cGLObject::DeleteName()
{
    GLuint name = m_Name;
    if (m_Kind == eKind::eTexture)
        glDeleteTextures(1, &name);
    else
        glDeleteBuffers(1, &name);
    ForgetName();
}

void cGLObject::ForgetName()
{
    // Both fields are reset together, so the next NeedsUpload makes a new name and asks for the
    // contents again.
    m_Name = 0;
    m_Uploaded = false;
}

void cGLObject::Adopt(const std::shared_ptr<cGLContextLink>& link)
{
    // An object changes links only once its old link has lost its window; while that window exists
    // the object stays with it. The name is not touched here, so it has to be forgotten when the
    // old context goes.
    if (m_Link == link || m_Link->window)
        return;
    Unlink();
    m_Link = link;
    m_Link->objects.push_back(this);
}

// Also creates the OpenGL name when there is none, so the binding methods call it before they pass
// GetName() to OpenGL.
bool cGLObject::NeedsUpload(uint32_t version)
{
    if (m_Name == 0)
    {
        GLuint name = 0;
        if (m_Kind == eKind::eTexture)
            glGenTextures(1, &name);
        else
            glGenBuffers(1, &name);
        m_Name = name;
    }
    // Versions are compared for difference, not order, so a counter that wraps still triggers an
    // upload. The separate flag covers a new object, whose stored version could match by chance.
    return !m_Uploaded || m_UploadedVersion != version;
}

void cGLObject::MarkUploaded(uint32_t version)
{
    m_UploadedVersion = version;
    m_Uploaded = true;
}

// ---------------------------------------------------------------- textures

cGLTexture::cGLTexture(std::shared_ptr<cGLContextLink> link, uint32_t width, uint32_t height, uint32_t levels,
                       uint32_t usage, D3DFORMAT format, D3DPOOL pool)
    : cMemoryTexture(width, height, levels, usage, format, pool), cGLObject(std::move(link), eKind::eTexture)
{
}

// The name is tested before NeedsUpload, which would create it and hide that the object is new.
// The upload comes after glBindTexture because it writes to whichever texture is bound.
void cGLTexture::Bind()
{
    // A new OpenGL object has OpenGL's own sampling.
    if (GetName() == 0)
        m_SamplingKnown = false;
    const bool upload = NeedsUpload(GetVersion());
    glBindTexture(GL_TEXTURE_2D, GetName());
    if (upload)
        Upload();
}

// Records the new sampling as well as comparing it, so a caller that gets true must set the
// parameters then: the same question asked again answers false.
bool cGLTexture::SamplingDiffers(const cGLSampling& sampling)
{
    if (m_SamplingKnown && m_Sampling == sampling)
        return false;
    m_Sampling = sampling;
    m_SamplingKnown = true;
    return true;
}

void cGLTexture::Upload()
{
    const uint32_t levels = GetLevelCount();
    for (uint32_t i = 0; i < levels; ++i)
        GLUploadLevel(Level(i), int(i), m_Link->s3tc);
    // OpenGL by default expects a mipmap chain down to 1x1 and treats a shorter one as incomplete.
    // A texture with 3 levels sets the maximum to 2.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, GLint(levels) - 1);
    MarkUploaded(GetVersion());
}

// ---------------------------------------------------------------- buffers

cGLBufferObject::cGLBufferObject(std::shared_ptr<cGLContextLink> link) : cGLObject(std::move(link), eKind::eBuffer)
{
}

// Leaves the buffer bound to `target` whether or not it uploads. An upload replaces the whole
// store, even for a small change, and an unchanged version costs only the bind.
unsigned cGLBufferObject::Bind(unsigned target, const uint8_t* bytes, uint32_t size, uint32_t version)
{
    const bool upload = NeedsUpload(version);
    glBindBuffer(target, GetName());
    if (upload)
    {
        glBufferData(target, GLsizeiptr(size), bytes, GL_STATIC_DRAW);
        MarkUploaded(version);
    }
    return GetName();
}

cGLVertexBuffer::cGLVertexBuffer(std::shared_ptr<cGLContextLink> link, uint32_t length, uint32_t usage,
                                 uint32_t fvf, D3DPOOL pool)
    : cMemoryVertexBuffer(length, usage, fvf, pool), cGLBufferObject(std::move(link))
{
}

unsigned cGLVertexBuffer::Bind() { return cGLBufferObject::Bind(GL_ARRAY_BUFFER, GetData(), GetSize(), GetVersion()); }

// The copy is made on first use and made anew when this buffer has moved to another link, since
// the old copy belongs to the former context. A reference from an earlier call is then no longer
// valid.
cGLBlendedVertices& cGLVertexBuffer::BlendedCopy()
{
    if (!m_Blended || !m_Blended->SharesContext(m_Link))
        m_Blended = std::make_unique<cGLBlendedVertices>(m_Link);
    return *m_Blended;
}

cGLBlendedVertices::cGLBlendedVertices(std::shared_ptr<cGLContextLink> link) : cGLBufferObject(std::move(link)) {}

bool cGLBlendedVertices::Holds(const cKey& key) const
{
    // The keys are compared byte by byte, so any padding inside cKey has to match too. m_Held
    // keeps a key that was never filled from matching.
    return m_Held && std::memcmp(&key, &m_Key, sizeof key) == 0;
}

void cGLBlendedVertices::Keep(const cKey& key, cFixedFunctionVertices& blended, bool normals)
{
    // The vectors are handed over by reference, and the new version makes the next Bind upload
    // them.
    blended.SwapBlended(m_Positions, m_Normals);
    m_Key = key;
    m_Held = true;
    // Bind goes by this flag, not by the size of m_Normals, when it decides whether normals are
    // uploaded.
    m_HasNormals = normals;
    ++m_Version;
}

void cGLBlendedVertices::Bind()
{
    const bool upload = NeedsUpload(m_Version);
    glBindBuffer(GL_ARRAY_BUFFER, GetName());
    if (!upload)
        return;
    // Positions come first and normals directly behind them: 300 position floats take 1200 bytes,
    // so the normals start at byte 1200. Code that sets vertex pointers has to use the same
    // offset.
    const size_t positionBytes = m_Positions.size() * sizeof(float);
    const size_t normalBytes = m_HasNormals ? m_Normals.size() * sizeof(float) : 0;
    // Reserves room for both parts without data; the calls below fill it.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(positionBytes + normalBytes), nullptr, GL_STATIC_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(positionBytes), m_Positions.data());
    if (normalBytes != 0)
        glBufferSubData(GL_ARRAY_BUFFER, GLintptr(positionBytes), GLsizeiptr(normalBytes), m_Normals.data());
    MarkUploaded(m_Version);
}

cGLIndexBuffer::cGLIndexBuffer(std::shared_ptr<cGLContextLink> link, uint32_t length, uint32_t usage,
                               D3DFORMAT format, D3DPOOL pool)
    : cMemoryIndexBuffer(length, usage, format, pool), cGLBufferObject(std::move(link))
{
}

unsigned cGLIndexBuffer::Bind()
{
    return cGLBufferObject::Bind(GL_ELEMENT_ARRAY_BUFFER, GetData(), GetSize(), GetVersion());
}

// Remembers the lowest and highest index of the last range asked for, so repeated draws of it skip
// the scan. `offset` is in bytes and `count` in indices: starting at the fourth 16-bit index means
// an offset of 6. The version check catches rewritten contents. With one range kept, draws that
// alternate between two ranges scan each time.
void cGLIndexBuffer::Range(uint32_t offset, uint32_t count, uint32_t& first, uint32_t& last)
{
    cRange& range = m_Range;
    if (!range.known || range.offset != offset || range.count != count || range.version != GetVersion())
    {
        GLIndexRange(GetData() + offset, GetFormat() == D3DFMT_INDEX32, count, range.first, range.last);
        range = {offset, count, GetVersion(), range.first, range.last, true};
    }
    first = range.first;
    last = range.last;
}

namespace
{
template <class tIndex>
void Range(const tIndex* indices, uint32_t count, uint32_t& first, uint32_t& last)
{
    // Starting from the opposite extremes lets the first index set both: 5, 2, 9 give 2 and 9. A
    // count of 0 leaves them crossed, 65535 and 0 for 16-bit indices.
    tIndex low = std::numeric_limits<tIndex>::max(), high = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        low = std::min(low, indices[i]);
        high = std::max(high, indices[i]);
    }
    first = low;
    last = high;
}
} // namespace

void GLIndexRange(const void* indices, bool indices32, uint32_t count, uint32_t& first, uint32_t& last)
{
    if (indices32)
        Range(static_cast<const uint32_t*>(indices), count, first, last);
    else
        Range(static_cast<const uint16_t*>(indices), count, first, last);
}

// ---------------------------------------------------------------- back buffer

cGLBackBuffer::cGLBackBuffer(cDeviceWindow* window, uint32_t width, uint32_t height, D3DFORMAT format)
    : cMemorySurface(width, height, format, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT), m_Window(window)
{
}

// Fetches the picture from OpenGL again on each call, replacing what the surface's memory held.
void cGLBackBuffer::BeforeLock() { ReadPixels(m_Window, GL_BACK, *this); }

namespace
{
// Rows read from OpenGL, which counts them from the bottom, put in the order
// Direct3D counts them, from the top.
void FlipReadRows(uint8_t* pixels, size_t rowBytes, size_t rowCount)
{
    // One spare row is enough, as rows are swapped in pairs from the outside in; of 5 rows, 0 and
    // 4 then 1 and 3 change places and row 2 stays. rowCount must be at least 1, because rowCount
    // - 1 would wrap round; ReadPixels returns early for a height of 0.
    std::vector<uint8_t> row(rowBytes);
    for (size_t top = 0, bottom = rowCount - 1; top < bottom; ++top, --bottom)
    {
        std::memcpy(row.data(), pixels + top * rowBytes, rowBytes);
        std::memcpy(pixels + top * rowBytes, pixels + bottom * rowBytes, rowBytes);
        std::memcpy(pixels + bottom * rowBytes, row.data(), rowBytes);
    }
}
} // namespace

void cGLBackBuffer::ReadPixels(cDeviceWindow* window, unsigned readBuffer, cMemorySurface& target)
{
    const unsigned bytes = D3DFormatBytesPerPixel(target.GetFormat());
    // Only 32-bit formats and R5G6B5 have a matching read below; for others the target keeps its
    // contents.
    if (bytes != 4 && target.GetFormat() != D3DFMT_R5G6B5)
        return;
    const GLsizei width = GLsizei(target.GetWidth()), height = GLsizei(target.GetHeight());
    const size_t rowBytes = size_t(width) * bytes;
    // The read writes rows with no gap between them, so a surface with a wider pitch is left
    // alone.
    if (height == 0 || target.GetPitch() != rowBytes)
        return;
    window->MakeCurrent();
    int windowWidth = 0, windowHeight = 0;
    window->GetClientSize(windowWidth, windowHeight);
    // The back buffer lies in the window's top-left corner; what a smaller
    // window leaves out reads as black.
    const GLint bottom = windowHeight - height;
    // OpenGL counts rows from the bottom: a 480-row surface in a 600-row window reads from row 120
    // up, the top 480 rows. In a 400-row window `bottom` is -80, and OpenGL does not define pixels
    // read from outside the window, hence the clearing beforehand.
    if (windowWidth < width || windowHeight < height)
        std::memset(target.GetBits(), 0, target.GetSize());
    // Framebuffer 0 is the window's own, so the read does not depend on which framebuffer was
    // bound for reading before.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(readBuffer);
    // The default alignment of 4 would pad rows: three R5G6B5 pixels take 6 bytes but would be
    // written 8 apart, running past the end of the surface.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Straight into the surface, whose rows are packed as OpenGL packs them:
    // every drawn frame takes a back-buffer lock, and a frame's worth of
    // fresh memory for each read cost more than the read itself.
    if (bytes == 4)
        glReadPixels(0, bottom, width, height, GL_BGRA, GL_UNSIGNED_BYTE, target.GetBits());
    else
        glReadPixels(0, bottom, width, height, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, target.GetBits());
    FlipReadRows(target.GetBits(), rowBytes, size_t(height));
}
