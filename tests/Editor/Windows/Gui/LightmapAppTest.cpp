// The program in its editor form on the bundled demo level: "Generate
// lightmap" with the settings dialog answered by a script writes the same
// picture a direct run of the generator makes, with the level's light and
// shade in it.
#include "Common/Scene/Light.h"
#include "Common/Scene/Scene.h"
#include "Editor/Tools/LightmapGenerator.h"
#include "Editor/Tools/LightmapSceneCollector.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/App/World/WorldServices.h"
#include "Platform/Framework/WindowMessages.h"
#include "TestSupport/TempTree.h"

// Last: wx's headers define names of ours as macros.
#include "Editor/Windows/Gui/EditorAppTest.h"

#include <wx/textctrl.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace
{
namespace fs = std::filesystem;

std::vector<uint8_t> FileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class cQuietProgress : public iLightmapProgress
{
public:
    void SetTitle(const char*) override {}
    void SetPos(int) override {}
    bool KeepGoing() override { return true; }
};

class LightmapAppTest : public EditorAppTest
{
protected:
    // Answers the settings dialog: multiplier 1, the output file, OK.
    void AnswerDialog(cLightMapGeneratorDialog& dialog, const fs::path& output)
    {
        wxTheApp->CallAfter([&dialog, output] {
            ASSERT_TRUE(YieldUntil([&] { return NativeItem(dialog, IDOK) != nullptr; }));
            static_cast<wxTextCtrl*>(NativeItem(dialog, cLightMapGeneratorDialog::kMultiplierId))->SetValue("1");
            dialog.SendMessage(WM_COMMAND, MAKEWPARAM(cLightMapGeneratorDialog::kMultiplierId, EN_KILLFOCUS), 0);
            static_cast<wxTextCtrl*>(NativeItem(dialog, cLightMapGeneratorDialog::kOutputId))
                ->SetValue(output.string());
            Click(dialog, IDOK);
        });
    }

    // A folder of this test's own: runs side by side never share it.
    const cTempTree outputFolder;
    const fs::path dir = outputFolder.Root();
};
} // namespace

TEST_F(LightmapAppTest, TheCommandBakesTheDemoLevelLikeADirectRun)
{
    cWorld* world = StartOnDemoLevel();
    ASSERT_NE(world, nullptr);
    ASSERT_TRUE(RunFrames(2));
    fs::create_directories(dir);
    auto* editor = dynamic_cast<cEditorWindows*>(Frame()->GetEditorWindows());
    ASSERT_NE(editor, nullptr);
    cLightmapCommand& command = editor->GetLightmapCommand();

    AnswerDialog(command.GetDialog(), dir / "Lightmap.tga");
    ASSERT_TRUE(Frame()->RunCommand(cLightmapCommand::kCommandId));
    const std::vector<uint8_t> written = FileBytes(dir / "Lightmap.tga");
    ASSERT_GT(written.size(), 18u) << "the command wrote the file";

    // The same run made directly.
    const cWorldTerrainMap* heights = world->GetTerrainMaps()->FindMap("HeightMap");
    ASSERT_NE(heights, nullptr);
    cDirectionalLight* light = nullptr;
    for (cLight* candidate : world->GetScene()->GetScene()->GetLights())
        if (!light)
            light = dynamic_cast<cDirectionalLight*>(candidate);
    ASSERT_NE(light, nullptr);
    const cLightMapGeneratorDialog& answers = command.GetDialog();
    const cLightmapHeightField field = LightmapHeightFieldOf(*heights);
    EXPECT_EQ(answers.m_Width, int((field.width - 1) * heights->GetCellWidth())) << "multiplier 1";
    cLightmapSettings settings = command.MakeSettings(light->GetWorldDirection());
    settings.unitsX = float(field.width - 1) * heights->GetCellWidth() / float(answers.m_Width);
    settings.unitsY = float(field.height - 1) * heights->GetCellHeight() / float(answers.m_Height);
    settings.fileName = (dir / "Direct.tga").string().c_str();
    cLightmapImage image;
    image.width = answers.m_Width;
    image.height = answers.m_Height;
    cLightmapSceneCollector scene(world->GetEntities());
    cQuietProgress progress;
    ASSERT_TRUE(GenerateLightmap(field, image, scene.GetObjects(), settings, progress));
    EXPECT_EQ(written, FileBytes(dir / "Direct.tga"));

    // What a person opening the file sees: the ground's shade varies, and
    // no pixel is darker than the ambient level nor beyond full light.
    const std::set<uint8_t> levels(written.begin() + 18, written.end());
    EXPECT_GT(levels.size(), 4u);
    EXPECT_GE(int(*levels.begin()), int(answers.m_Ambient * 255) - 1);
}
