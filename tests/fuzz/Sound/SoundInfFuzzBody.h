// What the sound-items fuzz target does with one input, shared by the
// libFuzzer executable and by the normal test (test_Prism) that replays the
// kept crash inputs.
//
// The bytes are .inf text. Every section (the root included) becomes a
// control's sound server with a sound per item, and a model animator with a
// track per item on a model double; every item is then played, placed,
// reversed and added as an animation by its values, the animator ticks and
// the mixer runs. Nothing may crash, hang, leak or read out of bounds, and
// every effect made must be freed once its owners are gone.
#pragma once

#include "Common/Prism/AnimatedModel.h"
#include "Common/Prism/PrismModelAnimator.h"
#include "Common/Prism/PrismSoundServer.h"
#include "Common/Sound/SoundEngine.h"
#include "Common/Sound/SoundPlatform.h"
#include "Common/System/Exception.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Common/System/KeyedValue.h"
#include "Common/System/TimerServer.h"
#include "GuiSounds/GuiSounds.h"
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

namespace sound_inf_fuzz
{
// Animations "OPEN" (1000 units), "CLOSE" (250) and "IDLE" (0: a zero length).
class cModel : public cAnimatedModel
{
public:
    int GetAnimationCount() const override { return 3; }
    cMarker GetAnimationMarker(int index) const override
    {
        static const cMarker kMarkers[] = {{1000, "OPEN"}, {250, "CLOSE"}, {0, "IDLE"}};
        return kMarkers[index];
    }
    void SetAnimation(int index, float, float) override
    {
        if (index < 0 || index >= GetAnimationCount())
            std::abort();
    }
};

// An engine on a stepped output with its thread off, over a data tree that
// holds the GUI's sounds (items may name them, or anything else).
inline cSoundEngine& Engine()
{
    static cSoundEngine engine;
    static const bool ready = [] {
        SetMessageBoxHandler([](const char*, const char*, unsigned type) {
            return (type & MB_TYPEMASK) == MB_YESNO ? IDYES : IDOK;
        });
        cInfAnalyzer::SetErrorSink([](const CString&) {});
        std::string folder = (std::filesystem::temp_directory_path() / "vantrel-sound-inf-XXXXXX").string();
        if (!mkdtemp(folder.data()))
            std::abort();
        for (const cGuiSoundFile& sound : MakeGuiSounds())
            std::ofstream(std::filesystem::path(folder) / sound.name, std::ios::binary)
                .write(reinterpret_cast<const char*>(sound.bytes.data()), std::streamsize(sound.bytes.size()));
        cPathResolver::Instance().SetDataRoot(folder);
        SetAudioOutputDevices({cSteppedAudioOutput::Device("Stepped", 1)});
        engine.SetThreaded(false);
        engine.Init(nullptr);
        return true;
    }();
    (void)ready;
    return engine;
}

inline void Tick()
{
    VisualTimerServer.SetSourceTime(VisualTimerServer.GetSourceTime() + 40);
    VisualTimerServer.Update();
}

// Mixes `blocks` blocks with a pass of the streaming thread after each.
inline void Mix(int blocks)
{
    cSoundEngine& engine = Engine();
    auto& output = static_cast<cSteppedAudioOutput&>(engine.GetPlatform()->GetDevice()->Output());
    for (int i = 0; i < blocks; ++i)
    {
        output.Step(1024);
        engine.UpdateStreams();
        engine.PollNotifications();
    }
    output.ClearRecording();
}

inline void RunSection(const cIASection& section, cModel& model)
{
    cSoundEngine& engine = Engine();
    cPrismSoundServer sounds(engine);
    cPrismModelAnimator animator(0, false);
    for (int i = 0; i < section.GetItemCount(); ++i)
    {
        const cIAItem& item = *section.GetItemAt(i);
        sounds.AddSound(item.GetName(), &section);
        animator.AddTrack(item, &model);
        animator.AddAnimation(&model, item.GetString(0), item.GetString(1), KeyedDetail::Truncate(item.GetNumber(2)),
                              item.GetNumber(3) < 0);
    }
    for (int i = 0; i < section.GetItemCount(); ++i)
    {
        const cIAItem& item = *section.GetItemAt(i);
        sounds.PlaySound(item.GetName());
        animator.PlayTrack(item.GetName());
        animator.PlayTrackOfModel(item.GetString(0), &model);
        animator.SetTrackPosition(item.GetString(1), item.GetNumber(1));
        animator.PlayTrackReversed(item.GetString(0));
        animator.SetTrackFlag(item.GetName(), item.GetNumber(2) != 0);
        Tick();
    }
    Mix(4);
}

inline void RunSections(const cIASection& section, cModel& model, int depth)
{
    RunSection(section, model);
    for (int i = 0; i < section.GetSectionCount() && depth < 8; ++i)
        RunSections(*section.GetSectionAt(i), model, depth + 1);
}

inline int FuzzSoundInf(const std::uint8_t* data, std::size_t size)
{
    cSoundEngine& engine = Engine();
    {
        cInfAnalyzer inf;
        try
        {
            inf.ReadImage("fuzz.inf", CString(reinterpret_cast<const char*>(data), int(size)));
        }
        catch (const cException&)
        {
            return 0; // an "#include" of a file that is not there
        }
        cModel model;
        RunSections(*inf.GetRoot(), model, 0);
    }
    // Every effect was handed over when its sound server went; the clicks
    // still sounding end within a few blocks.
    Mix(12);
    engine.RunMainThreadPass();
    if (engine.GetActiveEffects().count != 0 || engine.GetFiles().count != 0)
        std::abort();
    return 0;
}
} // namespace sound_inf_fuzz
