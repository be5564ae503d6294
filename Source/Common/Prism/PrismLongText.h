// cPrismLongText: the control kind "LongText", a text longer than its area.
// It shows the whole lines that fit, from a first line its vertical scroll
// bar ("ScrollBar", a control of the same screen) chooses.
#pragma once

#include "Common/Prism/PrismText.h"

class cPrismScrollBar;

class cPrismLongText : public cPrismText
{
public:
    cPrismLongText(const cIASection& section, cPrismScreen& screen, int areaId);
    ~cPrismLongText() override;

    // Links the scroll bar (the common image keys have no effect on a long
    // text) and lays it out.
    void ResolveImages() override;
    void Render() override;
    // The first line stays; the scroll bar is laid out again.
    void SetText(const CString& text) override;
    // Bar steps for the lines that do not fit: shown with lines - visible + 1
    // steps when the text fills the area, else hidden with one step.
    void UpdateScrollBar();
    cPrismScrollBar* GetScrollBar() const { return m_ScrollBar; }

    const CString& GetScrollBarName() const { return m_ScrollBarName; }
    int GetFirstLine() const { return m_FirstLine; }
    void SetFirstLine(int line) { m_FirstLine = line; }
    int GetVisibleLines() const { return m_VisibleLines; }

private:
    int CountVisibleLines() const;
    void OnScrolled();

    CString m_ScrollBarName;
    cPrismScrollBar* m_ScrollBar = nullptr;
    int m_FirstLine = 0;
    int m_VisibleLines = 1;
};
