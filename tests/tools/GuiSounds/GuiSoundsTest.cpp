// The GUI's sounds: the committed files are what the generator writes, and
// each reads back through the game's own WAV reader as a short click.
#include "Common/Sound/SoundEngine.h"
#include "Common/Sound/SoundFile.h"
#include "Common/Sound/SoundFormatDecoder.h"
#include "Common/Sound/SoundTestSupport.h"
#include "GuiSounds/GuiSounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>

namespace
{
// The build supplies this path. It serves both as the folder to compare byte for byte and as the
// data root of the second test.
const std::filesystem::path kFolder = VANTREL_GUI_SOUNDS;
} // namespace

TEST(GuiSounds, TheCommittedFilesAreWhatTheGeneratorWrites)
{
    std::set<std::string> made;
    for (const cGuiSoundFile& sound : MakeGuiSounds())
    {
        made.insert(sound.name);
        EXPECT_EQ(ReadBytes(kFolder / sound.name), sound.bytes)
            << sound.name << " is stale: run make_gui_sounds data/sounds/gui";
    }
    // The loop above catches a changed or missing file. Comparing the name sets also catches a
    // leftover that the generator no longer writes.
    std::set<std::string> committed;
    for (const auto& entry : std::filesystem::directory_iterator(kFolder))
        committed.insert(entry.path().filename().string());
    EXPECT_EQ(committed, made);
}

TEST(GuiSounds, EachIsAShortBurstThatStartsAndEndsInSilence)
{
    // The sounds are opened below by bare file name, so the data root has to be their folder
    // first.
    cDataRootGuard root(kFolder);
    cSoundEngine engine;
    for (const cGuiSoundFile& sound : MakeGuiSounds())
    {
        cSoundFile file(engine, sound.name.c_str(), 0, 0);
        ASSERT_NE(file.GetDecoder(), nullptr) << sound.name;
        EXPECT_EQ(file.GetFormat().sampleRate, 22050);
        EXPECT_EQ(file.GetFormat().channels, 1);
        EXPECT_EQ(file.GetFormat().bitsPerSample, 16);
        cTestEffect reader;
        file.GetDecoder()->Rewind(reader);
        // The size is in bytes and a sample takes two, hence half as many elements.
        std::vector<std::int16_t> samples(std::size_t(file.GetDataSize() / 2));
        ASSERT_EQ(file.GetDecoder()->Read(reader, samples.data(), file.GetDataSize()), file.GetDataSize());
        // At 22050 samples a second the limits below admit 221 to 4410 samples.
        const double seconds = double(samples.size()) / 22050;
        EXPECT_GE(seconds, 0.01) << sound.name;
        EXPECT_LE(seconds, 0.2) << sound.name;
        // Widening to int first lets the magnitude of -32768 be taken without overflow; such a
        // sample then fails the clipping check.
        int peak = 0;
        for (std::int16_t s : samples)
            peak = std::max(peak, std::abs(int(s)));
        EXPECT_GT(peak, 32767 / 5) << sound.name << " is audible";
        EXPECT_LT(peak, 32767) << sound.name << " does not clip";
        EXPECT_LT(std::abs(int(samples.front())), 500) << sound.name << " fades in";
        EXPECT_LT(std::abs(int(samples.back())), 500) << sound.name << " fades out";
    }
}
