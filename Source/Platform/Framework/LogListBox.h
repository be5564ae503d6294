// CLogListBox: a list box of text lines kept in memory and drawn on demand,
// so that a log of hundreds of thousands of lines adds and scrolls as fast
// as a short one. Lines are only appended or cleared; the top index says
// which line the view shows first. The horizontal extent is kept for the
// owner (the width of the widest line it measured).
//
// The lines lie end to end in blocks of 64 KB that are filled and never
// moved: an append copies its bytes once and takes no heap block of its
// own, so it costs the same after hours of logging, whatever state the
// heap is in.
#pragma once

#include "Platform/Framework/DialogControls.h"

#include <memory>
#include <vector>

class CLogListBox : public cDialogControl
{
public:
    int AddString(const CString& line) { return AddString(line.GetString(), line.GetLength()); }
    // The line's `length` bytes at `text` (NULs included).
    int AddString(const char* text, int length);
    void ResetContent();
    int GetCount() const { return static_cast<int>(m_Lines.size()); }
    CString GetText(int index) const;
    // Copies of the lines, first to last.
    std::vector<CString> GetLines() const;

    // Scrolls so that the line is the first one shown.
    void SetTopIndex(int index);
    int GetTopIndex() const { return m_TopIndex; }
    // The width in pixels the view scrolls over horizontally.
    void SetHorizontalExtent(int pixels);
    int GetHorizontalExtent() const { return m_HorizontalExtent; }
    // The width of the text in the list's font, and its average character width
    // (estimated from the font size without a platform control).
    int GetTextWidth(const CString& text) const;
    int GetAverageCharWidth() const;

protected:
    HWND CreateNative(HWND dialog, const cDialogItemTemplate& item, const RECT& place) override;
    void ShowContent() override;

private:
    struct cLine
    {
        const char* text;
        int length;
    };

    // Room for `length` more bytes at m_Free.
    void MakeRoom(int length);

    std::vector<std::unique_ptr<char[]>> m_Blocks;
    char* m_Free = nullptr;
    int m_FreeLength = 0;
    std::vector<cLine> m_Lines;
    int m_TopIndex = 0;
    int m_HorizontalExtent = 0;
};
