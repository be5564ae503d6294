// cPrismBorderDrawer: the frame and background of a control, a tool tip or
// a popup menu.
//
// Read from a "BorderDrawer" subsection. Either plain lines in the border
// colour around the rectangle and a translucent filled rectangle inside
// it, or images: four corners outside the rectangle, edge tiles along its
// outer sides and background tiles inside it, each at its own size. A
// drawer without its subsection draws nothing. Setting the size snaps it
// to whole tiles of the edge and background images.
#pragma once

#include "Common/Image/Argb.h"
#include "Common/Reflection/Root.h"

class cIASection;
class cImage3d;
class cPrismControl;

class cPrismBorderDrawer : public cRoot
{
public:
    static constexpr const char* kSection = "BorderDrawer";
    static constexpr Argb kDefaultBackgroundColor = 0x40FFFFFF;
    static constexpr Argb kDefaultBorderColor = 0xC0FFFFFF;
    // The colour images are drawn in.
    static constexpr Argb kImageColor = 0xFFFFFFFF;

    enum eImage : int
    {
        eTopLeft,
        eTopRight,
        eBottomLeft,
        eBottomRight,
        eTop,
        eBottom,
        eLeft,
        eRight,
        eBackground,
        eImageCount,
    };

    // The keys come from `section`'s "BorderDrawer" subsection, or from
    // `section` itself when `sectionIsBorder`; the owner's first area gives
    // the rectangle. Both may be null.
    cPrismBorderDrawer(const cIASection* section, cPrismControl* owner, bool sectionIsBorder);
    ~cPrismBorderDrawer() override;
    cPrismBorderDrawer(const cPrismBorderDrawer&) = delete;
    cPrismBorderDrawer& operator=(const cPrismBorderDrawer&) = delete;

    virtual void SetPosition(float x, float y)
    {
        m_X = x;
        m_Y = y;
    }
    virtual void SetSimpleBackground(bool simple) { m_SimpleBackground = simple; }
    virtual void SetSimpleBorder(bool simple) { m_SimpleBorder = simple; }
    virtual void SetBackgroundColor(Argb colour) { m_BackgroundColor = colour; }
    virtual void SetBorderColor(Argb colour) { m_BorderColor = colour; }
    virtual void SetPosDelta(float x, float y)
    {
        m_DeltaX = x;
        m_DeltaY = y;
    }

    // The size, snapped to whole tiles of the top, bottom, left, right and
    // background images (in that order) when they exist.
    void SetSize(float width, float height);
    void Draw() const;

    float GetX() const { return m_X; }
    float GetY() const { return m_Y; }
    float GetWidth() const { return m_Width; }
    float GetHeight() const { return m_Height; }
    float GetDeltaX() const { return m_DeltaX; }
    float GetDeltaY() const { return m_DeltaY; }
    bool IsPresent() const { return m_Present; }
    bool IsSimpleBackground() const { return m_SimpleBackground; }
    bool IsSimpleBorder() const { return m_SimpleBorder; }
    Argb GetBackgroundColor() const { return m_BackgroundColor; }
    Argb GetBorderColor() const { return m_BorderColor; }
    cImage3d* GetImage(eImage image) const { return m_Images[image]; }

private:
    void Read(const cIASection& keys);
    void DrawSimpleBorder() const;
    void DrawImageBorder() const;
    void DrawBackground() const;

    float m_Width = 0, m_Height = 0;
    float m_X = 0, m_Y = 0;
    bool m_SimpleBackground = true;
    bool m_SimpleBorder = true;
    Argb m_BackgroundColor = kDefaultBackgroundColor;
    Argb m_BorderColor = kDefaultBorderColor;
    bool m_Present = false;
    float m_DeltaX = 0, m_DeltaY = 0;
    cImage3d* m_Images[eImageCount] = {}; // one reference each
    cPrismControl* m_Owner;
};
