// Ports no other program of this machine is using, for tests that open
// sockets of their own and may run beside others that do.
#pragma once

#include <vector>

// `count` different UDP ports free at the time of the call, each one the
// system handed out for a socket bound to port 0.
std::vector<int> FreeUdpPorts(int count);
