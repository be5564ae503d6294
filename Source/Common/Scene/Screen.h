// cScreen: the viewport part of a camera: the rectangle of the back buffer
// the camera draws into, a centre point, the half extents, and the aspect
// ratio its projection and frustum use.
//
// The aspect makes up for desktops whose shape differs from the 800 x 600
// reference screen the program is laid out in: on a 4:3 desktop a 4:3
// rectangle has the aspect 4/3, on a 16:10 desktop the same rectangle
// (4/3) / (16/10) x 4/3. Mode 1 takes the desktop's aspect as it is.
#pragma once

#include "Common/Math/Vector.h"

class cScreen
{
public:
    // The reference screen of the 2D layout.
    static constexpr double kReferenceWidth = 800.0;
    static constexpr double kReferenceHeight = 600.0;
    // Aspect modes.
    static constexpr int kRectangleAspect = 0;
    static constexpr int kDesktopAspect = 1;

    // The whole back buffer, centred (in whole pixels), mode 0.
    cScreen();
    // The rectangle, centre and half extents; mode 0.
    cScreen(const cScreen& other);
    cScreen& operator=(const cScreen& other);
    virtual ~cScreen() = default;

    virtual void SetAspectMode(int mode) { m_AspectMode = mode; }
    int GetAspectMode() const { return m_AspectMode; }

    // Both corners and the centre as given, the half extents from the
    // corners; mode 0.
    void Set(const tVec2& first, const tVec2& second, const tVec2& centre);
    // See the top of this file; an empty rectangle has the aspect of the
    // reference screen on the desktop.
    float GetAspect() const;

    void SetFirstCorner(float left, float top) { m_Left = left, m_Top = top; }
    void SetSecondCorner(float right, float bottom) { m_Right = right, m_Bottom = bottom; }
    void SetCentre(float x, float y) { m_CentreX = x, m_CentreY = y; }
    void SetHalfExtents(float width, float height) { m_HalfWidth = width, m_HalfHeight = height; }

    float GetLeft() const { return m_Left; }
    float GetTop() const { return m_Top; }
    float GetRight() const { return m_Right; }
    float GetBottom() const { return m_Bottom; }
    float GetCentreX() const { return m_CentreX; }
    float GetCentreY() const { return m_CentreY; }
    float GetHalfWidth() const { return m_HalfWidth; }
    float GetHalfHeight() const { return m_HalfHeight; }

private:
    void CopyRectangle(const cScreen& other);

    float m_Left = 0, m_Top = 0;
    float m_Right = 0, m_Bottom = 0;
    float m_CentreX = 0, m_CentreY = 0;
    float m_HalfWidth = 0, m_HalfHeight = 0;
    int m_AspectMode = kRectangleAspect;
};
