// CNumberPairDialog: a small modal dialog that asks for two whole numbers
// under two labels (a new level's width and length). Without a display it
// answers IDCANCEL at once.
#pragma once

#include "Platform/Framework/String.h"

class CWnd;

class CNumberPairDialog
{
public:
    CNumberPairDialog(const char* caption, const char* firstLabel, const char* secondLabel, int first, int second,
                      CWnd* parent = nullptr);

    // IDOK with both fields read as numbers, else IDCANCEL.
    int DoModal();
    int GetFirst() const { return m_First; }
    int GetSecond() const { return m_Second; }

private:
    CString m_Caption, m_FirstLabel, m_SecondLabel;
    int m_First, m_Second;
    CWnd* m_Parent;
};
