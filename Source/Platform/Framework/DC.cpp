/*
 * Holds the drawing state of a device context and passes each drawing call to its backend in
 * device coordinates. Selected pens, brushes, fonts and bitmaps are borrowed pointers, so they
 * must outlive their selection; selecting and setting return the old value so that a caller can
 * put it back. Pen(), Brush() and Font() put the defaults in place of a null selection, and
 * ToDevice subtracts the window origin. Without a backend the state still changes but nothing is
 * drawn.
 */
#include "Platform/Framework/DC.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace
{
// What a context draws with before anything is selected: a black pen, a white brush, the default font.
constexpr CPen kDefaultPen;
// The colour has to be given, because a default-constructed CBrush is hollow and would leave
// shapes unfilled.
constexpr CBrush kDefaultBrush(RGB(255, 255, 255));
constexpr LOGFONT kDefaultFont;

// 900 tenths of a degree times this is pi / 2, a quarter turn.
constexpr double kTenthsOfDegreeToRadians = std::numbers::pi / 1800.0;
} // namespace

BOOL CPen::CreatePen(int style, int width, COLORREF colour)
{
    *this = CPen(style, width, colour);
    return TRUE;
}

BOOL CBrush::CreateSolidBrush(COLORREF colour)
{
    *this = CBrush(colour);
    return TRUE;
}

BOOL CFont::CreateFontIndirect(const LOGFONT* font)
{
    if (!font)
        return FALSE;
    // The description is copied, so the caller's structure need not live on.
    m_Font = *font;
    return TRUE;
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height)
{
    if (!dc || !dc->GetBackend() || width <= 0 || height <= 0)
        return FALSE;
    // Frees any bitmap data held before, so do not recreate a bitmap while a context has it
    // selected: the backend was given a raw pointer to that data.
    m_Data = dc->GetBackend()->MakeBitmap(width, height);
    return m_Data ? TRUE : FALSE;
}

CDC::CDC() = default;

CDC::CDC(std::unique_ptr<cDCBackend> backend) : m_Backend(std::move(backend)) {}

CDC::~CDC() = default;

BOOL CDC::CreateCompatibleDC(CDC* dc)
{
    // A context that already has a backend is refused; DeleteDC must come first.
    if (m_Backend || !dc || !dc->m_Backend)
        return FALSE;
    m_Backend = dc->m_Backend->MakeCompatible();
    return m_Backend ? TRUE : FALSE;
}

BOOL CDC::DeleteDC()
{
    if (!m_Backend)
        return FALSE;
    m_Backend.reset();
    // Only the backend and the bitmap go. Pen, brush, font, colours and origin stay and would
    // apply to a backend created later.
    m_Bitmap = nullptr;
    return TRUE;
}

CPen* CDC::SelectObject(CPen* pen) { return std::exchange(m_Pen, pen); }
CBrush* CDC::SelectObject(CBrush* brush) { return std::exchange(m_Brush, brush); }
CFont* CDC::SelectObject(CFont* font) { return std::exchange(m_Font, font); }

CBitmap* CDC::SelectObject(CBitmap* bitmap)
{
    // The bitmap reaches the backend only at this moment, so CreateCompatibleDC has to come before
    // the selection. A CBitmap without data selects the same as null.
    if (m_Backend)
        m_Backend->SelectBitmap(bitmap ? bitmap->GetData() : nullptr);
    return std::exchange(m_Bitmap, bitmap);
}

COLORREF CDC::SetTextColor(COLORREF colour) { return std::exchange(m_TextColour, colour); }
COLORREF CDC::SetBkColor(COLORREF colour) { return std::exchange(m_BkColour, colour); }
int CDC::SetBkMode(int mode) { return std::exchange(m_BkMode, mode); }
UINT CDC::SetTextAlign(UINT align) { return std::exchange(m_TextAlign, align); }
POINT CDC::SetWindowOrg(int x, int y) { return std::exchange(m_Origin, POINT{x, y}); }

RECT CDC::ToDevice(int left, int top, int right, int bottom) const
{
    // With the origin at (10, 20), logical (15, 25) becomes device (5, 5).
    return {left - m_Origin.x, top - m_Origin.y, right - m_Origin.x, bottom - m_Origin.y};
}

const CPen& CDC::Pen() const { return m_Pen ? *m_Pen : kDefaultPen; }
const CBrush& CDC::Brush() const { return m_Brush ? *m_Brush : kDefaultBrush; }
const LOGFONT& CDC::Font() const { return m_Font ? m_Font->GetLogFont() : kDefaultFont; }

POINT CDC::MoveTo(int x, int y) { return std::exchange(m_Position, POINT{x, y}); }

BOOL CDC::LineTo(int x, int y)
{
    if (m_Backend && Pen().GetStyle() != PS_NULL)
        m_Backend->Line(ToDevice(m_Position.x, m_Position.y), ToDevice(x, y), Pen());
    // The position moves even if nothing was drawn, so a chain of LineTo calls continues from the
    // right point.
    m_Position = {x, y};
    return TRUE;
}

BOOL CDC::Rectangle(int left, int top, int right, int bottom)
{
    if (!m_Backend)
        return FALSE;
    m_Backend->Rectangle(ToDevice(left, top, right, bottom), Pen(), Brush());
    return TRUE;
}

BOOL CDC::Ellipse(int left, int top, int right, int bottom)
{
    if (!m_Backend)
        return FALSE;
    m_Backend->Ellipse(ToDevice(left, top, right, bottom), Pen(), Brush());
    return TRUE;
}

BOOL CDC::Polygon(const POINT* points, int count)
{
    if (!m_Backend || !points || count < 2)
        return FALSE;
    std::vector<POINT> device;
    device.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        device.push_back(ToDevice(points[i].x, points[i].y));
    m_Backend->Polygon(device, Pen(), Brush());
    return TRUE;
}

void CDC::FillRect(const RECT* rect, CBrush* brush)
{
    if (m_Backend && rect && brush && !brush->IsHollow())
        m_Backend->Fill(ToDevice(rect->left, rect->top, rect->right, rect->bottom), brush->GetColour());
}

void CDC::FillSolidRect(const RECT* rect, COLORREF colour)
{
    if (m_Backend && rect)
        m_Backend->Fill(ToDevice(rect->left, rect->top, rect->right, rect->bottom), colour);
    // The colour also stays behind as the background colour, even when nothing was filled, and
    // later opaque text is drawn on it.
    m_BkColour = colour;
}

BOOL CDC::TextOut(int x, int y, const CString& text)
{
    if (!m_Backend)
        return FALSE;
    // The reference point is the text's left, centre or right and its top or
    // bottom, along the turned baseline.
    double along = 0.0;
    double down = 0.0;
    // TA_CENTER (6) contains the bit of TA_RIGHT (2), so the two bits are masked out and compared
    // as a value; testing the TA_RIGHT bit alone would catch centred text too. The text is
    // measured only when an alignment needs its size.
    if ((m_TextAlign & TA_CENTER) != TA_LEFT || (m_TextAlign & TA_BOTTOM))
    {
        const SIZE extent = GetTextExtent(text);
        if ((m_TextAlign & TA_CENTER) == TA_CENTER)
            along = -extent.cx / 2.0;
        else if ((m_TextAlign & TA_CENTER) == TA_RIGHT)
            along = -extent.cx;
        if (m_TextAlign & TA_BOTTOM)
            down = -extent.cy;
    }
    const double angle = Font().lfEscapement * kTenthsOfDegreeToRadians;
    // Turns the offset with the baseline, y growing downwards. Right-aligned text 40 wide with an
    // escapement of 900 has along = -40, which gives dx = 0 and dy = 40: the text starts 40 below
    // the reference point and runs up to end at it.
    const int dx = static_cast<int>(std::lround(along * std::cos(angle) + down * std::sin(angle)));
    const int dy = static_cast<int>(std::lround(-along * std::sin(angle) + down * std::cos(angle)));
    m_Backend->Text(ToDevice(x + dx, y + dy), text, Font(), m_TextColour, m_BkMode == OPAQUE, m_BkColour);
    return TRUE;
}

SIZE CDC::GetTextExtent(const CString& text) { return m_Backend ? m_Backend->TextExtent(text, Font()) : SIZE{}; }

int CDC::GetClipBox(RECT* rect)
{
    *rect = {};
    if (!m_Backend)
        return 0;
    // The reverse of ToDevice: the origin is added back, so a device left edge of 0 under an
    // origin of 10 is reported as 10.
    const RECT device = m_Backend->ClipBox();
    *rect = {device.left + m_Origin.x, device.top + m_Origin.y, device.right + m_Origin.x, device.bottom + m_Origin.y};
    return 1;
}

int CDC::GetDeviceCaps(int index)
{
    if (!m_Backend)
        return 0;
    const SIZE size = m_Backend->DeviceSize();
    switch (index)
    {
    case HORZRES: return size.cx;
    case VERTRES: return size.cy;
    default: return 0;
    }
}

BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* source, int sourceX, int sourceY, DWORD rop)
{
    if (!m_Backend || !source || !source->m_Backend || rop != SRCCOPY)
        return FALSE;
    // Each position is shifted by its own context's origin. The size is passed on unchanged, since
    // an origin moves things but does not scale them.
    m_Backend->Blit(ToDevice(x, y), {width, height}, *source->m_Backend, source->ToDevice(sourceX, sourceY));
    return TRUE;
}
