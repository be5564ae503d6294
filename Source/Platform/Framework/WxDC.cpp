// The wx device behind CDC: window paint and client contexts, memory
// contexts and their bitmaps. Pens, brushes and fonts are made once per
// change, not per call, so a plot of thousands of primitives costs little
// more than drawing them with wx directly.
#include "Platform/Framework/DC.h"
#include "Platform/Framework/Wnd.h"
#include "Platform/Framework/WxConvert.h"
#include "Platform/Framework/WxNative.h"

#include <wx/bitmap.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>

#include <cstdlib>
#include <vector>

namespace
{
class cWxBitmap : public cBitmapData
{
public:
    explicit cWxBitmap(const wxBitmap& bitmap) : bitmap(bitmap) {}
    SIZE GetSize() const override { return {bitmap.GetWidth(), bitmap.GetHeight()}; }

    wxBitmap bitmap;
};

bool SamePen(const CPen& a, const CPen& b)
{
    return a.GetStyle() == b.GetStyle() && a.GetWidth() == b.GetWidth() && a.GetColour() == b.GetColour();
}

bool SameBrush(const CBrush& a, const CBrush& b)
{
    return a.IsHollow() == b.IsHollow() && (a.IsHollow() || a.GetColour() == b.GetColour());
}

// Compares just the fields UseFont builds a font from. The escapement is left out because Text
// applies it while drawing, so turned text can reuse the font.
bool SameFont(const LOGFONT& a, const LOGFONT& b)
{
    return a.lfHeight == b.lfHeight && a.lfWeight == b.lfWeight && a.lfItalic == b.lfItalic;
}

// Draws through a wxDC it either borrows or owns. The last pen, brush and font are kept beside a
// flag for each, and the Use methods touch the device only when the request differs. Pens and
// brushes must therefore be set through these methods: setting them on the wxDC directly would
// leave the kept copies out of step.
class cWxDCBackend : public cDCBackend
{
public:
    explicit cWxDCBackend(wxDC& dc) : m_DC(&dc) { Prepare(); }
    explicit cWxDCBackend(std::unique_ptr<wxDC> owned) : m_Owned(std::move(owned)), m_DC(m_Owned.get()) { Prepare(); }

    wxDC& GetDC() { return *m_DC; }

    void Line(POINT from, POINT to, const CPen& pen) override
    {
        UsePen(pen);
        m_DC->DrawLine(from.x, from.y, to.x, to.y);
    }

    void Rectangle(const RECT& rect, const CPen& pen, const CBrush& brush) override
    {
        UsePen(pen);
        UseBrush(brush);
        // RECT's right and bottom edges lie outside, so 10, 10 to 30, 20 is 20 wide and 10 high.
        m_DC->DrawRectangle(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    }

    void Ellipse(const RECT& rect, const CPen& pen, const CBrush& brush) override
    {
        UsePen(pen);
        UseBrush(brush);
        m_DC->DrawEllipse(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    }

    void Polygon(const std::vector<POINT>& points, const CPen& pen, const CBrush& brush) override
    {
        UsePen(pen);
        UseBrush(brush);
        std::vector<wxPoint> wxPoints;
        wxPoints.reserve(points.size());
        for (const POINT& point : points)
            wxPoints.emplace_back(point.x, point.y);
        m_DC->DrawPolygon(static_cast<int>(wxPoints.size()), wxPoints.data());
    }

    void Fill(const RECT& rect, COLORREF colour) override
    {
        // A null pen prevents an outline in an earlier pen's colour around the area; going through
        // UsePen keeps m_Pen in step with the device.
        UsePen(CPen(PS_NULL, 0, 0));
        UseBrush(CBrush(colour));
        m_DC->DrawRectangle(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    }

    void Text(POINT origin, const CString& text, const LOGFONT& font, COLORREF colour, bool opaque,
              COLORREF background) override
    {
        UseFont(font);
        m_DC->SetTextForeground(ToWx(colour));
        m_DC->SetBackgroundMode(opaque ? wxBRUSHSTYLE_SOLID : wxBRUSHSTYLE_TRANSPARENT);
        m_DC->SetTextBackground(ToWx(background));
        const wxString wxText = wxString::FromUTF8(text.GetString());
        // lfEscapement is in tenths of a degree: 900 turns the text by 90 degrees, and dividing by
        // 10.0 keeps fractions, 455 giving 45.5.
        if (font.lfEscapement == 0)
            m_DC->DrawText(wxText, origin.x, origin.y);
        else
            m_DC->DrawRotatedText(wxText, origin.x, origin.y, font.lfEscapement / 10.0);
    }

    SIZE TextExtent(const CString& text, const LOGFONT& font) override
    {
        UseFont(font);
        const wxSize size = m_DC->GetTextExtent(wxString::FromUTF8(text.GetString()));
        return {size.x, size.y};
    }

    RECT ClipBox() override
    {
        wxCoord x = 0;
        wxCoord y = 0;
        wxCoord width = 0;
        wxCoord height = 0;
        m_DC->GetClippingBox(&x, &y, &width, &height);
        // An empty box is taken to mean no clipping, and the whole device is given instead.
        if (width <= 0 || height <= 0)
        {
            const SIZE size = DeviceSize();
            return {0, 0, size.cx, size.cy};
        }
        return {x, y, x + width, y + height};
    }

    SIZE DeviceSize() override
    {
        const wxSize size = m_DC->GetSize();
        return {size.x, size.y};
    }

    std::unique_ptr<cDCBackend> MakeCompatible() override
    {
        // The new context has no surface to draw on until SelectBitmap gives it one.
        return std::make_unique<cWxDCBackend>(std::make_unique<wxMemoryDC>(m_DC));
    }

    std::unique_ptr<cBitmapData> MakeBitmap(int width, int height) override
    {
        wxBitmap bitmap;
        if (!bitmap.Create(width, height, *m_DC))
            return nullptr;
        return std::make_unique<cWxBitmap>(bitmap);
    }

    void SelectBitmap(cBitmapData* bitmap) override
    {
        auto* memory = dynamic_cast<wxMemoryDC*>(m_DC);
        if (!memory)
            return;
        auto* wxBitmapData = dynamic_cast<cWxBitmap*>(bitmap);
        // A null or foreign bitmap deselects the present one, which wx needs before that bitmap
        // can be selected into another context.
        memory->SelectObject(wxBitmapData ? wxBitmapData->bitmap : wxNullBitmap);
        // A context that changes its bitmap starts drawing afresh.
        m_HavePen = m_HaveBrush = m_HaveFont = false;
        // Selecting a bitmap can give the device a new graphics context, whose anti-aliasing has
        // to be switched off again.
        Prepare();
    }

    void Blit(POINT to, SIZE size, cDCBackend& source, POINT from) override
    {
        if (auto* wxSource = dynamic_cast<cWxDCBackend*>(&source))
            m_DC->Blit(to.x, to.y, size.cx, size.cy, &wxSource->GetDC(), from.x, from.y, wxCOPY);
    }

private:
    // Pixel-exact drawing: anti-aliasing off, so a line covers whole pixels only.
    void Prepare()
    {
        if (wxGraphicsContext* context = m_DC->GetGraphicsContext())
            context->SetAntialiasMode(wxANTIALIAS_NONE);
    }

    void UsePen(const CPen& pen)
    {
        // The flag is needed because the first pen asked for may equal the default m_Pen, which
        // was never set on the device.
        if (m_HavePen && SamePen(pen, m_Pen))
            return;
        m_Pen = pen;
        m_HavePen = true;
        // Styles other than PS_NULL and PS_DOT come out solid, and a width of 0 is drawn as 1.
        if (pen.GetStyle() == PS_NULL)
            m_DC->SetPen(*wxTRANSPARENT_PEN);
        else
            m_DC->SetPen(wxPen(ToWx(pen.GetColour()), std::max(pen.GetWidth(), 1),
                               pen.GetStyle() == PS_DOT ? wxPENSTYLE_DOT : wxPENSTYLE_SOLID));
    }

    void UseBrush(const CBrush& brush)
    {
        if (m_HaveBrush && SameBrush(brush, m_Brush))
            return;
        m_Brush = brush;
        m_HaveBrush = true;
        if (brush.IsHollow())
            m_DC->SetBrush(*wxTRANSPARENT_BRUSH);
        else
            m_DC->SetBrush(wxBrush(ToWx(brush.GetColour())));
    }

    // The face asked for may be missing; the platform's sans-serif face
    // stands in at the asked pixel height.
    void UseFont(const LOGFONT& font)
    {
        if (m_HaveFont && SameFont(font, m_Font))
            return;
        m_Font = font;
        m_HaveFont = true;
        if (font.lfHeight == 0)
        {
            m_DC->SetFont(*wxNORMAL_FONT);
            return;
        }
        // The sign of lfHeight is dropped, so -12 and 12 both ask for 12 pixels; width 0 lets the
        // platform choose it.
        wxFontInfo info(wxSize(0, std::abs(static_cast<int>(font.lfHeight))));
        info.Family(wxFONTFAMILY_SWISS).Italic(font.lfItalic != 0);
        if (font.lfWeight > 0)
            info.Weight(static_cast<int>(font.lfWeight));
        m_DC->SetFont(wxFont(info));
    }

    // Declared before m_DC, because the owning constructor reads m_Owned to set m_DC and members
    // are initialised in this order.
    std::unique_ptr<wxDC> m_Owned;
    wxDC* m_DC;
    CPen m_Pen;
    CBrush m_Brush;
    LOGFONT m_Font;
    bool m_HavePen = false;
    bool m_HaveBrush = false;
    bool m_HaveFont = false;
};

// While the window is being painted its paint context is borrowed, so the backend must not outlive
// that paint event. At other times it owns a client context of its own. Without a platform window
// the result is null.
std::unique_ptr<cDCBackend> WindowBackend(CWnd* window)
{
    HWND native = window ? window->GetSafeHwnd() : nullptr;
    if (!native)
        return nullptr;
    if (native->paintDC)
        return std::make_unique<cWxDCBackend>(*native->paintDC);
    return std::make_unique<cWxDCBackend>(std::make_unique<wxClientDC>(native->Window()));
}
} // namespace

// The backend only borrows dc, so the caller must let it outlive the backend.
std::unique_ptr<cDCBackend> MakeWxDCBackend(wxDC& dc) { return std::make_unique<cWxDCBackend>(dc); }

CPaintDC::CPaintDC(CWnd* window) : CDC(WindowBackend(window)) {}
