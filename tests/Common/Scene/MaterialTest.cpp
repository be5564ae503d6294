// Materials: names, model overrides, copies, reloading, the specular
// fallback and the files they refuse.
#include "Common/System/Exception.h"
#include "Common/Win32/Texture.h"
#include "MaterialFixture.h"
#include "TestSupport/ThrownMessage.h"

namespace
{
// Checks the material as a whole: how its name is formed, how file keys and model overrides
// combine, what copies share, and how loading deals with cached, broken and refused files. Tests
// write small material files, load them through the fixture and look at the resulting passes and
// layers. Parsed files are cached by name, so whether a changed file is seen depends on the cache
// having been cleared or on the last argument of Load.
class MaterialTest : public cMaterialFixture
{
};

const char* const kOnePass = "[Technique] { [Pass] { [Layer] { ColorOp = 2 } } }";

TEST_F(MaterialTest, IsNamedByItsFileUpperCasedFromTheLastSlash)
{
    WriteMaterial("font.mat", kOnePass);
    WriteMaterial("image.mat", kOnePass);
    struct cCase
    {
        const char* path;
        const char* name;
    };
    // Files are found whatever the case of the path. Only a forward slash ends the folder part, so
    // the backslash path opens the same kind of file but keeps its folders in the name.
    const cCase cases[] = {
        {"shaders/materials/font.mat", "FONT.MAT"},
        {"SHADERS/Materials/Font.Mat", "FONT.MAT"},
        {"shaders\\materials\\image.mat", "SHADERS\\MATERIALS\\IMAGE.MAT"},
    };
    for (const cCase& c : cases)
    {
        const auto material = Load(c.path);
        EXPECT_EQ(std::string(material->GetName()), c.name) << c.path;
        EXPECT_EQ(material->GetPassCount(), 1) << c.path;
    }
    // A material made without a file still has one pass with one layer, so code that reads pass 0
    // and layer 0 works on it.
    const cMaterial fresh;
    EXPECT_EQ(std::string(fresh.GetName()), "");
    ASSERT_EQ(fresh.GetPassCount(), 1);
    EXPECT_EQ(fresh.GetPass(0).GetLayer(0).ColorOp, D3DTOP_SELECTARG1);
    EXPECT_EQ(fresh.GetRefCount(), 1);
}

TEST_F(MaterialTest, FileKeysWinOverTheModelsOverrides)
{
    // The overrides give values for what a pass leaves open. The first pass writes SrcBlend and
    // Power itself and keeps 2 and 3; the second writes nothing and gets 5 and 8.
    cMaterialOverrides overrides;
    overrides.SrcBlend = 5;
    overrides.DestBlend = 6;
    overrides.Cull = 3;
    overrides.ZWriteEnable = 0;
    overrides.ZFunc = 4;
    overrides.AlphaBlendEnable = 1;
    overrides.LightingEnable = 0;
    overrides.surface.Diffuse = {0.5f, 0.25f, 0.75f, 1.0f};
    overrides.surface.Power = 8.0f;
    const auto material = Load(WriteMaterial("model.mat", "[Technique] {\n[Pass] { SrcBlend = 2\nPower = 3 }\n"
                                                          "[Pass] { }\n}"),
                               nullptr, &overrides);
    ASSERT_EQ(material->GetPassCount(), 2);
    const cMaterialPass& written = material->GetPass(0);
    const cMaterialPass& kept = material->GetPass(1);
    EXPECT_EQ(written.SrcBlend, 2);
    EXPECT_EQ(written.Material.Power, 3.0f);
    EXPECT_EQ(kept.SrcBlend, 5);
    EXPECT_EQ(kept.Material.Power, 8.0f);
    for (const cMaterialPass* pass : {&written, &kept})
    {
        EXPECT_EQ(pass->DestBlend, 6);
        EXPECT_EQ(pass->Cull, 3);
        EXPECT_EQ(pass->ZWriteEnable, 0);
        EXPECT_EQ(pass->ZFunc, 4);
        EXPECT_EQ(pass->AlphaBlendEnable, 1);
        EXPECT_EQ(pass->LightingEnable, 0);
        EXPECT_EQ(pass->Material.Diffuse.b, 0.75f);
        // A pass read from a file has just the layers the file lists, here none, unlike a pass
        // made in code.
        EXPECT_EQ(pass->GetLayerCount(), 0) << "the default layer goes";
    }
}

TEST_F(MaterialTest, CopiesShareTexturesButNotPasses)
{
    cTexture texture;
    tArray<cTexture*> textures;
    textures.Add(&texture);
    const auto source = Load(WriteMaterial("copied.mat", "[Technique] { [Pass] { [Layer] { TextureSource = 0 } }\n"
                                                         "[Pass] { } }"),
                             &textures);
    // Raises the source's count to 2, so that a count of 1 in the copies can only be their own.
    source->AddReference();
    cMaterial copy(*source);
    cMaterial assigned;
    assigned = *source;
    for (const cMaterial* material : {&copy, &assigned})
    {
        EXPECT_EQ(std::string(material->GetName()), "COPIED.MAT");
        ASSERT_EQ(material->GetPassCount(), 2);
        EXPECT_NE(&material->GetPass(0), &source->GetPass(0));
        EXPECT_EQ(material->GetPass(0).GetLayer(0).GetTexture(), &texture);
        EXPECT_EQ(material->GetRefCount(), 1) << "the count is not copied";
    }
    copy.GetPass(0).SrcBlend = 9;
    // 2 is what the source had without a SrcBlend key; a shared pass would show the copy's 9.
    EXPECT_EQ(source->GetPass(0).SrcBlend, 2);
    // The owner's reference and one from the first layer of each of the three materials.
    EXPECT_EQ(texture.GetRefCount(), 4);
    const cMaterial& self = assigned;
    assigned = self;
    EXPECT_EQ(assigned.GetPassCount(), 2);
    EXPECT_EQ(texture.GetRefCount(), 4);
    // Balances AddReference before the owning pointer destroys the source.
    source->DropReference();
}

TEST_F(MaterialTest, WithoutTheSpecularArgumentPassesGiveItUp)
{
    // Argument 4 is D3DTA_SPECULAR. The passes use it in the first layer, in a later layer and, as
    // 20 = 4 + 16, with the complement bit set, which the check does not count as specular.
    const std::string path = WriteMaterial("specular.mat", R"([Technique] {
        [Pass] { [Layer] { ColorArg1 = 4
                           ColorOp = 4 } }
        [Pass] { [Layer] { ColorOp = 2 }
                 [Layer] { ColorArg1 = 2
                           ColorArg2 = 4
                           ColorOp = 7
                           AlphaOp = 4 }
                 [Layer] { ColorArg1 = 4 } }
        [Pass] { [Layer] { ColorArg1 = 20 } } })");
    const auto accepted = Load(path);
    ASSERT_TRUE(cGfxApi::Validates());
    EXPECT_EQ(accepted->GetPass(0).LayerArgumentFlags, cMaterialPass::kSpecularArgument);
    EXPECT_EQ(accepted->GetPass(1).LayerArgumentFlags, cMaterialPass::kSpecularArgument);
    EXPECT_EQ(accepted->GetPass(1).GetLayer(1).ColorArg2, D3DTA_SPECULAR);

    // Takes effect with the restart. The material must also be loaded again, because the choice
    // between using and replacing the argument is made while loading.
    setup.validationFails = true;
    RestartDevice();
    ASSERT_FALSE(cGfxApi::Validates());
    const auto refused = Load(path);
    // The first layer has no earlier result to fall back on, so the pass is marked instead of
    // rewritten.
    EXPECT_EQ(refused->GetPass(0).LayerArgumentFlags, cMaterialPass::kNeedsSpecularArgument);
    const cMaterialPass& second = refused->GetPass(1);
    EXPECT_EQ(second.LayerArgumentFlags, 0);
    const cMaterialLayer& rewritten = second.GetLayer(1);
    // The rewritten layer selects CURRENT, handing on the colour of the layer before it, and its
    // alpha operation 4 becomes DISABLE.
    EXPECT_EQ(rewritten.ColorArg1, D3DTA_CURRENT);
    EXPECT_EQ(rewritten.ColorArg2, D3DTA_CURRENT);
    EXPECT_EQ(rewritten.ColorOp, D3DTOP_SELECTARG1);
    EXPECT_EQ(rewritten.AlphaOp, D3DTOP_DISABLE);
    EXPECT_EQ(second.GetLayer(2).ColorArg1, D3DTA_SPECULAR) << "later layers are left";
    EXPECT_EQ(refused->GetPass(2).LayerArgumentFlags, 0) << "only the plain specular argument counts";
}

TEST_F(MaterialTest, ReloadingReadsTheFileAgainAndABrokenReloadKeepsThePasses)
{
    const std::string path = WriteMaterial("reload.mat", kOnePass);
    cMaterial material(path.c_str(), nullptr, nullptr, false);
    // WriteFile rather than WriteMaterial, which would also drop the parsed file and hide the
    // difference between the next two loads.
    WriteFile(path, "[Technique] { [Pass] { } [Pass] { } }");
    material.Load(path.c_str(), nullptr, nullptr, false);
    EXPECT_EQ(material.GetPassCount(), 1) << "the parsed file is cached";
    // With true as the last argument the file is parsed again, and its two passes replace the old
    // one.
    material.Load(path.c_str(), nullptr, nullptr, true);
    EXPECT_EQ(material.GetPassCount(), 2);

    // The file parses, but its shader is missing, so the load fails partway. The old passes must
    // survive, which means they may be replaced only once the new ones are complete.
    WriteFile(path, "[Technique] { [Pass] { [VertexFormat] { Stream = 0 }\nVertexShader = missing.vso } }");
    EXPECT_THROW(material.Load(path.c_str(), nullptr, nullptr, true), cFileException);
    EXPECT_EQ(material.GetPassCount(), 2);
    EXPECT_THROW(material.Load("shaders/materials/missing.mat", nullptr, nullptr, false), cFileException);
    EXPECT_EQ(material.GetPassCount(), 2);
    // The name also belongs to the last load that succeeded, not to the missing file just tried.
    EXPECT_EQ(std::string(material.GetName()), "RELOAD.MAT");
}

// Like a missing file, each fails the load with an error naming the file.
TEST_F(MaterialTest, AFileWithoutTechniqueOrOutsideTheDataTreeIsAFileError)
{
    const std::string withoutTechnique = WriteMaterial("empty.mat", "[Pass] { }");
    const struct
    {
        std::string file, detail;
    } cases[] = {{"../outside.mat", "leaves the data folder"}, {withoutTechnique, "has no Technique section"}};
    for (const auto& c : cases)
    {
        const std::string raised = ThrownMessage([&] { Load(c.file); });
        // The message must begin with the path exactly as it was passed in, for example "File
        // Error: ../outside.mat", followed by the detail on its own line.
        EXPECT_EQ(raised.rfind("File Error: " + c.file + "\nDetail: ", 0), 0u) << raised;
        EXPECT_NE(raised.find(c.detail), std::string::npos) << raised;
    }
    // The exception is the only report; a warning as well would announce the same failure twice.
    EXPECT_EQ(Warnings(), "");
}
} // namespace
