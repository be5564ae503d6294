// What the model tests share: a recording device, a data tree of the test's
// own with model, texture and material files written into it by the BMOD
// writer, loading through the loader, and the clean-up of the model cache.
#pragma once

#include "BmodWriter/BmodPieces.h"
#include "BmodWriter/BmodWriter.h"
#include "Common/Scene/Material.h"
#include "Common/Scene/Models/BMODLoader.h"
#include "Common/Scene/Models/ModelKinds.h"
#include "Common/Scene/Models/ModelServer.h"
#include "Common/System/DirFinder.h"
#include "Common/System/InfAnalyzer/InfFileCache.h"
#include "Common/System/LogChannel.h"
#include "Common/System/Startup.h"
#include "Common/Win32/RecordingFixture.h"
#include "Platform/Framework/MessageBox.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/ImageFiles.h"
#include "TestSupport/TempTree.h"
#include "TestSupport/ThrownMessage.h"

#include <memory>
#include <string>

// Ends a model through its Delete.
struct cModelDeleter
{
    void operator()(cModel* model) const
    {
        if (model)
            model->Destruct();
    }
};
using tModelPtr = std::unique_ptr<cModel, cModelDeleter>;

// Ends an instance through its Delete.
struct cInstanceDeleter
{
    void operator()(c3dRoot* instance) const { instance->Destruct(); }
};
template <class T>
using tInstancePtr = std::unique_ptr<T, cInstanceDeleter>;

class cModelFixture : public cRecordingGfx
{
protected:
    // The material the ready-made textured box draws with.
    static constexpr const char* kBoxMaterial = "BOX.MAT";

    void SetUp() override
    {
        cRecordingGfx::SetUp();
        RunStartupRegistration();
        m_Tree.MakeFolder("log");
        m_PreviousLog = cPathResolver::Instance().GetLogFolder();
        cPathResolver::Instance().SetLogFolder(m_Tree.Root() / "log");
        m_PreviousBox = SetMessageBoxHandler([](const char*, const char*, unsigned) { return IDOK; });
        StartDevice();
        WriteTexture("models/box.tga");
        WriteMaterial(kBoxMaterial, "[Technique] { [Pass] { SrcBlend = 5\n[Layer] { TextureSource = 0 } } }");
    }

    void TearDown() override
    {
        cModelServer::Instance()->RemoveAllModels();
        CloseAllLogChannels();
        SetMessageBoxHandler(m_PreviousBox);
        cPathResolver::Instance().SetLogFolder(m_PreviousLog);
        cDirFinder::Forget();
        cRecordingGfx::TearDown();
    }

    void WriteFile(const std::string& relative, const std::string& content)
    {
        cPathResolver::Instance().NotifyChanged(m_Tree.Write(relative, content));
        // The file index is made again with the file in it.
        cDirFinder::Forget();
    }

    // A 2 x 2 32-bit TGA.
    void WriteTexture(const std::string& relative)
    {
        WriteFile(relative, image_files::Tga(2, 2, 32, std::string(16, '\x7f')));
    }

    // "SHADERS/MATERIALS/<name>", as the loader names it.
    void WriteMaterial(const std::string& name, const std::string& text)
    {
        WriteFile("shaders/materials/" + name, text);
        cInfFileCache::Instance()->Remove(cMaterial::kFileGroup, ("SHADERS/MATERIALS/" + name).c_str());
    }

    // The texture and the material the meshes of a model written by hand draw with.
    static void WriteBoxMaterial(cBmodWriter& writer)
    {
        writer.Texture("box.tga");
        cBmodMaterial material;
        material.file = kBoxMaterial;
        material.bindings.push_back(cBmodBinding());
        writer.Material(material);
    }

    // Writes the file as "models/<name>" and returns that name.
    std::string WriteModel(const std::string& name, const cBmodFile& file)
    {
        const std::string path = "models/" + name;
        file.Save(m_Tree.Root() / path);
        cPathResolver::Instance().NotifyChanged(m_Tree.Root() / path);
        return path;
    }

    static tModelPtr Load(const std::string& path)
    {
        cBMODLoader loader;
        return tModelPtr(loader.Load(cDynamicModel::GetTag(), path.c_str(), 0, 42, cModelServer::kBufferUsage));
    }

    // The message of the load's failure; empty when the model loads.
    static std::string LoadError(const std::string& path)
    {
        return ThrownMessage([&] { Load(path); });
    }

    static bool IsCached(const std::string& path)
    {
        cBMODLoader loader;
        return loader.FindModel(ToUpperText(path)) != nullptr;
    }

    static CString ToUpperText(const std::string& text)
    {
        CString upper(text.c_str());
        return upper.MakeUpper();
    }

    cTempTree m_Tree;
    cDataRootGuard m_Root{m_Tree.Root()};
    std::filesystem::path m_PreviousLog;
    tMessageBoxHandler m_PreviousBox;
};
