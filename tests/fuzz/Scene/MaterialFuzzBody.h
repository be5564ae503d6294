// What the material fuzz target does with one input, shared by the
// libFuzzer executable and by the normal test that replays the kept inputs.
//
// The bytes are a material file in a data tree that also holds the vertex
// shader "shader.vso" (valid, so that inputs can reach the shader code).
// The file is loaded twice, as a plain material with two textures and as a
// model material with overrides and bindings, and every pass of each is
// applied on the recording device, with an object and a fogged camera. None
// of it may read or write out of bounds, or fail other than by the
// cException family.
#pragma once

#include "Common/Math/Matrix.h"
#include "Common/Scene/Camera.h"
#include "Common/Scene/Material.h"
#include "Common/Scene/MaterialFile.h"
#include "Common/Scene/MaterialPass.h"
#include "Common/Scene/PassObject.h"
#include "Common/System/Exception.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Common/Win32/Texture.h"
#include "Platform/Win32/PathResolver.h"

#include <cstddef>
#include <cstdint>
#include <fstream>

namespace material_fuzz
{
inline constexpr const char* kFileName = "shaders/materials/fuzz.mat";
inline constexpr const char* kShaderFile = "shaders/vertexshaders/shader.vso";

// The smallest vertex shader the device takes: the vs.1.1 version and the end.
inline void WriteShader(const std::filesystem::path& root)
{
    static const uint32_t tokens[] = {0xFFFE0101, 0x0000FFFF};
    std::filesystem::create_directories((root / kShaderFile).parent_path());
    std::ofstream(root / kShaderFile, std::ios::binary)
        .write(reinterpret_cast<const char*>(tokens), sizeof tokens);
}

class cObject : public iPassObject
{
public:
    const Matrix4& GetBoneMatrix(int) override { return IdentityMatrix4; }
};

inline void ApplyEveryPass(const cMaterial& material)
{
    static cObject object;
    cCamera camera;
    camera.SetMode(cFog::kModeLinear);
    for (int i = 0; i < material.GetPassCount(); ++i)
        material.GetPass(i).Apply(&object, &camera);
}

// Loads the file named kFileName under the data root, read again from the
// disk; syntax errors are counted, not reported.
inline void LoadAndApply(const tArray<cTexture*>& textures, const cMaterialOverrides* overrides)
{
    cInfErrorCatcher syntaxErrors;
    try
    {
        const cMaterial material(kFileName, &textures, overrides, true);
        ApplyEveryPass(material);
    }
    catch (const cException&)
    {
    }
}

inline void FuzzMaterial(const std::uint8_t* data, std::size_t size)
{
    const std::filesystem::path root = cPathResolver::Instance().GetDataRoot();
    const std::filesystem::path file = root / kFileName;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    cPathResolver::Instance().NotifyChanged(file);

    cTexture first, second;
    tArray<cTexture*> textures;
    textures.Add(&first);
    textures.Add(&second);
    LoadAndApply(textures, nullptr);

    cMaterialOverrides overrides;
    overrides.SrcBlend = 5;
    overrides.DestBlend = 6;
    overrides.AlphaBlendEnable = 1;
    overrides.bindings.Add({1, 0, 0, 1, 1});
    overrides.bindings.Add({0, 1, 0, 3, 3});
    overrides.bindings.Add({5, 2, 0, 1, 1});
    LoadAndApply(textures, &overrides);
}
} // namespace material_fuzz
