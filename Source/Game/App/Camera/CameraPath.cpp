// cCameraController's camera paths, track files and frame recorder.
#include "Common/Scene/Camera.h"
#include "Common/System/File.h"
#include "Common/System/TimerServer.h"
#include "Game/App/Camera/CameraController.h"

#include <new>

namespace
{
// The pause source the recorder holds while a tick draws.
constexpr int kCameraPauseSource = 2;
// Key flag of a recorded key.
constexpr int kRecordedKeyKind = 1;

constexpr const char* kStoppedText = "Recording stopped";
constexpr const char* kInterruptedText = "Interrupted";
constexpr const char* kDoneText = "Done";
constexpr const char* kProgressCaption = "Writing stored frames";

using tPath = tSpline<cCameraController::cCameraState>;

// Touches only the recorder's own pause source, so a pause held under another source is not lifted
// here.
void StepServer(cTimerServer& server, bool paused)
{
    if (paused)
        server.SetPauseSource(kCameraPauseSource);
    else
        server.ClearPauseSource(kCameraPauseSource);
    server.RefreshPause();
}
} // namespace

// Path tick of the latest recorded key, one value shared by all controllers. It starts at -1 so
// that a key at tick 0 passes the check in RecordPathKey.
int cCameraController::s_LastRecordedTick = -1;

// A new text replaces the old one and starts a full lifetime, which RecorderTick counts down
// before it empties the text.
void cCameraController::SetStatus(const char* text)
{
    m_StatusText = text;
    m_StatusLifetime = kStatusLifetime;
}

CString cCameraController::FrameFileName(int frame) const
{
    CString name;
    name.Format(kFrameFileFormat, m_TakeNumber, frame);
    return name;
}

void cCameraController::ClearPath()
{
    m_CameraPath.Clear();
    m_PathTick = 0;
}

void cCameraController::StartPathRecording()
{
    m_CameraPath.Clear();
    m_RecordingPath = true;
    RecordPathKey();
}

// Adds the camera's eye, target and roll as a key whose time is the current path tick. A second
// call at the same tick returns early, so one moment does not get two keys in a row.
void cCameraController::RecordPathKey()
{
    if (!m_RecordingPath || m_PathTick == s_LastRecordedTick || !m_Camera)
        return;
    s_LastRecordedTick = m_PathTick;
    tPath::cKey key;
    key.Init({m_Camera->GetEye(), m_Camera->GetTarget(), m_Camera->GetRoll()}, kRecordedKeyKind,
             static_cast<float>(m_PathTick), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    m_CameraPath.AddKey(key);
    m_CameraPath.dirty = true;
}

// Ends playback, path recording and frame capture together. The path and the stored frames are
// kept, so a later PlayPath can still use them.
void cCameraController::StopRecording()
{
    m_PlayingPath = false;
    m_RecordingPath = false;
    m_RecordingFrames = false;
    SetStatus(kStoppedText);
}

// With keys, this plays the path from tick 0 and records each drawn frame to a file. Without keys
// there is nothing to play, and the frames held in memory are written instead. Both cases raise
// the take number first, so it is already the new one when the file names are built.
void cCameraController::PlayPath()
{
    ++m_TakeNumber;
    if (m_CameraPath.keys.count == 0)
        return WriteStoredFrames();
    // Clears the playing and frame recording flags too, so it has to come before they are set
    // below.
    StopRecording();
    m_PathTick = 0;
    m_PlayingPath = true;
    m_RecordingFrames = true;
}

// The path is emptied because RecorderTick chooses by its key count: without keys, frames are
// copied into memory.
void cCameraController::StartFrameRecording()
{
    m_CameraPath.Clear();
    m_StoredFrames.clear();
    m_RecordingFrames = true;
}

// The limit is tested before the copy: with a limit of 100, the call that finds 99 frames stores
// the hundredth and the next call stops. Frames already held stay in memory.
void cCameraController::CaptureFrame()
{
    if (!m_RecordingFrames)
        return;
    if (GetStoredFrameCount() >= m_Host->GetMaxStoredFrames())
        return StopRecording();
    std::unique_ptr<cStoredFrame> frame = m_Host->CopyFrame();
    if (!frame)
        return StopRecording();
    m_StoredFrames.push_back(std::move(frame));
}

void cCameraController::WriteStoredFrames()
{
    const std::unique_ptr<cProgressDialog> progress = m_Host->OpenProgress(kProgressCaption);
    const int count = GetStoredFrameCount();
    for (int i = 0; i < count; ++i)
    {
        // Messages are handled before the cancel test, so that a click still waiting in the queue
        // counts before the next frame is written.
        if (!m_Host->PumpMessages())
            return;
        if (progress->IsCancelled())
        {
            // Drops the frames not yet written; files already written stay on disk.
            m_StoredFrames.clear();
            return SetStatus(kInterruptedText);
        }
        // Whole-number division: with 8 frames, frame 3 shows 300 / 8 = 37 and the last frame
        // shows 87.
        progress->SetPosition(100 * i / count);
        m_StoredFrames[i]->Write(FrameFileName(i));
        // Each frame is freed as soon as it is written, so memory use falls during the run and not
        // only at its end.
        m_StoredFrames[i].reset();
    }
    m_StoredFrames.clear();
    SetStatus(kDoneText);
}

void cCameraController::LoadTrack(const CString& path)
{
    // The user chose the file: it may lie outside the data tree.
    cFile file(path, kFileRead | kFileNoCreate);
    StopRecording();
    // Read whole into a path of its own, so that a broken file leaves the current one.
    tPath loaded;
    loaded.ReadKeys(file);
    file.Close();
    m_CameraPath.keys = loaded.keys;
    m_CameraPath.dirty = true;
    // The old tick was a position on the replaced path, so the new one starts from its beginning.
    m_PathTick = 0;
}

void cCameraController::SaveTrack(const CString& path)
{
    cFile file(path, kFileWrite);
    m_CameraPath.WriteKeys(file);
    file.Close();
}

// Playing and recording share this tick: it is the time given to new keys and the time at which
// PlayPathFrame evaluates the path.
uint32_t cCameraController::CountPathTick(int)
{
    if (m_PlayingPath || m_RecordingPath)
        ++m_PathTick;
    return 0;
}

// Places the camera without advancing the tick, so RecorderTick can call it directly before
// drawing and a repeated call within one tick gives the same view.
uint32_t cCameraController::PlayPathFrame(int)
{
    if (!m_PlayingPath || m_CameraPath.keys.count == 0 || !m_Camera)
        return 0;
    const cCameraState state = m_CameraPath.Evaluate(static_cast<float>(m_PathTick));
    m_Camera->SetEye(state.eye);
    m_Camera->Invalidate();
    m_Camera->SetTarget(state.target);
    m_Camera->Invalidate();
    m_Camera->SetRoll(state.roll);
    m_Camera->Invalidate();
    return 0;
}

void cCameraController::PauseServers(bool paused)
{
    StepServer(GameLogicTimerServer, paused);
    StepServer(NetworkTimerServer, paused);
    StepServer(VisualTimerServer, paused);
}

uint32_t cCameraController::RecorderTick(int)
{
    // Turns away a call that arrives while RunFrame is still working, which would otherwise start
    // a second frame inside the first.
    if (m_RecorderBusy)
        return 0;
    // The countdown runs even when no frames are being recorded, since the text set by
    // StopRecording has to expire as well.
    if (m_StatusLifetime > 0 && --m_StatusLifetime == 0)
        m_StatusText.Empty();
    if (!m_RecordingFrames)
        return 0;
    m_RecorderBusy = true;
    PauseServers(true);
    PlayPathFrame(0);
    m_Host->RunFrame();
    // A path's frames go straight to files under a rising number; without a path they are kept for
    // WriteStoredFrames.
    if (m_CameraPath.keys.count > 0)
        m_Host->WriteFrame(FrameFileName(m_FrameNumber++));
    else
        CaptureFrame();
    // These updates run while the recorder's pause source is still set. Below PauseServers(false)
    // they would no longer be held by it.
    GameLogicTimerServer.Update();
    VisualTimerServer.Update();
    NetworkTimerServer.Update();
    PauseServers(false);
    m_RecorderBusy = false;
    return 0;
}
