/*
 * Keeps the single model server and turns its calls into work for a BMOD loader made afresh each
 * time. The prototypes outlive these short-lived loaders, which is why removal can look them up
 * through a new one. Ending the server ends the cached prototypes.
 */
#include "Common/Scene/Models/ModelServer.h"

#include "Common/Scene/Models/BMODLoader.h"
#include "Common/Scene/Models/ModelKinds.h"
#include "Common/System/ExitCleanup.h"
#include "Common/System/StringUtils.h"

namespace
{
cModelServer* s_ModelServer = nullptr;

// The third and fourth arguments every loading caller passes.
constexpr int kUnusedArgument = 0;
constexpr int kSettingOne = 42;
} // namespace

cModelServer* cModelServer::Instance()
{
    if (!s_ModelServer)
    {
        s_ModelServer = new cModelServer;
        // Registered only when a server is made, so a program that never asks for one has nothing
        // to delete.
        AddExitCleanup(&cModelServer::DeleteInstance);
    }
    return s_ModelServer;
}

void cModelServer::DeleteInstance()
{
    delete s_ModelServer;
    s_ModelServer = nullptr;
}

cModelServer::~cModelServer() { RemoveAllModels(); }

cModel* cModelServer::GetModel(const CString& name) { return GetModel(name, cBMODLoader::kDefaultKeySpacing); }

cModel* cModelServer::GetModel(const CString& name, float keySpacing)
{
    cBMODLoader loader;
    loader.SetKeySpacing(keySpacing);
    return loader.Load(cDynamicModel::GetTag(), name, kUnusedArgument, kSettingOne, kBufferUsage);
}

void cModelServer::RemoveModel(const CString& name)
{
    cBMODLoader loader;
    const CString key = ToUpper(name);
    // Looked up before the removal, since afterwards the name no longer leads to the prototype.
    cModel* prototype = loader.FindModel(key);
    loader.RemoveModel(key);
    if (prototype)
        prototype->Destruct();
}

void cModelServer::RemoveAllModels() { cBMODLoader::EndCachedPrototypes(); }
