/*
 * Reads the images of an .ico file through wxImage and turns them into packed 32-bit pixels, so
 * that users of the icon need no wx types. Load fills the list and FindNearest picks from it.
 */
#include "Platform/Framework/Icon.h"

#include <wx/image.h>
#include <wx/imagbmp.h>
#include <wx/log.h>

#include <cstdlib>
#include <filesystem>

namespace
{
// The image as 0xAARRGGBB; a mask becomes alpha.
CIcon::cImage FromWxImage(wxImage image)
{
    // GetAlpha returns null for an image without alpha. InitAlpha makes it from the mask, or fully
    // opaque without one.
    if (!image.HasAlpha())
        image.InitAlpha();
    CIcon::cImage result;
    result.width = image.GetWidth();
    result.height = image.GetHeight();
    result.pixels.resize(static_cast<size_t>(result.width) * static_cast<size_t>(result.height));
    const unsigned char* rgb = image.GetData();
    const unsigned char* alpha = image.GetAlpha();
    // Colour has three bytes a pixel and alpha is a separate array: opaque red becomes 0xFFFF0000.
    for (size_t i = 0; i < result.pixels.size(); ++i)
        result.pixels[i] = uint32_t(alpha[i]) << 24 | uint32_t(rgb[i * 3]) << 16 | uint32_t(rgb[i * 3 + 1]) << 8 |
                           rgb[i * 3 + 2];
    return result;
}
} // namespace

BOOL CIcon::Load(const char* path)
{
    m_Images.clear();
    std::error_code error;
    if (!path || !std::filesystem::is_regular_file(path, error))
        return FALSE;
    // Registered once; wxImage owns the handler and deletes it.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_ICO))
        wxImage::AddHandler(new wxICOHandler);
    // A broken file is an empty icon, not a box from the toolkit.
    const wxLogNull quiet;
    const int count = wxImage::GetImageCount(path, wxBITMAP_TYPE_ICO);
    for (int i = 0; i < count; ++i)
    {
        wxImage image;
        // An image that can't be read is skipped and the others are kept.
        if (image.LoadFile(path, wxBITMAP_TYPE_ICO, i) && image.IsOk())
            m_Images.push_back(FromWxImage(image));
    }
    return IsEmpty() ? FALSE : TRUE;
}

// For size 24 with widths 16 and 32 both are 8 away and 32 wins. The pointer lasts until the next
// Load.
const CIcon::cImage* CIcon::FindNearest(int size) const
{
    const cImage* nearest = nullptr;
    for (const cImage& image : m_Images)
    {
        if (!nearest)
        {
            nearest = &image;
            continue;
        }
        const int distance = std::abs(image.width - size);
        const int best = std::abs(nearest->width - size);
        if (distance < best || (distance == best && image.width > nearest->width))
            nearest = &image;
    }
    return nearest;
}
