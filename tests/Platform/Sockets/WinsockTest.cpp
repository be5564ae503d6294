// Event objects of the Winsock emulation.
#include "Platform/Sockets/Winsock.h"

#include <gtest/gtest.h>

TEST(WinsockEvents, ManualEventsStaySetUntilReset)
{
    Winsock::WSAEVENT events[2] = {Winsock::WSACreateEvent(), Winsock::WSACreateEvent()};
    EXPECT_EQ(Winsock::WSAWaitForMultipleEvents(2, events, false, 0, false), Winsock::WSA_WAIT_TIMEOUT);
    Winsock::WSASetEvent(events[1]);
    // Setting an event that is already set adds nothing: the one reset below clears it.
    Winsock::WSASetEvent(events[1]);
    EXPECT_EQ(Winsock::WSAWaitForMultipleEvents(2, events, false, 0, false), 1u);
    // Still set, because a wait does not use up a manual event. The timeout of 0 makes these waits
    // polls, and 1 is the index of the set event.
    EXPECT_EQ(Winsock::WSAWaitForMultipleEvents(2, events, false, 0, false), 1u);
    Winsock::WSAResetEvent(events[1]);
    EXPECT_EQ(Winsock::WSAWaitForMultipleEvents(2, events, false, 0, false), Winsock::WSA_WAIT_TIMEOUT);
    Winsock::WSACloseEvent(events[0]);
    Winsock::WSACloseEvent(events[1]);
}
