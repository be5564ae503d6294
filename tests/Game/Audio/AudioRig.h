// The rig of the game-side audio tests: a data tree, the program's sound
// engine on a stepped output with its streaming thread off, a clock moved
// by hand, stream 0 seeded, and a host that records what the audio asks of
// the game.
#pragma once

#include "Common/Sound/EffectRig.h"
#include "Common/System/Random.h"
#include "Game/Audio/AudioHost.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

class cRecordingAudioHost : public cAudioHost
{
public:
    cRecordingAudioHost() : m_Previous(SetAudioHost(this)) {}
    ~cRecordingAudioHost() override { SetAudioHost(m_Previous); }
    cRecordingAudioHost(const cRecordingAudioHost&) = delete;
    cRecordingAudioHost& operator=(const cRecordingAudioHost&) = delete;

    int GetGameState() const override { return state; }
    bool IsGamePaused() const override { return paused; }
    bool IsCoverShown() const override { return coverShown; }
    int GetGameTime() const override { return gameTime; }
    cCamera* GetWorldCamera() const override { return camera; }
    cMessages* GetMessages() const override { return messages; }
    cInGameMessages* GetMessagePanel() const override { return panel; }
    void AddConversationLine(const CString& line) override
    {
        lines.emplace_back(line.GetString());
        if (onLine)
            onLine();
    }
    bool GetSoundParameter(const CString& name, float& value) const override
    {
        const auto found = parameters.find(name.GetString());
        if (found == parameters.end())
            return false;
        value = found->second;
        return true;
    }
    void PrintToConsole(const CString& text) override { console.emplace_back(text.GetString()); }

    int state = ePlaying;
    bool paused = false;
    bool coverShown = false;
    int gameTime = 0;
    cCamera* camera = nullptr;
    cMessages* messages = nullptr;
    cInGameMessages* panel = nullptr;
    std::vector<std::string> lines;
    // Runs when a line is written (a listener of the history acting back).
    std::function<void()> onLine;
    std::map<std::string, float> parameters;
    std::vector<std::string> console;

private:
    cAudioHost* m_Previous;
};

// The program's own engine (cSoundEngine::Instance), which the game-side
// audio plays through.
class cAudioRig : public cSoundDataTree
{
protected:
    cAudioRig()
    {
        SetAudioOutputDevices({cSteppedAudioOutput::Device("Stepped", 7)});
        Engine().SetSoundOff(false);
        Engine().SetThreaded(false);
        Engine().Init(nullptr);
        cRandom::Instance()->SeedStreams(kSeed);
    }
    ~cAudioRig() override
    {
        Engine().Shutdown();
        Engine().SetThreaded(true);
        ResetAudioOutputDevices();
    }

    static cSoundEngine& Engine() { return cSoundEngine::Instance(); }

    // One pass of the streaming thread, deleting what was handed over.
    void Pass() { Engine().RunMainThreadPass(); }
    // Mixes `frames` output frames in blocks, a pass after each.
    void Run(int frames)
    {
        auto& output = static_cast<cSteppedAudioOutput&>(Engine().GetPlatform()->GetDevice()->Output());
        for (int done = 0; done < frames; done += kBlock)
        {
            output.Step(std::min(kBlock, frames - done));
            Pass();
        }
    }

    // A mono 16-bit WAV of that length (a quiet tone) at a path of the tree.
    std::string WriteTone(const std::string& name, double seconds, int rate = 22050)
    {
        std::vector<std::int16_t> samples(std::size_t(seconds * rate));
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = std::int16_t((i % 50) * 100);
        m_Tree.Write(name);
        WriteBytes(m_Tree.Root() / name, MakeWaveFile({rate, 1, 16}, Pcm16(samples)));
        ForgetListings();
        return name;
    }
    // Files made behind the path resolver's back (by sox, twolame) are seen.
    static void ForgetListings() { cPathResolver::Instance().ClearCache(); }
    // Encodes the WAV as MPEG Layer II with twolame; true on success.
    bool EncodeMp2(const std::string& wav, const std::string& mp2)
    {
        const std::string folder = std::filesystem::path(mp2).parent_path().string();
        if (!folder.empty())
            m_Tree.MakeFolder(folder);
        const bool done = RunIn(m_Tree, "twolame -b 64 -m m " + wav + " " + mp2);
        ForgetListings();
        return done;
    }

    static constexpr int kSeed = 4242;
    cManualClock m_Clock;
    cBoxRecorder m_Boxes;
    cRecordingAudioHost m_Host;
};
