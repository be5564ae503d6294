// The showcase: a small scene of model files made by the BMOD writer (with
// their textures and materials) that the pixel tests draw through a real
// scene on the OpenGL device. WriteShowcase puts the files into a data
// tree; cShowcaseScene places models in a scene with a camera and a
// directional light and draws frames as the game's view does.
#pragma once

#include "Common/Scene/Camera.h"
#include "Common/Scene/Light.h"
#include "Common/Scene/Models/ModelKinds.h"
#include "Common/Scene/Models/ModelServer.h"
#include "Common/Scene/Scene.h"

#include <filesystem>
#include <string>

class cTempTree;

namespace showcase
{
// A box of half size 1 under the dummy "MOVER", whose first animation
// section moves it from the origin to kMoverEnd over kMoverLength; drawn
// with its texture (one colour, kBoxTexel) modulated by the lit white
// material surface.
inline constexpr const char* kBox = "models/showcase/box.bmod";
inline constexpr uint32_t kBoxTexel = 0xFFC8A078;
inline constexpr float kMoverLength = 1000;
inline constexpr float kMoverEndX = 2;
// Unlit boxes of half size 1 that blend their colour (half transparent)
// over what lies behind, without writing depth.
inline constexpr const char* kRedGlass = "models/showcase/redglass.bmod";
inline constexpr const char* kGreenGlass = "models/showcase/greenglass.bmod";
inline constexpr uint32_t kRedGlassColour = 0x80FF0000;
inline constexpr uint32_t kGreenGlassColour = 0x8000FF00;
// The two-bone strip of bmod_pieces::SkinnedStrip (x 0 to 3, y 0 to 1,
// the outer half on the second bone at x = 1) drawn through the four-bone
// skinning shader.
inline constexpr const char* kArm = "models/showcase/arm.bmod";
// A 3 x 3 grid over [0, 2]^2 at z = 0 with the morph targets "UP" lifted
// to z = 1 and "SPARE" to z = 2, drawn through the morphing shader. A
// mesh's weights are those of all targets but its last, so "SPARE" only
// lets "UP" be weighted.
inline constexpr const char* kFace = "models/showcase/face.bmod";

// A small white box at the origin carrying a yellow lens flare at
// kFlareAt, whose one glow (kGlowHalfSize reference pixels each way) fades
// in and out with the flare's occlusion test and adds its colour over what
// lies behind; and a sprite group of one cyan sprite at kSpriteAt.
inline constexpr const char* kBeacon = "models/showcase/beacon.bmod";
inline constexpr float kFlareAt[3] = {0, 0, 3};
inline constexpr float kGlowHalfSize = 50;
inline constexpr uint32_t kGlowColour = 0xFFFFFF00;
inline constexpr float kSpriteAt[3] = {3, 0, 0};
inline constexpr uint32_t kSpriteColour = 0xFF00FFFF;

// Writes the showcase's files into the tree; the shaders come from the
// bundled data under `dataRoot`.
void WriteShowcase(const cTempTree& tree, const std::filesystem::path& dataRoot);
// Deletes the flare's glow material, which the material server would keep
// (with its texture) past the device.
void ReleaseSharedMaterials();
} // namespace showcase

class cShowcaseScene
{
public:
    // The scene over a 16 x 16 grid on [-32, 32]^2, a camera over the whole
    // back buffer and a white sun shining along `sunDirection`.
    explicit cShowcaseScene(const tVec3<float>& sunDirection);

    // A model of the file at the position, entered into the scene; the
    // scene deletes it unless it is taken out first.
    cModel& Place(const char* file, const tVec3<float>& position);
    // The same through a reader of its own (the plant or stream variant).
    template <class tLoader>
    cModel& PlaceWith(const char* file, const tVec3<float>& position)
    {
        tLoader loader;
        return Enter(*loader.Load(cDynamicModel::GetTag(), file, 0, 42, cModelServer::kBufferUsage), position);
    }
    // Every placed model at `time` of its first animation section, looped.
    void Animate(float time, float length);
    // As the game's view draws a frame: prepared, then rendered without
    // clears of its own.
    void Frame();
    // Where a world point lands on the back buffer.
    tVec2 PixelOf(const tVec3<float>& point) const;

    cCamera camera;
    cDirectionalLight* sun = nullptr;
    cScene scene;

private:
    cModel& Enter(cModel& model, const tVec3<float>& position);
};
