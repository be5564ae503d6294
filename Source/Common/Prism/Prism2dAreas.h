// cPrism2dAreas: where a control is drawn and hit, in the 800 x 600 space.
//
// One rectangle per "TwoDArea" item of the control's section, in file
// order: the first places the control's image and border, and all are
// entered into the screen's span buffer as its hit areas. Areas scale with
// the screen unless "Scales" is 0: then they keep their size and their
// offset from "NonScalingCenter" in back-buffer pixels while the centre
// follows the screen. "RelativePos" moves every rectangle. The areas are
// computed once, with the back buffer of the moment.
#pragma once

#include "Common/System/Array.h"

class cIASection;
class cPrismSpanBuffer;

class cPrism2dAreas
{
public:
    static constexpr const char* kAreaItem = "TwoDArea"; // compared exactly

    struct cRect
    {
        float x, y, width, height;
    };

    explicit cPrism2dAreas(const cIASection& section);
    virtual ~cPrism2dAreas() = default;

    void AddToSpanBuffer(int areaId, cPrismSpanBuffer& spans) const;
    void SetAreaPosition(int index, float x, float y);
    // Kinds that lay out parts of their own add rectangles (a check box's label).
    int AddArea(const cRect& rect);
    // A point of the control's data placed as the rectangles are: moved by
    // "RelativePos" and, for areas that do not scale, kept at its pixel
    // offset from the centre.
    void PlacePoint(float& x, float& y) const;

    int GetCount() const { return m_Areas.count; }
    const cRect& GetArea(int index) const { return m_Areas[index]; }
    cRect& GetArea(int index) { return m_Areas[index]; }
    bool Scales() const { return m_Scales; }
    float GetRelativeX() const { return m_RelativeX; }
    float GetRelativeY() const { return m_RelativeY; }

private:
    tArray<cRect> m_Areas;
    float m_RelativeX = 0, m_RelativeY = 0;
    bool m_Scales = true;
    float m_CentreX = 0, m_CentreY = 0;
    float m_PixelCentreX = 0, m_PixelCentreY = 0;
};
