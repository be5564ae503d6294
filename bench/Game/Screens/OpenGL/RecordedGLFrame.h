// A frame's OpenGL draws and clears as the OpenGL device made them, each
// with the state it was made under, kept to be made again by bare OpenGL
// calls: the same buffer objects, textures, programs and frame buffer
// objects; vertices and indices the device gave from memory copied once;
// and between two calls only the state that differs set again, as a program
// that knows its frame would. Replaying draws what the device drew, without
// the device's translation of Direct3D's states or its CPU vertex work.
//
// Textures and buffer objects are replayed as they are at the replay: a
// frame that changes one between two of its draws is replayed with its last
// content.
#pragma once

#include "Platform/Direct3D/OpenGL/GLCallListener.h"

#include <GL/gl.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class cRecordedGLFrame : private cGLCallListener
{
public:
    cRecordedGLFrame();
    ~cRecordedGLFrame();
    cRecordedGLFrame(const cRecordedGLFrame&) = delete;
    cRecordedGLFrame& operator=(const cRecordedGLFrame&) = delete;

    // Keeps the calls `draw` makes through the OpenGL device, after any
    // kept before.
    void Record(const std::function<void()>& draw);
    // Makes every kept call again, in order.
    void Replay() const;

    int Draws() const { return m_Draws; }
    int Clears() const { return m_Clears; }
    // Draws made from vertices or indices in memory, as the device gave them.
    int DrawsFromMemory() const { return m_DrawsFromMemory; }

    struct cSnapshot;
    struct cCall;

private:
    void Drawing(const cGLDrawCall& call) override;
    void Clearing(unsigned mask) override;
    void Keep(std::unique_ptr<cCall> call);

    std::vector<std::unique_ptr<cCall>> m_Calls;
    int m_Units = 1;
    int m_Draws = 0, m_Clears = 0, m_DrawsFromMemory = 0;
};
