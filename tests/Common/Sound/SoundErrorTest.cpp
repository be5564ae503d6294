// Sound error reports: the result texts, what is shown and when, the cut of
// long texts, and the No answer that ends the process.
#include "SoundTestSupport.h"

#include "Common/Sound/SoundError.h"
#include "Common/System/TimerServer.h"
#include "Platform/DirectSound/AudioOutput.h"
#include "Platform/DirectSound/SteppedAudioOutput.h"

#include <cstring>
#include <thread>

// Each failure row must raise two boxes, the error text and then the Yes/No question. The recorder
// answers Yes, so the call returns and the loop goes on. The last two rows expect the same text
// from the same reporter, so a repeated text must still be shown.
TEST(SoundError, CheckSoundResultShowsTheResultsText)
{
    struct
    {
        HRESULT result;
        const char* shown; // null: no box
    } cases[] = {
        {DS_OK, nullptr},
        {S_FALSE, nullptr},
        {DSERR_DS8_REQUIRED, "DirectX 8.0 Required!\n"},
        {DSERR_BUFFERLOST, "The buffer memory has been lost, and must be restored.\n"},
        {DSERR_CONTROLUNAVAIL, "The control (vol,pan,etc.) requested by the caller is not available.\n"},
        {DSERR_GENERIC, "An undetermined error occured inside the DirectSound subsystem\n"},
        {DSERR_NODRIVER, "No sound driver is available for use\n"},
        {DSERR_INVALIDPARAM, "An invalid parameter was passed to the returning function.\n"},
        {HRESULT(0x80001234), "\n"}, // unlisted failure
        {DS_NO_VIRTUALIZATION, "\n"}, // a success code other than 1 is reported too
    };
    cSoundErrorReporter reporter;
    for (const auto& c : cases)
    {
        // A new recorder for each row starts the counts at zero. Its destructor puts the previous
        // handler back before the next row installs one.
        cBoxRecorder boxes;
        CheckSoundResult(c.result, reporter, true);
        if (!c.shown)
        {
            EXPECT_TRUE(boxes.texts.empty()) << c.result;
            continue;
        }
        // Stops the test here on a wrong count, because the indexing below would read past the
        // end.
        ASSERT_EQ(boxes.texts.size(), 2u) << c.result;
        EXPECT_EQ(boxes.texts[0], c.shown);
        EXPECT_EQ(boxes.captions[0], "Sound System Error");
        EXPECT_EQ(boxes.texts[1], "Press YES to debug, NO to quit");
        EXPECT_EQ(boxes.captions[1], "Choose an option");
    }
}

TEST(SoundError, NothingIsShownWithTheShowFlagOff)
{
    cBoxRecorder boxes;
    // The table above gives this code a text, so an empty recording can only come from the flag.
    CheckSoundResult(DSERR_NODRIVER, cSoundErrorReporter(), false);
    EXPECT_TRUE(boxes.texts.empty());
}

TEST(SoundError, ALongTextIsCutAndKeepsItsLineFeed)
{
    // The prefix has 21 characters, so the text is 421 long before its line feed. It is cut only
    // while kSoundErrorTextSize is 422 or less; a larger constant needs a longer name here.
    const std::string name(400, 'x');
    cBoxRecorder boxes;
    SoundError(cSoundErrorReporter(), "Can't load soundfile %s", name.c_str());
    ASSERT_EQ(boxes.texts.size(), 2u);
    // One byte of the buffer is left for the terminating null; the line feed counts as part of the
    // text and replaces a character of the name.
    EXPECT_EQ(boxes.texts[0].size(), std::size_t(kSoundErrorTextSize - 1));
    EXPECT_EQ(boxes.texts[0].back(), '\n');
    EXPECT_EQ(boxes.texts[0].rfind("Can't load soundfile xxx", 0), 0u);

    char text[kSoundErrorTextSize];
    FormatSoundErrorText(text, "%s", "short");
    EXPECT_STREQ(text, "short\n");
}

TEST(SoundErrorDeathTest, AnsweringNoEndsTheProcessWithMinusOne)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The block runs in a child process, so the handler set there never reaches this one and needs
    // no restoring. Only the Yes/No box is answered with No. The exit status keeps the low 8 bits,
    // which turns -1 into 255.
    EXPECT_EXIT(
        {
            SetMessageBoxHandler([](const char*, const char*, unsigned type) {
                return (type & MB_TYPEMASK) == MB_YESNO ? IDNO : IDOK;
            });
            SoundError(cSoundErrorReporter(), "Create Thread Failed!");
        },
        ::testing::ExitedWithCode(255), "");
}

TEST(SoundError, ReportsOfTheStreamingThreadAreShownByTheMainThreadAtItsNextFrame)
{
    SetAudioOutputDevices({cSteppedAudioOutput::Device("Stepped", 7)});
    cBoxRecorder boxes;
    cSoundEngine engine;
    engine.Init(nullptr);
    ASSERT_TRUE(engine.HasThread());

    std::thread streaming([&engine] {
        MarkSoundStreamingThread(true);
        CheckSoundResult(DSERR_GENERIC, engine.GetErrorReporter());
        SoundError(engine.GetErrorReporter(), "Could not create event for %s", "music.mp2");
    });
    // The join makes sure both reports have been made before the main thread looks at the recorder
    // and the count.
    streaming.join();
    EXPECT_TRUE(boxes.texts.empty()) << "nothing is shown on the streaming thread";
    EXPECT_EQ(GetDeferredSoundErrorCount(), 2);

    // Moving the source time on before Update gives the main thread its next frame, where the
    // waiting reports appear in the order they were made.
    VisualTimerServer.SetSourceTime(VisualTimerServer.GetSourceTime() + 20);
    VisualTimerServer.Update();
    const std::vector<std::string> shown = {"An undetermined error occured inside the DirectSound subsystem\n",
                                            "Press YES to debug, NO to quit",
                                            "Could not create event for music.mp2\n", "Press YES to debug, NO to quit"};
    EXPECT_EQ(boxes.texts, shown);
    EXPECT_EQ(GetDeferredSoundErrorCount(), 0);
    // The engine was started on the stepped device, so it is shut down before the device list is
    // reset.
    engine.Shutdown();
    ResetAudioOutputDevices();
}
