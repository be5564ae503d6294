/*
 * Keeps one factory pointer for the whole program; the setter returns the old one, so that a
 * caller can put it back later.
 */
#include "Game/App/Shell/CodeProfilerWindow.h"

namespace
{
tCodeProfilerWindowFactory g_ProfilerWindowFactory = nullptr;
} // namespace

tCodeProfilerWindowFactory SetCodeProfilerWindowFactory(tCodeProfilerWindowFactory factory)
{
    const tCodeProfilerWindowFactory previous = g_ProfilerWindowFactory;
    g_ProfilerWindowFactory = factory;
    return previous;
}

std::unique_ptr<iCodeProfilerWindow> MakeCodeProfilerWindow()
{
    return g_ProfilerWindowFactory ? g_ProfilerWindowFactory() : nullptr;
}
