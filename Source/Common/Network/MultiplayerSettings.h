// The network settings of game_inf\mplayer.dat: the server port, the finder
// port, the maximum number of players and the transport kind.
//
// The file is a .inf file; it is read through cSettingsFile, a narrow seam
// that the program points at its .inf reader (SetSettingsFileFactory).
// Until then, and whenever the file cannot be read, the defaults hold
// (server port 7777, finder port derived from it, 8 players) and the
// caller gets the error text to show.
#pragma once

#include "Platform/Framework/String.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace Network
{
class cSettingsFile
{
public:
    virtual ~cSettingsFile() = default;
    // False when the file cannot be opened or read.
    virtual bool Open(const char* path) = 0;
    // A numeric value; false when the key is missing.
    virtual bool GetNumber(const char* key, double& value) const = 0;
};

using tSettingsFileFactory = std::function<std::unique_ptr<cSettingsFile>()>;
void SetSettingsFileFactory(tSettingsFileFactory factory);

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
    int transportType; // read, not used

    // The defaults: 7777, its derived finder port (8033), 8 players.
    static tMultiplayerSettings Defaults();
    // The finder port when FINDERPORT equals SERVERPORT: the server port
    // taken in network byte order, plus one (7777 gives 8033).
    static uint16_t DerivedFinderPort(uint16_t serverPort);
};

// Reads the settings; on failure returns the defaults and sets `error`.
tMultiplayerSettings LoadMultiplayerSettings(CString& error);
} // namespace Network
