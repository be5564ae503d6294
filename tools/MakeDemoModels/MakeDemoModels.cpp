// make_demo_models <data folder>: writes the demo content's models into the
// data tree.
#include "DemoModels/DemoModels.h"
#include "GuiImages/GuiImages.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <utility>

// Writes models first, then their shared textures, then a badge and emblem for each squad kind,
// all below the folder given as the argument. A wrong argument count returns 2; an exception ends
// the run with 1 and leaves the files already written in place.
int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: make_demo_models <data folder>\n");
        return 2;
    }
    try
    {
        const std::filesystem::path data = argv[1];
        // Opening an output stream does not create folders, and writeTexture puts its files
        // straight into this one. An existing folder is no error.
        std::filesystem::create_directories(data / "models");
        using namespace demo_models;
        // Pairs each file's path, relative to the data folder, with the function that builds its
        // model, so a new model needs just one more entry here.
        const std::pair<const char*, cBmodFile (*)()> models[] = {
            {kBarrelFile, Barrel}, {kTreeFile, Tree}, {kBushFile, Bush},
            {kPoleFile, Pole},     {kHouseFile, House}, {kMarkerFile, Marker},
            {kSoldierFile, Soldier}, {kTankFile, Tank}, {kTruckFile, Truck},
            {kHelicopterFile, Helicopter}, {kCannonFile, Cannon}, {kMineFile, Mine},
            {kUnitPatchFile, UnitPatch},
        };
        for (const auto& [file, make] : models)
        {
            // The path may name a subfolder, so its parent is created before saving.
            std::filesystem::create_directories((data / file).parent_path());
            make().Save(data / file);
        }
        constexpr int kTextureSide = 8;
        const auto writeTexture = [&data](const char* file, const std::vector<uint8_t>& tga) {
            std::ofstream(data / "models" / file, std::ios::binary)
                .write(reinterpret_cast<const char*>(tga.data()), std::streamsize(tga.size()));
        };
        for (const auto& [file, colour] : {std::pair{kBarkTexture, kTrunkColour}, std::pair{kLeavesTexture, kCrownColour}})
            writeTexture(file, SolidTga(colour, kTextureSide));
        constexpr int kShadeSide = 32;
        writeTexture(kShadeTexture, ShadeTga(kShadeSide));
        writeTexture(kTankTrackTexture, TrackTga(kTextureSide));
        // Each squad kind's badge, its emblem beside it.
        for (const cGuiImageFile& emblem : MakeSquadEmblems(kEmblemSide))
        {
            // MakeSquadEmblems names each image by the bare kind, such as "tank", so that one name
            // selects the badge's path, its model and its texture file.
            const std::filesystem::path badge = data / SquadBadgeFile(emblem.name);
            SquadBadge(emblem.name).Save(badge);
            std::ofstream(badge.parent_path() / SquadEmblemTexture(emblem.name), std::ios::binary)
                .write(reinterpret_cast<const char*>(emblem.bytes.data()), std::streamsize(emblem.bytes.size()));
        }
    }
    catch (const std::exception& error)
    {
        std::fprintf(stderr, "make_demo_models: %s\n", error.what());
        return 1;
    }
    return 0;
}
