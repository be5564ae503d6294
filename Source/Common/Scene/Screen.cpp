/*
 * Holds the rectangle a camera draws into and derives an aspect ratio from it and the desktop's
 * shape. Construction, copying and Set all return to kRectangleAspect, so another mode has to be
 * chosen after them.
 */
#include "Common/Scene/Screen.h"

#include "Common/Win32/GfxApi.h"

cScreen::cScreen()
{
    const D3DPRESENT_PARAMETERS& backBuffer = cGfxApi::GetPresentParameters();
    const int width = int(backBuffer.BackBufferWidth);
    const int height = int(backBuffer.BackBufferHeight);
    // The halves are whole-number divisions: a width of 1025 gives the centre 512, while Set works
    // out a half width of 512.5.
    Set({0, 0}, {float(width), float(height)}, {float(width / 2), float(height / 2)});
}

cScreen::cScreen(const cScreen& other) { CopyRectangle(other); }

cScreen& cScreen::operator=(const cScreen& other)
{
    CopyRectangle(other);
    return *this;
}

void cScreen::CopyRectangle(const cScreen& other)
{
    m_Left = other.m_Left, m_Top = other.m_Top;
    m_Right = other.m_Right, m_Bottom = other.m_Bottom;
    m_CentreX = other.m_CentreX, m_CentreY = other.m_CentreY;
    m_HalfWidth = other.m_HalfWidth, m_HalfHeight = other.m_HalfHeight;
    m_AspectMode = kRectangleAspect;
}

void cScreen::Set(const tVec2& first, const tVec2& second, const tVec2& centre)
{
    m_Left = first.x, m_Top = first.y;
    m_Right = second.x, m_Bottom = second.y;
    m_CentreX = centre.x, m_CentreY = centre.y;
    m_HalfWidth = (m_Right - m_Left) / 2;
    m_HalfHeight = (m_Bottom - m_Top) / 2;
    m_AspectMode = kRectangleAspect;
}

float cScreen::GetAspect() const
{
    const double correction = cGfxApi::GetAspectCorrection();
    const double width = double(m_Right) - double(m_Left);
    const double height = double(m_Bottom) - double(m_Top);
    // Keeps the division below from a zero height. It precedes the mode test, so an empty
    // rectangle gives the correction in either mode.
    if (width == 0 || height == 0)
        return float(correction);
    if (m_AspectMode == kDesktopAspect)
        return float(cGfxApi::GetScreenAspect());
    return float(correction * (width / height));
}
