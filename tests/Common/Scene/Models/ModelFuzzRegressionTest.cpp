// The model fuzz target's seeds and the inputs that once broke the loader,
// replayed through the target's body on every build.
#include "Common/System/InfAnalyzer/InfLogSwitches.h"
#include "Common/System/LogSwitches.h"
#include "ModelFixture.h"
#include "TestSupport/FuzzReplay.h"
#include "fuzz/Scene/Models/ModelFuzzBody.h"

#include <gtest/gtest.h>

namespace
{
class ModelFuzzRegressions : public cModelFixture
{
protected:
    void TearDown() override
    {
        SetLogSwitchReader(nullptr);
        ReadLogChannelSwitches();
        cModelFixture::TearDown();
    }
};
} // namespace

TEST_F(ModelFuzzRegressions, KeptInputsLoadOrFailCleanly)
{
    model_fuzz::WriteDataTree(m_Tree.Root());
    InstallInfLogSwitches();
    const tFuzzBody body = [](const std::vector<std::uint8_t>& input) {
        model_fuzz::FuzzModel(input.data(), input.size());
    };
    int replayed = 0;
    for (const char* folder : {"corpus", "regressions"})
        replayed += ReplayFuzzInputs(std::filesystem::path(VANTREL_MODEL_FUZZ_INPUTS) / folder, {{"", body}});
    EXPECT_GE(replayed, 6);
}
