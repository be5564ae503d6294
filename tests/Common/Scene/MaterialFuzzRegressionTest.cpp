// Replays the material fuzz target's seeds and the inputs that ever broke
// it through the target's own body.
#include "MaterialFixture.h"
#include "TestSupport/FuzzReplay.h"
#include "fuzz/Scene/MaterialFuzzBody.h"

namespace
{
class MaterialFuzzRegressions : public cMaterialFixture
{
};

TEST_F(MaterialFuzzRegressions, KeptInputsLoadAndApplyCleanly)
{
    material_fuzz::WriteShader(m_Tree.Root());
    const tFuzzBody body = [](const std::vector<std::uint8_t>& input) {
        material_fuzz::FuzzMaterial(input.data(), input.size());
    };
    int replayed = 0;
    for (const char* folder : {"corpus", "regressions"})
        replayed += ReplayFuzzInputs(std::filesystem::path(VANTREL_MATERIAL_FUZZ_INPUTS) / folder, {{"", body}});
    EXPECT_GE(replayed, 2);
}
} // namespace
