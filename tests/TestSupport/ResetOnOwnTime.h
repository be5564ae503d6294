// A reset for a timer server that a test runs on source times of its own.
//
// cTimerServer::Reset counts the next step from the game clock's reading, as
// a server stamped from that clock every frame needs. A server the test feeds
// with SetSourceTime lives on another time line, on which that reading means
// nothing: its next step has to count from the source time it was last
// given. The gap between the two is taken away as the time of a pause is: a
// step sees it while the server is held by pause source 0, which the program
// never sets, and the release drops it.
#pragma once

#include "Common/System/TimerServer.h"

// Back to time 0 with every schedule due, as cTimerServer::Reset, the next
// step counting from the server's own source time.
inline void ResetOnOwnTime(cTimerServer& server)
{
    server.Reset();
    const bool held = server.GetPauseSource(0) != 0;
    server.SetPauseSource(0);
    server.Update();
    if (!held)
        server.ClearPauseSource(0);
}
