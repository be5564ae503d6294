// Texture level uploads by format, and the check of OpenGL's DXT decoding.
#include "Platform/Direct3D/OpenGL/GLTextureFormats.h"

#include "Platform/Direct3D/DxtDecoder.h"
#include "Platform/Direct3D/MemoryResources.h"
#include "Platform/Direct3D/PixelFormats.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

namespace
{
// How a level's bytes are described to glTexImage2D.
struct cTransfer
{
    // How GL stores the level, as opposed to format and type, which describe the bytes handed to
    // it.
    GLint internalFormat;
    GLenum format;
    GLenum type;
};

// The colour formats, uploaded as they are.
bool DirectTransfer(D3DFORMAT format, cTransfer& transfer)
{
    // A format listed here needs no conversion, since its packed layout already matches a GL
    // transfer type. On false, transfer stays unset, and GLUploadLevel then specifies nothing for
    // the level.
    switch (format)
    {
    case D3DFMT_R8G8B8:
        transfer = {GL_RGB8, GL_BGR, GL_UNSIGNED_BYTE};
        return true;
    case D3DFMT_A8R8G8B8:
        transfer = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE};
        return true;
    case D3DFMT_X8R8G8B8:
        // The bytes are read as four channels, but the RGB8 store drops the unused fourth, so
        // sampling gives alpha 1 whatever that byte holds.
        transfer = {GL_RGB8, GL_BGRA, GL_UNSIGNED_BYTE};
        return true;
    case D3DFMT_R5G6B5:
        transfer = {GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5};
        return true;
    case D3DFMT_X1R5G5B5:
        // The REV types put the first component in the lowest bits, so GL_BGRA places blue at the
        // bottom and the top bit last. The 5_6_5 type above is not reversed and puts red at the
        // top.
        transfer = {GL_RGB5, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV};
        return true;
    case D3DFMT_A1R5G5B5:
        transfer = {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV};
        return true;
    case D3DFMT_A4R4G4B4:
        transfer = {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV};
        return true;
    default:
        return false;
    }
}

// ---------------------------------------------------------------- bump formats

constexpr int8_t kSignedOne = 127;

// A signed channel of `bits` bits (two's complement) as a signed
// normalised byte, its largest value 1.
int8_t SignedToSnorm(uint32_t value, int bits)
{
    const int top = (1 << (bits - 1)) - 1;
    int v = int(value & ((1u << bits) - 1));
    // Values above top have the sign bit set: for 5 bits, 31 becomes -1 and 16 becomes -16.
    if (v > top)
        v -= 1 << bits;
    // Adding half the divisor with the sign of v rounds to nearest, because integer division
    // truncates towards zero. For 5 bits, 8 gives (1016 + 7) / 15 = 68. The lowest value, -16,
    // gives -135, which the clamp brings to -127.
    const int scaled = (v * kSignedOne + (v >= 0 ? top / 2 : -top / 2)) / top;
    return int8_t(std::clamp(scaled, -int(kSignedOne), int(kSignedOne)));
}

// An unsigned channel of `bits` bits as a signed normalised byte.
int8_t UnsignedToSnorm(uint32_t value, int bits)
{
    // Unlike SignedToSnorm this does not mask, so the caller must pass a value with no bits above
    // the channel. For 6 bits, 32 gives (4064 + 31) / 63 = 65.
    const int top = (1 << bits) - 1;
    return int8_t((int(value) * kSignedOne + top / 2) / top);
}

// One bump texel as (U, V, L or 1, 1) in signed normalised bytes.
void BumpTexel(D3DFORMAT format, const uint8_t* texel, int8_t out[4])
{
    switch (format)
    {
    case D3DFMT_V8U8:
        out[0] = int8_t(texel[0]), out[1] = int8_t(texel[1]), out[2] = kSignedOne;
        break;
    case D3DFMT_L6V5U5:
    {
        // The texel is a little-endian word with U in bits 0 to 4, V in bits 5 to 9 and L in bits
        // 10 to 15. For example, 0x83E8 holds U = 8, V = -1 and L = 32, which come out as 68, -8
        // and 65.
        const uint32_t word = uint32_t(texel[0] | texel[1] << 8);
        out[0] = SignedToSnorm(word, 5), out[1] = SignedToSnorm(word >> 5, 5), out[2] = UnsignedToSnorm(word >> 10, 6);
        break;
    }
    default: // X8L8V8U8
        out[0] = int8_t(texel[0]), out[1] = int8_t(texel[1]), out[2] = UnsignedToSnorm(texel[2], 8);
        break;
    }
    out[3] = kSignedOne;
}

// Returns the level as tightly packed four-byte texels. The surface's pitch is used to step
// through the source, and any row padding is left behind.
std::vector<int8_t> ConvertBump(const cMemorySurface& surface)
{
    const uint32_t width = surface.GetWidth(), height = surface.GetHeight();
    const unsigned bytes = D3DFormatBytesPerPixel(surface.GetFormat());
    std::vector<int8_t> texels(size_t(width) * height * 4);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            BumpTexel(surface.GetFormat(), surface.GetBits() + size_t(y) * surface.GetPitch() + size_t(x) * bytes,
                      &texels[(size_t(y) * width + x) * 4]);
    return texels;
}

// ---------------------------------------------------------------- depth and DXT

void AllocateDepth(D3DFORMAT format, int level, GLsizei width, GLsizei height)
{
    // Depth levels get storage but no contents: the null pointer leaves the texels undefined, and
    // nothing is copied from the surface.
    if (GLHasStencil(format))
        glTexImage2D(GL_TEXTURE_2D, level, GL_DEPTH24_STENCIL8, width, height, 0, GL_DEPTH_STENCIL,
                     GL_UNSIGNED_INT_24_8, nullptr);
    else
    {
        const bool narrow = format == D3DFMT_D16 || format == D3DFMT_D16_LOCKABLE;
        glTexImage2D(GL_TEXTURE_2D, level, narrow ? GL_DEPTH_COMPONENT16 : GL_DEPTH_COMPONENT24, width, height, 0,
                     GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    }
    // With comparison off, sampling returns the stored depth itself instead of the result of a
    // depth test. This sets state on the bound texture, not on the level.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_NONE);
}

GLenum S3tcFormat(D3DFORMAT format)
{
    switch (format)
    {
    case D3DFMT_DXT1:
        // The RGBA variant keeps the transparent black code of three-colour blocks; the RGB
        // variant would decode it as opaque.
        return GL_COMPRESSED_RGBA_S3TC_DXT1_EXT;
    // DXT2 and DXT3 share one block layout and differ only in whether the colours are
    // premultiplied by alpha, which decoding ignores. The same holds for DXT4 and DXT5 in the
    // default case.
    case D3DFMT_DXT2:
    case D3DFMT_DXT3:
        return GL_COMPRESSED_RGBA_S3TC_DXT3_EXT;
    default:
        return GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
    }
}

void UploadDxt(const cMemorySurface& surface, int level, bool s3tc)
{
    const D3DFORMAT format = surface.GetFormat();
    const GLsizei width = GLsizei(surface.GetWidth()), height = GLsizei(surface.GetHeight());
    if (s3tc)
    {
        // The size counts stored rows, not pixel rows. GL raises an error if it differs from what
        // the format and dimensions require.
        const size_t size = size_t(surface.GetPitch()) * D3DStorageRows(format, surface.GetHeight());
        glCompressedTexImage2D(GL_TEXTURE_2D, level, S3tcFormat(format), width, height, 0, GLsizei(size),
                               surface.GetBits());
        return;
    }
    // Without S3TC the level is decoded here to four bytes a pixel and uploaded uncompressed.
    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    DecodeDxtLevel(format, surface.GetBits(), surface.GetPitch(), uint32_t(width), uint32_t(height), pixels.data(),
                   uint32_t(width) * 4);
    glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
}
} // namespace

bool GLHasStencil(D3DFORMAT format)
{
    return format == D3DFMT_D24S8 || format == D3DFMT_D24X4S4 || format == D3DFMT_D15S1;
}

// Works on the texture bound to GL_TEXTURE_2D, so the caller must bind it first. Unpack alignment
// is left at 1 and row length at 0.
void GLUploadLevel(cMemorySurface& surface, int level, bool s3tc)
{
    const D3DFORMAT format = surface.GetFormat();
    const GLsizei width = GLsizei(surface.GetWidth()), height = GLsizei(surface.GetHeight());
    // Alignment 1 and row length 0 make GL read rows end to end, as the converted bump texels and
    // decoded DXT pixels are laid out.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    if (D3DIsDepthFormat(format))
        AllocateDepth(format, level, width, height);
    else if (D3DIsDxtFormat(format))
        UploadDxt(surface, level, s3tc);
    else if (D3DIsBumpFormat(format))
    {
        const std::vector<int8_t> texels = ConvertBump(surface);
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8_SNORM, width, height, 0, GL_RGBA, GL_BYTE, texels.data());
    }
    else if (cTransfer transfer; DirectTransfer(format, transfer))
    {
        glPixelStorei(GL_UNPACK_ROW_LENGTH, GLint(surface.GetPitch() / D3DFormatBytesPerPixel(format)));
        glTexImage2D(GL_TEXTURE_2D, level, transfer.internalFormat, width, height, 0, transfer.format, transfer.type,
                     surface.GetBits());
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    }
}

// ---------------------------------------------------------------- the S3TC check

namespace
{
struct cReferenceBlock
{
    D3DFORMAT format;
    // DXT1 fills the first 8 bytes and the rest stay zero. Values are little-endian: 0x88, 0xC6,
    // 0xFA form 0xFAC688, whose three-bit groups from the bottom up are the codes 0 to 7.
    uint8_t bytes[16];
};

// End colours whose blends divide with a remainder, so that a decoder that
// rounds instead of truncating shows itself; every index and code appears.
constexpr cReferenceBlock kReferenceBlocks[] = {
    // DXT1, four colours: c0 = 0xA50A > c1 = 0x18FD.
    {D3DFMT_DXT1, {0x0A, 0xA5, 0xFD, 0x18, 0xE4, 0x1B, 0x4E, 0xB1}},
    // DXT1, three colours and transparent black: c0 = 0x18FD <= c1 = 0xA50A.
    {D3DFMT_DXT1, {0xFD, 0x18, 0x0A, 0xA5, 0x1B, 0xE4, 0xB1, 0x4E}},
    // DXT3: alphas 0 to 15, colours as the first block.
    {D3DFMT_DXT3, {0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE, 0x0A, 0xA5, 0xFD, 0x18, 0xE4, 0x1B, 0x4E, 0xB1}},
    // DXT5, a0 = 200 > a1 = 13: eight alphas, codes 0 to 7 twice.
    {D3DFMT_DXT5, {200, 13, 0x88, 0xC6, 0xFA, 0x88, 0xC6, 0xFA, 0xFD, 0x18, 0x0A, 0xA5, 0x1B, 0xE4, 0xB1, 0x4E}},
    // DXT5, a0 = 17 <= a1 = 230: six alphas with 0 and 255.
    {D3DFMT_DXT5, {17, 230, 0x88, 0xC6, 0xFA, 0x88, 0xC6, 0xFA, 0x0A, 0xA5, 0xFD, 0x18, 0xE4, 0x1B, 0x4E, 0xB1}},
};

bool HasExtension(const char* name)
{
    // Names are fetched one by one by index, which needs OpenGL 3.0 or later. If the count query
    // fails, count stays 0 and the answer is false.
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i)
        if (const auto* extension = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, GLuint(i)));
            extension && std::strcmp(extension, name) == 0)
            return true;
    return false;
}

// Replaces level 0 of the bound texture with one 4 by 4 block, reads it back and compares it with
// DecodeDxtBlock, exactly and without tolerance.
bool DecodesLikeUs(const cReferenceBlock& reference)
{
    const GLsizei size = GLsizei(D3DDxtBlockBytes(reference.format));
    glCompressedTexImage2D(GL_TEXTURE_2D, 0, S3tcFormat(reference.format), 4, 4, 0, size, reference.bytes);
    D3DCOLOR theirs[16] = {};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // BGRA bytes on a little-endian machine read as D3DCOLOR words, so both arrays compare
    // directly.
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, theirs);
    D3DCOLOR ours[16];
    DecodeDxtBlock(reference.format, reference.bytes, ours);
    // An error raised by the upload or the read-back counts as a mismatch.
    return glGetError() == GL_NO_ERROR && std::equal(std::begin(ours), std::end(ours), std::begin(theirs));
}
} // namespace

bool GLDecodesDxtAsWeDo()
{
    // Clears errors left by earlier calls, which DecodesLikeUs would otherwise take for its own
    // and report as a mismatch.
    while (glGetError() != GL_NO_ERROR)
    {
    }
    if (!HasExtension("GL_EXT_texture_compression_s3tc"))
        return false;
    // The check binds a scratch texture, so the caller's binding is saved here and put back before
    // the scratch one is deleted.
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // Stops at the first block that differs.
    const bool same =
        std::all_of(std::begin(kReferenceBlocks), std::end(kReferenceBlocks), DecodesLikeUs);
    glBindTexture(GL_TEXTURE_2D, GLuint(previous));
    glDeleteTextures(1, &name);
    return same;
}
