// What the sound fuzz targets do with one input, shared by the libFuzzer
// executables and by the normal test that replays the kept crash inputs.
//
// WAV: the bytes become a file that is opened both loaded whole and
// streamed, and read to the end through the decoder. MPEG: the bytes are a
// bit stream decoded to the end from offset 0 and from an offset inside it.
// Neither may read out of bounds, loop forever or fail other than by the
// "Invalid WAV file" exception.
#pragma once

#include "Common/Sound/MpegStream.h"
#include "Common/Sound/SoundEffectBase.h"
#include "Common/Sound/SoundEngine.h"
#include "Common/Sound/SoundFile.h"
#include "Common/Sound/SoundFormatDecoder.h"
#include "Common/System/Exception.h"
#include "Platform/Framework/MessageBox.h"
#include "Platform/Win32/PathResolver.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

namespace sound_fuzz
{
class cReader : public cSoundEffectBase
{
public:
    explicit cReader(cSoundFile& file)
    {
        m_File = &file;
        m_StreamPosition = file.GetHeaderPosition();
    }
    void CheckStreamEnd() override {}
    void PollEvents() override {}
    void Stop() override {}
    void Release() override {}
    void SetVolume(int) override {}
    bool IsPlaying() const override { return false; }
};

inline cSoundEngine& Engine()
{
    static cSoundEngine engine;
    static const bool quiet = [] {
        SetMessageBoxHandler([](const char*, const char*, unsigned type) {
            return (type & MB_TYPEMASK) == MB_YESNO ? IDYES : IDOK;
        });
        const auto root = std::filesystem::temp_directory_path() / "vantrel-sound-fuzz";
        std::filesystem::create_directories(root);
        cPathResolver::Instance().SetDataRoot(root);
        return true;
    }();
    (void)quiet;
    return engine;
}

inline void ReadToEnd(cSoundFile& file)
{
    if (!file.GetDecoder())
        return;
    cReader reader(file);
    std::vector<std::uint8_t> block(4096);
    // A correct decoder ends; the bound only turns a hang into a failure.
    for (int i = 0; i < 100000 && file.GetDecoder()->Read(reader, block.data(), int(block.size())) > 0; ++i)
    {
    }
}

inline int FuzzWave(const std::uint8_t* data, std::size_t size)
{
    cSoundEngine& engine = Engine();
    const auto path = cPathResolver::Instance().GetDataRoot() / "input.wav";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    for (int flags : {0, kSoundFlagStreamed})
    {
        try
        {
            cSoundFile file(engine, "input.wav", flags, int(size / 3));
            ReadToEnd(file);
        }
        catch (const cException&)
        {
        }
    }
    return 0;
}

inline int FuzzMpeg(const std::uint8_t* data, std::size_t size)
{
    for (int offset : {0, int(size / 2)})
    {
        MpegStream stream;
        stream.OpenSource(MakeMpegMemorySource(std::vector<std::uint8_t>(data, data + size), offset));
        stream.Start();
        std::vector<std::uint8_t> block(5000);
        while (stream.ReadPcm(block.data(), int(block.size())) > 0)
        {
        }
    }
    return 0;
}
} // namespace sound_fuzz
