// What the GUI fuzz target does with one input, shared by the libFuzzer
// executable and by the normal test (test_Prism) that replays the seeds and
// the kept crash inputs.
//
// The bytes are the text of a GUI file. A GUI root is built from it over a
// data tree that holds the bundled GUI images, every screen is activated,
// and three frames run as the game runs them (draw, update, ageing of the
// pressed-key list) while the cursor moves, the left button goes down and up,
// a key is typed and the wheel turns. Nothing may crash, read out of bounds
// or leak; a file the reader refuses fails only by the cException family.
#pragma once

#include "Common/Prism/PressedKeys.h"
#include "Common/Prism/Prism.h"
#include "Common/Prism/PrismScreen.h"
#include "Common/System/Exception.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "GuiImages/GuiImages.h"
#include "Platform/Framework/Input.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace prism_fuzz
{
// The folder under the data root the seeds name their images in.
inline constexpr const char* kImageFolder = "textures/gui";

inline void WriteImages(const std::filesystem::path& root)
{
    std::filesystem::create_directories(root / kImageFolder);
    for (const cGuiImageFile& image : MakeGuiImages())
        std::ofstream(root / kImageFolder / image.name, std::ios::binary)
            .write(reinterpret_cast<const char*>(image.bytes.data()), std::streamsize(image.bytes.size()));
}

struct cStep
{
    float x, y;
    bool leftDown;
};
// The cursor and the left button in each of the three frames.
inline constexpr cStep kSteps[] = {{400, 300, false}, {120, 90, true}, {-5, 650, false}};

inline cPrismCursor& Cursor()
{
    static cPrismCursor cursor;
    return cursor;
}

inline void Frame(cPrism& root, const cStep& step)
{
    Cursor() = {step.x, step.y};
    SetKeyState(kLeftButtonKey, step.leftDown);
    if (step.leftDown)
        PressKey(kLeftButtonKey);
    else
        PressKeyOnce(kLeftButtonKey);
    PressKeyOnce('A');
    SetTypedCharacter('a');
    root.AddWheel(120);
    root.Render();
    root.Update();
    UpdatePressedKeys();
}

inline void FuzzPrism(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    cPrism::SetCursorReader([] { return Cursor(); });
    cInfErrorCatcher syntaxErrors;
    try
    {
        cInfAnalyzer inf;
        inf.ReadImage("prism.inf", text.c_str());
        cPrism root(*inf.GetRoot());
        for (int i = 0; i < root.GetScreenCount(); ++i)
            root.GetScreen(i)->Activate();
        for (const cStep& step : kSteps)
            Frame(root, step);
    }
    catch (const cException&)
    {
    }
    ClearPressedKeys();
    ResetInputState();
    cPrism::SetCursorReader(nullptr);
}
} // namespace prism_fuzz
