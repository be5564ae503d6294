// Replays the seeds and the kept inputs of the screens' fuzz targets
// (tests/fuzz/Screens): the files on the game object, the lobby's lines on
// a host and a client, the peers' chat lines in the in-game screen, as the
// targets run them.
#include "ScreensFixture.h"

#include "TestSupport/FuzzReplay.h"
#include "fuzz/Screens/ChatLinesFuzzBody.h"
#include "fuzz/Screens/LobbyFuzzBody.h"
#include "fuzz/Screens/ScreensFuzzBody.h"

#include <gtest/gtest.h>

namespace
{
class ScreensFuzzRegressions : public cScreensFixture
{
};
} // namespace

TEST_F(ScreensFuzzRegressions, SeedsAndKeptInputsRunClean)
{
    const std::filesystem::path folder = VANTREL_SCREENS_FUZZ_FOLDER;
    const tFuzzBody body = [this](const std::vector<std::uint8_t>& bytes) {
        screens_fuzz::Run(m_Tree.Root(), bytes.data(), bytes.size(), [this]() -> cGame& { return StartGame(); });
    };
    int replayed = 0;
    for (const char* sub : {"corpus", "regressions"})
    {
        SCOPED_TRACE(sub);
        replayed += ReplayFuzzInputs(folder / sub, {{"", body}});
    }
    EXPECT_GE(replayed, 5);
}

TEST_F(ScreensFuzzRegressions, LobbySeedsAndKeptInputsLeaveBothPeersCountingAlike)
{
    const std::filesystem::path folder = VANTREL_SCREENS_FUZZ_FOLDER;
    const tFuzzBody body = [this](const std::vector<std::uint8_t>& bytes) {
        lobby_fuzz::Run(m_Tree.Root(), bytes.data(), bytes.size());
    };
    int replayed = 0;
    for (const char* sub : {"lobby-corpus", "lobby-regressions"})
    {
        SCOPED_TRACE(sub);
        replayed += ReplayFuzzInputs(folder / sub, {{"", body}});
    }
    EXPECT_GE(replayed, 3);
}

TEST_F(ScreensFuzzRegressions, ChatSeedsAndKeptInputsRiseAwayEscaped)
{
    const std::filesystem::path folder = VANTREL_SCREENS_FUZZ_FOLDER;
    const tFuzzBody body = [this](const std::vector<std::uint8_t>& bytes) {
        chat_lines_fuzz::Run(StartGame(), bytes.data(), bytes.size());
    };
    int replayed = 0;
    for (const char* sub : {"chat-corpus", "chat-regressions"})
    {
        SCOPED_TRACE(sub);
        replayed += ReplayFuzzInputs(folder / sub, {{"", body}});
    }
    EXPECT_GE(replayed, 2);
}
