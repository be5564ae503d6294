// The global objects whose order of construction and destruction the
// program relies on, defined in one file: C++ builds the objects of one file
// in the order written and destroys them in reverse, which it does not
// promise across files.
//
// The log channels come first, so that everything after them, down to the
// last destructor, can still write a line; the timer servers follow, visual
// first, because the game clock registers its two callbacks on it. At exit
// the exit clean-up list runs before both (the game clock removes its
// callbacks from a living server), then the servers are destroyed, then the
// channels.
#include "Common/System/LogChannel.h"
#include "Common/System/TimerServer.h"

// Path, release default, close interval, close after line, error box, warning box.
cLogChannel ErrorLog(CString(kLogFolder) + "ErrorLog", true, kLogCloseInterval, true, true, false);
cLogChannel DebugLog(CString(kLogFolder) + "DebugLog", true, kLogCloseInterval, true, false, false);
cLogChannel WarningLog(CString(kLogFolder) + "WarningLog", true, kLogCloseInterval, true, false, true);
cLogChannel ProgLog(CString(kLogFolder) + "ProgLog", false, kLogCloseInterval, false, false, false);
cLogChannel ServerLog(CString(kLogFolder) + "ServerLog", true, kLogCloseInterval, false, false, false);
cLogChannel ClientLog(CString(kLogFolder) + "ClientLog", true, kLogCloseInterval, false, false, false);
cLogChannel ReleaseLog(CString(kLogFolder) + "ReleaseLog", true, kLogCloseInterval, false, false, false);
cLogChannel MultiLog(CString(kLogFolder) + "MultiLog", false, kLogCloseInterval, false, false, false);
cLogChannel SystemLog(CString(kLogFolder) + "SystemLog", false, kLogCloseInterval, true, false, false);
cLogChannel ScriptLog(CString(kLogFolder) + "ScriptLog", false, kLogCloseInterval, false, false, false);
cLogChannel ScriptRunLog(CString(kLogFolder) + "ScriptRunLog", false, kLogCloseInterval, false, false, false);
cLogChannel AILog(CString(kLogFolder) + "AILog", false, kLogCloseInterval, false, false, false);

cTimerServer VisualTimerServer(kVisualTimerKind);
cTimerServer GameLogicTimerServer(kGameLogicTimerKind);
cTimerServer NetworkTimerServer(kNetworkTimerKind);

namespace
{
constinit bool s_TimerServersBuilt = false;

// Runs right after the servers above, in the same file's order.
bool MarkTimerServersBuilt()
{
    s_TimerServersBuilt = true;
    return true;
}
const bool s_TimerServersMarked = MarkTimerServersBuilt();
} // namespace

bool AreTimerServersBuilt()
{
    return s_TimerServersBuilt;
}
