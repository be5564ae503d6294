// cSoundEngine: the root of the audio engine, one object for the process.
//
// It owns the DirectSound platform, the named volume groups, the lists of
// loaded files and playing effects, and the streaming thread that keeps
// streamed buffers filled and stops and deletes effects. Other code reaches
// it only through sound effects and the operations below.
//
// Threads: effects are created, played and discarded on the main thread and
// reach the streaming thread only through the pending lists; the active list
// is changed only by the streaming thread (and by Shutdown after the thread
// has ended). The engine mutex guards the pending lists, the file list, the
// group map and every main-thread walk of the active list.
#pragma once

#include "Common/System/Array.h"
#include "Common/System/HashMap.h"
#include "Common/System/MutexedClass.h"
#include "Platform/Framework/String.h"

#include <atomic>
#include <memory>
#include <thread>

class cSoundEffectBase;
class cSoundErrorReporter;
class cSoundFile;
class cSoundFormatDetector;
class cSoundPlatform;

struct cSoundVector
{
    float x = 0, y = 0, z = 0;
};

class cSoundEngine : public tMutexedClass<cEmptyClass>
{
public:
    // The group that is never scaled (compared with case).
    static constexpr const char* kCommonGroup = "Common";
    static constexpr int kOutputRate = 44100;
    static constexpr int kOutputChannels = 2;
    static constexpr int kOutputBits = 16;
    // The streaming thread's pause between passes.
    static constexpr int kThreadPeriodMs = 5;

    cSoundEngine();
    virtual ~cSoundEngine();

    // The process's engine, made on first use and shut down at exit.
    static cSoundEngine& Instance();

    void Init(void* window);
    void StartThread();
    void Shutdown();

    void SetGroupVolume(const CString& group, int percent);
    bool HasGroup(CString group);
    int GetGroupVolume(CString group);
    int GetGroupCount();
    // The volume an effect of this group plays at for a requested volume.
    int EffectiveVolume(const CString& group, int requested);
    static int PercentToVolume(int percent);

    void SetListenerPosition(float x, float y, float z);
    void SetListenerVelocity(float x, float y, float z);
    void SetListenerOrientation(float fx, float fy, float fz, float tx, float ty, float tz);
    const cSoundVector& GetListenerPosition() const { return m_ListenerPosition; }

    bool IsFileLoaded(const CString& name);
    // The loaded file of that name (exact compare) or null; caller holds the mutex.
    cSoundFile* FindFile(const CString& name);
    void RemoveFile(cSoundFile* file);
    // Registration of new objects; the caller holds the engine mutex.
    void AddPendingEffect(cSoundEffectBase* effect);
    void AddPendingFile(cSoundFile* file);

    // One pass of the streaming thread, in its three steps.
    void UpdateStreams();
    void MergePending();
    // Deletes at most one finished effect; true when it deleted one.
    bool RemoveFinished();
    void PollNotifications();

    // Without a streaming thread (sound off, or the thread could not be
    // made) nothing else would free the effects handed over for deletion:
    // the main thread then runs the removal itself whenever an effect is
    // created. A test or benchmark that switches the thread off runs the
    // passes itself instead.
    bool RunsPassesOnMainThread() const;
    // The thread's pass, deleting every finished effect instead of one.
    void RunMainThreadPass();

    // Visual timer slot 0, every frame: shows the reports the streaming
    // thread raised since the last frame.
    uint32_t OnFrame(int slot);

    // Plain accessors; the get accessors return the field's address.
    virtual void SetSoundOff(bool on) { m_SoundOff = on; }
    virtual bool* GetSoundOff() { return &m_SoundOff; }
    virtual void SetInitialised(bool on) { m_Initialised = on; }
    virtual bool* GetInitialised() { return &m_Initialised; }
    virtual void SetThreaded(bool on) { m_Threaded = on; }
    virtual bool* GetThreaded() { return &m_Threaded; }
    virtual void SetSampleRate(int rate) { m_SampleRate = rate; }
    virtual int* GetSampleRate() { return &m_SampleRate; }
    virtual void SetChannels(int channels) { m_Channels = channels; }
    virtual int* GetChannels() { return &m_Channels; }
    virtual void SetBits(int bits) { m_Bits = bits; }
    virtual int* GetBits() { return &m_Bits; }
    virtual void SetSpare1(int value) { m_Spare1 = value; }
    virtual int* GetSpare1() { return &m_Spare1; }
    virtual void SetCounter(int which, int value) { m_Counters[which] = value; }
    virtual void AddCounter(int which, int value) { m_Counters[which] += value; }
    virtual int* GetCounter(int which) { return &m_Counters[which]; }
    virtual void SetWindow(void* window) { m_Window = window; }
    virtual void** GetWindow() { return &m_Window; }
    virtual bool HasThread() const { return m_Thread.joinable(); }
    virtual void SetSpare2(int value) { m_Spare2 = value; }
    virtual int* GetSpare2() { return &m_Spare2; }
    virtual void SetSoftware3D(bool on) { m_Software3D = on; }
    virtual bool* GetSoftware3D() { return &m_Software3D; }

    cSoundPlatform* GetPlatform() const { return m_Platform.get(); }
    cSoundFormatDetector* GetFormatDetector() const { return m_Detector.get(); }
    const cSoundErrorReporter& GetErrorReporter() const { return *m_Reporter; }
    tArray<cSoundEffectBase*>& GetActiveEffects() { return m_Active; }
    tArray<cSoundFile*>& GetFiles() { return m_Files; }
    int GetPendingEffectCount() const { return m_PendingEffects.count; }

private:
    static void ThreadProc(cSoundEngine* engine);
    // One pass of the streaming thread. A program exception of an effect
    // ends the pass, not the thread (nothing stands above it to catch it):
    // it is shown as a sound error from the main thread, once while the
    // same failure repeats (`lastFailure`).
    void RunThreadPass(CString& lastFailure);
    void StopThread();
    // Releases every effect and deletes those handed over for deletion.
    void ReleaseEffects();

    tHashMap<int, CString, 251> m_GroupVolumes;
    std::unique_ptr<cSoundFormatDetector> m_Detector;
    std::unique_ptr<cSoundErrorReporter> m_Reporter;
    std::unique_ptr<cSoundPlatform> m_Platform;
    cSoundVector m_ListenerPosition, m_ListenerVelocity, m_ListenerFront, m_ListenerTop;
    float m_DistanceFactor = 0, m_DopplerFactor = 0, m_RolloffFactor = 0;
    bool m_SoundOff = false;
    bool m_Initialised = false;
    bool m_Threaded = true;
    int m_SampleRate = kOutputRate;
    int m_Channels = kOutputChannels;
    int m_Bits = kOutputBits;
    int m_Spare1 = 0;
    int m_Counters[3] = {0, 0, 0};
    void* m_Window = nullptr;
    std::thread m_Thread;
    int m_Spare2 = 0;
    std::atomic<bool> m_StopThread{false};
    bool m_Software3D = false;
    tArray<cSoundEffectBase*> m_Active;
    tArray<cSoundFile*> m_Files;
    tArray<cSoundEffectBase*> m_PendingEffects;
    tArray<cSoundFile*> m_PendingFiles;
};
