// The in-game map's refresh on a real OpenGL device: 20 of the player's
// squads and 5 active beacons stamped into the 256 x 256 explored texture
// through the game's own device code, against bare OpenGL drawing 25
// textured, blended quads of the same places and sizes into a frame buffer
// object of that size, in the same run. Both wait for the GPU to finish
// every refresh; "circles" counts what each drew. Without a display it skips.
#include "Common/System/Startup.h"
#include "Common/Win32/GfxApi.h"
#include "Game/App/Hosts/ExploredTexture.h"
#include "Game/Screens/InGameMap.h"
#include "Platform/Direct3D/D3D8.h"
#include "MapTestHost.h"

#include <benchmark/benchmark.h>

// Last: X11's headers define names such as None and Status as macros.
#include "BenchSupport/XGLWindow.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr int kMapSquads = 20;
constexpr int kMapBeacons = 5;
constexpr float kMapWorldSize = 512.0f;
constexpr float kMapSquadSight = 40.0f;
constexpr float kMapBeaconRange = 25.0f;
constexpr int kMapCircleTexels = 64;

// 20 of the player's squads and 5 active beacons spread over the world.
void PlaceSquadsAndBeacons(cMapTestHost& host)
{
    host.width = host.length = kMapWorldSize;
    for (int i = 0; i < kMapSquads; ++i)
    {
        cMapSquad squad;
        squad.position = {40.0f + float(i % 5) * 100.0f, 60.0f + float(i / 5) * 120.0f, 0.0f};
        squad.rangeOfVision = kMapSquadSight;
        squad.owner = host.GetLocalSide();
        squad.controlled = squad.anyMemberAlive = squad.seen = true;
        host.squads.push_back(squad);
    }
    for (int i = 0; i < kMapBeacons; ++i)
    {
        cMapBeacon beacon;
        beacon.position = {90.0f + float(i) * 80.0f, 250.0f, 0.0f};
        beacon.range = kMapBeaconRange;
        beacon.active = true;
        host.beacons.push_back(beacon);
    }
}

// The world's answers as the test host gives them; the explored texture is
// the game's own.
class cDeviceMapHost : public cMapTestHost
{
public:
    void CreateExplored() override { texture.Create(); }
    bool HasExplored() const override { return texture.Exists(); }
    void ReleaseExplored() override { texture.Release(); }
    bool BeginExplored() override { return texture.Begin(); }
    void DrawFogMask(const std::vector<uint32_t>& pixels) override { texture.DrawFogMask(pixels); }
    void DrawExploredCircle(float x, float y, float radius, int alpha) override
    {
        ++circles;
        texture.DrawCircle(x, y, radius, alpha);
    }
    void EndExplored() override { texture.End(); }

    cExploredTexture texture;
    int circles = 0;
};

// The quads the map would stamp: centre and radius in texture pixels.
struct cStamp
{
    float x, y, radius;
};

std::vector<cStamp> Stamps(const cInGameMap& map, const cMapTestHost& host)
{
    std::vector<cStamp> stamps;
    const float scale = map.GetTextureScale();
    for (const cMapSquad& squad : host.squads)
    {
        const tVec2 at = map.WorldToTexture(squad.position.x, squad.position.y);
        stamps.push_back({at.x, at.y, squad.rangeOfVision * scale});
    }
    for (const cMapBeacon& beacon : host.beacons)
    {
        const tVec2 at = map.WorldToTexture(beacon.position.x, beacon.position.y);
        stamps.push_back({at.x, at.y, beacon.range * scale});
    }
    return stamps;
}

void BM_MapRefreshOnOpenGL(benchmark::State& state)
{
    cXGLWindow window;
    if (!window.IsOk())
    {
        state.SkipWithError("no display with OpenGL: run under xvfb-run");
        return;
    }
    RunStartupRegistration();
    cGfxApi::Init();
    if (!cGfxApi::CreateDevice(D3DFMT_UNKNOWN, &window, false, 0, 0, 0, 0, D3DFMT_UNKNOWN, 1))
    {
        state.SkipWithError("the OpenGL device did not start");
        return;
    }
    {
        auto owned = std::make_unique<cDeviceMapHost>();
        PlaceSquadsAndBeacons(*owned);
        cDeviceMapHost& host = *owned;
        cInGameMap map(std::move(owned));
        map.Init();
        if (!host.HasExplored())
            state.SkipWithError("the device made no explored texture");
        cGfxApi::BeginFrame();
        // The first refresh copies the fog mask in; the level's others only stamp.
        map.Refresh();
        glFinish();
        host.circles = 0;
        for (auto _ : state)
        {
            map.Refresh();
            glFinish();
        }
        cGfxApi::EndFrame(false);
        state.counters["circles"] = double(host.circles) / double(state.iterations());
        map.Release();
    }
    cGfxApi::Shutdown();
}
BENCHMARK(BM_MapRefreshOnOpenGL)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A white disc fading out at its rim, as a circle picture would be.
GLuint CircleTexture()
{
    std::vector<uint32_t> texels(size_t(kMapCircleTexels) * kMapCircleTexels);
    const float middle = (kMapCircleTexels - 1) / 2.0f;
    for (int y = 0; y < kMapCircleTexels; ++y)
        for (int x = 0; x < kMapCircleTexels; ++x)
        {
            const float distance = std::hypot(float(x) - middle, float(y) - middle) / middle;
            const uint32_t alpha = distance < 1.0f ? uint32_t(255.0f * (1.0f - distance * distance)) : 0;
            texels[size_t(y) * kMapCircleTexels + x] = alpha << 24 | 0xFFFFFF;
        }
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kMapCircleTexels, kMapCircleTexels, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                 texels.data());
    return name;
}

// A 256 x 256 colour texture as a frame buffer object's target.
GLuint TargetFramebuffer(GLuint& target)
{
    const int size = cInGameMap::kTextureSize;
    glGenTextures(1, &target);
    glBindTexture(GL_TEXTURE_2D, target);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size, size, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return framebuffer;
}

void DrawStamps(GLuint framebuffer, GLuint circle, const std::vector<cStamp>& stamps)
{
    const int size = cInGameMap::kTextureSize;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, size, size);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, size, size, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, circle);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4ub(255, 255, 255, 255);
    glBegin(GL_QUADS);
    for (const cStamp& s : stamps)
    {
        glTexCoord2f(0, 0);
        glVertex2f(s.x - s.radius, s.y - s.radius);
        glTexCoord2f(1, 0);
        glVertex2f(s.x + s.radius, s.y - s.radius);
        glTexCoord2f(1, 1);
        glVertex2f(s.x + s.radius, s.y + s.radius);
        glTexCoord2f(0, 1);
        glVertex2f(s.x - s.radius, s.y + s.radius);
    }
    glEnd();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, cXGLWindow::kWidth, cXGLWindow::kHeight);
}

void BM_MapStampsInBareOpenGL(benchmark::State& state)
{
    cXGLWindow window;
    if (!window.IsOk())
    {
        state.SkipWithError("no display with OpenGL: run under xvfb-run");
        return;
    }
    // The places come from the map's own mapping, on a host without a device.
    auto owned = std::make_unique<cMapTestHost>();
    PlaceSquadsAndBeacons(*owned);
    const cMapTestHost& host = *owned;
    cInGameMap map(std::move(owned));
    map.Init();
    const std::vector<cStamp> stamps = Stamps(map, host);
    const GLuint circle = CircleTexture();
    GLuint target = 0;
    const GLuint framebuffer = TargetFramebuffer(target);
    DrawStamps(framebuffer, circle, stamps);
    glFinish();
    for (auto _ : state)
    {
        DrawStamps(framebuffer, circle, stamps);
        glFinish();
    }
    state.counters["circles"] = double(stamps.size());
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &target);
    glDeleteTextures(1, &circle);
}
BENCHMARK(BM_MapStampsInBareOpenGL)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace
