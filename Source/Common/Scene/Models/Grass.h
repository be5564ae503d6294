// Grass: a dynamic model that the terrain generates over the height map and
// draws. The scene engine fixes only its place among the model kinds and
// the storage it carries for the grass generator: the kinds of blade and a
// name. Generating the blades and their buffers belongs to the terrain
// (Game/Terrain/GrassModel.h), which supplies Destruct for both classes in
// the classes it derives from these; the grass draws as every model does.
#pragma once

#include "Common/Scene/Models/ModelKinds.h"
#include "Platform/Framework/String.h"

#include <cstdint>
#include <vector>

class cBaseGrass : public cBaseDynamicModel
{
    DECLARE_TAGS(cBaseGrass, cBaseDynamicModel);

public:
    using cBaseDynamicModel::cBaseDynamicModel;
    void Destruct() override = 0;
};

// One kind of blade: its chance, size and lean ranges, its rectangle of the
// texture, whether it is three crossed quads, and the colour ranges of its
// top and foot (0 to 1 a channel). A range is maximum minus minimum.
struct GrassKind
{
    float Probability;
    float MinHeight;
    float HeightRange;
    float MinWidth;
    float WidthRange;
    float MinLean; // degrees
    float LeanRange;
    float MinU, MinV, MaxU, MaxV;
    bool Triplets;
    float TopMin[3];
    float TopRange[3];
    float BottomMin[3];
    float BottomRange[3];
};
static_assert(sizeof(GrassKind) == 96);

// A vertex of the blades (XYZB1 | DIFFUSE | TEX1): model-space position,
// blend weight, packed ARGB colour, texture coordinates.
struct cGrassVertex
{
    float x, y, z;
    float weight;
    uint32_t colour;
    float u, v;
};
static_assert(sizeof(cGrassVertex) == 28);

class cGrass : public cDynamicModel
{
    DECLARE_TAGS(cGrass, cDynamicModel);

public:
    void Destruct() override = 0;

    // The name the grass generator gives the model.
    virtual void SetName(const CString& name) { m_Name = name; }
    virtual const CString& GetName() const { return m_Name; }

    void AddKind(const GrassKind& kind) { m_Kinds.push_back(kind); }
    void ClearKinds() { m_Kinds.clear(); }
    const std::vector<GrassKind>& GetKinds() const { return m_Kinds; }

private:
    std::vector<GrassKind> m_Kinds;
    CString m_Name;
};
