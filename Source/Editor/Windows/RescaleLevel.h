// CRescaleLevel: "Rescale Level", the new width and height of the current
// level and the anchor (0 to 8, row by row from the top left) that keeps its
// part of the old level in place. The frame checks the sizes and rescales.
//
// The answers are read when the window goes: the numbers as the C library
// reads decimal text ("65abc" is 65, no digits 0, beyond 32 bits the
// nearest limit), the anchor from the pressed button (the centre if none).
#pragma once

#include "Platform/Framework/Dialog.h"

class CRescaleLevel : public CDialog
{
public:
    static constexpr UINT kTemplateId = 221;
    static constexpr int kCurrentWidthId = 1097;
    static constexpr int kCurrentHeightId = 1098;
    static constexpr int kNewWidthId = 1108;
    static constexpr int kNewHeightId = 1008;
    static constexpr int kFirstAnchorId = 1099;
    static constexpr int kAnchorCount = 9;
    static constexpr int kCentreAnchor = 4;

    // The current size of the level.
    CRescaleLevel(int width, int height, CWnd* parent = nullptr);

    int m_Anchor = kCentreAnchor;
    int m_NewWidth = 0;
    int m_NewHeight = 0;

protected:
    BOOL OnInitDialog() override;
    void OnDestroy() override;

private:
    int m_Width;
    int m_Height;
};
