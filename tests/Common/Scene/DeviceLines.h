// The recording device's log lines of the state calls the scene tests look
// for, built from the Direct3D names ("SetRenderState 28 1").
#pragma once

#include "Platform/Direct3D/D3D8.h"

#include <cstdint>
#include <cstring>
#include <string>

inline std::string RenderStateLine(D3DRENDERSTATETYPE state, uint32_t value)
{
    return "SetRenderState " + std::to_string(unsigned(state)) + " " + std::to_string(int32_t(value));
}

inline std::string RenderStateLine(D3DRENDERSTATETYPE state, float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return RenderStateLine(state, bits);
}

inline std::string StageStateLine(int stage, D3DTEXTURESTAGESTATETYPE type, uint32_t value)
{
    return "SetTextureStageState " + std::to_string(stage) + " " + std::to_string(unsigned(type)) + " " +
           std::to_string(int32_t(value));
}
