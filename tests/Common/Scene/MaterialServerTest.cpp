// The material server: one material per pair of texture and material file.
#include "Common/Scene/Material.h"
#include "Common/Scene/MaterialServer.h"
#include "Common/System/DirFinder.h"
#include "Common/System/Exception.h"
#include "Common/Win32/Texture.h"
#include "MaterialFixture.h"
#include "TestSupport/ImageFiles.h"

namespace
{
// Checks how the material server hands out materials: it keeps one per pair of texture and
// material file, gives the same pointer for a repeated request and passes ownership on when a pair
// is removed. Tests write files into the data tree, ask the server for pairs and compare pointers,
// counts and warnings. The server is a single shared instance that may already hold materials, so
// its count is compared with one taken earlier in the test.
class MaterialServerTest : public cMaterialFixture
{
protected:
    void TearDown() override
    {
        // The file index describes this test's own tree, so it is dropped before the base class
        // takes that tree down.
        cDirFinder::Forget();
        cMaterialFixture::TearDown();
    }

    // A 2 x 2 texture of 24-bit pixels; the data tree is indexed again.
    void WriteTexture(const std::string& name)
    {
        // 2 x 2 pixels of 3 bytes each make the 12 bytes of pixel data.
        WriteFile(name, image_files::Tga(2, 2, 24, std::string(12, '\x40')));
        cDirFinder::Forget();
    }
};

TEST_F(MaterialServerTest, APairGivesOneMaterialWithTheTextureOnTheDevice)
{
    WriteTexture("textures/server_tile.tga");
    const std::string file = WriteMaterial("server_tile.mat", "[Technique] { [Pass] { [Layer] { TextureSource = 0 } } }");
    cMaterialServer& server = *cMaterialServer::Instance();
    const int before = server.GetCount();
    cMaterial* material = server.GetMaterial("textures/server_tile.tga", file.c_str());
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(server.GetMaterial("textures/server_tile.tga", file.c_str()), material);
    EXPECT_EQ(server.GetCount(), before + 1);
    cTexture* texture = material->GetPass(0).GetLayer(0).GetTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetRefCount(), 1) << "the layer's reference is the only one";
    EXPECT_EQ(texture->GetFormat(), D3DFMT_A8R8G8B8);
    EXPECT_EQ(texture->GetFlags(), cGfxApiBuffer::kHasDeviceObject);
    EXPECT_EQ(Calls("CreateTexture").size(), 1u) << "the texture is fetched and uploaded once";

    // RemoveMaterial gives the material to the caller, who must end it with Destruct; the deleter
    // does so even if a later check leaves the test.
    std::unique_ptr<cMaterial, void (*)(cMaterial*)> removed(
        server.RemoveMaterial("textures/server_tile.tga", file.c_str()), [](cMaterial* m) { m->Destruct(); });
    EXPECT_EQ(removed.get(), material) << "the caller owns the material now";
    EXPECT_EQ(server.GetCount(), before);
    EXPECT_EQ(server.RemoveMaterial("textures/server_tile.tga", file.c_str()), nullptr);
    // `removed` still holds the old material, so its address cannot be reused and a different
    // pointer proves a new object.
    EXPECT_NE(server.GetMaterial("textures/server_tile.tga", file.c_str()), material) << "made anew";
}

TEST_F(MaterialServerTest, TheKeyTellsThePairsApartAndNamesOutsideTheDataTreeAreRefused)
{
    // ("../ab", "c") and ("../a", "bc") join to the same text.
    WriteFile("c", "[Technique] { [Pass] { } }");
    // One pass against two: the pass count tells which file a returned material came from.
    WriteFile("bc", "[Technique] { [Pass] { } [Pass] { } }");
    cMaterialServer& server = *cMaterialServer::Instance();
    // A texture name that leaves the tree costs only the texture: the material is still made and
    // kept under its pair.
    cMaterial* first = server.GetMaterial("../ab", "c");
    cMaterial* second = server.GetMaterial("../a", "bc");
    ASSERT_NE(first, second);
    EXPECT_EQ(first->GetPassCount(), 1);
    EXPECT_EQ(second->GetPassCount(), 2);
    const int count = server.GetCount();
    EXPECT_THROW(server.GetMaterial("../a", "../outside.mat"), cFileOpenException);
    EXPECT_EQ(server.GetCount(), count) << "nothing is kept";
    // The last line shows that the texture name is checked first, before the material file is
    // refused with an exception.
    EXPECT_EQ(Warnings(), "Material c: ../ab leaves the data tree and is not used\n"
                          "Material bc: ../a leaves the data tree and is not used\n"
                          "Material ../outside.mat: ../a leaves the data tree and is not used\n");
}
} // namespace
