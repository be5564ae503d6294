// Replays the flare and light-grid fuzz targets' seeds and the inputs that
// ever broke them through the targets' own bodies.
#include "Common/Win32/RecordingFixture.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/FuzzReplay.h"
#include "TestSupport/TempTree.h"
#include "fuzz/Scene/Render/RenderFuzzBody.h"

namespace
{
class RenderFuzzRegressions : public cRecordingGfx
{
protected:
    void SetUp() override
    {
        cRecordingGfx::SetUp();
        StartDevice();
        render_fuzz::PrepareWorld(m_Tree.Root());
    }

    void TearDown() override
    {
        // The error channel takes its usual switches again.
        std::filesystem::remove(m_Tree.Root() / "inf/program.inf");
        cPathResolver::Instance().ClearCache();
        ReadLogChannelSwitches();
        cRecordingGfx::TearDown();
    }

    cTempTree m_Tree;
    cDataRootGuard m_Root{m_Tree.Root()};
};

TEST_F(RenderFuzzRegressions, KeptInputsReadAndDrawCleanly)
{
    const tFuzzBody flare = [](const std::vector<std::uint8_t>& input) {
        render_fuzz::FuzzFlareFile(input.data(), input.size());
    };
    const tFuzzBody grid = [](const std::vector<std::uint8_t>& input) {
        render_fuzz::FuzzLightGrid(input.data(), input.size());
    };
    int replayed = 0;
    for (const char* folder : {"corpus", "regressions"})
        replayed += ReplayFuzzInputs(std::filesystem::path(VANTREL_RENDER_FUZZ_INPUTS) / folder,
                                     {{"flare", flare}, {"grid", grid}});
    EXPECT_GE(replayed, 4);
}
} // namespace
