// cRecordingDC: a device context that draws nothing and keeps a record of
// every primitive it was asked to draw, in device coordinates, for tests of
// drawing code without a display. Memory contexts made compatible with it
// record into the same list, marked with their own context number (the
// recording context itself is 0). Text is measured in a fixed-pitch
// approximation: each byte 0.6 of the font's height wide, the height tall.
#pragma once

#include "Platform/Framework/DC.h"

#include <memory>
#include <vector>

struct cDrawRecord
{
    enum eKind
    {
        eLine,
        eRectangle,
        eEllipse,
        ePolygon,
        eFill,
        eText,
        eBlit,
    };

    eKind kind = eLine;
    int context = 0;
    // Line: its two ends; polygon: its corners; text: its origin; blit: destination then source corner.
    std::vector<POINT> points;
    // Rectangle, ellipse, fill; blit: the destination rectangle.
    RECT rect;
    CPen pen;
    CBrush brush;
    CString text;
    LOGFONT font;
    COLORREF colour = 0;
    // Blit: the context drawn from.
    int source = 0;
};

struct cDrawLog
{
    std::vector<cDrawRecord> records;
    int contexts = 0;
};

class cRecordingDC : public CDC
{
public:
    // A device of that size (its clip box).
    cRecordingDC(int width, int height);

    const std::vector<cDrawRecord>& GetRecords() const { return m_Log->records; }
    void ClearRecords() { m_Log->records.clear(); }

private:
    cRecordingDC(std::shared_ptr<cDrawLog> log, int width, int height);

    std::shared_ptr<cDrawLog> m_Log;
};
