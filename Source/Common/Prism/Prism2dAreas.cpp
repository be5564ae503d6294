/*
 * Turns a control's section into rectangles in the 800 x 600 space and enters them into a span
 * buffer. The constructor must read the scaling flag, the centre and the relative offset before
 * the area items, because each rectangle is computed from them as it is added. PlacePoint puts a
 * single point through the same steps, so extra parts of a control stay in line with its
 * rectangles.
 */
#include "Common/Prism/Prism2dAreas.h"

#include "Common/Prism/PrismBackBuffer.h"
#include "Common/Prism/PrismSpanBuffer.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/KeyedValue.h"

namespace
{
void ReadPair(const cIASection& section, const char* key, float& x, float& y)
{
    if (const cIAItem* item = section.GetItem(key))
    {
        x = item->GetNumber(0);
        y = item->GetNumber(1);
    }
}
} // namespace

cPrism2dAreas::cPrism2dAreas(const cIASection& section)
{
    if (const cIAItem* scales = section.GetItem("Scales"))
        m_Scales = KeyedDetail::Truncate(scales->GetNumber(0)) != 0;
    ReadPair(section, "NonScalingCenter", m_CentreX, m_CentreY);
    const cPrismBackBuffer screen = cPrismBackBuffer::Current();
    const float toPixelsX = screen.width / cPrismBackBuffer::kGuiWidth;
    const float toPixelsY = screen.height / cPrismBackBuffer::kGuiHeight;
    m_PixelCentreX = m_CentreX * toPixelsX;
    m_PixelCentreY = m_CentreY * toPixelsY;
    ReadPair(section, "RelativePos", m_RelativeX, m_RelativeY);
    // Without scaling, the offset from the centre is kept in pixels and the result divided back
    // into GUI units. On a 1600 x 1200 buffer with centre 400, 300, an area 390, 290, 20, 20
    // becomes 395, 295, 10, 10, which is again 20 pixels wide on the screen.
    for (int i = 0; i < section.GetItemCount(); ++i)
    {
        const cIAItem& item = *section.GetItemAt(i);
        if (item.Name() != kAreaItem)
            continue;
        const float x = item.GetNumber(0) + m_RelativeX, y = item.GetNumber(1) + m_RelativeY;
        const float w = item.GetNumber(2), h = item.GetNumber(3);
        if (m_Scales)
            m_Areas.Add({x, y, w, h});
        else
            m_Areas.Add({(x - m_CentreX + m_PixelCentreX) / toPixelsX, (y - m_CentreY + m_PixelCentreY) / toPixelsY,
                         w / toPixelsX, h / toPixelsY});
    }
}

void cPrism2dAreas::AddToSpanBuffer(int areaId, cPrismSpanBuffer& spans) const
{
    // The rectangles share one id, so a hit cannot tell which of them was touched.
    for (const cRect& area : m_Areas)
        spans.AddRect(area.x, area.y, area.width, area.height, areaId);
}

void cPrism2dAreas::SetAreaPosition(int index, float x, float y)
{
    // An index outside the list is ignored. The position is stored as given, with neither the
    // relative offset nor the centre applied.
    if (index < 0 || index >= m_Areas.count)
        return;
    m_Areas[index].x = x;
    m_Areas[index].y = y;
}

// The rectangle must already be in its final GUI units, since nothing is placed or scaled here.
int cPrism2dAreas::AddArea(const cRect& rect) { return m_Areas.Add(rect); }

void cPrism2dAreas::PlacePoint(float& x, float& y) const
{
    x += m_RelativeX;
    y += m_RelativeY;
    if (m_Scales)
        return;
    const cPrismBackBuffer screen = cPrismBackBuffer::Current();
    const float toPixelsX = screen.width / cPrismBackBuffer::kGuiWidth;
    const float toPixelsY = screen.height / cPrismBackBuffer::kGuiHeight;
    x = (x - m_CentreX + m_PixelCentreX) / toPixelsX;
    y = (y - m_CentreY + m_PixelCentreY) / toPixelsY;
}
