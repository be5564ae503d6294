// cNewWorldDialog: "Create new world", the size of the landscape File/New
// builds. Both sides start at 257 and are refused outside 33 to 2049.
#pragma once

#include "Platform/Framework/Dialog.h"

class cNewWorldDialog : public CDialog
{
public:
    static constexpr UINT kTemplateId = 130;
    static constexpr int kWidthId = 1000;
    static constexpr int kLengthId = 1001;
    static constexpr int kDefaultSize = 257;
    static constexpr int kSmallestSize = 33;
    static constexpr int kLargestSize = 2049;

    explicit cNewWorldDialog(CWnd* parent = nullptr) : CDialog(kTemplateId, parent) {}

    int m_Length = kDefaultSize;
    int m_Width = kDefaultSize;

protected:
    void DoDataExchange(CDataExchange* dx) override;
};
