// CProgressDialog: a modeless progress window with a caption, a bar from 0
// to 100 and a Cancel button, for work the program does in its own loop
// (it pumps the messages itself). Without a display it shows nothing and is
// never cancelled.
#pragma once

#include "Platform/Framework/String.h"

#include <memory>

class CProgressDialog
{
public:
    explicit CProgressDialog(const CString& caption);
    ~CProgressDialog();
    CProgressDialog(const CProgressDialog&) = delete;
    CProgressDialog& operator=(const CProgressDialog&) = delete;

    void SetPos(int percent);
    // The window's title, for the phase the work is in.
    void SetCaption(const CString& caption);
    // The user pressed Cancel (or closed the window).
    bool IsCancelled() const;

private:
    struct cWindow;
    std::unique_ptr<cWindow> m_Window;
};
