// Shared by the suites that open real windows (label "gui", run under Xvfb):
// starts the GUI once per test process with its own profile and lock folders,
// pumps events, and takes screenshots of what is on the X screen.
#pragma once

#include "Platform/Framework/WinApp.h"
#include "Platform/Framework/WinTypes.h"

#include "TestSupport/ScreenPixels.h"
#include "TestSupport/TempTree.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

class cGuiEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        m_Folders = std::make_unique<cTempTree>();
        setenv("XDG_CONFIG_HOME", (m_Folders->Root() / "config").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", m_Folders->Root().c_str(), 1);
        ASSERT_TRUE(StartGui()) << "no display: run the gui tests under xvfb-run";
    }

    void TearDown() override
    {
        StopGui();
        m_Folders.reset();
    }

private:
    std::unique_ptr<cTempTree> m_Folders;
};

// Pumps events and idle passes until the condition holds; gives up after
// about five seconds (a loaded X server maps windows late).
inline bool PumpUntil(const std::function<bool()>& condition, int passes = 2500)
{
    for (int i = 0; i < passes; ++i)
    {
        if (condition())
            return true;
        PumpMessages();
        if (i >= 20)
            wxMilliSleep(2);
    }
    return condition();
}

inline void PumpFor(int passes)
{
    for (int i = 0; i < passes; ++i)
        PumpMessages();
}


// What the X screen shows inside the rectangle (screen coordinates), read
// from the server: a copy through a screen DC may come from the picture of
// the screen the toolkit kept from an earlier copy, and show what was
// there then.
inline wxImage Screenshot(const RECT& rect)
{
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    const std::vector<unsigned char> pixels = ReadScreenPixels(wxGetX11Display(), rect.left, rect.top, width, height);
    wxImage shot(width, height, false);
    std::copy(pixels.begin(), pixels.end(), shot.GetData());
    return shot;
}

// A screenshot of a window: raised first, so that other test windows on the
// same display do not cover it, then drawn again (an OpenGL window keeps no
// copy of what was covered). `accept` may ask for another try while another
// process's window was raised in between.
inline wxImage ScreenshotOfWindow(wxWindow* window, const RECT& rect, const std::function<void()>& draw,
                                  const std::function<bool(const wxImage&)>& accept)
{
    wxImage shot;
    for (int attempt = 0; attempt < 10; ++attempt)
    {
        window->Raise();
        PumpUntil([window] { return window->IsShownOnScreen(); });
        PumpFor(3);
        draw();
        PumpFor(2);
        shot = Screenshot(rect);
        if (accept(shot))
            break;
    }
    return shot;
}

// The share of pixels of the image equal (within a small tolerance) to the colour.
inline double ShareOfColour(const wxImage& image, unsigned char r, unsigned char g, unsigned char b)
{
    const long total = static_cast<long>(image.GetWidth()) * image.GetHeight();
    if (total == 0)
        return 0.0;
    long matching = 0;
    const unsigned char* data = image.GetData();
    for (long i = 0; i < total; ++i)
    {
        const unsigned char* p = data + i * 3;
        if (std::abs(p[0] - r) <= 2 && std::abs(p[1] - g) <= 2 && std::abs(p[2] - b) <= 2)
            ++matching;
    }
    return static_cast<double>(matching) / static_cast<double>(total);
}
