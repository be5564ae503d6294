/*
 * Replays the stored corpus inputs one by one through ParticlesFuzz::InputHolds, with the
 * recording device started, a temporary tree as the data root and one camera shared by the whole
 * replay.
 */
#include "fuzz/Particles/ParticlesFuzzSupport.h"

#include "Common/System/Startup.h"
#include "Common/Win32/RecordingFixture.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/FuzzReplay.h"
#include "TestSupport/TempTree.h"

class ParticlesFuzzInputs : public cRecordingGfx
{
};

TEST_F(ParticlesFuzzInputs, SeedsReadRunDrawAndEndCleanly)
{
    RunStartupRegistration();
    StartDevice();
    const cTempTree tree;
    const cDataRootGuard data(tree.Root());
    cCamera camera;
    camera.SetEye({0.0f, -30.0f, 20.0f});
    camera.Invalidate();
    const int replayed = ReplayFuzzInputs(std::string(VANTREL_PARTICLES_FUZZ_INPUTS) + "/corpus",
                                     {{"", [&](const std::vector<uint8_t>& input) {
                                           EXPECT_TRUE(ParticlesFuzz::InputHolds(tree.Root(), input.data(),
                                                                                 input.size(), camera));
                                           // Drops what this input recorded, so the log does not
                                           // grow over the corpus.
                                           log->clear();
                                       }}});
    // Without a floor, a replay that found no inputs would pass.
    EXPECT_GE(replayed, 2);
}
