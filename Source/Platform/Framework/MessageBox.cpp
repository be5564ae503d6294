/*
 * Passes a message box to the installed handler, or without one prints it to stderr and answers
 * with the default button.
 */
#include "Platform/Framework/MessageBox.h"

#include <cstdio>
#include <mutex>

namespace
{
std::mutex g_Lock;
tMessageBoxHandler g_Handler;

int WriteToStderr(const char* text, const char* caption, unsigned type)
{
    std::fprintf(stderr, "[%s] %s\n", caption ? caption : "", text ? text : "");
    return DefaultMessageBoxAnswer(type);
}
} // namespace

int DefaultMessageBoxAnswer(unsigned type)
{
    // The row is the button set and the column the default button: MB_YESNO | MB_DEFBUTTON2 is
    // 0x104, so row 4, column 1: IDNO.
    static const int kButtons[][3] = {
        {IDOK, IDOK, IDOK},          {IDOK, IDCANCEL, IDCANCEL},  {IDABORT, IDRETRY, IDIGNORE},
        {IDYES, IDNO, IDCANCEL},     {IDYES, IDNO, IDNO},         {IDRETRY, IDCANCEL, IDCANCEL},
    };
    const unsigned set = type & MB_TYPEMASK;
    const unsigned button = (type & MB_DEFMASK) >> 8;
    if (set >= sizeof(kButtons) / sizeof(kButtons[0]) || button > 2)
        return IDOK;
    return kButtons[set][button];
}

int MessageBox(const char* text, const char* caption, unsigned type)
{
    tMessageBoxHandler handler;
    {
        std::lock_guard lock(g_Lock);
        // Copied under the lock and called after its release, so a handler may show a box or
        // replace the handler without a deadlock.
        handler = g_Handler;
    }
    return handler ? handler(text, caption, type) : WriteToStderr(text, caption, type);
}

tMessageBoxHandler SetMessageBoxHandler(tMessageBoxHandler handler)
{
    std::lock_guard lock(g_Lock);
    tMessageBoxHandler previous = std::move(g_Handler);
    g_Handler = std::move(handler);
    return previous;
}
