#include "Common/System/FactoryDefinitions.h"

#include <gtest/gtest.h>

#include <string>

TEST(Factory, FindRegisterUnregister)
{
    tFactory<cBaseFont, CString> factory;
    EXPECT_EQ(factory.Find("Arial"), nullptr);
    cBaseFont* font = factory.Create("Arial", -1);
    EXPECT_EQ(std::string(font->GetName()), "Arial");
    factory.Register(font, "Arial");
    EXPECT_EQ(factory.Find("Arial"), font);
    EXPECT_EQ(factory.Find("arial"), nullptr);
    factory.Unregister("Arial");
    EXPECT_EQ(factory.Find("Arial"), nullptr);
    factory.Unregister("Arial"); // absent: nothing happens
    delete font;
}

TEST(Factory, UnregisterMovesTheLastEntryIntoThePlace)
{
    cBaseCameraFactory factory;
    cBaseCamera* first = factory.Create("first", -1);
    cBaseCamera* second = factory.Create("second", -1);
    cBaseCamera* third = factory.Create("third", -1);
    factory.Register(first, "first");
    factory.Register(second, "second");
    factory.Register(third, "third");
    factory.Unregister("first");
    const auto& registry = factory.GetRegistry();
    ASSERT_EQ(registry.count, 2);
    EXPECT_EQ(registry[0].object, third);
    EXPECT_EQ(std::string(registry[0].name), "third");
    EXPECT_EQ(registry[1].object, second);
    delete first;
    delete second;
    delete third;
}

TEST(Factory, TheLightFactoryChoosesTheKindByType)
{
    struct cCase
    {
        int type;
        bool made;
    };
    const cCase cases[] = {{0, true}, {1, true}, {2, true}, {3, true}, {-1, false}, {4, false}, {7, false}};
    for (const cCase& c : cases)
    {
        cBaseLight* light = LightFactory().Create("Sun", c.type);
        EXPECT_EQ(light != nullptr, c.made) << c.type;
        if (light)
        {
            EXPECT_EQ(light->GetLightType(), c.type);
            EXPECT_EQ(std::string(light->GetName()), "Sun");
        }
        delete light;
    }
    EXPECT_EQ(LightFactory().GetRegistry().count, 0); // lights are never registered
}

TEST(Factory, TheProgramsFactoriesAreSingle)
{
    EXPECT_EQ(&FontFactory(), &FontFactory());
    EXPECT_EQ(&CameraFactory(), &CameraFactory());
    cBaseCamera* camera = CameraFactory().Create("Main", -1);
    EXPECT_EQ(std::string(camera->GetName()), "Main");
    delete camera;
}
