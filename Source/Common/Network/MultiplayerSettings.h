// The network settings of game_inf\mplayer.dat: the server port, the finder
// port and the maximum number of players, as numbers at the file's root
// («SERVERPORT = 7777»), and the address games are announced to
// («BROADCAST = "127.255.255.255"», the limited broadcast when missing or
// not a dotted IPv4 address). The file also names a transport kind
// ("TRANSTYPE"), but the transport is always UDP.
//
// A file that is missing or cannot be read gives the defaults (server port
// 7777, finder port derived from it, 8 players) and the error text for the
// caller to show, and so does one with a syntax error, whose text then
// follows with the reader's report. So does a port or the number of players
// that is missing, not a number or out of range: the value keeps its default
// and the first such key is the error. A number of players above what the
// network can hold is taken as that most. TRANSTYPE is not read.
#pragma once

#include "Platform/Framework/String.h"

#include <cstdint>

namespace Network
{
struct tMultiplayerSettings
{
    static constexpr const char* kFileName = "game_inf\\mplayer.dat";
    static constexpr const char* kNotAccessible = "Mplayer.dat file is not accessible!";
    static constexpr int kDefaultServerPort = 7777;
    static constexpr int kDefaultMaxPlayers = 8;
    static constexpr int kUdpTransport = 1; // the transport is always UDP

    uint16_t serverPort; // network byte order
    uint16_t finderPort; // network byte order
    int maxPlayers;
    int transportType; // always UDP
    uint32_t broadcastAddress; // network byte order

    // The defaults: 7777, its derived finder port (8033), 8 players, the limited broadcast.
    static tMultiplayerSettings Defaults();
    // The finder port when FINDERPORT equals SERVERPORT: the server port
    // taken in network byte order, plus one (7777 gives 8033).
    static uint16_t DerivedFinderPort(uint16_t serverPort);
};

// Reads the settings; on failure returns the defaults and sets `error`.
tMultiplayerSettings LoadMultiplayerSettings(CString& error);
} // namespace Network
