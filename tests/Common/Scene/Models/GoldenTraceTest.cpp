// One frame of a small scene on the recording device against a checked-in
// trace: two models (one opaque, one blended), a point light, a flare and
// the occlusion test. Object addresses are replaced by names in the order of
// their first use, so the trace is the same from run to run.
//
// A change in the drawing changes the trace: look at the difference, and
// when it is meant, write the trace anew with
//   VANTREL_WRITE_TRACES=1 ctest -R GoldenTrace
// and review the new file with the change.
#include "DrawFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

namespace
{
const std::filesystem::path kTrace = std::filesystem::path(VANTREL_SCENE_TRACES) / "frame.trace";

// Addresses become "object1", "object2", ... in order of first use.
std::string NameObjects(const tCallLog& lines)
{
    static const std::regex address("0x[0-9a-f]+");
    std::map<std::string, std::string> names;
    std::ostringstream out;
    for (const std::string& line : lines)
    {
        std::string named;
        auto last = line.cbegin();
        for (std::sregex_iterator it(line.begin(), line.end(), address), end; it != end; ++it)
        {
            auto [slot, added] = names.try_emplace(it->str(), "object" + std::to_string(names.size() + 1));
            named.append(last, line.cbegin() + it->position()).append(slot->second);
            last = line.cbegin() + it->position() + it->length();
        }
        out << named.append(last, line.cend()) << '\n';
    }
    return out.str();
}

class GoldenTrace : public cDrawFixture
{
};
} // namespace

TEST_F(GoldenTrace, OneFrameOfASmallSceneCallsTheDeviceAsRecorded)
{
    WriteMaterial("OPAQUE.MAT", "[Technique] { [Pass] { [Layer] { TextureSource = 0 } } }");
    WriteMaterial("BLEND.MAT", "[Technique] { [Pass] { AlphaBlendEnable = 1\nSrcBlend = 5\nDestBlend = 6\n"
                               "[Layer] { TextureSource = 0 } } }");
    WriteTexture("gfx/textures/flare/glow.tga");
    WriteMaterial("GLOW.MAT", "[Technique] { [Pass] { AlphaBlendEnable = 1\n[Layer] { TextureSource = 0 } } }");
    WriteFile("effects/flares/LAMP.FLR", "[Flare] { Radius = 1\n[Glow] { Texture = glow.tga\nMaterial = GLOW.MAT\n"
                                           "Color = 255, 255, 200\nSize = 30 }\n"
                                           "[Glow] { Texture = glow.tga\nMaterial = GLOW.MAT\nSize = 10\n"
                                           "DistanceFromPosition = 0.5\nZAffectToIntensity = 1 } }");
    cBmodWriter opaque;
    bmod_pieces::TexturedBox(opaque, 0, "BOX", "Box.tga", "OPAQUE.MAT");
    bmod_pieces::PointLight(opaque);
    cBmodFlare flare;
    flare.position = {0, 0, 2};
    flare.file = "lamp.flr";
    opaque.Flare(flare);
    cBmodWriter blended;
    bmod_pieces::TexturedBox(blended, 0, "GLASS", "Box.tga", "BLEND.MAT");
    cModel* first = Place(WriteModel("opaque.bmod", opaque.Finish()), {-2, 0, 0});
    cModel* second = Place(WriteModel("blended.bmod", blended.Finish()), {2, 0, 0});
    for (cModel* model : {first, second})
    {
        model->SetOcclusionTest(true);
        model->SetOcclusionPoint(model->GetPosition());
    }
    log->clear();
    DrawFrame();
    const std::string trace = NameObjects(*log);

    if (std::getenv("VANTREL_WRITE_TRACES"))
    {
        std::ofstream(kTrace, std::ios::binary) << trace;
        GTEST_SKIP() << "trace written to " << kTrace;
    }
    std::ifstream in(kTrace, std::ios::binary);
    ASSERT_TRUE(in) << "no trace at " << kTrace;
    const std::string expected((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(trace, expected);
}
