// What the model fuzz target does with one input, shared by the libFuzzer
// executable and by the normal test that replays the kept inputs.
//
// The bytes are a BMOD file in a data tree that also holds the texture and
// the material the seeds name. The file is loaded by the plain, the plant
// and the stream reader, each into a fresh cache entry;
// a model that loads is cloned, bounded, animated by each of its markers and
// its state written and read back. Then the same bytes are read as the
// state record of a dynamic model. None of it may read or write out of
// bounds, leak, or fail other than by the cException family.
#pragma once

#include "Common/Scene/Models/BMODLoader.h"
#include "Common/Scene/Models/BMODLoaderVariants.h"
#include "Common/Scene/Models/ModelKinds.h"
#include "Common/Scene/Models/ModelServer.h"
#include "Common/System/Exception.h"
#include "Platform/Win32/PathResolver.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace model_fuzz
{
inline constexpr const char* kFileName = "models/fuzz.bmod";

// The texture and material the seeds draw with, and a program.inf that
// keeps the error channel from ending the program over a missing texture.
inline void WriteDataTree(const std::filesystem::path& root)
{
    const auto write = [&](const std::string& relative, const std::string& content) {
        std::filesystem::create_directories((root / relative).parent_path());
        std::ofstream(root / relative, std::ios::binary) << content;
    };
    std::string tga(18, '\0');
    tga[2] = 2;
    tga[12] = tga[14] = 2;
    tga[16] = 32;
    tga[17] = 8;
    write("models/box.tga", tga + std::string(16, '\x7f'));
    write("shaders/materials/box.mat", "[Technique] { [Pass] { SrcBlend = 5\n[Layer] { TextureSource = 0 } } }");
    write("inf/program.inf", "[Log]\r\n{\r\n\tErrorLogRelease = 0\r\n}\r\n");
    cPathResolver::Instance().ClearCache();
}

struct cModelDelete
{
    void operator()(cModel* model) const { model->Destruct(); }
};
using tModel = std::unique_ptr<cModel, cModelDelete>;

inline void Exercise(cModel& model)
{
    const tModel clone(static_cast<cModel*>(model.Clone()));
    clone->SetPosition({1, 2, 3});
    clone->ComputeHull();
    clone->UpdateFrame();
    if (const cBaseModel* definition = clone->GetModelDefinition())
    {
        for (const cAnimMarker& marker : definition->GetMarkers())
            clone->PlayAnimSection(marker.name, marker.time + 100);
    }
    tArray<uint8_t> state;
    clone->WriteState(state);
    const uint8_t* cursor = state.data;
    model.ReadState(cursor, state.data + state.count);
}

inline void ReadAsState(const std::uint8_t* data, std::size_t size)
{
    const tModel model(CreateModelOfKind(cDynamicModel::GetTag()));
    model->CreateDefinition("STATE");
    const uint8_t* cursor = data;
    try
    {
        model->ReadState(cursor, data + size);
    }
    catch (const cException&)
    {
    }
}

// Loads the file with a reader of kind tLoader and exercises the model;
// then the reader's cached prototype goes.
template <class tLoader>
void LoadWith()
{
    try
    {
        tLoader loader;
        const tModel model(loader.Load(cDynamicModel::GetTag(), kFileName, 0, 42, cModelServer::kBufferUsage));
        Exercise(*model);
    }
    catch (const cException&)
    {
    }
    tLoader loader;
    CString key(kFileName);
    key.MakeUpper();
    if (cModel* prototype = loader.FindModel(key))
    {
        loader.RemoveModel(key);
        prototype->Destruct();
    }
}

inline void FuzzModel(const std::uint8_t* data, std::size_t size)
{
    const std::filesystem::path file = cPathResolver::Instance().GetDataRoot() / kFileName;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    cPathResolver::Instance().NotifyChanged(file);
    cModelServer::Instance()->RemoveModel(kFileName);
    LoadWith<cBMODLoader>();
    LoadWith<cBMODLoaderPlant>();
    LoadWith<cBMODLoaderStream>();
    ReadAsState(data, size);
}
} // namespace model_fuzz
