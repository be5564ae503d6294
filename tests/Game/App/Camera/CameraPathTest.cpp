/*
 * Records camera keys and frames with a controller, stores the keys as track files, and plays them
 * back through a test host. A key belongs to a path tick, so tests set or count the tick first,
 * aim the camera, and then record. Playing goes one of two ways: a path with keys draws a frame
 * for each recorder tick, while a path without keys writes out the frames stored earlier. The last
 * recorded tick and the timer servers outlive a single controller, so they are reset before they
 * matter.
 */
#include "Game/App/Camera/CameraController.h"

#include "Common/Scene/Camera.h"
#include "Common/System/Exception.h"
#include "Common/System/File.h"
#include "Common/System/TimerServer.h"
#include "Game/App/CameraTestHost.h"
#include "TestSupport/ResetOnOwnTime.h"
#include "TestSupport/TempTree.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace
{
// The camera is a member that tests share between two controllers, so a track loaded by the second
// can be checked on the same camera.
class CameraPathTest : public testing::Test
{
protected:
    // The last recorded tick is kept outside the controller objects. Left over from an earlier
    // test, it could make the first key here look like a second one in the same tick.
    void SetUp() override { cCameraController::ForgetLastRecordedTick(); }

    // Puts x into the eye and a tenth of it into the roll, so a played view tells its tick: at 20
    // the eye is at x = 20 and the roll is 2.
    void Aim(float x)
    {
        camera.SetEye({x, 0.0f, 50.0f});
        camera.SetTarget({x, 100.0f, 0.0f});
        camera.SetRoll(x / 10.0f);
    }

    // Records keys at the given path ticks, the camera moved to x = tick.
    void RecordAt(std::initializer_list<int> ticks)
    {
        // Tick and camera are set before the start, because starting records the first key by
        // itself. The loop then repeats that tick, which adds no second key.
        controller.SetPathTick(*ticks.begin());
        Aim(static_cast<float>(*ticks.begin()));
        controller.StartPathRecording();
        for (int tick : ticks)
        {
            controller.SetPathTick(tick);
            Aim(static_cast<float>(tick));
            controller.RecordPathKey();
        }
        controller.StopRecording();
    }

    std::string Bytes(const std::filesystem::path& file)
    {
        // Binary mode keeps the bytes as they are, which the size and offset checks depend on.
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::shared_ptr<cTestCameraHost> host = std::make_shared<cTestCameraHost>();
    cCamera camera;
    cCameraController controller{&camera, host};
    cTempTree files;
};
} // namespace

TEST_F(CameraPathTest, OneKeyPerPathTick)
{
    controller.StartPathRecording();
    EXPECT_TRUE(controller.GetRecordingPath());
    EXPECT_EQ(controller.GetPathKeyCount(), 1) << "the start records the first key";
    controller.RecordPathKey();
    EXPECT_EQ(controller.GetPathKeyCount(), 1) << "a second key in the same tick is not added";
    // Moves the tick on by one while recording, and thereby makes room for the next key.
    controller.CountPathTick(0);
    EXPECT_EQ(controller.GetPathTick(), 1);
    controller.RecordPathKey();
    controller.RecordPathKey();
    EXPECT_EQ(controller.GetPathKeyCount(), 2);
    controller.StopRecording();
    controller.CountPathTick(0);
    // Neither call has an effect once the recording has stopped, so tick and key count stay at 1
    // and 2.
    controller.RecordPathKey();
    EXPECT_EQ(controller.GetPathTick(), 1) << "the tick stands still when nothing plays or records";
    EXPECT_EQ(controller.GetPathKeyCount(), 2);
    EXPECT_EQ(controller.GetStatusText(), "Recording stopped");
    EXPECT_EQ(controller.GetStatusLifetime(), 50);
}

TEST_F(CameraPathTest, TracksRoundTripAsACountAnd116ByteKeys)
{
    RecordAt({0, 10, 20});
    const CString path = (files.Root() / "a.track").c_str();
    controller.SaveTrack(path);
    const std::string bytes = Bytes(files.Root() / "a.track");
    // The count takes 4 bytes and each key 116, so three keys make 352.
    ASSERT_EQ(bytes.size(), 4u + 3u * 116u);
    EXPECT_EQ(bytes[0], 3);
    int32_t flag = 0;
    float time = 0, eyeX = 0;
    // Skips the count, the first key and the second key's reserved word. In that key the flag lies
    // at offset 4, the time at 8 and the eye's x at 12; the second key was recorded at tick 10.
    std::memcpy(&flag, bytes.data() + 4 + 116 + 4, 4);
    std::memcpy(&time, bytes.data() + 4 + 116 + 8, 4);
    std::memcpy(&eyeX, bytes.data() + 4 + 116 + 12, 4);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(time, 10.0f);
    EXPECT_EQ(eyeX, 10.0f);

    cCameraController other(&camera, host);
    other.LoadTrack(path);
    EXPECT_EQ(other.GetPathKeyCount(), 3);
    other.SaveTrack((files.Root() / "b.track").c_str());
    EXPECT_EQ(Bytes(files.Root() / "b.track").substr(4 + 4), bytes.substr(4 + 4)) << "the keys after the first reserved word";

    other.SetPlayingPath(true);
    // Tick 20 is the time of the last key, so the camera has to match that key exactly, with no
    // interpolation.
    other.SetPathTick(20);
    other.PlayPathFrame(0);
    EXPECT_EQ(camera.GetEye().x, 20.0f);
    EXPECT_EQ(camera.GetRoll(), 2.0f);
}

TEST_F(CameraPathTest, TracksKeepTheirTangents)
{
    // A played path carries computed tangents: read and saved again, it gives the same bytes.
    RecordAt({0, 10, 20, 40});
    controller.SetPlayingPath(true);
    controller.SetPathTick(15);
    // Playing one frame makes the path compute its tangents, so the file saved next holds them.
    controller.PlayPathFrame(0);
    const CString first = (files.Root() / "played.track").c_str();
    controller.SaveTrack(first);
    cCameraController other(&camera, host);
    other.LoadTrack(first);
    other.SaveTrack((files.Root() / "again.track").c_str());
    EXPECT_TRUE(Bytes(files.Root() / "again.track") == Bytes(files.Root() / "played.track")) << "the same bytes";

    // Two runs: the segment that joins them uses the tangents the file holds.
    using tPath = tSpline<cCameraController::cCameraState>;
    // The sequence 0, 1, 2 occurs once per run, so the runs meet between the keys at index 2 and
    // 3.
    const int kinds[] = {0, 1, 2, 0, 1, 2};
    tPath made;
    for (int i = 0; i < 6; ++i)
    {
        tPath::cKey key;
        // Squares give unevenly spaced positions 0, 1, 4, 9, 16 and 25 at evenly spaced times 0 to
        // 50, so wrong tangents show in the result.
        const float x = static_cast<float>(i * i);
        key.Init({{x, 0.0f, 50.0f}, {x, 100.0f, 0.0f}, x / 10.0f}, kinds[i], 10.0f * i, 0, 0, 0, 0, 0);
        made.AddKey(key);
    }
    // Sets the two tangents facing each other across the join, between times 20 and 30, to values
    // that the positions would not suggest.
    made.keys[2].outTangent = {{40.0f, 5.0f, 0.0f}, {-20.0f, 0.0f, 3.0f}, 1.0f};
    made.keys[3].inTangent = {{-30.0f, 0.0f, 8.0f}, {10.0f, 2.0f, 0.0f}, -2.0f};
    made.dirty = true;
    {
        // The inner scope closes the file before LoadTrack opens it.
        cFile file((files.Root() / "runs.track").c_str(), kFileWrite);
        made.WriteKeys(file);
    }
    other.LoadTrack((files.Root() / "runs.track").c_str());
    other.SetPlayingPath(true);
    // One tick in the first run, one on the joining segment and one in the second run.
    for (const int tick : {5, 25, 45})
    {
        other.SetPathTick(tick);
        other.PlayPathFrame(0);
        // The spline in memory gives the expected view, so the track that was read back has to
        // agree with it.
        const cCameraController::cCameraState expected = made.Evaluate(static_cast<float>(tick));
        EXPECT_FLOAT_EQ(camera.GetEye().x, expected.eye.x) << tick;
        EXPECT_FLOAT_EQ(camera.GetEye().z, expected.eye.z) << tick;
        EXPECT_FLOAT_EQ(camera.GetTarget().x, expected.target.x) << tick;
        EXPECT_FLOAT_EQ(camera.GetRoll(), expected.roll) << tick;
    }
}

TEST_F(CameraPathTest, ABrokenTrackLeavesThePathAsItWas)
{
    RecordAt({0, 10});
    // The first row promises two keys, 232 bytes, but holds 166. The next two hold counts of
    // 2147483647 and -1, and the last ends inside the count. The lengths are given explicitly
    // because the text contains zero bytes, which would otherwise end it.
    const struct
    {
        const char* name;
        std::string content;
    } cases[] = {
        {"cut key", std::string("\x02\x00\x00\x00", 4) + std::string(116 + 50, '\0')},
        {"huge count", std::string("\xff\xff\xff\x7f", 4) + std::string(116, '\0')},
        {"negative count", std::string("\xff\xff\xff\xff", 4)},
        {"too short for a count", std::string("\x01\x00", 2)},
    };
    for (const auto& c : cases)
    {
        files.Write("bad.track", c.content);
        EXPECT_THROW(controller.LoadTrack((files.Root() / "bad.track").c_str()), cException) << c.name;
        // The two keys recorded above survive each failure, so a load may not touch the path
        // before the file has proved readable.
        EXPECT_EQ(controller.GetPathKeyCount(), 2) << c.name;
    }
    EXPECT_THROW(controller.LoadTrack((files.Root() / "missing.track").c_str()), cException);
    EXPECT_EQ(controller.GetPathKeyCount(), 2);
}

TEST_F(CameraPathTest, AnEmptyTrackPlaysByWritingTheStoredFramesFromZero)
{
    controller.StartFrameRecording();
    for (int i = 0; i < 3; ++i)
        controller.CaptureFrame();
    controller.StopRecording();
    EXPECT_EQ(controller.GetStoredFrameCount(), 3);

    // Four zero bytes are a count of 0 with no keys after it, which is a valid track.
    files.Write("empty.track", std::string(4, '\0'));
    controller.LoadTrack((files.Root() / "empty.track").c_str());
    EXPECT_EQ(controller.GetPathKeyCount(), 0);
    // Gives the path a key, so the second load shows that an empty track also replaces an existing
    // path.
    RecordAt({5});
    controller.LoadTrack((files.Root() / "empty.track").c_str());
    controller.PlayPath();
    EXPECT_EQ(controller.GetTakeNumber(), 1);
    // Each entry is the file name with the index of the stored frame; the take number 1 forms the
    // first part of the name.
    EXPECT_EQ(host->written,
              (std::vector<std::string>{"Anim001_000.tga=0", "Anim001_001.tga=1", "Anim001_002.tga=2"}));
    EXPECT_EQ(host->captions, std::vector<std::string>{"Writing stored frames"});
    // The progress before each of the three frames in whole percent, rounded down: 0, 100 / 3 and
    // 200 / 3.
    EXPECT_EQ(host->positions, (std::vector<int>{0, 33, 66}));
    EXPECT_EQ(controller.GetStoredFrameCount(), 0);
    EXPECT_EQ(controller.GetStatusText(), "Done");
}

TEST_F(CameraPathTest, CancellingFreesTheFramesLeftAndAQuitStopsAtOnce)
{
    controller.StartFrameRecording();
    for (int i = 0; i < 4; ++i)
        controller.CaptureFrame();
    // Frames 0 and 1 are written before the cancel takes hold. The other two are not, but they are
    // dropped all the same, so the count ends at 0.
    host->cancelAt = 2;
    controller.PlayPath();
    EXPECT_EQ(host->written, (std::vector<std::string>{"Anim001_000.tga=0", "Anim001_001.tga=1"}));
    EXPECT_EQ(controller.GetStoredFrameCount(), 0);
    EXPECT_EQ(controller.GetStatusText(), "Interrupted");

    controller.StartFrameRecording();
    controller.CaptureFrame();
    // -1 switches the cancel off again, so the quit alone ends the next playback.
    host->cancelAt = -1;
    host->quit = true;
    // The list still holds the names from the first playback, and the check below needs it to be
    // empty.
    host->written.clear();
    controller.PlayPath();
    EXPECT_TRUE(host->written.empty());
    EXPECT_NE(controller.GetStatusText(), "Done");
}

TEST_F(CameraPathTest, TheStoredFrameMaximumOrAFailedCopyStopsTheRecording)
{
    // With -1 the copies do not run out and the maximum of 2 stops the recording; with 1 the
    // second copy fails first.
    for (const int copies : {-1, 1})
    {
        host->maxStoredFrames = 2;
        host->copiesLeft = copies;
        // The first round leaves two stored frames and the second expects one, so starting has to
        // discard the old ones.
        controller.StartFrameRecording();
        for (int i = 0; i < 3; ++i)
            controller.CaptureFrame();
        EXPECT_FALSE(controller.GetRecordingFrames()) << copies;
        EXPECT_EQ(controller.GetStoredFrameCount(), copies < 0 ? 2 : 1);
        EXPECT_EQ(controller.GetStatusText(), "Recording stopped");
    }
}

TEST_F(CameraPathTest, RecorderTicksDrawAFrameEachFromInsideTheNetworkServersStep)
{
    ResetOnOwnTime(GameLogicTimerServer);
    ResetOnOwnTime(VisualTimerServer);
    // The loop below feeds the network server's clock from 0, whatever an
    // earlier test of the process stamped.
    NetworkTimerServer.SetSourceTime(0);
    ResetOnOwnTime(NetworkTimerServer);
    int logicSteps = 0;
    // Runs while a frame is being drawn, so it sees the recorder busy and all three servers
    // paused.
    host->onFrame = [&] {
        EXPECT_TRUE(controller.GetRecorderBusy());
        EXPECT_TRUE(GameLogicTimerServer.IsPaused() && VisualTimerServer.IsPaused() && NetworkTimerServer.IsPaused());
        logicSteps = controller.GetPathTick();
    };
    // Recording leaves the path tick at 100; playing begins again from 0, which the tick noted in
    // the callback confirms.
    RecordAt({0, 100});
    controller.PlayPath();
    EXPECT_TRUE(controller.GetPlayingPath() && controller.GetRecordingFrames());
    int32_t now = 0;
    while (host->frames < 3 && now < 1000)
    {
        // Each step of 40 is one tick of the recorder. The limit of 1000 ends the loop if no
        // frames are drawn.
        now += 40;
        NetworkTimerServer.SetSourceTime(now);
        NetworkTimerServer.Update();
    }
    ASSERT_EQ(host->frames, 3) << "one frame per recorder tick";
    // These frames are written as they are drawn and not taken from the store, so the names carry
    // no stored index.
    EXPECT_EQ(host->written, (std::vector<std::string>{"Anim001_000.tga", "Anim001_001.tga", "Anim001_002.tga"}));
    EXPECT_EQ(controller.GetFrameNumber(), 3);
    EXPECT_FALSE(controller.GetRecorderBusy());
    EXPECT_FALSE(GameLogicTimerServer.IsPaused() || VisualTimerServer.IsPaused() || NetworkTimerServer.IsPaused());
    EXPECT_EQ(logicSteps, 0) << "the servers were paused while the frame was drawn";

    controller.StopRecording();
    // Counts afresh, so a frame drawn after the stop would show.
    host->frames = 0;
    // Runs 49 of the status text's 50 ticks: the text is still there afterwards, and the single
    // step below is the one that clears it.
    for (int i = 0; i < 49; ++i)
    {
        now += 40;
        NetworkTimerServer.SetSourceTime(now);
        NetworkTimerServer.Update();
    }
    EXPECT_EQ(host->frames, 0) << "no frames without recording";
    EXPECT_EQ(controller.GetStatusText(), "Recording stopped");
    now += 40;
    NetworkTimerServer.SetSourceTime(now);
    NetworkTimerServer.Update();
    EXPECT_EQ(controller.GetStatusText(), "") << "the status lives 50 recorder ticks";
}
