// Sound files and the WAV decoder: header layouts, lying and truncated files,
// streamed and whole reads, start offsets, rewinds and the error reports.
#include "SoundTestSupport.h"

#include "Common/Sound/SoundEngine.h"
#include "Common/Sound/SoundFile.h"
#include "Common/Sound/SoundFormatDecoder.h"
#include "Common/System/Exception.h"

#include <numeric>

namespace
{
// The defaults describe mono 16-bit sound at 22050 Hz, and a test names only the fields it
// changes, in the order declared here. The stated and the present size are separate so that a
// header can claim more than the file holds.
struct cWaveLayout
{
    int channels = 1;
    int rate = 22050;
    int bits = 16;
    std::uint32_t statedData = 0; // data size the header claims
    int presentData = 0;          // data bytes really in the file
    int fmtExtra = 0;             // bytes past the 16 of the format chunk
    int listBytes = 0;            // a LIST chunk before the data, 0 for none
    // When false, "junk" is written in place of "data"; the size and the bytes after it stay the
    // same.
    bool dataTag = true;
};

// The data bytes count up (i mod 251) so any read can be checked by offset.
std::vector<std::uint8_t> MakeWave(const cWaveLayout& w)
{
    std::vector<std::uint8_t> out;
    // Bytes of one frame over all channels: stereo 16-bit gives 2 * 16 / 8 = 4, stereo 8-bit gives
    // 2.
    const int align = w.channels * w.bits / 8;
    PutTag(out, "RIFF");
    // The RIFF size stays 0 even in the files that must load, so these tests rely on a reader that
    // does not insist on it.
    Put32(out, 0);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16 + w.fmtExtra);
    Put16(out, 1);
    Put16(out, std::uint16_t(w.channels));
    Put32(out, std::uint32_t(w.rate));
    Put32(out, std::uint32_t(w.rate * align));
    Put16(out, std::uint16_t(align));
    Put16(out, std::uint16_t(w.bits));
    out.insert(out.end(), std::size_t(w.fmtExtra), 0);
    // Moves the data back by 8 bytes of chunk header plus listBytes. An odd size gets no pad byte,
    // so the data tag follows the last 'x' directly.
    if (w.listBytes > 0)
    {
        PutTag(out, "LIST");
        Put32(out, std::uint32_t(w.listBytes));
        out.insert(out.end(), std::size_t(w.listBytes), 'x');
    }
    PutTag(out, w.dataTag ? "data" : "junk");
    Put32(out, w.statedData);
    // As 251 does not divide the usual block sizes, a read displaced by 256 or 512 bytes gives
    // different values and is noticed.
    for (int i = 0; i < w.presentData; ++i)
        out.push_back(std::uint8_t(i % 251));
    return out;
}

class cWaveFile : public cSoundDataTree
{
protected:
    std::unique_ptr<cSoundFile> Open(const char* name, bool streamed, int startOffset = 0)
    {
        return std::make_unique<cSoundFile>(m_Engine, name, streamed ? kSoundFlagStreamed : 0, startOffset);
    }
    void Write(const char* name, const std::vector<std::uint8_t>& bytes)
    {
        WriteBytes(m_Tree.Root() / name, bytes);
    }
    // Reads the whole stream for one effect in reads of `chunk` bytes.
    static std::vector<std::uint8_t> ReadAll(cSoundFile& file, cTestEffect& effect, int chunk)
    {
        std::vector<std::uint8_t> all;
        std::vector<std::uint8_t> part(static_cast<std::size_t>(chunk));
        // A read returns the bytes delivered, and 0 or less ends the loop. Only the first n bytes
        // are kept, since a short read leaves old bytes behind them: 400 bytes in reads of 64 come
        // as six full reads and one of 16.
        for (int n; (n = file.GetDecoder()->Read(effect, part.data(), chunk)) > 0;)
            all.insert(all.end(), part.begin(), part.begin() + n);
        return all;
    }
    // An effect placed where a new effect of the file starts reading.
    static std::unique_ptr<cTestEffect> EffectOf(cSoundFile& file)
    {
        auto effect = std::make_unique<cTestEffect>(nullptr, "Common", 100, nullptr, &file);
        // The decoder reads from the position stored in the effect, so this has to be set before
        // the first read. The header position already includes a start offset, if the file has
        // one.
        effect->m_StreamPosition = file.GetHeaderPosition();
        return effect;
    }

    // Files opened in a test body are destroyed before these members, so a report made by a file's
    // destructor still reaches the recorder.
    cSoundEngine m_Engine;
    cBoxRecorder m_Boxes;
};

// The bytes MakeWave puts at data offsets from `from` on; both must use the same modulus.
// Counting(250, 3) gives 250, 0, 1.
std::vector<std::uint8_t> Counting(int from, int count)
{
    std::vector<std::uint8_t> out;
    for (int i = from; i < from + count; ++i)
        out.push_back(std::uint8_t(i % 251));
    return out;
}
} // namespace

TEST_F(cWaveFile, ACanonicalFileFromSox)
{
    if (!HaveTools())
        GTEST_SKIP() << "sox and twolame are needed for this fixture";
    ASSERT_TRUE(RunIn(m_Tree, "sox -n -r 22050 -c 1 -b 16 tone.wav synth 2.9 sine 440"));
    for (bool streamed : {false, true})
    {
        auto file = Open("tone.wav", streamed);
        ASSERT_NE(file->GetDecoder(), nullptr);
        EXPECT_EQ(file->GetDataStart(), 44);
        EXPECT_EQ(file->GetDataSize(), 127890); // 2.9 s x 22050 x 2
        EXPECT_EQ(file->GetDuration(), 2.0f);   // whole seconds
        EXPECT_EQ(file->GetFormat().channels, 1);
        EXPECT_EQ(file->GetFormat().sampleRate, 22050);
        EXPECT_EQ(file->GetFormat().bitsPerSample, 16);
        EXPECT_EQ(file->GetFormat().blockAlign, 2);
        EXPECT_EQ(file->GetFormat().avgBytesPerSec, 44100);
        // A streamed file gets a buffer of three seconds, 3 x 44100 = 132300 bytes, while a file
        // played whole gets exactly the size of its data.
        EXPECT_EQ(file->GetBufferSize(), streamed ? 132300 : 127890);
        auto effect = EffectOf(*file);
        const std::vector<std::uint8_t> bytes = ReadBytes(m_Tree.Root() / "tone.wav");
        EXPECT_EQ(ReadAll(*file, *effect, 5000), std::vector<std::uint8_t>(bytes.begin() + 44, bytes.end()));
    }
    EXPECT_TRUE(m_Boxes.texts.empty());
}

TEST_F(cWaveFile, HeaderLayoutsFindTheirData)
{
    // The data starts at 44 in the plain layout: 12 bytes of RIFF header, 8 + 16 of format chunk
    // and 8 of data header. In the last row the LIST chunk puts the data tag at 36 + 8 + 8144 =
    // 8188, so its four letters end exactly at 8192 and the data starts 4 size bytes later, at
    // 8196.
    struct
    {
        const char* what;
        cWaveLayout layout;
        int dataStart;
    } cases[] = {
        {"canonical", {.statedData = 400, .presentData = 400}, 44},
        {"LIST chunk", {.statedData = 400, .presentData = 400, .listBytes = 26}, 44 + 8 + 26},
        {"18-byte fmt chunk", {.statedData = 400, .presentData = 400, .fmtExtra = 2}, 46},
        {"stereo 8-bit", {.channels = 2, .rate = 8000, .bits = 8, .statedData = 400, .presentData = 400}, 44},
        {"tag just inside the limit", {.statedData = 400, .presentData = 400, .listBytes = 8192 - 48}, 8192 + 4},
    };
    for (const auto& c : cases)
    {
        Write("case.wav", MakeWave(c.layout));
        for (bool streamed : {false, true})
        {
            auto file = Open("case.wav", streamed);
            EXPECT_EQ(file->GetDataStart(), c.dataStart) << c.what;
            EXPECT_EQ(file->GetDataSize(), 400) << c.what;
            EXPECT_EQ(file->GetFormat().channels, c.layout.channels) << c.what;
            auto effect = EffectOf(*file);
            EXPECT_EQ(ReadAll(*file, *effect, 64), Counting(0, 400)) << c.what << (streamed ? " streamed" : " whole");
        }
    }
}

TEST_F(cWaveFile, FilesWithoutPlayableDataAreRejected)
{
    std::vector<std::uint8_t> cut = MakeWave({.statedData = 400, .presentData = 400});
    // 30 bytes end inside the format chunk, halfway through the bytes-per-second field at 28.
    cut.resize(30);
    std::vector<std::uint8_t> noAlign = MakeWave({.statedData = 400, .presentData = 400});
    // Bytes 32 and 33 hold the block alignment; the rest of the header stays valid, so this field
    // alone causes the rejection.
    noAlign[32] = noAlign[33] = 0;
    // The LIST chunk in the second row is one byte longer than the longest accepted above, which
    // puts the data tag at 8189 and its last letter past 8192.
    struct
    {
        const char* what;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"no data tag", MakeWave({.statedData = 400, .presentData = 400, .dataTag = false})},
        {"data tag past 8192", MakeWave({.statedData = 400, .presentData = 400, .listBytes = 8192 - 47})},
        {"cut inside the header", cut},
        {"zero block alignment", noAlign},
    };
    for (const auto& c : cases)
    {
        Write("bad.wav", c.bytes);
        for (bool streamed : {false, true})
        {
            // The constructor itself must throw, in both modes. ADD_FAILURE records a wrongly
            // accepted file without leaving the test, so the remaining cases still run.
            try
            {
                Open("bad.wav", streamed);
                ADD_FAILURE() << c.what << " was accepted";
            }
            catch (const cException& e)
            {
                EXPECT_EQ(std::string(e.GetMessage().GetString()), "Invalid WAV file: bad.wav") << c.what;
                EXPECT_EQ(std::string(e.GetKind().GetString()), "Simple Exception");
            }
        }
    }
}

TEST_F(cWaveFile, ALyingDataSizePlaysWhatIsThere)
{
    Write("short.wav", MakeWave({.statedData = 100000, .presentData = 1000}));
    auto whole = Open("short.wav", false);
    EXPECT_EQ(whole->GetDataSize(), 1000); // held to the image
    auto wholeEffect = EffectOf(*whole);
    EXPECT_EQ(ReadAll(*whole, *wholeEffect, 4096), Counting(0, 1000));

    // Streamed, the header is believed until the file ends: the reads then
    // deliver what is there and end without a file error.
    auto streamed = Open("short.wav", true);
    EXPECT_EQ(streamed->GetDataSize(), 100000);
    auto effect = EffectOf(*streamed);
    // The 1000 bytes arrive as three reads of 300 and one of 100, and the next read ends the loop
    // although the header promises 99000 more.
    EXPECT_EQ(ReadAll(*streamed, *effect, 300), Counting(0, 1000));
    EXPECT_TRUE(m_Boxes.texts.empty());
}

TEST_F(cWaveFile, StartOffsetsSkipWholeFramesOfStreamedFilesOnly)
{
    Write("stereo.wav", MakeWave({.channels = 2, .statedData = 4000, .presentData = 4000}));
    // A stereo 16-bit frame has 4 bytes, so the offset 1001 is rounded down to 250 frames, 1000
    // bytes. Starting inside a frame would mix up the bytes of the samples.
    auto streamed = Open("stereo.wav", true, 1001);
    EXPECT_EQ(streamed->GetHeaderPosition(), 44 + 1000);
    auto effect = EffectOf(*streamed);
    EXPECT_EQ(ReadAll(*streamed, *effect, 512), Counting(1000, 3000));

    // Rewinding goes to the start of the data, not the start offset.
    streamed->GetDecoder()->Rewind(*effect);
    // Positions count from the start of the file, header included, so the first data byte is at
    // 44.
    EXPECT_EQ(streamed->GetDecoder()->GetPosition(*effect), 44);
    EXPECT_EQ(ReadAll(*streamed, *effect, 512), Counting(0, 4000));

    // The same offset on a file that is not streamed has no effect: reading starts at data byte 0.
    auto whole = Open("stereo.wav", false, 1001);
    auto wholeEffect = EffectOf(*whole);
    EXPECT_EQ(ReadAll(*whole, *wholeEffect, 512), Counting(0, 4000));
}

TEST_F(cWaveFile, TwoEffectsOfOneStreamedFileReadFromTheirOwnPositions)
{
    Write("shared.wav", MakeWave({.statedData = 2000, .presentData = 2000}));
    auto file = Open("shared.wav", true);
    // The test effects do not count themselves as users, so the count is set by hand. It goes back
    // to 0 at the end because a file destroyed with users left reports an error.
    file->SetRefCount(2);
    auto a = EffectOf(*file);
    auto b = EffectOf(*file);
    std::vector<std::uint8_t> part(300);
    ASSERT_EQ(file->GetDecoder()->Read(*a, part.data(), 300), 300);
    ASSERT_EQ(file->GetDecoder()->Read(*a, part.data(), 300), 300);
    // The first effect has already read 600 bytes; the second must still get the data from byte 0.
    ASSERT_EQ(file->GetDecoder()->Read(*b, part.data(), 300), 300);
    EXPECT_EQ(part, Counting(0, 300));
    // The read for the other effect came in between, yet this one has to go on at 600.
    ASSERT_EQ(file->GetDecoder()->Read(*a, part.data(), 300), 300);
    EXPECT_EQ(part, Counting(600, 300));
    file->SetRefCount(0);
}

TEST_F(cWaveFile, FailuresAreReportedWithTheName)
{
    // Both files hold valid WAV bytes, so it is the name alone that denies them a decoder.
    Write("x.ogg", MakeWave({.statedData = 10, .presentData = 10}));
    Write("x.mp3", MakeWave({.statedData = 10, .presentData = 10}));
    auto ogg = Open("x.ogg", false);
    EXPECT_EQ(ogg->GetDecoder(), nullptr);
    auto mp3 = Open("x.mp3", false);
    EXPECT_EQ(mp3->GetDecoder(), nullptr);
    // A missing file that is not streamed leaves an object without a decoder and a report, whereas
    // the streamed one below throws.
    auto missing = Open("missing.wav", false);
    EXPECT_EQ(missing->GetDecoder(), nullptr);
    EXPECT_FALSE(*missing->GetLoaded());
    // A streamed file that never opened: reported, then its error leaves,
    // naming it; the report shows once in a run.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        try
        {
            Open("gone.wav", true);
            ADD_FAILURE() << "a file that never opened was streamed";
        }
        catch (const cFileException& e)
        {
            EXPECT_NE(std::string(e.GetMessage().GetString()).find("gone.wav"), std::string::npos);
        }
    }

    // The comparison is exact, so it also proves what is not reported: x.mp3 adds no box, and the
    // second attempt at gone.wav adds none either. Each report is followed by its question.
    const std::vector<std::string> expected = {
        "Unkown file format encountered when loading x.ogg\n", "Press YES to debug, NO to quit",
        "Can't load soundfile missing.wav\n",                  "Press YES to debug, NO to quit",
        "Can't open soundfile gone.wav\n",                     "Press YES to debug, NO to quit",
    };
    EXPECT_EQ(m_Boxes.texts, expected);

    m_Boxes.texts.clear();
    // Destroying a file whose count is above zero makes its destructor report it; the recorder's
    // Yes lets the destructor return.
    ogg->SetRefCount(1);
    ogg.reset();
    ASSERT_FALSE(m_Boxes.texts.empty());
    EXPECT_EQ(m_Boxes.texts[0], "Attempted to remove x.ogg with RefCount>0!\n");
}

TEST_F(cWaveFile, SoundOffMakesEmptyShells)
{
    Write("a.wav", MakeWave({.statedData = 10, .presentData = 10}));
    // Sound has to be off before the file is opened. The file is a valid one, so the missing
    // decoder comes from this setting.
    m_Engine.SetSoundOff(true);
    auto file = Open("a.wav", false);
    EXPECT_EQ(file->GetDecoder(), nullptr);
    EXPECT_FALSE(*file->GetLoaded());
    m_Engine.SetSoundOff(false);
}
