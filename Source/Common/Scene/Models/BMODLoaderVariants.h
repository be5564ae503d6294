// cBMODLoaderPlant: the model reader of vegetation. Every mesh becomes a
// skinned mesh of one weight per vertex, blended on the device between the
// mesh's own transform and one bone at identity, whose transform the plant
// bender later replaces; the model's bone list starts with that bone.
// Vertices keep their position, weight and first texture coordinates in
// one stream and their colour in the next; normals leave the stream.
//
// cBMODLoaderStream: the model reader of static entities and still water.
// The common lit, coloured and textured format gets its colours in a
// stream of their own beside the geometry; every format without colours
// gets a white colour stream.
//
// Both read the base reader's file format and keep their models in its
// cache under keys of their own ("+pl", "+st" after the file name), so one
// file read through all three readers gives three models.
#pragma once

#include "Common/Scene/Models/BMODLoader.h"

class cBMODLoaderPlant : public cBMODLoader
{
public:
    static constexpr const char* kCacheSuffix = "+pl";

    // The reading steps and cache of the base, replaced.
    void ReadVertices(cBase3dObject& node, int target) override;
    void ReadChunks(int64_t end) override;
    void ReadStaticObject(cBaseManager3dRoot& parent, int64_t end) override;
    void ReadSkinnedObject(cBaseManager3dRoot& parent, int64_t end) override;
    cModel* FindModel(const CString& name) override;
    void StoreModel(const CString& name, cModel* model) override;
    void RemoveModel(const CString& name) override;
};

class cBMODLoaderStream : public cBMODLoader
{
public:
    static constexpr const char* kCacheSuffix = "+st";

    // The reading steps and cache of the base, replaced.
    void ReadVertices(cBase3dObject& node, int target) override;
    cModel* FindModel(const CString& name) override;
    void StoreModel(const CString& name, cModel* model) override;
    void RemoveModel(const CString& name) override;
};
