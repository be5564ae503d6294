// The intro movie player on the recording Direct3D backend, a clock that
// jumps, scripted user input and a stepped sound output: where the picture
// and the bars go, what ends a movie, the error box, the system cursor, the
// two movies of the start-up, and the sound reaching SDL's "disk" output.
#include "Game/App/Shell/MoviePlayer.h"
#include "Game/App/Input/Mouse.h"

#include "Common/Sound/SoundEngine.h"
#include "Common/Sound/SoundPlatform.h"
#include "Common/System/Exception.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/Recorder.h"
#include "Game/App/StartupData.h"
#include "Game/Audio/MusicServer.h"
#include "Platform/Direct3D/D3D8.h"
#include "Platform/Direct3D/Recording/RecordingDirect3D.h"
#include "Platform/DirectSound/AudioOutput.h"
#include "Platform/DirectSound/DirectSound.h"
#include "Platform/DirectSound/Mixer.h"
#include "Platform/DirectSound/SteppedAudioOutput.h"
#include "Platform/Framework/Input.h"
#include "Platform/Framework/MessageBox.h"
#include "Platform/Framework/WindowMessages.h"
#include "Platform/Movie/MovieResults.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/EnvironmentVariable.h"
#include "TestSupport/TempTree.h"
#include "TestSupport/TestMovies.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace
{
// The in-memory desktop of a run without a GUI.
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
// A clear with no rectangles, which Direct3D applies to the whole target: count 0, flags 1 for
// colour, black, depth 1, stencil 0.
constexpr const char* kFullClear = "Clear 0 1 FF000000 1 0";

// The system cursor's display counter, read without changing it.
int CursorCount()
{
    // ShowCursor returns the counter after changing it: at 3 the hiding call returns 2, and adding
    // 1 gives 3 back. The showing call undoes the decrement.
    const int count = ShowCursor(FALSE) + 1;
    ShowCursor(TRUE);
    return count;
}

void SetCursorCount(int count)
{
    while (CursorCount() < count)
        ShowCursor(TRUE);
    while (CursorCount() > count)
        ShowCursor(FALSE);
}

// Plays movies from a temporary tree through the global MoviePlayer and observes them in two
// places: the call log, which the recording device fills, and Pump(), which the player calls while
// a movie runs.
class MoviePlayerTest : public testing::Test
{
protected:
    struct cInput
    {
        double at; // on the movie clock, from the start of the test
        UINT message;
        WPARAM wParam;
        // Pump() scans the whole list at each call; without this flag a message would be handed
        // over again at the next pump, or to the next movie.
        bool delivered = false;
    };

    void SetUp() override
    {
        ResetInputState();
        // A game of an earlier test may have left the music server with the
        // bundled songs, which this test's tree does not hold.
        cMusicServer::DeleteInstance();
        setup.onDeviceCreated = [this](cRecordingDevice& device) { m_Device = &device; };
        setup.keepUserDraws = true;
        // The lambda reads setup when a movie asks for Direct3D, not now, so a test can still
        // change it before a Play().
        m_PreviousFactory = SetDirect3DFactory([this] { return new cRecordingDirect3D(setup, log); });
        SetAudioOutputDevices({cSteppedAudioOutput::Device("Stepped", 7)});
        MoviePlayer.SetClock(clock);
        MoviePlayer.SetMessagePump([this](const tMessageFilter& filter) { Pump(filter); });
        m_PreviousBoxes = SetMessageBoxHandler([this](const char* text, const char* caption, unsigned) {
            boxes.push_back(std::string(caption) + " " + text);
            return IDOK;
        });
    }

    void TearDown() override
    {
        // The hooks hold lambdas that capture the fixture, and what they are installed in outlives
        // it, so they are removed before it is destroyed.
        SetMessageBoxHandler(std::move(m_PreviousBoxes));
        MoviePlayer.SetMessagePump(nullptr);
        MoviePlayer.SetClock(nullptr);
        ResetAudioOutputDevices();
        SetDirect3DFactory(m_PreviousFactory);
        ResetInputState();
    }

    // The user's input, handed to the player's filter once its time has come.
    void Pump(const tMessageFilter& filter)
    {
        if (m_Device && !m_Device->GetUserDraws().empty())
        {
            // Only the newest draw counts. If nothing was drawn since the last pump, lastQuad
            // keeps the earlier picture.
            lastQuad = m_Device->GetUserDraws().back().vertices;
            m_Device->ClearUserDraws();
        }
        // Read before onPump runs, since a test may show the cursor there: this is the state the
        // player left behind.
        cursorWhilePlaying.push_back(CursorCount());
        if (onPump)
            onPump();
        // A message goes out at the first pump at or after its time; the 1e-9 absorbs rounding.
        // The filter answers true for a message it uses up, and the others are noted as passed on.
        for (cInput& in : input)
            if (!in.delivered && clock->now - kStart >= in.at - 1e-9)
            {
                in.delivered = true;
                if (!filter(in.message, in.wParam, 0))
                    passedOn.push_back(in.message);
            }
    }

    std::filesystem::path Movie(const std::string& name, const cMovieSpec& spec)
    {
        const auto path = tree.Root() / name;
        EXPECT_TRUE(MakeMovie(path, spec));
        return path;
    }

    // The guard makes the tree the data root for this call, so the name is relative to it. The
    // default 0x51 combines the flags 0x01, 0x10 and 0x40.
    void Play(const std::string& name, DWORD flags = 0x51)
    {
        const cDataRootGuard root(tree.Root());
        MoviePlayer.Play(name.c_str(), nullptr, flags);
    }

    // The lines of the log that begin with `prefix`.
    tCallLog Calls(const std::string& prefix) const
    {
        tCallLog found;
        std::copy_if(log->begin(), log->end(), std::back_inserter(found),
                     [&](const std::string& line) { return line.compare(0, prefix.size(), prefix) == 0; });
        return found;
    }

    // How many pictures each movie presented, movie by movie (a movie starts with its device).
    std::vector<int> PicturesPerMovie() const
    {
        // Each device opens a new count, so a movie that fails before its first picture still
        // yields a 0. A draw must follow a device, as back() needs a list that is not empty.
        std::vector<int> pictures;
        for (const std::string& line : *log)
        {
            if (line.compare(0, 12, "CreateDevice") == 0)
                pictures.push_back(0);
            else if (line.compare(0, 15, "DrawPrimitiveUP") == 0)
                ++pictures.back();
        }
        return pictures;
    }

    // The rectangle of the last quad drawn, in pixels.
    D3DRECT LastQuad() const
    {
        // Must match the layout of the drawn vertices: 24 bytes each, so 96 for a quad. Any vertex
        // count other than 4 gives an all-zero rectangle.
        struct cVertex
        {
            float x, y, z, rhw, u, v;
        };
        std::vector<cVertex> vertices(lastQuad.size() / sizeof(cVertex));
        std::memcpy(vertices.data(), lastQuad.data(), vertices.size() * sizeof(cVertex));
        if (vertices.size() != 4)
            return {};
        // Starts inside out, beyond the coordinates used here, so the first vertex sets all four
        // edges.
        D3DRECT rect = {1 << 20, 1 << 20, -(1 << 20), -(1 << 20)};
        for (const cVertex& v : vertices)
        {
            // Direct3D 8 has pixel centres on whole coordinates, so a quad aligned to pixels lies
            // half a pixel up and left. Adding 0.5 undoes that: an edge at 95.5 reads as 96.
            rect.x1 = std::min(rect.x1, int32_t(std::lround(v.x + 0.5f)));
            rect.y1 = std::min(rect.y1, int32_t(std::lround(v.y + 0.5f)));
            rect.x2 = std::max(rect.x2, int32_t(std::lround(v.x + 0.5f)));
            rect.y2 = std::max(rect.y2, int32_t(std::lround(v.y + 0.5f)));
        }
        return rect;
    }

    static constexpr double kStart = 1000.0;

    cTempTree tree;
    cRecordingAdapterSetup setup;
    std::shared_ptr<tCallLog> log = std::make_shared<tCallLog>();
    std::shared_ptr<cJumpingClock> clock = [] {
        auto made = std::make_shared<cJumpingClock>();
        made->now = kStart;
        return made;
    }();
    std::vector<cInput> input;
    std::vector<UINT> passedOn;
    std::vector<std::string> boxes;
    std::vector<int> cursorWhilePlaying;
    std::function<void()> onPump;
    std::vector<uint8_t> lastQuad;

private:
    cRecordingDevice* m_Device = nullptr;
    tDirect3DFactory m_PreviousFactory;
    tMessageBoxHandler m_PreviousBoxes;
};

std::string Bar(int x1, int y1, int x2, int y2)
{
    return "Clear 1 1 FF000000 1 0 " + std::to_string(x1) + "," + std::to_string(y1) + "," + std::to_string(x2) +
           "," + std::to_string(y2);
}
} // namespace

// EXPECT_EQ needs == and << from inside gtest's templates. Argument-dependent lookup finds these
// two because they stand beside D3DRECT, outside the unnamed namespace.
inline bool operator==(const D3DRECT& a, const D3DRECT& b)
{
    return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2;
}

inline std::ostream& operator<<(std::ostream& out, const D3DRECT& r)
{
    return out << "(" << r.x1 << ", " << r.y1 << ")-(" << r.x2 << ", " << r.y2 << ")";
}

// The cases tell the flags apart: 0x10 stretches the picture over the screen, 0x40 with it keeps
// the proportions at full width, and 0x01 clears the whole screen once at the start. Without 0x10
// the picture keeps its own size in the top left corner, and 0x40 changes nothing.
TEST_F(MoviePlayerTest, ThePictureAndItsBarsFollowTheFlagsOnTheDesktopsSize)
{
    Movie("wide.avi", BandMovie(640, 360, {0x336699}, 2));
    Movie("square.avi", BandMovie(320, 320, {0x336699}, 2));
    Movie("four-three.avi", BandMovie(320, 240, {0x336699}, 2));
    const struct
    {
        const char* movie;
        DWORD flags;
        D3DRECT quad;
        tCallLog clears; // for two pictures
    } cases[] = {
        // 640 x 360 at full width is 576 high: centred, with a black bar of 96 above and below.
        {"wide.avi", 0x51, {0, 96, 1024, 672},
         {kFullClear, Bar(0, 0, 1024, 96), Bar(0, 672, 1024, 768), Bar(0, 0, 1024, 96), Bar(0, 672, 1024, 768)}},
        {"wide.avi", 0x50, {0, 96, 1024, 672},
         {Bar(0, 0, 1024, 96), Bar(0, 672, 1024, 768), Bar(0, 0, 1024, 96), Bar(0, 672, 1024, 768)}},
        {"wide.avi", 0x10, {0, 0, 1024, 768}, {}},
        {"wide.avi", 0x11, {0, 0, 1024, 768}, {kFullClear}},
        {"wide.avi", 0x00, {0, 0, 640, 360}, {}},
        {"wide.avi", 0x40, {0, 0, 640, 360}, {}},
        // Filling the height exactly, or more than the screen: the bars are empty and skipped.
        {"four-three.avi", 0x50, {0, 0, 1024, 768}, {}},
        {"square.avi", 0x50, {0, -128, 1024, 896}, {}},
    };
    // The height is 1024 * height / width: 320 x 240 gives 768, an exact fit; 320 x 320 gives
    // 1024, so the top is at (768 - 1024) / 2 = -128 and the bottom at 896.
    for (const auto& c : cases)
    {
        log->clear();
        Play(c.movie, c.flags);
        EXPECT_EQ(LastQuad(), c.quad) << c.movie << " flags " << c.flags;
        EXPECT_EQ(Calls("Clear"), c.clears) << c.movie << " flags " << c.flags;
        EXPECT_EQ(Calls("CreateDevice"), tCallLog{"CreateDevice 32 1024x768 22"}) << "the desktop's size";
        // One Present for each of the two pictures, and one more for the full clear of flag 0x01.
        EXPECT_EQ(Calls("Present").size(), 2u + (c.flags & 0x01 ? 1 : 0));
    }
    EXPECT_TRUE(boxes.empty());
}

// Escape ends a movie as character 27 of WM_CHAR, not as a key press: WM_KEYDOWN with VK_ESCAPE
// lets it play on. A double click has its own case because Windows sends it in place of the second
// button-down.
TEST_F(MoviePlayerTest, AMouseButtonEscOrClosingEndsTheMovieAndOtherMessagesGoOnToTheWindow)
{
    Movie("second.avi", BandMovie(64, 36, {0x808080}, 10));
    const struct
    {
        UINT message;
        WPARAM wParam;
        bool ends;
    } cases[] = {
        {WM_LBUTTONDOWN, MK_LBUTTON, true}, {WM_RBUTTONDOWN, MK_RBUTTON, true}, {WM_MBUTTONDOWN, MK_MBUTTON, true},
        {WM_LBUTTONDBLCLK, MK_LBUTTON, true}, {WM_CHAR, 27, true},           {WM_CLOSE, 0, true},
        {WM_KEYDOWN, VK_ESCAPE, false},     {WM_KEYDOWN, 'A', false},        {WM_CHAR, 'a', false},
        {WM_CHAR, 13, false},               {WM_LBUTTONUP, 0, false},        {WM_MOUSEMOVE, 0, false},
    };
    for (const auto& c : cases)
    {
        log->clear();
        passedOn.clear();
        // The clock runs on from case to case, so the time already passed is added to place the
        // message 0.15 s into this movie.
        input = {{clock->now - kStart + 0.15, c.message, c.wParam}};
        Play("second.avi");
        // Pictures at 0 and 0.1 s were shown before the message came at 0.15 s.
        EXPECT_EQ(PicturesPerMovie(), std::vector<int>{c.ends ? 2 : 10}) << "message " << c.message;
        // A message that ends the movie is used up by the player; one that does not is passed on
        // exactly once.
        EXPECT_EQ(passedOn, c.ends ? std::vector<UINT>{} : std::vector<UINT>{c.message}) << "message " << c.message;
        EXPECT_FALSE(MoviePlayer.IsPlaying());
    }
}

TEST_F(MoviePlayerTest, FailuresShowTheDirectShowErrorBoxAndEndOnlyThatMovie)
{
    tree.Write("text.avi", "RIFF this is no movie");
    cMovieSpec soundOnly;
    AddTone(soundOnly, 440.0, 22050, 1, 0.5, 0.2);
    Movie("sound-only.avi", soundOnly);
    // Two pixels wider than the 4096 that the error text allows.
    cMovieSpec huge = BandMovie(4098, 16, {0}, 1);
    huge.videoCodec = "rawvideo";
    Movie("huge.avi", huge);
    cMovieSpec damaged = BandMovie(32, 16, {0x00FF00}, 6);
    // Uncompressed pictures do not depend on each other and fill packets of a known size, so
    // halving packet 3 leaves pictures 0 to 2 playable and fails at the fourth.
    damaged.videoCodec = "rawvideo";
    damaged.onPicturePacket = [](int index, std::vector<std::uint8_t>& packet) {
        if (index == 3)
            packet.resize(packet.size() / 2);
    };
    Movie("damaged.avi", damaged);
    Movie("good.avi", BandMovie(32, 16, {0x00FF00}, 4));

    const struct
    {
        const char* movie;
        int pictures;
        const char* box;
    } cases[] = {
        {"text.avi", 0, "DirectShow Error: MOVIE_E_BADFILE: The file is not a movie that can be played."},
        {"sound-only.avi", 0, "DirectShow Error: MOVIE_E_NOVIDEO: The movie holds no video stream."},
        {"huge.avi", 0,
         "DirectShow Error: MOVIE_E_FRAMESIZE: The movie's pictures are empty or larger than 4096 x 4096."},
        {"damaged.avi", 3, "DirectShow Error: MOVIE_E_DECODE: The movie's data could not be decoded."},
    };
    for (const auto& c : cases)
    {
        log->clear();
        boxes.clear();
        Play(c.movie);
        // The list holds a 0 and is not empty even for a file that cannot be read: its device was
        // created all the same. The missing file at the end creates none.
        EXPECT_EQ(PicturesPerMovie(), std::vector<int>{c.pictures}) << c.movie;
        EXPECT_EQ(boxes, std::vector<std::string>{c.box});
        // The next movie plays as if nothing had happened.
        log->clear();
        Play("good.avi");
        EXPECT_EQ(PicturesPerMovie(), std::vector<int>{4}) << "after " << c.movie;
    }

    boxes.clear();
    log->clear();
    // Stays in force for the rest of the test, so the cases that need a working device come before
    // it.
    setup.refusedBehaviours = {D3DCREATE_SOFTWARE_VERTEXPROCESSING};
    Play("good.avi");
    EXPECT_EQ(boxes,
              std::vector<std::string>{"DirectShow Error: D3DERR_NOTAVAILABLE: The graphics device cannot do what was asked."});

    boxes.clear();
    log->clear();
    Play("missing.avi");
    EXPECT_TRUE(log->empty()) << "a missing file brings nothing up";
    EXPECT_TRUE(boxes.empty()) << "and shows nothing";
}

// Check() lets success codes through, also those other than MOVIE_S_OK, and throws for failures. A
// code it does not know, here 0x8000FFFF, gets a general text without a name.
TEST(MoviePlayerCheck, FailuresThrowWithTheirNameAndDescription)
{
    const struct
    {
        HRESULT result;
        const char* text; // null: no exception
    } cases[] = {
        {MOVIE_S_OK, nullptr},
        {MOVIE_S_PENDING, nullptr},
        {MOVIE_S_ENDOFSTREAM, nullptr},
        {MOVIE_E_NODECODER, "MOVIE_E_NODECODER: No decoder can read the movie."},
        {D3DERR_INVALIDCALL, "D3DERR_INVALIDCALL: The graphics device refused a call."},
        {HRESULT(0x8000FFFFu), "Unrecognized error value."},
    };
    for (const auto& c : cases)
    {
        try
        {
            cMoviePlayer::Check(c.result);
            EXPECT_EQ(c.text, nullptr) << c.result;
        }
        catch (const cException& exception)
        {
            ASSERT_NE(c.text, nullptr) << c.result;
            EXPECT_STREQ(exception.GetMessage(), c.text);
            EXPECT_STREQ(exception.GetKind(), kSimpleExceptionKind);
        }
    }
}

// Windows shows the cursor while its counter is 0 or more. From 3 one hide is not enough; from -2
// none is needed at first. As onPump adds one at every pump, the player must return to the count
// from before the movie, not just undo a single hide.
TEST_F(MoviePlayerTest, TheSystemCursorIsHiddenWhileAMoviePlaysAndItsCounterComesBackUnchanged)
{
    // 25 pictures a second: every message pump follows a picture.
    Movie("movie.avi", BandMovie(32, 16, {0x808080}, 10, 25));
    // The window's handlers show the cursor between pictures; the next picture hides it again.
    onPump = [] { ShowCursor(TRUE); };
    for (int before : {0, 3, -2})
    {
        SetCursorCount(before);
        cursorWhilePlaying.clear();
        Play("movie.avi");
        ASSERT_FALSE(cursorWhilePlaying.empty());
        EXPECT_LT(*std::max_element(cursorWhilePlaying.begin(), cursorWhilePlaying.end()), 0)
            << "hidden at every picture, starting from " << before;
        // From 0 or 3 the lowest count allowed is -1; from -2 it is -2, the value already there.
        EXPECT_GE(*std::min_element(cursorWhilePlaying.begin(), cursorWhilePlaying.end()), std::min(before, -1))
            << "never pushed further down than hidden";
        EXPECT_EQ(CursorCount(), before);
    }
}

TEST_F(MoviePlayerTest, TheGamesDrawnCursorIsOffWhileAMoviePlaysAndOnAfterIt)
{
    Movie("movie.avi", BandMovie(32, 16, {0x808080}, 4, 25));
    const int count = CursorCount();
    cMouse& mouse = cMouse::Instance();
    // Off beforehand, so that the true at the end must come from playing the movie.
    mouse.SetDrawCursor(false);
    std::vector<bool> drawn;
    onPump = [&mouse, &drawn] { drawn.push_back(mouse.GetDrawCursor()); };
    Play("movie.avi");
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), true), 0);
    EXPECT_TRUE(mouse.GetDrawCursor()) << "set again when the film ends, whatever it was before";
    cMouse::DeleteInstance();
    SetCursorCount(count);
}

TEST_F(MoviePlayerTest, TheStartupPlaysTheLogosThenTheTitleBeforeTheDevice)
{
    // The two movies differ in picture size, so the texture sizes in the log tell which one
    // played, and in what order.
    cMovieSpec logos = BandMovie(320, 180, {0xFF0000}, 5);
    cMovieSpec title = BandMovie(160, 90, {0x0000FF}, 5);
    const struct
    {
        const char* name;
        const char* programInf;
        const char* logos; // "good", "garbage" or "missing"
        // By 0.25 s the pictures of 0, 0.1 and 0.2 s have been shown, hence 3 of 5; the click is
        // delivered only once, so the title plays in full.
        double clickAt;    // < 0: no click
        std::vector<std::string> textures;
        std::vector<int> pictures;
        std::vector<std::string> boxes;
    } cases[] = {
        {"both", "", "good", -1.0, {"CreateTexture 320x180", "CreateTexture 160x90"}, {5, 5}, {}},
        {"a click skips the logos", "", "good", 0.25, {"CreateTexture 320x180", "CreateTexture 160x90"}, {3, 5}, {}},
        {"no logos", "", "missing", -1.0, {"CreateTexture 160x90"}, {5}, {}},
        {"damaged logos", "", "garbage", -1.0, {"CreateTexture 160x90"}, {0, 5},
         {"DirectShow Error: MOVIE_E_BADFILE: The file is not a movie that can be played."}},
        {"FmvOn 0", "[Default]\n{\nFmvOn = 0\n}\n", "good", -1.0, {}, {}, {}},
    };
    for (const auto& c : cases)
    {
        cTempTree data;
        WriteStartupData(data);
        ASSERT_TRUE(MakeMovie(data.Root() / "Fmv" / "Vantrel.avi", title));
        if (std::string(c.logos) == "good")
            ASSERT_TRUE(MakeMovie(data.Root() / "Fmv" / "logos.avi", logos));
        else if (std::string(c.logos) == "garbage")
            data.Write("Fmv/Logos.avi", "this is no movie");
        const cDataRootGuard root(data.Root());
        log->clear();
        boxes.clear();
        input.clear();
        if (c.clickAt >= 0.0)
            input.push_back({clock->now - kStart + c.clickAt, WM_LBUTTONDOWN, MK_LBUTTON});

        cTrace trace;
        // The log's length when the game reports "init". If it equals the length at the end, no
        // movie call came after that point.
        std::size_t movieCallsBeforeDevice = 0;
        trace.onWord = [&](const std::string& word) {
            if (word == "init")
                movieCallsBeforeDevice = log->size();
        };
        {
            cGame::cServices services = RecordingServices(trace, SettingsFrom(c.programInf));
            services.subsystems = std::make_unique<cSubsystems>();
            // The constructor runs the start-up, movies included, so the trace can be checked at
            // once. The block then destroys the game before the log is measured.
            cGame game(std::move(services));
            EXPECT_EQ(trace.words.front(), "init") << c.name;
        }
        EXPECT_EQ(movieCallsBeforeDevice, log->size()) << c.name << ": the movies are over before the game's device";
        tCallLog textures;
        for (const std::string& line : Calls("CreateTexture"))
            textures.push_back(line.substr(0, line.find(' ', 14)));
        EXPECT_EQ(textures, c.textures) << c.name;
        EXPECT_EQ(PicturesPerMovie(), c.pictures) << c.name;
        EXPECT_EQ(boxes, c.boxes) << c.name;
    }
}

TEST_F(MoviePlayerTest, TheToneReachesSdlsDiskOutput)
{
    cMovieSpec spec = BandMovie(32, 16, {0x808080}, 5);
    AddTone(spec, 700.0, 44100, 2, 0.5);
    Movie("tone.avi", spec);
    const auto output = tree.Root() / "mixed.raw";
    {
        // SDL's disk driver writes the sound to a file instead of a sound card. The variables and
        // the reset, which drops the stepped device, must come before Play() opens the output.
        const cEnvironmentVariable driver("SDL_AUDIODRIVER", "disk");
        const cEnvironmentVariable file("SDL_DISKAUDIOFILE", output);
        ResetAudioOutputDevices();
        // The disk driver consumes sound in real time: the movie plays on the system clock.
        MoviePlayer.SetClock(nullptr);
        Play("tone.avi");
    }

    std::ifstream in(output, std::ios::binary);
    const std::vector<char> raw(std::istreambuf_iterator<char>(in), {});
    std::vector<std::int16_t> samples(raw.size() / 2);
    std::memcpy(samples.data(), raw.data(), samples.size() * 2);
    const cToneReading tone = ListenToTone(samples, 2, 0, 44100);
    EXPECT_NEAR(tone.seconds, 0.5, 0.06);
    EXPECT_NEAR(tone.hz, 700.0, 10.0);
    // A sine peaking at 16384, half of 16-bit full scale, has an RMS of 16384 / sqrt(2), about
    // 11585.
    EXPECT_NEAR(tone.rms, 16384 / std::sqrt(2.0), 500.0);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(MoviePlayerTest, WhileTheSoundEngineRunsTheMovieSoundsThroughItsDevice)
{
    cMovieSpec spec = BandMovie(32, 16, {0x808080}, 5);
    AddTone(spec, 700.0, 44100, 2, 0.5);
    Movie("tone.avi", spec);
    cSoundEngine& engine = cSoundEngine::Instance();
    engine.Init(nullptr);
    ASSERT_TRUE(*engine.GetInitialised());
    IDirectSound8* device = engine.GetPlatform()->GetDevice();
    // The cast holds because SetUp() installed the stepped device as the only output.
    auto& output = static_cast<cSteppedAudioOutput&>(device->Output());
    const int rate = device->Mixer().Rate();
    // The engine's output plays along with the movie's clock.
    clock->onWait = [&](double from, double to) {
        // Rounds positions, not lengths, so no frames are lost over many waits. At 44100 Hz, four
        // waits of 0.0125 s are 551.25 frames each: this steps 2205 in all, while rounding each
        // length would give 2204.
        output.Step(int(std::lround(to * rate) - std::lround(from * rate)));
    };
    Play("tone.avi");
    // The callback refers to locals of this test and to the engine's output, so it goes before
    // either ends. The recording is likewise read before Shutdown().
    clock->onWait = nullptr;
    const cToneReading tone = ListenToTone(output.Recorded(), device->Mixer().Channels(), 0, rate);
    engine.Shutdown();
    EXPECT_NEAR(tone.seconds, 0.5, 0.02);
    EXPECT_NEAR(tone.hz, 700.0, 10.0);
}
