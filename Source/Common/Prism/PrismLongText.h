// cPrismLongText: the control kind "LongText", a text longer than its area.
// It shows the whole lines that fit, from a first line its vertical scroll
// bar ("ScrollBar", a control of the same screen) chooses.
#pragma once

#include "Common/Prism/PrismText.h"

class cPrismLongText : public cPrismText
{
public:
    cPrismLongText(const cIASection& section, cPrismScreen& screen, int areaId);
    ~cPrismLongText() override;

    // The common image keys have no effect on a long text.
    void ResolveImages() override {}
    void Render() override;

    const CString& GetScrollBarName() const { return m_ScrollBarName; }
    int GetFirstLine() const { return m_FirstLine; }
    void SetFirstLine(int line) { m_FirstLine = line; }
    int GetVisibleLines() const { return m_VisibleLines; }

private:
    int CountVisibleLines() const;

    CString m_ScrollBarName;
    int m_FirstLine = 0;
    int m_VisibleLines = 1;
};
