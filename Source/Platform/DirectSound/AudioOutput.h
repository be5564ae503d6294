// Where the mixed sound goes: a device pulls frames from the mixer.
//
// The program's output is SDL2's audio callback (SdlAudioOutput.h); tests use
// a stepped output (SteppedAudioOutput.h) whose clock advances only when the
// test says so, which makes cursors, notifications and mixed samples exact.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Platform/DirectSound/DirectSound.h"

class cMixer;

class cAudioOutput
{
public:
    virtual ~cAudioOutput() = default;
    // Begins pulling frames in the mixer's current output format.
    virtual void Start(std::shared_ptr<cMixer> mixer) = 0;
    // Stops pulling; no call into the mixer runs after it returns.
    virtual void Stop() = 0;
};

// One entry of the device list that DirectSoundEnumerateA reports.
struct cAudioOutputDevice
{
    std::string description;
    GUID guid;
    // Makes the output, or null when the device cannot be opened.
    std::unique_ptr<cAudioOutput> (*open)();
};

// The devices the program can play on: by default one, the SDL2 output.
std::vector<cAudioOutputDevice> GetAudioOutputDevices();
// Replaces the device list (tests); an empty list means no sound device.
void SetAudioOutputDevices(std::vector<cAudioOutputDevice> devices);
// Back to the default list.
void ResetAudioOutputDevices();
