// CIcon: the images of an icon file (.ico), one for each size it holds.
// Windows keeps a program's icons among its resources; ours are files the
// caller names by their real path. A frame takes its big icon and its small
// one from CIcons (CFrameWnd::SetIcon).
#pragma once

#include "Platform/Framework/WinTypes.h"

#include <cstdint>
#include <vector>

class CIcon
{
public:
    struct cImage
    {
        int width = 0;
        int height = 0;
        // Row by row from the top, 0xAARRGGBB.
        std::vector<uint32_t> pixels;
    };

    // FALSE when the file holds no image that can be read; the icon is then empty.
    BOOL Load(const char* path);
    bool IsEmpty() const { return m_Images.empty(); }
    const std::vector<cImage>& GetImages() const { return m_Images; }
    // The image whose width is nearest `size` (the larger of two as near); null when empty.
    const cImage* FindNearest(int size) const;

private:
    std::vector<cImage> m_Images;
};
