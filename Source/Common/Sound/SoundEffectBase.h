// What the sound engine and the sound files need of a sound effect.
//
// The engine keeps effects in its lists, and its streaming thread checks,
// stops, polls and deletes them; the decoders read on behalf of an effect at
// its own stream position. Effects derive from this base. The flags are
// written by one thread and read by the other, so they are atomic: a change
// is seen on the other thread's next pass.
#pragma once

#include "Platform/Framework/String.h"

#include <atomic>

class cSoundFile;

class cSoundEffectBase
{
public:
    virtual ~cSoundEffectBase() = default;

    // Streaming thread: end of a streamed sound, notification events, stop.
    virtual void CheckStreamEnd() = 0;
    virtual void PollEvents() = 0;
    virtual void Stop() = 0;
    // Gives back the buffer and the file; the object itself stays. Engine
    // shutdown releases every effect and then deletes those handed over with
    // auto-delete, whose destructors may release again: a second call must
    // do nothing.
    virtual void Release() = 0;
    // Requested volume in percent; the group volume is applied on top.
    virtual void SetVolume(int percent) = 0;
    virtual bool IsPlaying() const = 0;

    int GetRequestedVolume() const { return m_RequestedVolume; }
    const CString& GetGroupName() const { return m_GroupName; }
    cSoundFile* GetFile() const { return m_File; }

    // The effect's own read position in its file (WAV: a byte offset in the file).
    int m_StreamPosition = 0;

    std::atomic<bool> m_StopRequest{false};
    std::atomic<bool> m_AutoDelete{false};
    std::atomic<bool> m_Discard{false};
    // Released and dropped from the engine's lists by its shutdown: nothing
    // will delete it if it is handed over now, so its owner deletes it.
    std::atomic<bool> m_Unlisted{false};

protected:
    int m_RequestedVolume = 100;
    CString m_GroupName;
    cSoundFile* m_File = nullptr;
};
