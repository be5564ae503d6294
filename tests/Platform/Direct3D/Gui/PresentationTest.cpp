// Presentation on the test window in real time: the default interval shows
// at most one frame per refresh of the display, whether the driver waits for
// the retrace or the device paces itself (as it must under Xvfb's software
// renderer, which offers no swap interval); the immediate interval shows
// each frame at once.
#include "TestWindow.h"

#include "Platform/Direct3D/OpenGL/GLDevice.h"
#include "Platform/Direct3D/OpenGL/GLDirect3D.h"
#include "Platform/Direct3D/PresentPacer.h"

#include <gtest/gtest.h>

#include <chrono>

namespace
{
// A device of its own on the test window, presenting with `interval`.
class cPresentingDevice
{
public:
    explicit cPresentingDevice(uint32_t interval)
    {
        D3DPRESENT_PARAMETERS parameters = {};
        parameters.BackBufferWidth = cTestWindow::kWidth;
        parameters.BackBufferHeight = cTestWindow::kHeight;
        parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
        parameters.BackBufferCount = 1;
        parameters.SwapEffect = D3DSWAPEFFECT_COPY;
        parameters.hDeviceWindow = cTestWindow::Instance();
        parameters.Windowed = true;
        parameters.EnableAutoDepthStencil = true;
        parameters.AutoDepthStencilFormat = D3DFMT_D24S8;
        parameters.FullScreen_PresentationInterval = interval;
        m_Device = new cGLDevice(cTestWindow::Instance(), parameters);
    }
    ~cPresentingDevice() { m_Device->Release(); }
    cPresentingDevice(const cPresentingDevice&) = delete;
    cPresentingDevice& operator=(const cPresentingDevice&) = delete;

    void PresentAFrame()
    {
        m_Device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF204060, 1.0f, 0);
        m_Device->Present(nullptr, nullptr, nullptr, nullptr);
    }
    bool PacesItself() const { return m_Device->PacesPresentation(); }

private:
    cGLDevice* m_Device;
};

unsigned DisplayRefreshHz()
{
    const unsigned told = cGLDirect3D::GetDesktopMode().RefreshRate;
    return told > 0 ? told : cPresentPacer::kDefaultRefreshHz;
}

TEST(cGLDevicePresentation, TheDefaultIntervalShowsAtMostOneFramePerRefresh)
{
    ASSERT_NE(cTestWindow::Instance(), nullptr);
    cPresentingDevice device(D3DPRESENT_INTERVAL_DEFAULT);
    // Past the check of the driver, as the program is within its first second.
    for (int frame = 0; frame <= cPresentPacer::kCheckedRun; ++frame)
        device.PresentAFrame();

    const auto start = std::chrono::steady_clock::now();
    int presented = 0;
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(1))
    {
        device.PresentAFrame();
        ++presented;
    }
    EXPECT_GT(presented, 0);
    EXPECT_LE(presented, int(DisplayRefreshHz()) + 2);
}

TEST(cGLDevicePresentation, TheImmediateIntervalShowsEachFrameAtOnce)
{
    ASSERT_NE(cTestWindow::Instance(), nullptr);
    cPresentingDevice device(D3DPRESENT_INTERVAL_IMMEDIATE);
    constexpr int kFrames = 4 * cPresentPacer::kCheckedRun;
    const auto start = std::chrono::steady_clock::now();
    for (int frame = 0; frame < kFrames; ++frame)
        device.PresentAFrame();
    const auto paced = std::chrono::seconds(1) * kFrames / DisplayRefreshHz();
    EXPECT_LT(std::chrono::steady_clock::now() - start, paced);
    EXPECT_FALSE(device.PacesItself());
}
} // namespace
