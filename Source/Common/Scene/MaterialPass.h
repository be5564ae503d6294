// cMaterialPass: one complete set of fixed-function device states for one
// drawing.
//
// A pass holds the Direct3D material, up to eight texture stages
// (cMaterialLayer, owned), the render states of blending, depth, alpha test,
// stencil, lighting and culling, and optionally a vertex shader shared with
// the copies of the pass. Apply makes the device's state that of the pass
// through the graphics layer's caches, so passes with equal states drawn one
// after the other cost nothing but SetMaterial. Every drawing of the program
// goes through a pass: model meshes, terrain, effects, screen pictures, the
// GUI.
//
// Fields holding kMaterialUnset were not given by the material. AlphaFunc
// and the stencil operations and function start so; a pass that enables its
// test without them sends Direct3D's defaults (always, keep) instead.
#pragma once

#include "Common/Scene/CountedReference.h"
#include "Common/Scene/MaterialLayer.h"
#include "Common/System/Array.h"
#include "Platform/Direct3D/D3D8Types.h"

#include <cstdint>
#include <memory>

class cCamera;
class cLight;
class iPassObject;

// The Direct3D material a pass starts with: white diffuse, ambient and
// specular colours, no emission, power 0.
inline constexpr D3DMATERIAL8 kDefaultMaterialSurface = {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {0, 0, 0, 0}, 0};

// The states of a pass besides its layers and its shader: plain values,
// copied as they stand. Names are those of the material file's keys.
struct cMaterialPassStates
{
    D3DMATERIAL8 Material = kDefaultMaterialSurface;
    // Set whenever a state is stored by the material reader or the layers
    // are rebuilt; for the code that keeps its own copies of passes.
    bool Changed = true;
    // kSpecularArgument and kNeedsSpecularArgument, from the layers' colour
    // arguments at load time.
    int32_t LayerArgumentFlags = 0;
    // Meshes skip a pass whose detail is above the global detail level.
    int32_t Detail = 0;
    // Kept and copied; nothing in the drawing reads it.
    int32_t AlphaSort = 0;
    // The scene render list (0 to 3) that takes the pass's draws.
    int32_t RenderEffect = 1;
    int32_t FillMode = 3;      // solid
    int32_t ShadeMode = 2;     // Gouraud
    int32_t Cull = 1;          // none
    int32_t DitherEnable = 1;
    int32_t SpecularEnable = 0;
    int32_t LightingEnable = 1;
    int32_t NormalizeNormals = 1;
    int32_t LocalViewer = 0;
    int32_t ColorVertexEnable = 1;
    int32_t AlphaBlendEnable = 0;
    int32_t SrcBlend = 2;  // one
    int32_t DestBlend = 1; // zero
    int32_t ColorWrite = 15;
    int32_t BlendOp = 1; // add
    int32_t ZWriteEnable = 1;
    int32_t ZFunc = 2; // less
    int32_t AlphaTestEnable = 0;
    int32_t AlphaRef = 128;
    int32_t AlphaFunc = kMaterialUnset;
    int32_t StencilEnable = 0;
    int32_t StencilFail = kMaterialUnset;
    int32_t StencilZFail = kMaterialUnset;
    int32_t StencilPass = kMaterialUnset;
    int32_t StencilFunc = kMaterialUnset;
    int32_t StencilRef = 0;
    int32_t StencilMask = 255;
    int32_t StencilWriteMask = 255;
    uint32_t TextureFactor = 0; // packed ARGB
    int32_t DiffuseMaterialSource = 0;
    int32_t SpecularMaterialSource = 0;
    int32_t AmbientMaterialSource = 0;
    int32_t EmissiveMaterialSource = 0;
};

class cMaterialPass : public cMaterialPassStates
{
public:
    // Texture stages of the device.
    static constexpr int kMaxLayers = 8;
    // LayerArgumentFlags: a layer reads the specular colour, which the
    // device takes; a layer 0 reads it and the device does not, so meshes
    // leave the pass out.
    static constexpr int32_t kSpecularArgument = 1;
    static constexpr int32_t kNeedsSpecularArgument = 2;

    // The defaults, with one layer that draws the diffuse colour.
    cMaterialPass();
    // The copy shares the shader and the layers' textures, has layers of
    // its own and is marked changed.
    cMaterialPass(const cMaterialPass& other);
    cMaterialPass& operator=(const cMaterialPass& other);
    ~cMaterialPass();

    // Makes the device state that of the pass. `object` is the drawn scene
    // object and `camera` the view whose fog applies (each null when there
    // is none); `lights` and `skinOwner` only reach the shader's set-up.
    void Apply(iPassObject* object = nullptr, cCamera* camera = nullptr, const tArray<cLight*>* lights = nullptr,
               const void* skinOwner = nullptr) const;

    // Only the part of Apply that depends on the drawn object: the layers'
    // matrices taken from it and the shader's constants. A draw that shares
    // the pass of the draw before it, but not its object, needs this much.
    void ApplyObject(iPassObject* object, cCamera* camera, const tArray<cLight*>* lights,
                     const void* skinOwner) const;

    int GetLayerCount() const { return m_Layers.count; }
    cMaterialLayer& GetLayer(int index) const { return *m_Layers[index]; }
    // Takes the layer; a pass already holding kMaxLayers refuses it (and
    // deletes it) with false.
    bool AddLayer(cMaterialLayer* layer);
    // Deletes every layer and marks the pass changed.
    void ClearLayers();

    cVertexShader* GetVertexShader() const { return m_VertexShader.Get(); }
    // Shares the shader (null for none) with the declaration it was made
    // with, which lives as long as a pass holds the shader.
    void SetVertexShader(cVertexShader* shader, std::shared_ptr<const tArray<uint32_t>> declaration);

private:
    void CopyLayersFrom(const cMaterialPass& other);
    void ApplyFog(const cCamera* camera) const;
    void ApplyAlphaTest() const;
    void ApplyStencil() const;
    void ApplyVertexShader(iPassObject* object, cCamera* camera, const tArray<cLight*>* lights,
                           const void* skinOwner) const;
    void SetUpShaderConstants(iPassObject* object, cCamera* camera, const tArray<cLight*>* lights,
                              const void* skinOwner) const;

    tArray<cMaterialLayer*> m_Layers; // owned
    std::shared_ptr<const tArray<uint32_t>> m_Declaration;
    tShaderReference m_VertexShader;
};
