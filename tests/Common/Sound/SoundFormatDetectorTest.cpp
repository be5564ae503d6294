// Which decoder a name gets.
#include "Common/Sound/SoundFormatDetector.h"

#include <gtest/gtest.h>

TEST(SoundFormatDetector, TheNameDecides)
{
    struct
    {
        const char* name;
        eSoundFormat format;
    } cases[] = {
        {"sound\\a.wav", eSoundFormatWave},
        {"a.wav.bak", eSoundFormatWave},
        {"old.dir/b.wav", eSoundFormatWave}, // after the first dot, even in a folder name
        {"music\\song.mp2", eSoundFormatMpeg},
        {"speech\\voice.mfx", eSoundFormatMpeg},
        {"x.mp3", eSoundFormatMp3},
        {"x.mp3.wav", eSoundFormatMp3}, // mp3 is tested first
        {"x.ogg", eSoundFormatUnknown},
        {"wav", eSoundFormatUnknown}, // no dot
        {"a.WAV", eSoundFormatUnknown}, // callers lower-case first
        {"a.wa", eSoundFormatUnknown},
        {"", eSoundFormatUnknown},
    };
    cSoundFormatDetector detector;
    for (const auto& c : cases)
        EXPECT_EQ(detector.GetFormat(c.name), c.format) << c.name;
    EXPECT_TRUE(cSoundFormatDetector::NameHasExtension("a.b.mfx", "mfx"));
    EXPECT_FALSE(cSoundFormatDetector::NameHasExtension("mfx.a", "mfx"));
}
