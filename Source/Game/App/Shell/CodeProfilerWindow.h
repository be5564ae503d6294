// The main frame's code profiler window, shown and hidden by the always-active
// "ProfilerWindow" hot key in every form of the frame.
//
// The window belongs to the editor library, which installs the one factory
// at start-up; the frame asks it for the window when it is created and keeps
// it, hidden, until it is destroyed. Without an installed factory (tests of
// the game alone) the frame has no profiler window.
#pragma once

#include <memory>

class iCodeProfilerWindow
{
public:
    virtual ~iCodeProfilerWindow() = default;
    // Shows or hides the window; it refreshes once a second while shown.
    virtual void Show(bool visible) = 0;
    virtual bool IsShown() const = 0;
};

using tCodeProfilerWindowFactory = std::unique_ptr<iCodeProfilerWindow> (*)();

// Installs the factory (null removes it); returns the previous one.
tCodeProfilerWindowFactory SetCodeProfilerWindowFactory(tCodeProfilerWindowFactory factory);
// A new, hidden profiler window; null without a factory.
std::unique_ptr<iCodeProfilerWindow> MakeCodeProfilerWindow();
