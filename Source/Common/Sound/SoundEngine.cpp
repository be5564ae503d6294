// The sound engine: volume groups, lists, streaming thread, start and end.
#include "Common/Sound/SoundEngine.h"

#include "Common/Sound/SoundEffectBase.h"
#include "Common/Sound/SoundError.h"
#include "Common/Sound/SoundFile.h"
#include "Common/Sound/SoundFormatDetector.h"
#include "Common/Sound/SoundPlatform.h"
#include "Common/System/Exception.h"
#include "Common/System/Startup.h"
#include "Common/System/StringUtils.h"
#include "Common/System/TimerServer.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <exception>
#include <system_error>

namespace
{
// The engine passes new effects and files through pending lists into the lists that each pass
// works on. A pass merges the pending objects, checks streams, carries out stop requests, deletes
// at most one finished effect and then polls events. The streaming thread repeats this, or the
// main thread does it when there is no such thread. Init prepares the platform before starting the
// thread, and Shutdown ends the thread before it releases effects. Group volumes are kept under
// lower-case names.
constexpr int kSilence = -10000;
constexpr double kLog2E = 1.4426950408889634;
constexpr const char* kThreadFailedText = "Create Thread Failed!";
} // namespace

cSoundEngine::cSoundEngine()
    : m_Detector(std::make_unique<cSoundFormatDetector>()), m_Reporter(std::make_unique<cSoundErrorReporter>()),
      m_Platform(std::make_unique<cSoundPlatform>())
{
}

cSoundEngine::~cSoundEngine()
{
    Shutdown();
    // Effects handed over to an engine that never ran (or handed over after
    // its shutdown) are freed here at the latest.
    ReleaseEffects();
    m_Active.Free();
    m_Files.Free();
    m_PendingEffects.Free();
    m_PendingFiles.Free();
}

// Built early in the pass: only its lock, no device and no thread.
STARTUP_STEP(kStartupSoundEngine, "sound engine", [] { cSoundEngine::Instance(); }, nullptr);

cSoundEngine& cSoundEngine::Instance()
{
    static cSoundEngine engine;
    return engine;
}

void cSoundEngine::Init(void* window)
{
    m_Window = window;
    // With sound already off, m_Initialised stays false, so Shutdown has nothing to undo.
    if (m_SoundOff)
        return;
    m_Platform->Init(*this);
    m_Initialised = true;
    // Tested again because the platform's Init receives the engine and can switch sound off.
    // m_Initialised is set by then, so RunsPassesOnMainThread returns true.
    if (m_SoundOff)
        return;
    StartThread();
    // OnFrame only shows reports queued by the streaming thread, so it needs no timer without one.
    if (HasThread())
        VisualTimerServer.AddTimer(0, this, &cSoundEngine::OnFrame);
    SetListenerPosition(0, 0, 0);
    SetListenerVelocity(0, 0, 0);
    m_DistanceFactor = 1.0f;
}

void cSoundEngine::StartThread()
{
    // Assigning to a std::thread that is still joinable would terminate the process, so a second
    // call returns here.
    if (!m_Threaded || m_SoundOff || m_Thread.joinable())
        return;
    m_StopThread.store(false);
    try
    {
        m_Thread = std::thread(&cSoundEngine::ThreadProc, this);
    }
    catch (const std::system_error&)
    {
        // m_Thread stays unjoinable after the failure, so HasThread returns false and the main
        // thread can run the passes.
        SoundError(*m_Reporter, "%s", kThreadFailedText);
    }
}

void cSoundEngine::ThreadProc(cSoundEngine* engine)
{
    // Set before the first pass, so that errors raised on this thread are queued instead of
    // opening a box here.
    MarkSoundStreamingThread(true);
    CString lastFailure;
    while (!engine->m_StopThread.load())
    {
        engine->RunThreadPass(lastFailure);
        std::this_thread::sleep_for(std::chrono::milliseconds(kThreadPeriodMs));
    }
}

// An exception skips the rest of the pass, including the polling if UpdateStreams threw. The next
// pass starts afresh.
void cSoundEngine::RunThreadPass(CString& lastFailure)
{
    CString failure;
    try
    {
        UpdateStreams();
        PollNotifications();
    }
    catch (const cException& error)
    {
        failure = error.GetMessage();
    }
    catch (const std::exception& error)
    {
        failure = error.what();
    }
    if (!failure.IsEmpty() && failure != lastFailure)
        SoundError(*m_Reporter, "%s", failure.GetString());
    // A pass without failure empties this, so the same error is reported again if it returns after
    // a good pass.
    lastFailure = failure;
}

void cSoundEngine::StopThread()
{
    if (!m_Thread.joinable())
        return;
    m_StopThread.store(true);
    m_Thread.join();
    m_StopThread.store(false);
    VisualTimerServer.RemoveCallbacks(this);
    // The frame timer has just been removed, so reports the thread left behind are shown here.
    ShowDeferredSoundErrors();
}

void cSoundEngine::Shutdown()
{
    if (!m_Initialised)
        return;
    // The thread walks m_Active without the mutex, so it must have ended before the list is
    // emptied.
    StopThread();
    ReleaseEffects();
    if (m_SoundOff)
        return;
    m_Platform->Shutdown(*this);
    m_Initialised = false;
}

void cSoundEngine::ReleaseEffects()
{
    // MergePending locks the same mutex again, so it has to be recursive.
    std::lock_guard lock(GetMutex());
    MergePending();
    // All effects are released before the first one is deleted, and destructors may then call
    // Release a second time.
    for (cSoundEffectBase* effect : m_Active)
        effect->Release();
    // Effects handed over for deletion belong to the engine alone; the rest
    // are their creators' to destroy.
    for (cSoundEffectBase* effect : m_Active)
    {
        if (effect->m_AutoDelete.load())
            delete effect;
        else
            effect->m_Unlisted = true;
    }
    m_Active.Clear();
}

void cSoundEngine::SetGroupVolume(const CString& group, int percent)
{
    const CString key = ToLower(group);
    std::lock_guard lock(GetMutex());
    m_GroupVolumes.RemoveIfPresent(key);
    m_GroupVolumes.Add(key, percent);
    for (cSoundEffectBase* effect : m_Active)
    {
        // The unscaled request is passed, so the group factor is applied afresh. For a request of
        // 80, changing the group from 50 to 25 takes a 3D effect from 40 to 20.
        if (ToLower(effect->GetGroupName()) == key)
            effect->SetVolume(effect->GetRequestedVolume());
    }
}

bool cSoundEngine::HasGroup(CString group)
{
    group = ToLower(group);
    std::lock_guard lock(GetMutex());
    return m_GroupVolumes.Contains(group);
}

int cSoundEngine::GetGroupVolume(CString group)
{
    group = ToLower(group);
    std::lock_guard lock(GetMutex());
    int volume = 0;
    m_GroupVolumes.Lookup(group, volume);
    return volume;
}

int cSoundEngine::GetGroupCount()
{
    std::lock_guard lock(GetMutex());
    return m_GroupVolumes.GetCount();
}

int cSoundEngine::EffectiveVolume(const CString& group, int requested)
{
    // GetGroupVolume starts from 0, so a group without an entry is sorted out first and plays at
    // the requested volume.
    if (group == kCommonGroup || !HasGroup(group))
        return requested;
    // Figured in double: a volume asked above full (an engine at speed)
    // times the group's may leave an int, and is held at its ends.
    const double scaled = double(requested) * double(GetGroupVolume(group)) * 0.01;
    // The fraction is dropped: 75 in a group at 50 gives 37.5 and plays at 37.
    return int(std::clamp(scaled, double(INT_MIN), double(INT_MAX)));
}

int cSoundEngine::PercentToVolume(int percent)
{
    if (percent <= 0)
        return kSilence;
    if (percent >= 100)
        return 0;
    // DirectSound counts volume in hundredths of a decibel below full. The base-2 logarithm takes
    // off 1000 per halving: 50 gives -1000 and 25 gives -2000.
    return int(std::log(percent * 0.01) * kLog2E * 1000.0);
}

void cSoundEngine::SetListenerPosition(float x, float y, float z)
{
    m_ListenerPosition = {x, y, z};
}

void cSoundEngine::SetListenerVelocity(float x, float y, float z)
{
    m_ListenerVelocity = {x, y, z};
}

void cSoundEngine::SetListenerOrientation(float fx, float fy, float fz, float tx, float ty, float tz)
{
    m_ListenerFront = {fx, fy, fz};
    m_ListenerTop = {tx, ty, tz};
}

bool cSoundEngine::IsFileLoaded(const CString& name)
{
    std::lock_guard lock(GetMutex());
    return FindFile(name) != nullptr;
}

cSoundFile* cSoundEngine::FindFile(const CString& name)
{
    // Pending files are not searched; a new file is found once MergePending has moved it.
    for (cSoundFile* file : m_Files)
    {
        if (file->GetName() == name) // byte for byte: case matters
            return file;
    }
    return nullptr;
}

void cSoundEngine::RemoveFile(cSoundFile* file)
{
    std::lock_guard lock(GetMutex());
    // A file made since the last pass is still pending; leaving it there
    // would merge a destroyed file into the list.
    for (tArray<cSoundFile*>* list : {&m_Files, &m_PendingFiles})
    {
        for (int i = 0; i < list->count; ++i)
        {
            if ((*list)[i] == file)
            {
                list->RemoveAt(i, false);
                return;
            }
        }
    }
}

void cSoundEngine::AddPendingEffect(cSoundEffectBase* effect)
{
    m_PendingEffects.Add(effect);
}

void cSoundEngine::AddPendingFile(cSoundFile* file)
{
    m_PendingFiles.Add(file);
}

void cSoundEngine::UpdateStreams()
{
    MergePending();
    // No lock is taken for this walk, because m_Active changes only in steps of the same pass
    // while the thread runs.
    for (cSoundEffectBase* effect : m_Active)
        effect->CheckStreamEnd();
    RemoveFinished();
}

void cSoundEngine::MergePending()
{
    std::lock_guard lock(GetMutex());
    for (cSoundEffectBase* effect : m_PendingEffects)
        m_Active.Add(effect);
    m_PendingEffects.Clear();
    for (cSoundFile* file : m_PendingFiles)
        m_Files.Add(file);
    m_PendingFiles.Clear();
}

bool cSoundEngine::RemoveFinished()
{
    for (int i = 0; i < m_Active.count; ++i)
    {
        cSoundEffectBase* effect = m_Active[i];
        if (effect->m_StopRequest.load())
            effect->Stop();
        // Handing an effect over does not cut it short: it is deleted once it no longer plays,
        // unless it is marked for discarding or sound is off.
        if (effect->m_AutoDelete.load() && (effect->m_Discard.load() || m_SoundOff || !effect->IsPlaying()))
        {
            // Under the mutex, so that a main-thread walk of the active list
            // never meets a deleted effect. One deletion per pass spreads the
            // cost of releasing buffers.
            std::lock_guard lock(GetMutex());
            m_Active.RemoveAt(i, false);
            delete effect;
            // Effects further down the list wait for the next call, their stop requests included.
            return true;
        }
    }
    return false;
}

bool cSoundEngine::RunsPassesOnMainThread() const
{
    return m_Initialised && !HasThread() && (m_SoundOff || m_Threaded);
}

void cSoundEngine::RunMainThreadPass()
{
    std::lock_guard lock(GetMutex());
    UpdateStreams();
    PollNotifications();
    // UpdateStreams deletes one effect at most, and these passes are not periodic, so the loop
    // clears the remaining finished ones.
    while (RemoveFinished())
    {
    }
}

uint32_t cSoundEngine::OnFrame(int)
{
    ShowDeferredSoundErrors();
    return 0;
}

void cSoundEngine::PollNotifications()
{
    for (cSoundEffectBase* effect : m_Active)
        effect->PollEvents();
}
