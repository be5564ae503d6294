#include "Game/Audio/AudioHost.h"

namespace
{
cAudioHost s_AudioBaseHost;
cAudioHost* s_AudioHost = &s_AudioBaseHost;
} // namespace

cAudioHost& GetAudioHost() { return *s_AudioHost; }

cAudioHost* SetAudioHost(cAudioHost* host)
{
    cAudioHost* previous = s_AudioHost == &s_AudioBaseHost ? nullptr : s_AudioHost;
    s_AudioHost = host ? host : &s_AudioBaseHost;
    return previous;
}
