// Writing 100 stored frames of 1024 × 768 (the recorder's WriteStoredFrames,
// progress dialog and message pump included) against writing the same bytes,
// 100 frames held in memory, as plain files with cFile: what the recorder
// adds to the disk's work.
#include "Common/System/File.h"
#include "Common/Win32/GfxApi.h"
#include "Game/App/Camera/CameraController.h"
#include "Platform/Direct3D/Recording/RecordingDirect3D.h"
#include "Platform/Win32/PathResolver.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

namespace
{
constexpr int kFrames = 100;
constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kTgaHeader = 18;

// A fresh data root the files go to, removed afterwards.
class cFolder
{
public:
    cFolder()
    {
        std::string folder = (std::filesystem::temp_directory_path() / "vantrel-bench-XXXXXX").string();
        if (!mkdtemp(folder.data()))
            std::abort();
        m_Root = folder;
        m_Previous = cPathResolver::Instance().GetDataRoot();
        cPathResolver::Instance().SetDataRoot(m_Root);
    }
    ~cFolder()
    {
        cPathResolver::Instance().SetDataRoot(m_Previous);
        std::filesystem::remove_all(m_Root);
    }

private:
    std::filesystem::path m_Root, m_Previous;
};

class cBenchHost : public cGameCameraHost
{
public:
    int GetMaxStoredFrames() const override { return kFrames; }
};

// The graphics layer over the recording device, a back buffer of 1024 × 768.
class cDevice
{
public:
    cDevice()
    {
        m_Previous = SetDirect3DFactory(
            [] { return new cRecordingDirect3D(cRecordingAdapterSetup(), std::make_shared<tCallLog>()); });
        cGfxApi::Init();
        cGfxApi::CreateDevice(D3DFMT_UNKNOWN, nullptr, false, 0, 0, kWidth, kHeight, D3DFMT_UNKNOWN, 1);
    }
    ~cDevice()
    {
        cGfxApi::Shutdown();
        SetDirect3DFactory(m_Previous);
    }

private:
    tDirect3DFactory m_Previous;
};

void WriteStoredFrames(benchmark::State& state)
{
    const cDevice device;
    const cFolder folder;
    cCameraController controller(nullptr, std::make_shared<cBenchHost>());
    for (auto _ : state)
    {
        state.PauseTiming();
        controller.StartFrameRecording();
        for (int i = 0; i < kFrames; ++i)
            controller.CaptureFrame();
        state.ResumeTiming();
        controller.WriteStoredFrames();
    }
    state.SetBytesProcessed(state.iterations() * kFrames * (kTgaHeader + int64_t{kWidth} * kHeight * 4));
}

// The same 100 frames held in memory, each written as one TGA-sized file.
void WriteSameBytesWithFile(benchmark::State& state)
{
    const cFolder folder;
    const size_t frameBytes = kTgaHeader + size_t{kWidth} * kHeight * 4;
    std::vector<std::vector<uint8_t>> frames(kFrames, std::vector<uint8_t>(frameBytes, 0x40));
    for (auto _ : state)
    {
        for (int i = 0; i < kFrames; ++i)
        {
            CString name;
            name.Format("Plain%03d.tga", i);
            cFile file(name, kFileWrite);
            file.Write(frames[i].data(), static_cast<int>(frameBytes));
            file.Close();
        }
    }
    state.SetBytesProcessed(state.iterations() * kFrames * int64_t(frameBytes));
}
} // namespace

BENCHMARK(WriteSameBytesWithFile)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteStoredFrames)->Unit(benchmark::kMillisecond);
