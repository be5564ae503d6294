/*
 * Turns one editor command into a lightmap bake. OnGenerateLightmap looks up the light and the
 * height map, lets Preset fill the dialog from the world, turns the answers into settings with
 * MakeSettings and hands them to the generator. A lookup or check that fails ends the run before
 * any image is made. The dialog is a member, so answers Preset does not overwrite, such as the
 * output file and the antialias setting, carry over to the next run.
 */
#include "Editor/Windows/LightmapCommand.h"

#include "Common/Scene/Light.h"
#include "Common/Scene/Scene.h"
#include "Common/System/Exception.h"
#include "Editor/Tools/LightmapGenerator.h"
#include "Editor/Tools/LightmapSceneCollector.h"
#include "Editor/Windows/LightMapProgress.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/App/World/World.h"
#include "Game/App/World/WorldServices.h"
#include "Platform/Framework/MessageBox.h"

#include <cmath>

namespace
{
constexpr int kPresetPixelsPerUnit = 8;
constexpr float kAmbientChannels = 768.0f;

cDirectionalLight* FirstDirectionalLight(cWorld& world)
{
    cWorldScene* worldScene = world.GetScene();
    cScene* scene = worldScene ? worldScene->GetScene() : nullptr;
    if (!scene)
        return nullptr;
    // Lights of other kinds are skipped by the cast; with several directional lights the first in
    // the scene's order wins.
    for (cLight* light : scene->GetLights())
        if (auto* directional = dynamic_cast<cDirectionalLight*>(light))
            return directional;
    return nullptr;
}

uint32_t SceneAmbient(cWorld& world)
{
    cWorldScene* worldScene = world.GetScene();
    cScene* scene = worldScene ? worldScene->GetScene() : nullptr;
    // Without a scene the world's own ambient colour is used, converted to the same packed form.
    return scene ? scene->GetAmbientColor() : cWorld::AmbientArgb(world.GetAmbientColor());
}

// A row of n samples spans n - 1 gaps: 257 samples 0.5 apart give 256 * 8 * 0.5 = 1024 pixels. A
// side that is zero, negative, not a number or too large for an int becomes 0, because converting
// such a double would be undefined.
int PresetSide(int cells, float cellSize)
{
    const double side = std::trunc(double(cells - 1) * kPresetPixelsPerUnit * double(cellSize));
    return side > 0 && side < double(INT32_MAX) ? int(side) : 0;
}
} // namespace

void cLightmapCommand::Preset(int mapWidth, int mapHeight, float cellWidth, float cellHeight, uint32_t ambientArgb)
{
    // The dialog object is reused, and the caller tests this flag after DoModal, so a cancel from
    // an earlier run must not linger.
    m_Dialog.m_Cancelled = false;
    // Sums the three colour bytes and leaves out alpha: 0x404040 gives 192 / 768 = 0.25, and white
    // gives 765 / 768, just under 1.
    m_Dialog.m_Ambient = float((ambientArgb >> 16 & 0xFF) + (ambientArgb >> 8 & 0xFF) + (ambientArgb & 0xFF)) /
                         kAmbientChannels;
    m_Dialog.m_Width = PresetSide(mapWidth, cellWidth);
    m_Dialog.m_Height = PresetSide(mapHeight, cellHeight);
    m_Dialog.m_X1 = float(m_Dialog.m_Width);
    m_Dialog.m_Y1 = float(m_Dialog.m_Height);
    m_Dialog.m_X0 = m_Dialog.m_Y0 = 0;
}

cLightmapSettings cLightmapCommand::MakeSettings(const tVec3<float>& lightDirection) const
{
    cLightmapSettings settings;
    settings.x0 = m_Dialog.m_X0;
    settings.y0 = m_Dialog.m_Y0;
    settings.x1 = std::min(m_Dialog.m_X1, float(m_Dialog.m_Width));
    settings.y1 = std::min(m_Dialog.m_Y1, float(m_Dialog.m_Height));
    settings.flags = m_Dialog.GetFlags();
    settings.ambient = m_Dialog.m_Ambient;
    settings.antialias = m_Dialog.m_Antialias;
    settings.fileName = m_Dialog.m_OutputFile;
    if (m_Dialog.m_EntityMapMode)
    {
        // Doubling z before normalising halves the sideways shift per unit of z: (0.6, 0, -0.8)
        // becomes about (0.35, 0, -0.94), so the shift falls from 0.75 to 0.375.
        settings.lightDirection = Normalize(tVec3<float>{lightDirection.x, lightDirection.y, 2 * lightDirection.z});
        settings.occluderHeightLimit = kEntityMapHeightLimit;
    }
    else
        settings.lightDirection = lightDirection;
    return settings;
}

void cLightmapCommand::OnGenerateLightmap(cWorld& world)
{
    cDirectionalLight* light = FirstDirectionalLight(world);
    cWorldTerrainMaps* maps = world.GetTerrainMaps();
    const cWorldTerrainMap* heightMap = maps ? maps->FindMap("HeightMap") : nullptr;
    if (!light || !heightMap)
    {
        MessageBox(light ? kNoHeightMapText : kNoLightText, kCaption, MB_OK);
        return;
    }
    const cLightmapHeightField field = LightmapHeightFieldOf(*heightMap);
    Preset(field.width, field.height, heightMap->GetCellWidth(), heightMap->GetCellHeight(), SceneAmbient(world));
    if (m_Dialog.DoModal() != IDOK || m_Dialog.m_Cancelled)
        return;
    cLightmapSettings settings = MakeSettings(light->GetWorldDirection());
    const int width = m_Dialog.m_Width, height = m_Dialog.m_Height;
    // World units per pixel come from the size the dialog returned, which may differ from the
    // preset. 128 units over 1024 pixels give 0.125. The max keeps a zero size from dividing by
    // zero before CheckLightmapRun sees it.
    settings.unitsX = float(field.width - 1) * heightMap->GetCellWidth() / float(std::max(width, 1));
    settings.unitsY = float(field.height - 1) * heightMap->GetCellHeight() / float(std::max(height, 1));
    const CString refusal = CheckLightmapRun(field, width, height, settings);
    if (!refusal.IsEmpty())
    {
        MessageBox(refusal, kCaption, MB_OK);
        return;
    }
    cLightmapImage image;
    image.width = width;
    image.height = height;
    cLightmapSceneCollector scene(world.GetEntities());
    try
    {
        // Scoped to the try block, so an exception closes the progress window before the handler
        // shows its message.
        CLightMapProgress progress;
        GenerateLightmap(field, image, scene.GetObjects(), settings, progress);
    }
    catch (const cException& error)
    {
        MessageBox(error.GetMessage(), kCaption, MB_OK);
    }
    // Colours a stopped or failed run changed stay changed.
    if (settings.flags & (eLightmapObjectsShade | eLightmapObjectsReceiveShadow))
        scene.StoreColours();
}
