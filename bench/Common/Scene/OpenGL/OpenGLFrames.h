// What the benchmarks of frames on OpenGL share: the pixel tests' window
// sized for a benchmark (its devices showing each frame at once, as
// ImmediatePresentation.h says), the count of pixels a frame drew, and the
// frame of a bare-OpenGL baseline: the state it relies on, its clear and its
// presentation. Their programs run under xvfb-run.
#pragma once

#include "BenchSupport/ImmediatePresentation.h"
#include "Common/Math/Matrix.h"
#include "Common/Scene/Camera.h"
#include "Platform/Direct3D/D3D8Types.h"
#include "Platform/Direct3D/Gui/TestWindow.h"

#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdint>
#include <vector>

// Opens the window, the devices made from then on showing each frame at once.
inline bool OpenFrameWindow(const char* program)
{
    PresentBenchmarkFramesAtOnce();
    return cTestWindow::Open(program);
}

// The window, opened once for the program and sized for the frame; null,
// the benchmark skipped, without a display.
inline cTestWindow* FrameWindow(benchmark::State& state, const char* program, int width, int height)
{
    static const bool open = OpenFrameWindow(program);
    if (open && cTestWindow::Instance()->Resize(width, height))
        return cTestWindow::Instance();
    state.SkipWithError("no window: run under xvfb-run");
    return nullptr;
}

// The pixels of the back buffer that differ from the clear colour.
inline int DrawnPixels(int width, int height, D3DCOLOR clear)
{
    std::vector<uint32_t> pixels(size_t(width) * height);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
    int drawn = 0;
    for (uint32_t pixel : pixels)
        drawn += (pixel | 0xFF000000u) != clear ? 1 : 0;
    return drawn;
}

// The camera's projection for OpenGL: Direct3D's clip depth runs 0..w,
// OpenGL's -w..w.
inline Matrix4 OpenGLProjection(cCamera& camera)
{
    const Matrix4 depth = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2, 0, 0, 0, -1, 1};
    Matrix4 projection;
    MatrixMultiply(projection, depth, camera.GetProjectionMatrix());
    return projection;
}

// Starts a bare frame as a program of its own would after anyone else's
// drawing: no program, scissor, fog, blending or alpha test; colour and
// depth written over the whole window, depth tested less-or-equal; the
// colour cleared to `clear` and the depth to 1.
inline void StartBareFrame(int width, int height, D3DCOLOR clear)
{
    glUseProgram(0);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_FOG);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glViewport(0, 0, width, height);
    glDepthRange(0, 1);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glClearColor(float(clear >> 16 & 0xFF) / 255.0f, float(clear >> 8 & 0xFF) / 255.0f, float(clear & 0xFF) / 255.0f,
                 1);
    glClearDepth(1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Presents the frame and waits until it is drawn.
inline void PresentBareFrame(cTestWindow& window)
{
    window.SwapBuffers();
    glFinish();
}
