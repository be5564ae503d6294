// libFuzzer target: a particle system definition over any bytes, run and drawn.
#include "ParticlesFuzzSupport.h"

#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Common/System/Startup.h"
#include "Common/Win32/GfxApi.h"
#include "Platform/Direct3D/D3D8.h"
#include "Platform/Direct3D/Recording/RecordingDirect3D.h"
#include "Platform/Win32/PathResolver.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace
{
struct cParticlesFuzzWorld
{
    std::filesystem::path root;
    std::shared_ptr<tCallLog> calls = std::make_shared<tCallLog>();
    cRecordingAdapterSetup adapter;
    cCamera camera;
};

cParticlesFuzzWorld& ParticlesFuzzWorld()
{
    // The initialiser runs on the first call alone, and the world is never deleted, so the pointer
    // held by the device factory stays valid until the process ends.
    static cParticlesFuzzWorld* const made = [] {
        auto* world = new cParticlesFuzzWorld;
        RunStartupRegistration();
        cInfAnalyzer::SetErrorSink([](const CString&) {});
        std::string name = (std::filesystem::temp_directory_path() / "vantrel-fuzz-XXXXXX").string();
        // mkdtemp replaces the six X's inside name itself, so the root can be taken from name only
        // after this succeeds.
        if (!mkdtemp(name.data()))
            std::abort();
        world->root = name;
        cPathResolver::Instance().SetDataRoot(name);
        SetDirect3DFactory([world] { return new cRecordingDirect3D(world->adapter, world->calls); });
        cGfxApi::Init();
        if (!cGfxApi::CreateDevice(D3DFMT_UNKNOWN, nullptr, false, 0, 0, 320, 240, D3DFMT_UNKNOWN, 1))
            std::abort();
        world->camera.SetEye({0.0f, -30.0f, 20.0f});
        world->camera.SetTarget({0.0f, 0.0f, 0.0f});
        world->camera.Invalidate();
        return world;
    }();
    return *made;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    cParticlesFuzzWorld& world = ParticlesFuzzWorld();
    // False means more than kMaxParticles (2000) were alive after some tick; a definition refused
    // with a cException counts as holding. Aborting makes libFuzzer keep the input.
    if (!ParticlesFuzz::InputHolds(world.root, data, size, world.camera))
        std::abort();
    // The recording backend shares this log, so it is emptied in place between inputs, each of
    // which may draw 300 times.
    world.calls->clear();
    return 0;
}
