// The MPEG Layer I/II adapter: estimates, the Length side file, the
// three-frame queue, CRC drops, resync past garbage and the decoded signal
// against the source it was encoded from.
#include "SoundTestSupport.h"

#include "Common/Sound/MpegFrameHeader.h"
#include "Common/Sound/MpegStream.h"
#include "Common/Sound/SoundEngine.h"
#include "Common/Sound/SoundFile.h"
#include "Common/Sound/SoundFormatDecoderMpeg.h"
#include "Common/Sound/SoundLengthFile.h"
#include "Common/System/Exception.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"

#include <cmath>
#include <cstring>

namespace
{
// Checks the path from a Layer II file to PCM at three levels: the size and duration guessed from
// the header or read from a side file, the decoder's reads through a sound file, and the raw MPEG
// stream. The fixture encodes sines with external tools, and some tests then damage, cut or join
// the bytes at frame offsets and decode them from memory. Expected sizes rest on this constant: a
// stereo frame decodes to 1152 sample pairs of 16 bits, 4608 bytes, and a dropped frame takes
// exactly that much away.
constexpr int kFrameBytesStereo = 1152 * 2 * 2;

// Byte offsets of the frames of a clean stream.
std::vector<std::size_t> FrameOffsets(const std::vector<std::uint8_t>& bytes)
{
    // Each header gives its frame's length and so the place of the next. The walk ends at the
    // first position without a valid header, so damaged bytes would cut the list short.
    std::vector<std::size_t> offsets;
    cMpegFrameHeader h;
    for (std::size_t at = 0; at + 4 <= bytes.size() && cMpegFrameHeader::Parse(&bytes[at], h);
         at += std::size_t(h.FrameBytes()))
        offsets.push_back(at);
    return offsets;
}

std::vector<std::int16_t> DecodeAll(std::vector<std::uint8_t> bytes, int offset = 0)
{
    MpegStream stream;
    // The result isn't checked: input with no usable frame just gives an empty vector, which the
    // garbage test relies on.
    stream.OpenSource(MakeMpegMemorySource(std::move(bytes), offset));
    stream.Start();
    std::vector<std::int16_t> pcm;
    std::int16_t block[4096];
    for (int n; (n = stream.ReadPcm(block, sizeof(block))) > 0;)
        pcm.insert(pcm.end(), block, block + n / 2);
    return pcm;
}

// Encodes its fixtures on the spot, so its tests are skipped where the tools are absent. No test
// here calls Init on the engine; it only serves to open sound files.
class cMpegFiles : public cSoundDataTree
{
protected:
    void SetUp() override
    {
        cSoundDataTree::SetUp();
        if (!HaveTools())
            GTEST_SKIP() << "sox and twolame are needed for these fixtures";
    }

    // A one-second sine encoded with twolame; `options` picks mode and rate.
    std::vector<std::uint8_t> Encode(const std::string& name, int channels, double hz, const std::string& options)
    {
        const std::string wav = name + ".src.wav";
        EXPECT_TRUE(RunIn(m_Tree, "sox -n -r 44100 -c " + std::to_string(channels) + " -b 16 " + wav +
                                      " synth 1.0 sine " + std::to_string(hz) + " vol 0.5"));
        EXPECT_TRUE(RunIn(m_Tree, "twolame " + options + " " + wav + " " + name));
        return ReadBytes(m_Tree.Root() / name);
    }

    std::unique_ptr<cSoundFile> OpenFile(const char* name, bool streamed = true)
    {
        return std::make_unique<cSoundFile>(m_Engine, name, streamed ? kSoundFlagStreamed : 0, 0);
    }

    cSoundEngine m_Engine;
    cBoxRecorder m_Boxes;
};
} // namespace

TEST(MpegEstimate, BitRateTable)
{
    // The size is the file length times a factor per bit rate index, cut to a whole number: 12345
    // * 11.0224 = 136071.5 gives 136071. Index 4 is known for mono but not for stereo, index 8
    // gives the same for one and two channels, and an unknown combination leaves both results at
    // zero.
    struct
    {
        int index, channels, length;
        bool known;
        int dataSize;
        float duration;
    } cases[] = {
        {4, 1, 12345, true, 136071, 1.5246089f},
        {4, 2, 12345, false, 0, 0},
        {8, 2, 10000, true, 110242, 0.62006431f},
        {8, 1, 10000, true, 110242, 0.62006431f},
        {10, 2, 24414, true, 179466, 1.0108899f},
        {9, 2, 24414, false, 0, 0},
        {14, 2, 24414, false, 0, 0},
    };
    for (const auto& c : cases)
    {
        int size = 0;
        float duration = 0;
        EXPECT_EQ(cSoundFormatDecoder_Mpeg_L2::Estimate(c.index, c.channels, c.length, size, duration), c.known);
        EXPECT_EQ(size, c.dataSize) << c.index;
        EXPECT_NEAR(duration, c.duration, 1e-5) << c.index;
    }
}

TEST(MpegLengthFile, TopLevelLengthItem)
{
    // Names match in any case, the first of several numbers counts, and an item inside a section
    // is passed over. A quoted number is text and doesn't count.
    struct
    {
        const char* text;
        bool found;
        float length;
    } cases[] = {
        {"Length = 882000\n", true, 882000},
        {"length=12.75", true, 12.75f},
        {"Other = 1\r\nLENGTH = 7, 8\r\n", true, 7},
        {"Length = \"440\"", false, 0},
        {"; Length = 5\n", false, 0},
        {"[Sound]\n{\n\tLength = 5\n}\n", false, 0},
        {"[Sound] { Length = 5 }\nLength = 6\n", true, 6},
        {"Length = many\n", false, 0},
        {"", false, 0},
    };
    for (const auto& c : cases)
    {
        float length = 0;
        EXPECT_EQ(ParseSoundLength(c.text, int(std::strlen(c.text)), length), c.found) << c.text;
        if (c.found)
        {
            EXPECT_EQ(length, c.length) << c.text;
        }
    }
    EXPECT_EQ(std::string(GetSoundLengthFileName("speech\\voice.mp2").GetString()), "speech\\voice.inf");
    EXPECT_EQ(std::string(GetSoundLengthFileName("voice.mfx").GetString()), "voice.inf");
}

TEST_F(cSoundDataTree, ALengthFileInTheBinaryFormIsReadToo)
{
    cInfAnalyzer sideFile;
    sideFile.GetRoot()->AddItem("Length")->AddNumber(882000);
    // The second Length differs so that taking the section's item instead of the root's would
    // show.
    sideFile.GetRoot()->AddSection("Sound")->AddItem("Length")->AddNumber(5);
    const CString image = sideFile.WriteBinary("voice.inf");
    float length = 0;
    // The length is passed along because a binary image can contain zero bytes.
    EXPECT_TRUE(ParseSoundLength(image.GetString(), image.GetLength(), length));
    EXPECT_EQ(length, 882000);

    m_Tree.MakeFolder("speech");
    sideFile.SaveBinary("speech\\voice.inf", false);
    length = 0;
    EXPECT_TRUE(ReadSoundLength(GetSoundLengthFileName("speech\\voice.mp2"), length));
    EXPECT_EQ(length, 882000);
    EXPECT_FALSE(ReadSoundLength("speech\\music.inf", length)) << "no side file";
    EXPECT_FALSE(ReadSoundLength("..\\voice.inf", length)) << "outside the data tree";
}

// What the parser let through of a broken side file is no length: the
// file's error goes to the sound's opener, and the length stays unread.
TEST_F(cSoundDataTree, ALengthFileWithASyntaxErrorThrowsItsFileError)
{
    // The lone brace follows a valid Length, so the number stands before the error; the final
    // check shows that it still isn't handed out.
    m_Tree.Write("voice.inf", "Length = 882000\n}\n");
    float length = 0;
    try
    {
        ReadSoundLength("voice.inf", length);
        ADD_FAILURE() << "read";
    }
    catch (const cFileException& error)
    {
        EXPECT_EQ(std::string(error.GetFileName().GetString()), "voice.inf");
        EXPECT_NE(std::string(error.GetMessage().GetString()).find("Error in inf file: voice.inf"), std::string::npos)
            << error.GetMessage().GetString();
    }
    EXPECT_EQ(length, 0);
}

TEST_F(cMpegFiles, MonoFileAtIndexFourIsEstimatedAndTheSideFileWins)
{
    const std::vector<std::uint8_t> bytes = Encode("voice.mp2", 1, 1000, "-m m -b 64");
    ASSERT_FALSE(bytes.empty());
    // The upper four bits of the third header byte are the bit rate index; 64 kbit/s is 4 in Layer
    // II.
    ASSERT_EQ(bytes[2] >> 4, 4);
    const int length = int(bytes.size());
    {
        auto file = OpenFile("voice.mp2");
        EXPECT_EQ(file->GetFormat().channels, 1);
        EXPECT_EQ(file->GetFormat().sampleRate, 44100);
        EXPECT_EQ(file->GetFormat().bitsPerSample, 16);
        EXPECT_EQ(file->GetFormat().blockAlign, 2);
        EXPECT_EQ(file->GetFormat().avgBytesPerSec, 88200);
        EXPECT_EQ(file->GetDataSize(), int(std::trunc(length * 11.0224)));
        EXPECT_NEAR(file->GetDuration(), length * 0.00012350011075893161, 1e-4);
        EXPECT_EQ(file->GetBufferSize(), 3 * 88200);
        EXPECT_FALSE(*file->GetLengthKnown());
    }
    m_Tree.Write("voice.inf", "Length = 882000\n");
    WriteBytes(m_Tree.Root() / "voice.mfx", bytes);
    // The resolver may remember that voice.inf was absent when the first file was opened, so its
    // cache is emptied before the new files are looked up.
    cPathResolver::Instance().ClearCache();
    for (const char* name : {"voice.mp2", "voice.mfx"})
    {
        auto file = OpenFile(name, false);
        // 882000 bytes at 88200 a second make 10 seconds, far from the real second of sound, so
        // the value can only come from the side file.
        EXPECT_EQ(file->GetDataSize(), 882000) << name;
        EXPECT_TRUE(*file->GetLengthKnown()) << name;
        EXPECT_FLOAT_EQ(file->GetDuration(), 10.0f) << name;
    }
    EXPECT_TRUE(m_Boxes.texts.empty());
}

TEST_F(cMpegFiles, AStereoFileAtIndexNineHasNoEstimate)
{
    const std::vector<std::uint8_t> bytes = Encode("song.mp2", 2, 440, "-b 160");
    ASSERT_EQ(bytes[2] >> 4, 9);
    auto file = OpenFile("song.mp2");
    EXPECT_EQ(file->GetFormat().channels, 2);
    EXPECT_EQ(file->GetDataSize(), 0);
    EXPECT_EQ(file->GetDuration(), 0.0f);
    // The buffer size comes from the format and not from the estimate, so it is set even when the
    // length is unknown.
    EXPECT_EQ(file->GetBufferSize(), 3 * 176400);
}

TEST_F(cMpegFiles, AReadDecodesThreeFramesAndKeepsTheRestQueued)
{
    const std::vector<std::uint8_t> bytes = Encode("music.mp2", 2, 440, "-b 192");
    ASSERT_EQ(bytes[2] >> 4, 10);
    auto file = OpenFile("music.mp2");
    cTestEffect effect(nullptr, "Common", 100, nullptr, file.get());
    auto* decoder = static_cast<cSoundFormatDecoder_Mpeg_L2*>(file->GetDecoder());
    std::vector<std::uint8_t> out(1000);
    EXPECT_EQ(decoder->Read(effect, out.data(), 1000), 1000);
    // 1000 bytes still make the decoder fill its queue with three frames, 13824 bytes, of which
    // 12824 are left. The counter starts at zero, so the third frame reads 2.
    EXPECT_EQ(decoder->GetStream().GetQueuedBytes(), 3 * kFrameBytesStereo - 1000);
    EXPECT_EQ(decoder->GetStream().GetFrameCounter(), 2);
    // The rest of the queue is handed out before anything more is decoded.
    std::vector<std::uint8_t> rest(12824);
    // 12000 of the 12824 queued bytes: 824 stay, so no new frame is needed.
    EXPECT_EQ(decoder->Read(effect, rest.data(), 12000), 12000);
    EXPECT_EQ(decoder->GetStream().GetFrameCounter(), 2);

    // To the end, then a rewind starts again from the first frame.
    const std::size_t frames = FrameOffsets(bytes).size();
    std::vector<std::uint8_t> all(frames * kFrameBytesStereo + 100);
    const int total = 13000 + decoder->Read(effect, all.data(), int(all.size()));
    EXPECT_EQ(total, int(frames) * kFrameBytesStereo);
    EXPECT_TRUE(decoder->GetStream().IsAtEnd());
    decoder->Rewind(effect);
    EXPECT_EQ(decoder->Read(effect, out.data(), 1000), 1000);
    EXPECT_EQ(decoder->GetStream().GetFrameCounter(), 2);
}

TEST_F(cMpegFiles, ProtectedFramesDecodeAndABadCrcDropsOneFrame)
{
    const std::vector<std::uint8_t> clean = Encode("crc.mp2", 2, 440, "-p -b 192");
    ASSERT_EQ(clean[1] & 1, 0) << "frames carry a CRC";
    const std::vector<std::size_t> offsets = FrameOffsets(clean);
    ASSERT_GT(offsets.size(), 10u);
    const std::vector<std::int16_t> all = DecodeAll(clean);
    EXPECT_EQ(all.size(), offsets.size() * 1152 * 2) << "every frame's CRC matches";

    std::vector<std::uint8_t> broken = clean;
    // The header takes bytes 0 to 3 and the CRC 4 and 5, so byte 7 is the second one of the
    // allocation.
    broken[offsets[5] + 7] ^= 0x5A; // inside the protected allocation bits
    const std::vector<std::int16_t> dropped = DecodeAll(broken);
    // The dropped frame leaves no silence behind: the output is shorter by its 2304 samples.
    ASSERT_EQ(dropped.size(), (offsets.size() - 1) * 1152 * 2);
    // Frames before the broken one are untouched.
    EXPECT_TRUE(std::equal(all.begin(), all.begin() + 5 * 2304, dropped.begin()));

    // A corrupted CRC word is caught just the same.
    broken = clean;
    broken[offsets[8] + 4] ^= 0x01;
    EXPECT_EQ(DecodeAll(broken).size(), (offsets.size() - 1) * 1152 * 2);
}

TEST_F(cMpegFiles, GarbageLayerThreeFramesAndACutEndAreSkipped)
{
    const std::vector<std::uint8_t> clean = Encode("g.mp2", 2, 440, "-b 192");
    const std::vector<std::size_t> offsets = FrameOffsets(clean);
    const std::size_t frames = offsets.size();

    std::vector<std::uint8_t> bytes(clean.begin(), clean.begin() + std::ptrdiff_t(offsets[3]));
    bytes.insert(bytes.end(), 333, 0x00); // garbage between frames
    const std::uint8_t layer3[4] = {0xFF, 0xFB, 0x90, 0x64}; // MPEG-1 Layer III, 128 kbit/s
    cMpegFrameHeader h;
    ASSERT_TRUE(cMpegFrameHeader::Parse(layer3, h));
    bytes.insert(bytes.end(), layer3, layer3 + 4);
    // The Layer III frame gets its full length, 417 bytes with 413 zeros, so a reader that goes by
    // its header lands exactly on the next Layer II frame.
    bytes.insert(bytes.end(), std::size_t(h.FrameBytes() - 4), 0x00);
    // A frame at 192 kbit/s is 626 or 627 bytes long, so cutting 300 leaves the last one
    // incomplete.
    bytes.insert(bytes.end(), clean.begin() + std::ptrdiff_t(offsets[3]), clean.end() - 300); // last frame cut

    MpegStream stream;
    ASSERT_TRUE(stream.OpenSource(MakeMpegMemorySource(bytes, 0)));
    stream.Start();
    std::vector<std::uint8_t> out(kFrameBytesStereo * (frames + 2));
    EXPECT_EQ(stream.ReadPcm(out.data(), int(out.size())), int(frames - 1) * kFrameBytesStereo);
    // One frame is lost at the end and one is counted without sound: frames - 1 played would leave
    // the counter at frames - 2, and the Layer III frame adds one.
    EXPECT_EQ(stream.GetFrameCounter(), int(frames - 1)); // the Layer III frame was counted, not played

    // A start offset inside a frame resyncs on the next one.
    EXPECT_EQ(DecodeAll(clean, int(offsets[2]) + 10).size(), (frames - 3) * 2304);
    EXPECT_TRUE(DecodeAll({}).empty());
    // 0xFF throughout looks like a sync word at each byte, but bit rate index 15 isn't allowed, so
    // no header is accepted.
    EXPECT_TRUE(DecodeAll(std::vector<std::uint8_t>(5000, 0xFF)).empty());
}

TEST_F(cMpegFiles, DecodedSignalMatchesItsSourceAfterTheFilterDelay)
{
    const std::vector<std::uint8_t> bytes = Encode("sine.mp2", 2, 1000, "-b 192");
    ASSERT_TRUE(RunIn(m_Tree, "sox sine.mp2.src.wav -t raw source.raw"));
    const std::vector<std::uint8_t> raw = ReadBytes(m_Tree.Root() / "source.raw");
    std::vector<std::int16_t> source(raw.size() / 2);
    std::memcpy(source.data(), raw.data(), source.size() * 2);
    const std::vector<std::int16_t> decoded = DecodeAll(bytes);
    ASSERT_GE(decoded.size(), source.size());

    // The Layer II filter bank delays the signal by a fixed number of samples.
    const std::size_t window = 20000; // stereo samples compared
    // `i` counts interleaved samples and `lag` sample pairs, so twice the lag keeps left against
    // left. The largest index, 23999 + 2398, lies well inside one second of stereo, 88200 samples.
    auto errorAt = [&](std::size_t lag) {
        double e = 0;
        for (std::size_t i = 4000; i < 4000 + window; ++i)
            e += std::pow(double(decoded[i + 2 * lag]) - source[i], 2);
        return e;
    };
    std::size_t bestLag = 0;
    for (std::size_t lag = 0; lag < 1200; ++lag)
        bestLag = errorAt(lag) < errorAt(bestLag) ? lag : bestLag;
    double signal = 0;
    for (std::size_t i = 4000; i < 4000 + window; ++i)
        signal += double(source[i]) * source[i];
    const double snr = 10 * std::log10(signal / errorAt(bestLag));
    // 25 dB means that the error holds less than about 1/316 of the signal's power.
    EXPECT_GT(snr, 25.0) << "lag " << bestLag;
    EXPECT_GT(bestLag, 200u);
    EXPECT_LT(bestLag, 700u);
}
