// Recording stand-ins for the services of the game object: every call they
// get is one word in a shared trace, so a test reads a frame as a sentence.
#pragma once

#include "Common/System/Array.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Common/System/TimerServer.h"
#include "Common/Win32/DebugOverlay.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/GameObject/GameGraphics.h"
#include "Game/App/GameObject/BasicGui.h"
#include "Game/App/GameObject/Subsystems.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct cTrace
{
    std::vector<std::string> words;
    std::function<void(const std::string&)> onWord; // lets a test act in the middle of a frame

    void Add(const std::string& word)
    {
        words.push_back(word);
        if (onWord)
            onWord(word);
    }
    std::string Text() const
    {
        std::string text;
        for (const std::string& word : words)
            text += (text.empty() ? "" : " ") + word;
        return text;
    }
    void Clear() { words.clear(); }
};

class cRecordingGraphics : public cGameGraphics
{
public:
    explicit cRecordingGraphics(cTrace& trace) : m_Trace(trace) {}

    bool Init() override
    {
        m_Trace.Add("init");
        return initWorks;
    }
    void GetVideoModes(tArray<D3DDISPLAYMODE>& list) override
    {
        for (const D3DDISPLAYMODE& mode : modes)
            list.Add(mode);
    }
    void CreateDevice(const D3DDISPLAYMODE& mode, bool fullScreen) override
    {
        m_Trace.Add("device:" + std::to_string(mode.Width) + "x" + std::to_string(mode.Height) +
                    (fullScreen ? ":full" : ":windowed"));
        if (fullScreen)
            width = int(mode.Width), height = int(mode.Height);
    }
    void BeginFrame() override { m_Trace.Add("begin"); }
    void LockBackBuffer() override { m_Trace.Add("lock"); }
    void UnlockBackBuffer() override { m_Trace.Add("unlock"); }
    void EndFrame(bool withStatistics) override { m_Trace.Add(withStatistics ? "present" : "present-quiet"); }
    void Resize(int newWidth, int newHeight) override
    {
        m_Trace.Add("resize:" + std::to_string(newWidth) + "x" + std::to_string(newHeight));
    }
    void ResetToMode(const D3DDISPLAYMODE& mode) override
    {
        m_Trace.Add("mode:" + std::to_string(mode.Width) + "x" + std::to_string(mode.Height));
        width = int(mode.Width), height = int(mode.Height);
    }
    int GetBackBufferWidth() const override { return width; }
    int GetBackBufferHeight() const override { return height; }
    void Shutdown() override { m_Trace.Add("graphics-shutdown"); }

    bool initWorks = true;
    std::vector<D3DDISPLAYMODE> modes = {{640, 480, 60, D3DFMT_X8R8G8B8}, {800, 600, 60, D3DFMT_X8R8G8B8}};
    int width = 1024;
    int height = 768;

private:
    cTrace& m_Trace;
};

class cRecordingGui : public cBasicGui
{
public:
    explicit cRecordingGui(cTrace& trace) : m_Trace(trace) {}

    void Render() override { m_Trace.Add("render"); }
    void DrawDebugOverlay(const tArray<cDebugOverlayLine>& lines) override
    {
        m_Trace.Add("overlay");
        overlayLines.clear();
        for (const cDebugOverlayLine& line : lines)
            overlayLines.push_back(line.text.GetString());
    }
    void SetMouseFullScreen(int width, int height) override
    {
        m_Trace.Add("mouse-clip:" + std::to_string(width) + "x" + std::to_string(height));
    }
    void DrawCursor() override { m_Trace.Add("cursor"); }
    void Update() override { m_Trace.Add("gui-update"); }
    void UpdatePressedKeys() override
    {
        m_Trace.Add("pressed-keys");
        cBasicGui::UpdatePressedKeys();
    }
    void RefreshInGameMap() override { m_Trace.Add("map"); }
    void SetScreenActive(const char* name, bool active) override
    {
        if (!active && IsScreenActive(name))
            m_Trace.Add(std::string("hide:") + name);
        cBasicGui::SetScreenActive(name, active);
    }
    // Every progress the loading screen shows, in order.
    void SetLoadingProgress(float percent) override
    {
        progress.push_back(percent);
        cBasicGui::SetLoadingProgress(percent);
    }

    void StepLoading() override
    {
        ++loadingSteps;
        cBasicGui::StepLoading();
    }

    void EndMultiplayerGame(bool won) override
    {
        endings.push_back(won);
        cBasicGui::EndMultiplayerGame(won);
    }

    std::vector<std::string> overlayLines;
    std::vector<float> progress;
    std::vector<bool> endings;
    int loadingSteps = 0;

private:
    cTrace& m_Trace;
};

// The stand-in subsystems, each call noted as one word.
class cRecordingSubsystems : public cSubsystems
{
public:
    void PlayMovie(const char* file, int flags) override
    {
        calls.push_back(std::string("movie:") + file + ":" + std::to_string(flags));
    }
    void LoadMusic(const char* server, const char* settings, const char* sounds) override
    {
        calls.push_back(std::string("music:") + server + "," + settings + "," + sounds);
    }
    // The music set asked for last stands in for the music server.
    bool IsMusicSetActive(const CString& set) const override { return musicSet == set; }
    bool ChangeMusicSet(const CString& set, int, int) override
    {
        const bool changed = musicSet != set;
        musicSet = set;
        return changed;
    }
    CString GetMusicSetName() const override { return musicSet; }
    // Playing while a set was asked for; a fade-out stops it at once.
    int GetMusicState() const override { return musicSet.IsEmpty() ? eMusicStopped : eMusicPlaying; }
    void FadeOutMusic(int style, int) override
    {
        calls.push_back("fade-out-music:" + std::to_string(style));
        musicSet.Empty();
    }
    void StopMusic() override
    {
        calls.push_back("stop-music");
        musicSet.Empty();
    }
    void SetMusicMasterVolume(float percent) override { musicMaster = percent; }
    void SetSoundMasterVolume(int percent) override { soundMaster = percent; }
    void ListAudioServices(cNamedObjectCollection&) override { calls.push_back("audio-services"); }
    void SaveAudioSettings(const char* music, const char* sounds) override
    {
        calls.push_back(std::string("audio-settings:") + music + "," + sounds);
    }
    // The real conversation table and speech manager, read from the test's tree.
    void LoadConversations(const char* file) override
    {
        calls.push_back(std::string("conversations:") + file);
        cSubsystems::LoadConversations(file);
    }
    void LoadSpeech(const char* file, bool preload) override
    {
        calls.push_back(std::string("speech:") + file + (preload ? ":preload" : ""));
        cSubsystems::LoadSpeech(file, preload);
    }
    void LoadEffects(const char* file, bool preloadSounds) override
    {
        calls.push_back(std::string("effects:") + file + (preloadSounds ? ":preload" : ""));
    }
    void SaveEffects(const char* file) override { calls.push_back(std::string("save-effects:") + file); }
    void SaveMusic(const char* file) override { calls.push_back(std::string("save-music:") + file); }
    void LoadParticles(const char* folder) override { calls.push_back(std::string("particles:") + folder); }
    void StopConversations() override
    {
        calls.push_back("stop-conversations");
        cSubsystems::StopConversations();
    }

    std::vector<std::string> calls;
    CString musicSet;
    float musicMaster = 100.0f;
    int soundMaster = 100;
};

inline const char* ServerName(const cTimerServer& server)
{
    if (&server == &GameLogicTimerServer)
        return "logic";
    if (&server == &VisualTimerServer)
        return "visual";
    return "network";
}

// Settings as the application reads them from the text of inf/program.inf.
inline cProgramSettings SettingsFrom(const std::string& programInf)
{
    cProgramSettings settings;
    auto document = std::make_unique<cInfAnalyzer>();
    document->ReadImage("program.inf", CString(programInf.data(), int(programInf.size())));
    settings.file = std::make_shared<cSettingsSource>(std::move(document));
    settings.Read(*settings.file);
    return settings;
}

// Services whose every call lands in the trace; the timer servers still step.
inline cGame::cServices RecordingServices(cTrace& trace, cProgramSettings settings = {},
                                          std::function<int32_t()> clock = nullptr)
{
    cGame::cServices services;
    services.graphics = std::make_unique<cRecordingGraphics>(trace);
    services.gui = std::make_unique<cRecordingGui>(trace);
    services.subsystems = std::make_unique<cRecordingSubsystems>();
    services.settings = settings;
    services.systemTime = clock ? std::move(clock) : [] { return 0; };
    services.stepTimer = [&trace](cTimerServer& server) {
        trace.Add(ServerName(server));
        server.Update();
    };
    return services;
}

// Recording services whose timer servers run on the caller's clock `now`
// (milliseconds), which starts where the program's servers stand: earlier
// games of the process may have run them on. The servers start at one time:
// a frame that stepped none of them leaves each at its own stamp of the real
// clock, a millisecond apart now and then, and a server reset from there
// would count that millisecond into its first step.
inline cGame::cServices ClockedRecordingServices(cTrace& trace, int32_t& now)
{
    now = std::max({GameLogicTimerServer.GetSourceTime(), VisualTimerServer.GetSourceTime(),
                    NetworkTimerServer.GetSourceTime()});
    for (cTimerServer* server : {&GameLogicTimerServer, &VisualTimerServer, &NetworkTimerServer})
        server->SetSourceTime(now);
    cGame::cServices services = RecordingServices(trace);
    services.stepTimer = [&now](cTimerServer& server) {
        server.SetSourceTime(now);
        server.Update();
    };
    return services;
}
