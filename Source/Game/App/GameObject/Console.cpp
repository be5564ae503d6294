/*
 * Hands a printed line to the sink when one is installed, otherwise to the application, and drops
 * it when there is no application.
 */
#include "Game/App/GameObject/Console.h"

#include "Game/App/Shell/VantrelApp.h"

namespace
{
tConsoleSink g_ConsoleSink;
} // namespace

tConsoleSink SetConsoleSink(tConsoleSink sink)
{
    tConsoleSink previous = std::move(g_ConsoleSink);
    g_ConsoleSink = std::move(sink);
    return previous;
}

void PrintToConsole(const CString& text)
{
    if (g_ConsoleSink)
        g_ConsoleSink(text);
    else if (CVantrelApp* app = GetVantrelApp())
        app->PrintToConsole(text);
}
