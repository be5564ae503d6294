// The image control: files loaded once on the first activation, pictures
// switched by name, the screen's opacity in the drawn colour, and a
// section without its required position.
#include "PrismFixture.h"

#include "Common/Prism/PrismImage.h"
#include "Common/System/Exception.h"
#include "Common/Win32/Drawing/Image3d.h"
#include "Common/Win32/ScreenQuad.h"
#include "TestSupport/ThrownMessage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
constexpr const char* kPictures = R"(
[Pictures]
{
    [Photo] { type = "Image" Filename = "photo.tga" Pos = 50, 60 }
    [Icons] { type = "Image" Filename = "a.tga", "A" Filename = "b.tga", "B" Pos = 0, 0 }
}
)";
constexpr const char* kLostPicture = R"(
[Pictures]
{
    [Lost] { type = "Image" Filename = "photo.tga" }
}
)";

class PrismImageTest : public cPrismFixture
{
protected:
    void SetUp() override
    {
        cPrismFixture::SetUp();
        for (const char* file : {"photo.tga", "a.tga", "b.tga"})
            WriteFile(file, Picture(16, 16));
        Build(kPictures);
    }

    cPrismImage& Image(const char* name) { return dynamic_cast<cPrismImage&>(Control("Pictures", name)); }

    // The colour of the first corner the control's render drew; 0 when it drew nothing.
    uint32_t DrawnColour(const char* name)
    {
        Device().ClearUserDraws();
        Image(name).Render();
        return UserDraws().empty() ? 0u : VertexOf<ScreenQuadVertex>(UserDraws().front(), 0).colour;
    }
};
} // namespace

TEST_F(PrismImageTest, FilesLoadOnceOnTheFirstActivation)
{
    cPrismImage& photo = Image("Photo");
    EXPECT_EQ(photo.GetCurrentName(), cPrismImage::kDefaultName);
    EXPECT_EQ(photo.GetCurrentImageObject(), nullptr);
    Activate({"Pictures"});
    cImage3d* shown = photo.GetCurrentImageObject();
    ASSERT_NE(shown, nullptr);
    const int references = shown->GetRefCount();
    Screen("Pictures").Deactivate();
    Activate({"Pictures"});
    EXPECT_EQ(photo.GetCurrentImageObject(), shown);
    EXPECT_EQ(shown->GetRefCount(), references) << "no second load";
}

TEST_F(PrismImageTest, ANeverActivatedImageDrawsNothing)
{
    Image("Icons").SetImage("B");
    EXPECT_EQ(DrawnColour("Icons"), 0u);
}

TEST_F(PrismImageTest, NamesSwitchThePictureAndAnUnlistedNameKeepsIt)
{
    Activate({"Pictures"});
    cPrismImage& icons = Image("Icons");
    cImage3d* first = icons.GetCurrentImageObject();
    icons.SetImage("B");
    cImage3d* second = icons.GetCurrentImageObject();
    EXPECT_NE(second, first);
    EXPECT_THROW(icons.SetImage("C"), cItemNotFoundException);
    EXPECT_EQ(icons.GetCurrentImageObject(), second);
    EXPECT_EQ(icons.GetCurrentName(), "B");
}

TEST_F(PrismImageTest, TheScreensOpacityScalesTheAlpha)
{
    Activate({"Pictures"});
    EXPECT_EQ(DrawnColour("Photo") >> 24, 255u);
    Screen("Pictures").SetOpacity(0.5f);
    EXPECT_EQ(DrawnColour("Photo") >> 24, 127u);
}

// The position is required: the GUI is not built without it; in the editor
// form the designer is told once and the image is not drawn.
TEST_F(PrismImageTest, AnImageWithoutPositionFailsTheGuiOrInTheEditorFormIsToldAndNotDrawn)
{
    const std::string raised = ThrownMessage([&] { Build(kLostPicture); });
    EXPECT_EQ(raised, "GUI screen Pictures: image control Lost has no Pos");
    EXPECT_EQ(BuildInTheEditorForm(kLostPicture), std::vector<std::string>{"Vantrel: " + raised});
    Activate({"Pictures"});
    EXPECT_EQ(DrawnColour("Lost"), 0u);
}
