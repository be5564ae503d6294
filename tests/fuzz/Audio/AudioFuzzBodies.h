// What the game-side audio's fuzz targets do with one input, shared by the
// libFuzzer executables and by the normal test (test_Audio) that replays the
// kept inputs.
//
//   music: the bytes are a music server file: loaded, its first set (and a
//          set named by the file's first item) started, 200 updates, saved;
//          as in the editor form, a song that does not open is told.
//   kits:  the bytes up to the first NUL are a speech kit, the rest a
//          message kit: both read (a kit that cannot be read raises its
//          error), every actor asked to speak every type, every
//          conversation queued, 300 ticks of 100 ms.
//   queue: the bytes are a save game's ".messages" file: loaded into a
//          small table (a file that cannot be read raises its error) and
//          played out.
// Nothing may crash, hang, leak or read out of bounds.
#pragma once

#include "Common/Reflection/Class.h"
#include "Common/Sound/SoundEngine.h"
#include "Common/Sound/SoundPlatform.h"
#include "Common/System/DataErrors.h"
#include "Common/System/Exception.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Common/System/TimerServer.h"
#include "Game/Audio/AudioHost.h"
#include "Game/Audio/Messages.h"
#include "Game/Audio/MusicServer.h"
#include "Game/Audio/SpeechManager.h"
#include "Game/Audio/Conversation.h"
#include "Game/Audio/SpeakerDoubles.h"
#include "GuiSounds/WaveWriter.h"
#include "Platform/DirectSound/AudioOutput.h"
#include "Platform/DirectSound/SteppedAudioOutput.h"
#include "Platform/Framework/MessageBox.h"
#include "Platform/Win32/PathResolver.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace audio_fuzz
{
// The game's side as the audio sees it: playing, time running.
class cHost : public cAudioHost
{
public:
    int GetGameState() const override { return ePlaying; }
    int GetGameTime() const override { return gameTime; }
    cMessages* GetMessages() const override { return messages; }
    bool GetSoundParameter(const CString& name, float& value) const override
    {
        value = name == "delay_default" ? 0.5f : 0.0f;
        return name == "delay_default" || name == "delay_se";
    }

    int gameTime = 0;
    cMessages* messages = nullptr;
};

// A data tree holding a few sounds the inputs may name, made once.
inline std::filesystem::path MakeTree()
{
    static const std::filesystem::path folder = [] {
        SetMessageBoxHandler([](const char*, const char*, unsigned type) {
            return (type & MB_TYPEMASK) == MB_YESNO ? IDYES : IDOK;
        });
        cInfAnalyzer::SetErrorSink([](const CString&) {});
        std::string name = (std::filesystem::temp_directory_path() / "vantrel-audio-fuzz-XXXXXX").string();
        if (!mkdtemp(name.data()))
            std::abort();
        const std::vector<std::int16_t> samples(2205, 1000);
        for (const char* file : {"a.wav", "b.wav", "sounds/speeches/l/l_se1.mp2", "messages/speeches/hi.mp2"})
        {
            const std::filesystem::path path = std::filesystem::path(name) / file;
            std::filesystem::create_directories(path.parent_path());
            const std::vector<std::uint8_t> bytes = MakeWaveFile({22050, 1, 16}, Pcm16(samples));
            std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        }
        return std::filesystem::path(name);
    }();
    return folder;
}

// The tree as the data root, and the program's engine on a stepped output
// with its thread off (unless a test runs one already).
inline std::filesystem::path Tree()
{
    const std::filesystem::path folder = MakeTree();
    if (cPathResolver::Instance().GetDataRoot() != folder)
        cPathResolver::Instance().SetDataRoot(folder);
    cSoundEngine& engine = cSoundEngine::Instance();
    if (!*engine.GetInitialised())
    {
        SetAudioOutputDevices({cSteppedAudioOutput::Device("Stepped", 1)});
        engine.SetThreaded(false);
        engine.Init(nullptr);
    }
    return folder;
}

inline void Write(const std::string& relative, const std::uint8_t* data, std::size_t size)
{
    std::ofstream(Tree() / relative, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

// Steps the visual timer server by 100 ms and lets the engine delete what was handed over.
inline void Tick(cHost& host)
{
    VisualTimerServer.SetSourceTime(VisualTimerServer.GetSourceTime() + 100);
    VisualTimerServer.Update();
    cSoundEngine::Instance().RunMainThreadPass();
    host.gameTime += 10;
}

inline int FuzzMusic(const std::uint8_t* data, std::size_t size)
{
    Tree();
    // As the editor form plays: a song that does not open is told, and the
    // music goes on to the next.
    cDataErrors::Start(true);
    Write("music.inf", data, size);
    try
    {
        cMusicServer::Load("music.inf");
    }
    catch (const cException&)
    {
        // A file the reader refuses: the game does not start with it.
        return 0;
    }
    cMusicServer* server = cMusicServer::Instance();
    server->GetSettings()->SetFadeSpeed(3.0f);
    int style = 0;
    for (int i = 0; i < server->GetMusicSetCount(); ++i)
        server->ChangeSet(server->GetMusicSet(i)->GetName(), style++ % 5);
    for (int step = 0; step < 200; ++step)
    {
        server->Update(cMusicServer::kUpdateSlot);
        if (step == 50)
            server->PlayStyleSong(step % 6, eChangingStyleEnum::eCrossFade);
        if (step == 120)
            server->FadeOut(eChangingStyleEnum::eFadeToStop, 7);
        cSoundEngine::Instance().RunMainThreadPass();
    }
    server->Save("saved.inf");
    cMusicServer::DeleteInstance();
    cSoundEngine::Instance().RunMainThreadPass();
    cDataErrors::Start(false);
    return 0;
}

inline int FuzzKits(const std::uint8_t* data, std::size_t size)
{
    Tree();
    std::size_t split = 0;
    while (split < size && data[split] != 0)
        ++split;
    Write("speechkit.txt", data, split);
    Write("messagekit.txt", data + (split < size ? split + 1 : size), split < size ? size - split - 1 : 0);
    cHost host;
    cAudioHost* previous = SetAudioHost(&host);
    try
    {
        cMessages messages("messagekit.txt");
        host.messages = &messages;
        cSpeechManager speech("speechkit.txt");
        auto* squad = static_cast<cTestSpeakingSquad*>(cTestSpeakingSquad::GetStaticClass()->CreateObject());
        for (const char* actor : {"L", "Medic", "", "Radio"})
            squad->InsertMember(MakeSpeaker(actor, 100.0f), -1);
        for (int type = -1; type <= kSpeechTypes; ++type)
        {
            host.gameTime += 100;
            speech.PlaySpeech(type, squad->GetMember(0));
            speech.PlaySquadSpeech(type, squad);
        }
        for (int i = 0; i < squad->GetMemberCount(); ++i)
            squad->GetMember(i)->Destruct();
        squad->Destruct();
        for (int i = 0; i < messages.GetConversationCount() && i < 16; ++i)
            messages.PlayConversation(messages.GetConversationAt(i)->GetID(), i % 3);
        for (int tick = 0; tick < 300; ++tick)
            Tick(host);
        messages.SaveQueue("queue.inf");
        messages.StopConversations();
    }
    catch (const cException&)
    {
        // A kit the reader cannot read, or one without a column it names
        // (the ID, Actor and Chance, the message kit's four languages),
        // raises its error; the table made so far goes with it.
    }
    SetAudioHost(previous);
    cSoundEngine::Instance().RunMainThreadPass();
    return 0;
}

inline int FuzzQueue(const std::uint8_t* data, std::size_t size)
{
    Tree();
    Write("hi.messages", data, size);
    std::ofstream(Tree() / "kit.txt") << "ID\tActor\tENGLISH\tGERMAN\tFRENCH\tHUNGARIAN\n"
                                         "hi\tRadio\tHi there\t\t\t\nyo\tRadio\tYo\t\t\t\n";
    cHost host;
    cAudioHost* previous = SetAudioHost(&host);
    {
        cMessages messages("kit.txt");
        host.messages = &messages;
        // A queue the reader cannot read is told in a warning box; nothing is queued.
        messages.LoadQueue("hi.messages");
        for (int tick = 0; tick < 100 && messages.GetQueueLength() > 0; ++tick)
            Tick(host);
        messages.StopConversations();
    }
    SetAudioHost(previous);
    return 0;
}
} // namespace audio_fuzz
