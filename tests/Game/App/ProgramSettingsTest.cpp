/*
 * Reads settings from short texts and checks the switches and resolution, with defaults standing
 * in for whatever the text leaves out. Covered are wrong sections, letter case, comments,
 * fractions, malformed values and numbers beyond the range of int.
 */
#include "Game/App/ProgramSettings.h"

#include <gtest/gtest.h>

#include <climits>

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
    // Fractions are cut toward zero before use: 0.9 is off, 1.5 is on, 800.7 becomes 800. Any
    // nonzero whole number, even -1, switches on. A key without a value keeps its default, and
    // 1e30 stops at INT_MAX.
    const cCase cases[] = {
        {"", false, false, true, false, 1024, 768},
        {"[Other]\nEditorMode = 1\n", false, false, true, false, 1024, 768},
        {"[Default]\nEditorMode = 1\nDebugMode = 1\nFmvOn = 0\n", true, true, false, false, 1024, 768},
        {"[Default]\nEditorMode = 0.9\nDebugMode = 1.5\nFmvOn = -1\n", false, true, true, false, 1024, 768},
        {"[Screen]\nFullScreen = 1\n", false, false, true, true, 1024, 768},
        {"[Screen]\nFullScreen = 1\nXResolution = 800.7\nYResolution = 600\n", false, false, true, true, 800, 600},
        {"[default] ; comment\n  editormode   =  1   // trailing\n[SCREEN]\nxresolution = 640\n", true, false, true,
         false, 640, 768},
        {"[Default]\nEditorMode = yes\nFmvOn\n", false, false, true, false, 1024, 768},
        {"[Screen]\nXResolution = 1e30\nYResolution = -1e30\n", false, false, true, false, INT_MAX, INT_MIN},
    };
    for (const cCase& c : cases)
    {
        // A fresh object per case keeps values from an earlier text from passing as defaults.
        cProgramSettings settings;
        settings.Read(cStandInInfReader::FromText(c.text));
        EXPECT_EQ(settings.editorMode, c.editorMode) << c.text;
        EXPECT_EQ(settings.debugMode, c.debugMode) << c.text;
        EXPECT_EQ(settings.fmvOn, c.fmvOn) << c.text;
        EXPECT_EQ(settings.fullScreen, c.fullScreen) << c.text;
        EXPECT_EQ(settings.xResolution, c.xResolution) << c.text;
        EXPECT_EQ(settings.yResolution, c.yResolution) << c.text;
    }
}

TEST(ProgramSettings, AMissingFileGivesEveryDefault)
{
    cProgramSettings settings;
    // An absent file reads like an empty one and raises no error.
    settings.Read(cStandInInfReader::FromFile("/nonexistent/program.inf"));
    EXPECT_FALSE(settings.editorMode);
    EXPECT_TRUE(settings.fmvOn);
    EXPECT_EQ(settings.xResolution, 1024);
}
