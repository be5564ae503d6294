/*
 * Supplies simple substitutes for the services a world needs, so that a world can be built without
 * real rendering, terrain or path finding. cStandInWorldServices is the factory that hands out the
 * parts. The scene, the terrain maps and the landscape mesh mostly store what they are given, so
 * that a caller can read it back, while other parts are plain cWorldPart objects or null.
 */
#include "Game/App/StandInWorldServices.h"

#include "Common/Reflection/Class.h"
#include "Common/System/File.h"
#include "Game/AI/PFPath.h"
#include "Game/AI/SoundEventQueue.h"

#include <cstring>

IMPLEMENT_CLASS(cStandInFogOfWar);

void cStandInScene::CreateSectorGrid(int columns, int rows, const tVec3<float>& minCorner,
                                     const tVec3<float>& maxCorner)
{
    gridColumns = columns;
    gridRows = rows;
    gridMin = minCorner;
    gridMax = maxCorner;
}

// Keeps the settings twice: whole, for GetPickRay() and for reading back, and spread over
// sceneCamera. Invalidate() comes last, after all the values are in place.
void cStandInScene::SetCamera(const cWorldCameraSettings& settings)
{
    camera = settings;
    sceneCamera.SetEye(settings.eye);
    sceneCamera.SetTarget(settings.target);
    sceneCamera.SetRoll(settings.roll);
    sceneCamera.SetFieldOfView(settings.fieldOfView);
    sceneCamera.SetFar(settings.farDistance);
    sceneCamera.Invalidate();
}

// Ignores the screen position: each pick runs from the eye towards the camera's target. The two
// points must differ, or there is no direction to normalise.
line3 cStandInScene::GetPickRay(float, float) const
{
    line3 ray;
    ray.origin = camera.eye;
    ray.direction = Normalize(camera.target - camera.eye);
    return ray;
}

void cStandInTerrainMaps::Serialize(cFile& file, bool reading)
{
    // Writing puts out a fixed tag; reading takes the same number of bytes and drops them without
    // comparing, so whatever follows in the file stays aligned.
    char tag[kTagLength];
    if (reading)
    {
        file.ReadExactly(tag, kTagLength);
        return;
    }
    std::memcpy(tag, kTag, kTagLength);
    file.Write(tag, kTagLength);
}

void cStandInTerrainMaps::Resize(float newWidth, float newLength, float newOffsetX, float newOffsetY)
{
    width = newWidth;
    length = newLength;
    offsetX = newOffsetX;
    offsetY = newOffsetY;
}

void cStandInLandscapeMesh::Rebuild(float, float, float width, float height)
{
    ++rebuildCount;
    rebuiltWidth = width;
    rebuiltLength = height;
}

std::unique_ptr<cWorldTerrainMaps> cStandInWorldServices::CreateTerrainMaps(float width, float length)
{
    return std::make_unique<cStandInTerrainMaps>(width, length);
}

std::unique_ptr<cWorldPart> cStandInWorldServices::CreateColorCoder(cWorldTerrainMaps&) { return std::make_unique<cWorldPart>(); }

std::unique_ptr<cWorldHeightServer> cStandInWorldServices::CreateHeightServer()
{
    return std::make_unique<cStandInHeightServer>();
}

std::unique_ptr<cWorldLandscapeMesh> cStandInWorldServices::CreateLandscapeMesh(cWorldScene&, cWorld&, float detail)
{
    return std::make_unique<cStandInLandscapeMesh>(detail);
}

// Returned as a bare pointer that nothing here keeps, unlike the unique_ptr of the other
// factories.
cWorldFogOfWar* cStandInWorldServices::CreateFogOfWar(cWorld&) { return new cStandInFogOfWar; }

// Answers every request with null, so units get no path from this finder.
std::unique_ptr<cPFPath> cStandInPathFinder::FindPath(cUnit&, bool, float, float) { return nullptr; }

std::unique_ptr<cWorldPathFinder> cStandInWorldServices::CreatePathFinder(cWorld&)
{
    return std::make_unique<cStandInPathFinder>();
}

std::unique_ptr<cWorldPart> cStandInWorldServices::CreateSightServer(cWorld&) { return std::make_unique<cWorldPart>(); }

// No queue is made: the caller receives null and has to cope without one.
std::unique_ptr<cSoundEventQueue> cStandInWorldServices::CreateSoundEventQueue() { return nullptr; }
