// A graphics layer over the recording backend: every device call is a line
// of `log`, and the device keeps its back buffer in memory.
#pragma once

#include "Common/Win32/GfxApi.h"
#include "Platform/Direct3D/D3D8.h"
#include "Platform/Direct3D/Recording/RecordingDirect3D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

class cRecordingGfx : public ::testing::Test
{
protected:
    void SetUp() override { m_Previous = SetDirect3DFactory([this] { return new cRecordingDirect3D(setup, log); }); }

    void TearDown() override
    {
        cGfxApi::Shutdown();
        SetDirect3DFactory(m_Previous);
    }

    // Init and a windowed device of the given size; the log starts empty.
    void StartDevice(unsigned width = 640, unsigned height = 480, bool fullScreen = false,
                     D3DFORMAT format = D3DFMT_UNKNOWN, D3DFORMAT depth = D3DFMT_UNKNOWN)
    {
        cGfxApi::Init();
        ASSERT_TRUE(cGfxApi::CreateDevice(format, nullptr, fullScreen, 0, 0, width, height, depth, 1));
        log->clear();
    }

    cRecordingDevice& Device() { return *static_cast<cRecordingDevice*>(cGfxApi::GetDevice()); }

    // The lines of `log` that begin with `prefix`.
    tCallLog Calls(const std::string& prefix) const
    {
        tCallLog found;
        std::copy_if(log->begin(), log->end(), std::back_inserter(found),
                     [&](const std::string& line) { return line.compare(0, prefix.size(), prefix) == 0; });
        return found;
    }

    cRecordingAdapterSetup setup;
    std::shared_ptr<tCallLog> log = std::make_shared<tCallLog>();

private:
    tDirect3DFactory m_Previous;
};
