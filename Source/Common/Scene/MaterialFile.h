// The reader of material files (.mat): how a "Pass" section of a file's
// technique becomes a cMaterialPass.
//
// A material file is .inf text: a "Technique" section at the top level whose
// "Pass" sections are the passes in order; in a pass, "Layer" sections are
// its texture stages in order, "VertexFormat" sections build the vertex
// declaration of its shader, and its items are the pass keys. Keys are
// found in any letter case; the section names and the declaration items
// "Stream" and "Reg" only as written. A key that is absent leaves the value
// the pass had. Numbers are floats in the file: a NaN leaves the value as it
// was, and values beyond 32-bit integers saturate (2147483647 reads as
// kMaterialUnset). Values are not checked against the Direct3D enumerations:
// what the file gives reaches the device, whose backend turns codes it does
// not know into safe defaults.
//
// A "RenderEffect" outside 0 to 3 and a "VertexShader" without a
// "VertexFormat" are the file's error (a cFileException naming
// it), as a missing file is. Past the limits of a pass the file costs only
// the part it concerns, with a line on the warning channel naming the file:
// layers past the eighth are dropped, and a declaration longer than 256
// tokens leaves the pass without a shader.
#pragma once

#include "Common/Scene/MaterialPass.h"
#include "Common/System/Array.h"
#include "Platform/Direct3D/D3D8Types.h"
#include "Platform/Framework/String.h"

#include <cstdint>

class cIASection;
class cTexture;

// One texture binding of a model material: the layers whose "TextureSource"
// equals textureSource take texture textureIndex of the model's list.
struct cMaterialTextureBinding
{
    int32_t textureIndex = 0;
    int32_t textureSource = 0;
    int32_t texCoordIndex = 0;
    int32_t addressU = 0;
    int32_t addressV = 0;
};

// What a model says about the materials of its meshes: texture bindings,
// states and a surface that every pass starts from (the file's keys win).
struct cMaterialOverrides
{
    tArray<cMaterialTextureBinding> bindings;
    int32_t SrcBlend = 2;
    int32_t DestBlend = 1;
    int32_t ZFunc = 2;
    int32_t Cull = 1;
    int32_t ZWriteEnable = 1;
    int32_t AlphaBlendEnable = 0;
    int32_t LightingEnable = 1;
    D3DMATERIAL8 surface = kDefaultMaterialSurface;
};

// The file a pass comes from and the textures its layers choose from.
struct cMaterialSource
{
    CString fileName;                              // named in warnings
    const tArray<cTexture*>* textures = nullptr;   // null for none
    const cMaterialOverrides* overrides = nullptr; // null for a material without a model
};

// Reads a "Pass" section into `pass`: its layers (appended), its vertex
// declaration and shader, then its keys. A missing vertex shader file
// throws the file layer's error; a render list or shader the pass cannot
// have throws a cFileException naming the material file.
void ReadMaterialPass(const cIASection& section, const cMaterialSource& source, cMaterialPass& pass);

// True (after a warning naming the material file and `name`) when `name`, a
// file name read from data, leaves the data tree.
bool RefuseOutsideName(const CString& materialFile, const CString& name);
