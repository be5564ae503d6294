// The GUI screen of the radio message panel with every control the panel
// works, for the small GUI files of the tests: the game's start fails
// without them, as it does on a GUI file a designer left them out of.
#pragma once

inline constexpr const char* kMessagePanelGuiScreen = R"(
[MessagesScreen]
{
    [MessagesBackImage] { type = "Image" Pos = 0, 424 CapturesMouse = 0 }
    [MessagesBackImage2] { type = "Image" Pos = 16, 460 CapturesMouse = 0 }
    [Messages] { type = "Scene" Render_Screen_Model = 1 DeleteZBuffer = 1 TwoDArea = 0, 424, 140, 176 CapturesMouse = 0 }
    [MessagesHeadModel] { type = "Model" CapturesMouse = 0 }
    [MessagesTextField] { type = "Text" TwoDArea = 124, 436, 268, 104 CapturesMouse = 0 }
    [MessagesTextField2] { type = "Text" TwoDArea = 140, 472, 268, 104 CapturesMouse = 0 }
}
)";
