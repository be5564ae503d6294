// Replays the inputs kept from fuzzing the weapon table, the unit kinds and
// the scenery (and the seed files of the corpus) through the fuzz target's
// own checks, on the target's models and recording device.
#include "fuzz/Entities/EntitiesFuzzSupport.h"

#include "Common/Scene/Roots/3dNode.h"
#include "Common/Scene/Roots/Model.h"
#include "Game/Entities/Soldier.h"
#include "Game/Entities/Tank.h"

#include "EntityTestHost.h"

#include "TestSupport/DataRootGuard.h"
#include "TestSupport/FuzzReplay.h"
#include "TestSupport/TempTree.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(EntitiesFuzzRegression, KeptInputsPassTheTargetsChecks)
{
    cTempTree tree;
    cDataRootGuard root{tree.Root()};
    EntitiesFuzz::PrepareDrawing(tree.Root());
    {
        // The models the seeds name load with the nodes shades and marks look for.
        cEntityTestHost host(&tree);
        const auto soldier = MakeKind<cSoldier>("Soldier");
        soldier->GetProps()->SetModelName(EntitiesFuzz::kSoldierModel);
        const auto tank = MakeKind<cTank>("Tank");
        tank->GetProps()->SetModelName(EntitiesFuzz::kTankModel);
        const auto placedSoldier = PlaceKind(*soldier, "Soldier1");
        const auto placedTank = PlaceKind(*tank, "Tank1");
        const tEntityOf<cTestSquad> squad(new cTestSquad);
        squad->Join(*placedSoldier);
        squad->Join(*placedTank);
        placedSoldier->Reinit();
        placedTank->Reinit();
        ASSERT_NE(placedSoldier->GetModel(), nullptr);
        ASSERT_NE(placedTank->GetModel(), nullptr);
        EXPECT_NE(placedSoldier->GetModel()->FindNode("Bip01 Head"), nullptr);
        for (const char* node : {"turret", "_MUZZLE", "_MOUNTPOS", "DUST_03"})
            EXPECT_NE(placedTank->GetModel()->FindNode(node), nullptr) << node;
    }
    const std::filesystem::path inputs = VANTREL_ENTITIES_FUZZ_INPUTS;
    int replayed = 0;
    for (const char* folder : {"corpus", "regressions"})
        replayed += ReplayFuzzInputs(inputs / folder, {{"", [](const std::vector<std::uint8_t>& input) {
                                                           EXPECT_TRUE(EntityInputHolds(input.data(), input.size()));
                                                       }}});
    EXPECT_GE(replayed, 3);
    cGfxApi::Shutdown();
    SetDirect3DFactory(nullptr);
    SetRecordingQuiet(false);
}
