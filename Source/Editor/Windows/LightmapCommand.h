// cLightmapCommand: the frame's "Generate lightmap" (tool bar command
// 32799) in the editor. It takes the scene's first directional light and
// the "HeightMap", presets and runs the settings dialog, and bakes the
// lightmap of the edited world with a progress window. A run that cannot be
// made says why in a message box and runs nothing.
#pragma once

#include "Common/Math/Vector.h"
#include "Editor/Windows/LightMapGeneratorDialog.h"

#include <cstdint>

class cWorld;
struct cLightmapSettings;

class cLightmapCommand
{
public:
    static constexpr UINT kCommandId = 32799;
    static constexpr const char* kCaption = "LightMap generator";
    // Entity map mode: occluders count up to this height above what they shadow.
    static constexpr float kEntityMapHeightLimit = 0.5f;
    static constexpr const char* kNoLightText = "The scene has no directional light to bake.";
    static constexpr const char* kNoHeightMapText = "The level has no \"HeightMap\".";

    // OnGenerateLightmap on the world being edited.
    void OnGenerateLightmap(cWorld& world);

    // The settings the last run (or the next) starts from.
    cLightMapGeneratorDialog& GetDialog() { return m_Dialog; }

    // What the dialog's answers make of a run: the settings for the
    // generator, with the window's bottom right clamped to the image.
    cLightmapSettings MakeSettings(const tVec3<float>& lightDirection) const;

private:
    // Presets the dialog from the world: size, window, ambient level.
    void Preset(int mapWidth, int mapHeight, float cellWidth, float cellHeight, uint32_t ambientArgb);

    cLightMapGeneratorDialog m_Dialog;
};
