// Replays the seeds and the kept inputs of the screens' fuzz target
// (tests/fuzz/Screens) on the game object, as the target runs them.
#include "ScreensFixture.h"

#include "TestSupport/FuzzReplay.h"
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
