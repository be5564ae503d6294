// Grass: a dynamic model that the terrain generates over the height map and
// draws. The scene engine fixes only its place among the model kinds and
// the storage it carries for the grass builder (patches, a name, two
// lists); building the blades, their buffers and drawing them belong to the
// terrain, which supplies Destruct for both classes (and the grass's
// drawing) in the classes it derives from these.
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

// A patch of blades as the grass builder lays it out; the builder alone
// reads its bytes.
struct cGrassPatch
{
    uint8_t bytes[96];
};
static_assert(sizeof(cGrassPatch) == 96);

class cGrass : public cDynamicModel
{
    DECLARE_TAGS(cGrass, cDynamicModel);

public:
    void Destruct() override = 0;

    virtual void SetName(const CString& name) { m_Name = name; }
    virtual const CString& GetName() const { return m_Name; }

    void AddPatch(const cGrassPatch& patch) { m_Patches.push_back(patch); }
    const std::vector<cGrassPatch>& GetPatches() const { return m_Patches; }
    // The grass builder's two lists; it owns what they point to.
    tArray<void*>& GetBuilderList(int index) { return m_BuilderLists[index]; }

private:
    std::vector<cGrassPatch> m_Patches;
    CString m_Name;
    tArray<void*> m_BuilderLists[2];
};
