/*
 * Stands in for a real drawing surface by turning each drawing call into a cDrawRecord. The device
 * context and its backend share one cDrawLog, and MakeCompatible hands the same log to further
 * backends, so records from all of them stay in call order. Each backend stamps its own context
 * number on what it adds. Sizes and text extents are computed without a display or a font.
 */
#include "Platform/Framework/RecordingDC.h"

#include <cstdlib>

namespace
{
// The height of text drawn with the default font.
constexpr int kDefaultTextHeight = 13;
// Gives the same text widths on every machine, since no real font is consulted.
constexpr double kCharWidthPerHeight = 0.6;

// Has a size but no pixels; the size is what SelectBitmap takes over.
class cRecordingBitmap : public cBitmapData
{
public:
    explicit cRecordingBitmap(SIZE size) : m_Size(size) {}
    SIZE GetSize() const override { return m_Size; }

private:
    SIZE m_Size;
};

// Shares ownership of the log, so a memory context can go on recording whichever context is
// destroyed first.
class cRecordingBackend : public cDCBackend
{
public:
    cRecordingBackend(std::shared_ptr<cDrawLog> log, int context, SIZE size)
        : m_Log(std::move(log)), m_Context(context), m_Size(size)
    {
    }

    int GetContext() const { return m_Context; }

    void Line(POINT from, POINT to, const CPen& pen) override
    {
        cDrawRecord& record = Add(cDrawRecord::eLine);
        record.points = {from, to};
        record.pen = pen;
    }

    void Rectangle(const RECT& rect, const CPen& pen, const CBrush& brush) override
    {
        AddShape(cDrawRecord::eRectangle, rect, pen, brush);
    }

    void Ellipse(const RECT& rect, const CPen& pen, const CBrush& brush) override
    {
        AddShape(cDrawRecord::eEllipse, rect, pen, brush);
    }

    void Polygon(const std::vector<POINT>& points, const CPen& pen, const CBrush& brush) override
    {
        cDrawRecord& record = Add(cDrawRecord::ePolygon);
        record.points = points;
        record.pen = pen;
        record.brush = brush;
    }

    void Fill(const RECT& rect, COLORREF colour) override
    {
        cDrawRecord& record = Add(cDrawRecord::eFill);
        record.rect = rect;
        record.colour = colour;
    }

    void Text(POINT origin, const CString& text, const LOGFONT& font, COLORREF colour, bool, COLORREF) override
    {
        // The two unnamed arguments are left out of the record.
        cDrawRecord& record = Add(cDrawRecord::eText);
        record.points = {origin};
        record.text = text;
        record.font = font;
        record.colour = colour;
    }

    SIZE TextExtent(const CString& text, const LOGFONT& font) override
    {
        // lfHeight may be negative, so its absolute value counts, and 0 means the default. Three
        // bytes at the default height measure 3 * 13 * 0.6 = 23.4, cut to 23 wide, and 13 tall.
        const int height = font.lfHeight != 0 ? std::abs(static_cast<int>(font.lfHeight)) : kDefaultTextHeight;
        return {static_cast<LONG>(text.GetLength() * height * kCharWidthPerHeight), height};
    }

    RECT ClipBox() override { return {0, 0, m_Size.cx, m_Size.cy}; }
    SIZE DeviceSize() override { return m_Size; }

    std::unique_ptr<cDCBackend> MakeCompatible() override
    {
        // The counter is raised first, so the first compatible context is 1 and 0 stays with the
        // recording context. It starts at 1 by 1, as a memory context does until a bitmap is
        // selected.
        return std::make_unique<cRecordingBackend>(m_Log, ++m_Log->contexts, SIZE{1, 1});
    }

    std::unique_ptr<cBitmapData> MakeBitmap(int width, int height) override
    {
        return std::make_unique<cRecordingBitmap>(SIZE{width, height});
    }

    void SelectBitmap(cBitmapData* bitmap) override { m_Size = bitmap ? bitmap->GetSize() : SIZE{1, 1}; }

    void Blit(POINT to, SIZE size, cDCBackend& source, POINT from) override
    {
        cDrawRecord& record = Add(cDrawRecord::eBlit);
        record.points = {to, from};
        // Right and bottom are the corner plus the size: a 20 by 10 blit to (5, 5) gives 5, 5, 25,
        // 15.
        record.rect = {to.x, to.y, to.x + size.cx, to.y + size.cy};
        if (auto* recording = dynamic_cast<cRecordingBackend*>(&source))
            record.source = recording->GetContext();
    }

private:
    // The returned reference points into the log's vector, so fill it in before the next Add,
    // which may move the records.
    cDrawRecord& Add(cDrawRecord::eKind kind)
    {
        cDrawRecord record;
        record.kind = kind;
        record.context = m_Context;
        m_Log->records.push_back(record);
        return m_Log->records.back();
    }

    void AddShape(cDrawRecord::eKind kind, const RECT& rect, const CPen& pen, const CBrush& brush)
    {
        cDrawRecord& record = Add(kind);
        record.rect = rect;
        record.pen = pen;
        record.brush = brush;
    }

    std::shared_ptr<cDrawLog> m_Log;
    int m_Context;
    SIZE m_Size;
};
} // namespace

cRecordingDC::cRecordingDC(int width, int height) : cRecordingDC(std::make_shared<cDrawLog>(), width, height) {}

// The base is built before m_Log, so the backend gets its copy of the pointer before the move
// empties the parameter.
cRecordingDC::cRecordingDC(std::shared_ptr<cDrawLog> log, int width, int height)
    : CDC(std::make_unique<cRecordingBackend>(log, 0, SIZE{width, height})), m_Log(std::move(log))
{
}
