// What the image fuzz targets do with one input, shared by the libFuzzer
// executables and by the normal test that replays the kept inputs.
//
// The bytes become a file in a temporary data tree that a texture loads as
// a TGA or a DDS file; a loaded TGA texture then gets its mip chain and a
// 16-bit conversion, and every level of a loaded DXT texture is decoded.
// None of it may read or write out of bounds, allocate for sizes the file
// does not hold, or fail other than by the cException family.
#pragma once

#include "Common/Image/PixelFormat.h"
#include "Common/System/Exception.h"
#include "Common/Win32/Texture.h"
#include "Platform/Direct3D/DxtDecoder.h"
#include "Platform/Direct3D/PixelFormats.h"
#include "Platform/Win32/PathResolver.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

namespace image_fuzz
{
inline void WriteInput(const char* name, const std::uint8_t* data, std::size_t size)
{
    static const bool rooted = [] {
        const auto root = std::filesystem::temp_directory_path() / "vantrel-image-fuzz";
        std::filesystem::create_directories(root);
        cPathResolver::Instance().SetDataRoot(root);
        return true;
    }();
    (void)rooted;
    std::ofstream(cPathResolver::Instance().GetDataRoot() / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

// Loads the file into a texture; false when the loader refused it.
inline bool Load(const char* name, cTexture& texture)
{
    try
    {
        cTexture::LoadFile(name, texture);
        return true;
    }
    catch (const cException&)
    {
        return false;
    }
}

inline int FuzzTga(const std::uint8_t* data, std::size_t size)
{
    WriteInput("input.tga", data, size);
    cTexture texture;
    if (Load("input.tga", texture))
    {
        texture.GenerateMipLevels(1, 0);
        texture.ConvertFormat(D3DFMT_R5G6B5);
    }
    return 0;
}

inline int FuzzDds(const std::uint8_t* data, std::size_t size)
{
    WriteInput("input.dds", data, size);
    cTexture texture;
    if (!Load("input.dds", texture) || !D3DIsDxtFormat(texture.GetFormat()))
        return 0;
    const D3DFORMAT format = texture.GetFormat();
    for (int level = 0; level < texture.GetLevelCount(); ++level)
    {
        const uint32_t width = texture.GetWidth() >> level, height = texture.GetHeight() >> level;
        std::vector<std::uint8_t> pixels(std::max<std::size_t>(std::size_t(width) * height * 4, 1));
        DecodeDxtLevel(format, texture.GetLevelCopy(level), D3DRowPitch(format, width), width, height, pixels.data(),
                       width * 4);
    }
    return 0;
}
} // namespace image_fuzz
