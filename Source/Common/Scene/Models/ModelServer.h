// cModelServer: models by file name, for the whole program.
//
// GetModel hands out a new model for a BMOD file: the first call loads the
// file into the model loader's cache of prototypes, every call (the first
// too) clones the prototype, so no two callers share a model and deleting
// one harms nothing else. RemoveModel drops a file from the cache and ends
// its prototype; the models cloned from it keep their shared definition
// alive by its reference count, and the next GetModel reads the file again.
#pragma once

#include "Platform/Framework/String.h"

#include <cstdint>

class cModel;

class cModelServer
{
public:
    // The Direct3D usage of the vertex buffers of loaded models: write-only.
    static constexpr uint32_t kBufferUsage = 8;

    static cModelServer* Instance();

    // A new dynamic model cloned from the file's prototype; the load's
    // errors pass on.
    cModel* GetModel(const CString& name);
    // The same with the loader's key spacing (BMODLoader.h) for a first load.
    cModel* GetModel(const CString& name, float keySpacing);
    // Out of the cache, the prototype ended.
    void RemoveModel(const CString& name);
    // Every cached prototype ended; the cache empty.
    void RemoveAllModels();

private:
    cModelServer() = default;
    ~cModelServer();
    static void DeleteInstance();
};
