// Processor identification: vendor, family, model, stepping, the instruction
// set extensions and a model name, asked of the processor with CPUID. Part of
// the foundation for diagnostics; nothing in the game depends on it.
#pragma once

#include "Platform/Framework/String.h"

#include <cstdint>

struct cProcessorInfo
{
    char vendor[16] = {}; // 12 characters and a terminating zero
    CString modelName;
    int32_t family = 0;
    int32_t model = 0;
    int32_t stepping = 0;
    // Set when the processor reports the feature, left alone otherwise.
    bool hasMmx = false;
    bool hasSse = false;
    bool hasSse2 = false;
    bool has3dNow = false;
};

// The four registers of one CPUID leaf, in the order EAX, EBX, ECX, EDX.
using tCpuidLeaf = void (*)(uint32_t leaf, uint32_t registers[4]);

// True when the CPUID instruction can be executed.
bool IsCpuidAvailable();

// Fills `info`; returns 0. `cpuid` replaces the instruction (tests).
int32_t IdentifyProcessor(cProcessorInfo& info, tCpuidLeaf cpuid = nullptr);

// The model name for a vendor identification (12 characters, case counting).
CString GetProcessorModelName(const char* vendor, int32_t family, int32_t model);
