// libFuzzer target over the game server, the game client and the fingerprint comparison.
#include "FuzzEntry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MultiplayerFuzz::RunOne(data, size);
    return 0;
}
