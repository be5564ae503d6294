// The start-up switches of inf/program.inf, read from real files in a
// temporary data tree.
#include "Game/App/GameObject/ProgramSettings.h"

#include "Common/System/Exception.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfTestSupport.h"

#include <gtest/gtest.h>

#include <climits>

namespace
{
constexpr const char* kProgramInf = "inf/program.inf";

// Starts from a default-made cProgramSettings, so a key that the source lacks shows up as the
// default value in the result.
cProgramSettings ReadFrom(const cSettingsSource& source)
{
    cProgramSettings settings;
    settings.Read(source);
    return settings;
}
} // namespace

TEST(ProgramSettings, ProgramInfSwitchesWithAbsentKeysAtTheirDefaults)
{
    struct cCase
    {
        const char* text;
        bool editorMode;
        bool debugMode;
        bool fmvOn;
        bool fullScreen;
        int xResolution;
        int yResolution;
    };
    // Switches are cut to whole numbers first: 0.9 becomes 0 and is off, 1.5 becomes 1 and is on,
    // and -1 is on because it is not 0. Sizes are cut the same way, 800.7 to 800, while 0.5
    // becomes 0 and so leaves 768. Of "640, 480" only the first number counts, and the height
    // stays 768. 10000000000 is held at INT_MAX. Section and key names match in any case.
    const cCase cases[] = {
        {"; nothing but a comment\r\n", false, false, true, false, 1024, 768},
        {"[Other]\r\n{\r\nEditorMode = 1\r\n}\r\n", false, false, true, false, 1024, 768},
        {"[Default]\r\n{\r\nEditorMode = 1\r\nDebugMode = 1\r\nFmvOn = 0\r\n}\r\n", true, true, false, false, 1024, 768},
        {"[Default]\r\n{\r\nEditorMode = 0.9\r\nDebugMode = 1.5\r\nFmvOn = -1\r\n}\r\n", false, true, true, false, 1024,
         768},
        {"[Screen]\r\n{\r\nFullScreen = 1\r\n}\r\n", false, false, true, true, 1024, 768},
        {"[Screen]\r\n{\r\nFullScreen = 1\r\nXResolution = 800.7\r\nYResolution = 600\r\n}\r\n", false, false, true,
         true, 800, 600},
        {"[default]\r\n{\r\n  editormode   =  1   ; trailing\r\n}\r\n[SCREEN]\r\n{\r\n\txresolution = 640, 480\r\n}\r\n",
         true, false, true, false, 640, 768},
        // A text where a number belongs reads as 0, as the .inf reader gives it.
        {"[Default]\r\n{\r\nFmvOn = no\r\nDebugMode = \"1\"\r\n}\r\n", false, false, false, false, 1024, 768},
        // A window needs a size: a resolution of 0 or less, a text among them, keeps the default.
        {"[Screen]\r\n{\r\nXResolution = \"800\"\r\nYResolution = 0\r\n}\r\n", false, false, true, false, 1024, 768},
        {"[Screen]\r\n{\r\nXResolution = 10000000000\r\nYResolution = -10000000000\r\n}\r\n", false, false, true,
         false, INT_MAX, 768},
        {"[Screen]\r\n{\r\nXResolution = -640\r\nYResolution = 0.5\r\n}\r\n", false, false, true, false, 1024, 768},
    };
    for (const cCase& c : cases)
    {
        // A new tree for each case, so no switch from the case before can be read.
        cInfDataTree tree;
        tree.Write(kProgramInf, c.text);
        // The source is a temporary that ends with this statement; the settings are returned by
        // value and stay usable.
        const cProgramSettings settings = ReadFrom(*cSettingsSource::FromFile(kProgramInf));
        EXPECT_EQ(settings.editorMode, c.editorMode) << c.text;
        EXPECT_EQ(settings.debugMode, c.debugMode) << c.text;
        EXPECT_EQ(settings.fmvOn, c.fmvOn) << c.text;
        EXPECT_EQ(settings.fullScreen, c.fullScreen) << c.text;
        EXPECT_EQ(settings.xResolution, c.xResolution) << c.text;
        EXPECT_EQ(settings.yResolution, c.yResolution) << c.text;
    }
}

TEST(ProgramSettings, TheBinaryFormReadsTheSame)
{
    cInfDataTree tree;
    // This test does not write through tree.Write, so it makes the folder itself before SaveBinary
    // puts the file there.
    tree.MakeFolder("inf");
    cInfAnalyzer document;
    document.GetRoot()->AddSection("Default")->AddItem("EditorMode")->AddNumber(1);
    document.GetRoot()->AddSection("Screen")->AddItem("YResolution")->AddNumber(600);
    // Saved under the same name as the text form and read by the same call below, so the reader
    // has to tell the two forms apart by content.
    document.SaveBinary(kProgramInf, false);

    const cProgramSettings settings = ReadFrom(*cSettingsSource::FromFile(kProgramInf));
    EXPECT_TRUE(settings.editorMode);
    // Neither fmvOn nor xResolution was put in the document, so true and 1024 are the defaults;
    // the other two values come from the file.
    EXPECT_TRUE(settings.fmvOn);
    EXPECT_EQ(settings.xResolution, 1024);
    EXPECT_EQ(settings.yResolution, 600);
}

// Neither starts the program as if the designer's switches said nothing.
TEST(ProgramSettings, AMissingOrEmptyFileThrowsTheReadersError)
{
    for (const bool missing : {true, false})
    {
        cInfDataTree tree;
        // The missing case writes a different file, so the inf folder exists and only program.inf
        // is absent. The other case creates program.inf without giving it any text.
        tree.Write(missing ? "inf/fonts.inf" : kProgramInf);
        // The error already comes from FromFile, before there is a source that
        // cProgramSettings::Read could take.
        EXPECT_THROW(cSettingsSource::FromFile(kProgramInf), cFileException) << (missing ? "missing" : "empty");
    }
}
