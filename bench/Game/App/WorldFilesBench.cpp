// The cost of saving and loading a level against a baseline in the same run:
// writing and reading the same six files' bytes with cFile. A 1025 × 1025
// world whose terrain writes 4 MB (a height map's worth), first without
// entities (the ".level" part must stay within 1.5 times the plain
// transfer), then with 10,000 entities of 20 stored values (the whole must
// cost under 30 µs per entity above the plain transfer).
#include "BenchUnit.h"

#include "Common/Reflection/Class.h"
#include "Common/Reflection/EntityIdentity.h"
#include "Common/Reflection/EntitySerializer.h"
#include "Common/Reflection/NamedObject.h"
#include "Common/System/File.h"
#include "Common/System/Startup.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/GameObject/GameGraphics.h"
#include "Game/App/GameObject/BasicGui.h"
#include "Game/App/World/PrototypeCollection.h"
#include "Game/App/StandInWorldServices.h"
#include "Game/App/StartupData.h"
#include "Game/App/World/World.h"
#include "Game/App/World/WorldCreator.h"
#include "Platform/Win32/PathResolver.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr float kWorldSize = 1025.0f;
constexpr int kEntityCount = 10000;
constexpr const char* kPrototypeName = "Trooper";
constexpr const char* kLevel = "levels/bench.level";
constexpr const char* kSideFiles[] = {".level", ".world", ".entity", ".events", ".prevariables", ".shade"};

// A unit placed in levels: made from its prototype, which it remembers.
class cBenchEntity : public cBenchUnit
{
    DECLARE_CLASS(cBenchEntity, cBenchUnit);

public:
    void OnLinked() override
    {
        if (prototypeName.IsEmpty())
            cEntitySerializer::GetEntityServices()->AddPrototype(this);
        else
            cWorld::GetCurrent()->GetEntities().AddObject(this);
    }
    cObject* Clone(const uint32_t* flags) const override
    {
        auto* copy = static_cast<cBenchEntity*>(cBenchUnit::Clone(flags));
        copy->prototypeName = prototypeName.IsEmpty() ? GetName() : prototypeName;
        return copy;
    }

    CString prototypeName;
    uint32_t id = s_NextId++;
    static inline uint32_t s_NextId = 0;
};

IMPLEMENT_CLASS(cBenchEntity);

class cBenchIdentity : public cEntityIdentity
{
public:
    bool IsEntity(const cObject* object) const override { return object->IsA<cBenchEntity>(); }
    uint32_t GetIdentifier(const cObject* entity) const override { return static_cast<const cBenchEntity*>(entity)->id; }
    bool IsSyncChecked(const cObject*, const CString&) const override { return false; }
    bool GetPrototypeName(const cObject* entity, CString& name) const override
    {
        name = static_cast<const cBenchEntity*>(entity)->prototypeName;
        return !name.IsEmpty();
    }
};

// A terrain whose block is a height map's worth of bytes after the tag. The
// heights are one buffer for every world: what is measured is the transfer,
// not the making of maps.
class cHeightMapTerrain : public cStandInTerrainMaps
{
public:
    static constexpr int kBytes = 1025 * 1025 * 4;

    cHeightMapTerrain() : cStandInTerrainMaps(kWorldSize, kWorldSize) {}
    void Serialize(cFile& file, bool reading) override
    {
        static std::vector<char> s_Heights(kBytes, 1);
        cStandInTerrainMaps::Serialize(file, reading);
        if (reading)
            file.ReadExactly(s_Heights.data(), kBytes);
        else
            file.Write(s_Heights.data(), kBytes);
    }
};

class cBenchServices : public cStandInWorldServices
{
public:
    std::unique_ptr<cWorldTerrainMaps> CreateTerrainMaps(float, float) override
    {
        return std::make_unique<cHeightMapTerrain>();
    }
};

class cQuietGraphics : public cGameGraphics
{
public:
    bool Init() override { return true; }
    void GetVideoModes(tArray<D3DDISPLAYMODE>&) override {}
    void CreateDevice(const D3DDISPLAYMODE&, bool) override {}
    void ResetToMode(const D3DDISPLAYMODE&) override {}
    void BeginFrame() override {}
    void LockBackBuffer() override {}
    void UnlockBackBuffer() override {}
    void EndFrame(bool) override {}
    void Resize(int, int) override {}
    int GetBackBufferWidth() const override { return 0; }
    int GetBackBufferHeight() const override { return 0; }
    void Shutdown() override {}
};

// A game on a temporary data tree holding one prototype, with a world of
// `entities` entities saved as the bench level.
struct cBenchGame
{
    explicit cBenchGame(int entities)
    {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // As the program's main: the world's weather draws with the predefined passes.
        RunStartupRegistration();
        std::string folder = (std::filesystem::temp_directory_path() / "vantrel-bench-XXXXXX").string();
        if (!mkdtemp(folder.data()))
            std::abort();
        root = folder;
        cPathResolver::Instance().SetDataRoot(root);
        const cFolderWriter writer{root};
        WriteStartupData(writer);
        writer.Write("inf/Prototypes/Trooper.inf", "[Trooper : cBenchEntity]\n{\nName = \"Trooper\"\n}\n");
        std::filesystem::create_directories(root / "levels");
        previousIdentity = SetEntityIdentity(&identity);
        cGame::cServices services;
        services.graphics = std::make_unique<cQuietGraphics>();
        services.gui = std::make_unique<cBasicGui>();
        services.worldServices = std::make_unique<cBenchServices>();
        game = std::make_unique<cGame>(std::move(services));
        cNewWorldCreator creator(kWorldSize, kWorldSize);
        game->SetWorld(creator);
        const cNamedObject* prototype = game->GetPrototypes()->Get(kPrototypeName);
        for (int i = 0; i < entities; ++i)
        {
            auto* entity = static_cast<cBenchEntity*>(prototype->Clone(nullptr));
            entity->SetName(CString("Trooper") + CString(std::to_string(i).c_str()));
            entity->SetValueAt<0>(i);
            entity->SetValueAt<19>(i * 7);
            game->GetWorld()->GetEntities().AddObject(entity);
        }
        game->GetWorld()->SaveLevel(kLevel);
        for (const char* extension : kSideFiles)
        {
            int size = 0;
            const CString name = CString("levels/bench") + extension;
            const std::unique_ptr<char[]> bytes = GetFileLength(name) > 0 ? LoadFile(name, size) : nullptr;
            files.emplace_back(name, std::string(bytes ? bytes.get() : "", size_t(size)));
        }
    }
    ~cBenchGame()
    {
        game.reset();
        SetEntityIdentity(previousIdentity);
        std::filesystem::remove_all(root);
    }

    std::filesystem::path root;
    cBenchIdentity identity;
    const cEntityIdentity* previousIdentity = nullptr;
    std::unique_ptr<cGame> game;
    std::vector<std::pair<CString, std::string>> files;
};

// The six files written and read back as plain bytes.
void PlainTransfer(benchmark::State& state, int entities)
{
    cBenchGame bench(entities);
    for (auto _ : state)
    {
        for (const auto& [name, bytes] : bench.files)
        {
            cFile out(name, kFileWrite);
            if (!bytes.empty())
                out.Write(bytes.data(), int(bytes.size()));
            out.Close();
        }
        for (const auto& [name, bytes] : bench.files)
        {
            if (bytes.empty())
                continue;
            int size = 0;
            benchmark::DoNotOptimize(LoadFile(name, size));
        }
    }
    state.counters["entities"] = entities;
}

// The world saves the level and the game loads it into a new world.
void WorldSaveLoad(benchmark::State& state, int entities)
{
    cBenchGame bench(entities);
    for (auto _ : state)
    {
        bench.game->GetWorld()->SaveLevel(kLevel);
        bench.game->LoadOrSaveLevel(kLevel, cGame::kLoadMode);
    }
    if (bench.game->GetWorld()->GetEntities().GetCount() != entities)
        state.SkipWithError("the entities did not come back");
    state.counters["entities"] = entities;
}

void BM_PlainTransferLevel(benchmark::State& state) { PlainTransfer(state, 0); }
void BM_WorldSaveLoadLevel(benchmark::State& state) { WorldSaveLoad(state, 0); }
void BM_PlainTransferWithEntities(benchmark::State& state) { PlainTransfer(state, kEntityCount); }
void BM_WorldSaveLoadWithEntities(benchmark::State& state) { WorldSaveLoad(state, kEntityCount); }
} // namespace

BENCHMARK(BM_PlainTransferLevel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorldSaveLoadLevel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainTransferWithEntities)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorldSaveLoadWithEntities)->Unit(benchmark::kMillisecond);
