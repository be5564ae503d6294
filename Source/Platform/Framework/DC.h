// CDC: a device context in the terms of the Windows GDI drawing
// interface: selected pen, brush, font and bitmap, text colour and mode,
// a window origin, and the drawing calls the editor's plots and owner-drawn
// grid cells make (lines, rectangles, ellipses, polygons, fills, text with
// escapement, extents, the clip box, memory contexts and BitBlt).
//
// A CDC draws through a backend: the window's paint context (CPaintDC), a
// memory context made compatible with another one, or, in tests, a
// recording (RecordingDC.h). Without a backend nothing is drawn. Coordinates
// are logical: the window origin is subtracted before the backend sees them.
#pragma once

#include "Platform/Framework/String.h"
#include "Platform/Framework/WinTypes.h"

#include <memory>
#include <vector>

class CWnd;

using COLORREF = DWORD;

inline constexpr COLORREF RGB(int r, int g, int b)
{
    return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
inline constexpr int GetRValue(COLORREF colour) { return static_cast<int>(colour & 0xFF); }
inline constexpr int GetGValue(COLORREF colour) { return static_cast<int>((colour >> 8) & 0xFF); }
inline constexpr int GetBValue(COLORREF colour) { return static_cast<int>((colour >> 16) & 0xFF); }

// Pen styles.
enum : int
{
    PS_SOLID = 0,
    PS_DOT = 2,
    PS_NULL = 5,
};

// Background modes of text.
enum : int
{
    TRANSPARENT = 1,
    OPAQUE = 2,
};

// Text alignment flags.
enum : UINT
{
    TA_LEFT = 0,
    TA_TOP = 0,
    TA_RIGHT = 2,
    TA_CENTER = 6,
    TA_BOTTOM = 8,
};

// Raster operation of BitBlt: a plain copy.
inline constexpr DWORD SRCCOPY = 0x00CC0020;

// GetDeviceCaps indexes: the device's width and height in pixels.
enum : int
{
    HORZRES = 8,
    VERTRES = 10,
};

// Font quality values.
enum : BYTE
{
    DEFAULT_QUALITY = 0,
    PROOF_QUALITY = 2,
};

// A font description; lfHeight < 0 asks for that character height in pixels,
// lfEscapement turns the baseline (tenths of a degree, counter-clockwise).
struct LOGFONT
{
    LONG lfHeight = 0;
    LONG lfWidth = 0;
    LONG lfEscapement = 0;
    LONG lfOrientation = 0;
    LONG lfWeight = 0;
    BYTE lfItalic = 0;
    BYTE lfQuality = DEFAULT_QUALITY;
    char lfFaceName[32] = {};
};

class CPen
{
public:
    constexpr CPen() = default;
    constexpr CPen(int style, int width, COLORREF colour) : m_Style(style), m_Width(width), m_Colour(colour) {}
    BOOL CreatePen(int style, int width, COLORREF colour);

    int GetStyle() const { return m_Style; }
    int GetWidth() const { return m_Width; }
    COLORREF GetColour() const { return m_Colour; }

private:
    int m_Style = PS_SOLID;
    int m_Width = 1;
    COLORREF m_Colour = RGB(0, 0, 0);
};

class CBrush
{
public:
    constexpr CBrush() = default;
    constexpr explicit CBrush(COLORREF colour) : m_Colour(colour), m_Hollow(false) {}
    BOOL CreateSolidBrush(COLORREF colour);

    // A hollow brush fills nothing.
    bool IsHollow() const { return m_Hollow; }
    COLORREF GetColour() const { return m_Colour; }

private:
    COLORREF m_Colour = RGB(255, 255, 255);
    bool m_Hollow = true;
};

class CFont
{
public:
    BOOL CreateFontIndirect(const LOGFONT* font);
    const LOGFONT& GetLogFont() const { return m_Font; }

private:
    LOGFONT m_Font;
};

// A bitmap a memory context draws into.
class cBitmapData
{
public:
    virtual ~cBitmapData() = default;
    virtual SIZE GetSize() const = 0;
};

class CDC;

class CBitmap
{
public:
    // A bitmap of that size the context's device can show.
    BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
    void DeleteObject() { m_Data.reset(); }
    cBitmapData* GetData() const { return m_Data.get(); }

private:
    std::unique_ptr<cBitmapData> m_Data;
};

// What a CDC asks of its device; coordinates are device coordinates.
class cDCBackend
{
public:
    virtual ~cDCBackend() = default;

    virtual void Line(POINT from, POINT to, const CPen& pen) = 0;
    // GDI rectangles: the right and bottom edges are outside.
    virtual void Rectangle(const RECT& rect, const CPen& pen, const CBrush& brush) = 0;
    virtual void Ellipse(const RECT& rect, const CPen& pen, const CBrush& brush) = 0;
    virtual void Polygon(const std::vector<POINT>& points, const CPen& pen, const CBrush& brush) = 0;
    virtual void Fill(const RECT& rect, COLORREF colour) = 0;
    // Text with its top-left corner at `origin`, turned by `escapement` tenths of a degree.
    virtual void Text(POINT origin, const CString& text, const LOGFONT& font, COLORREF colour, bool opaque,
                      COLORREF background) = 0;
    virtual SIZE TextExtent(const CString& text, const LOGFONT& font) = 0;
    virtual RECT ClipBox() = 0;
    virtual SIZE DeviceSize() = 0;
    virtual std::unique_ptr<cDCBackend> MakeCompatible() = 0;
    virtual std::unique_ptr<cBitmapData> MakeBitmap(int width, int height) = 0;
    // Null selects the context's own empty bitmap.
    virtual void SelectBitmap(cBitmapData* bitmap) = 0;
    virtual void Blit(POINT to, SIZE size, cDCBackend& source, POINT from) = 0;
};

class CDC
{
public:
    CDC();
    explicit CDC(std::unique_ptr<cDCBackend> backend);
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // Becomes a memory context that draws like `dc` (into a selected bitmap).
    BOOL CreateCompatibleDC(CDC* dc);
    BOOL DeleteDC();
    cDCBackend* GetBackend() const { return m_Backend.get(); }

    // Each returns what was selected before (null for the context's own default).
    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    CFont* SelectObject(CFont* font);
    CBitmap* SelectObject(CBitmap* bitmap);

    COLORREF SetTextColor(COLORREF colour);
    COLORREF SetBkColor(COLORREF colour);
    COLORREF GetBkColor() const { return m_BkColour; }
    int SetBkMode(int mode);
    UINT SetTextAlign(UINT align);
    UINT GetTextAlign() const { return m_TextAlign; }
    // Logical (x, y) lands on the device's (0, 0); returns the old origin.
    POINT SetWindowOrg(int x, int y);

    POINT MoveTo(int x, int y);
    BOOL LineTo(int x, int y);
    BOOL Rectangle(int left, int top, int right, int bottom);
    BOOL Rectangle(const RECT* rect) { return Rectangle(rect->left, rect->top, rect->right, rect->bottom); }
    BOOL Ellipse(int left, int top, int right, int bottom);
    BOOL Polygon(const POINT* points, int count);
    void FillRect(const RECT* rect, CBrush* brush);
    void FillSolidRect(const RECT* rect, COLORREF colour);
    BOOL TextOut(int x, int y, const CString& text);
    SIZE GetTextExtent(const CString& text);
    // In logical coordinates.
    int GetClipBox(RECT* rect);
    int GetDeviceCaps(int index);
    BOOL BitBlt(int x, int y, int width, int height, CDC* source, int sourceX, int sourceY, DWORD rop);

private:
    POINT ToDevice(int x, int y) const { return {x - m_Origin.x, y - m_Origin.y}; }
    RECT ToDevice(int left, int top, int right, int bottom) const;
    const CPen& Pen() const;
    const CBrush& Brush() const;
    const LOGFONT& Font() const;

    std::unique_ptr<cDCBackend> m_Backend;
    CPen* m_Pen = nullptr;
    CBrush* m_Brush = nullptr;
    CFont* m_Font = nullptr;
    CBitmap* m_Bitmap = nullptr;
    COLORREF m_TextColour = RGB(0, 0, 0);
    COLORREF m_BkColour = RGB(255, 255, 255);
    int m_BkMode = OPAQUE;
    UINT m_TextAlign = TA_LEFT | TA_TOP;
    POINT m_Origin;
    POINT m_Position;
};

// The device context of a window's paint message (a client context outside one).
class CPaintDC : public CDC
{
public:
    explicit CPaintDC(CWnd* window);
};
