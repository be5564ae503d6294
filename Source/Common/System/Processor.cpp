/*
 * Asks the processor through CPUID for its vendor, signature and feature bits, and turns the raw
 * registers into the fields of a cProcessorInfo. IdentifyProcessor makes each query through one
 * function pointer, so a substitute stands in for the instruction throughout. The name lookup
 * works from vendor, family and model alone: it picks by vendor first, then family, then model.
 */
#include "Common/System/Processor.h"

#include <cpuid.h>
#include <cstring>

namespace
{
constexpr int kVendorLength = 12;
constexpr uint32_t kExtendedLeaves = 0x80000000u;
constexpr uint32_t kExtendedFeatures = 0x80000001u;
// Feature bits of leaf 1 (EDX) and of the extended leaf (EDX).
constexpr uint32_t kMmxBit = 1u << 23;
constexpr uint32_t kSseBit = 1u << 25;
constexpr uint32_t kSse2Bit = 1u << 26;
constexpr uint32_t k3dNowBit = 1u << 31;

enum { kEax, kEbx, kEcx, kEdx };

void ExecuteCpuid(uint32_t leaf, uint32_t registers[4])
{
    __cpuid(leaf, registers[kEax], registers[kEbx], registers[kEcx], registers[kEdx]);
}

bool VendorIs(const char* vendor, const char* known)
{
    return std::strncmp(vendor, known, kVendorLength) == 0;
}

const char* AmdModel(int32_t family, int32_t model)
{
    if (family == 4)
        return "AMD Am486";
    if (family == 6)
        return "AMD ATHLON";
    if (family != 5)
        return "";
    if (model <= 3)
        return "AMD K5";
    if (model <= 5)
        return "";
    if (model <= 7)
        return "AMD K6";
    return model == 8 ? "AMD K6-2" : "AMD K6-3";
}

const char* IntelModel(int32_t family, int32_t model)
{
    static const char* const k486[] = {"INTEL 486DX",  "INTEL 486DX",  "INTEL 486SX", "INTEL 486DX2", "INTEL 486SL",
                                       "INTEL 486SX2", "Unknown",      "INTEL 486DX2E", "INTEL 486DX4"};
    static const char* const kPentium[] = {"Unknown", "INTEL Pentium", "INTEL Pentium", "INTEL Pentium",
                                           "INTEL Pentium-MMX"};
    static const char* const kP6[] = {"Unknown",          "INTEL Pentium-Pro", "Unknown",       "INTEL Pentium-II",
                                      "Unknown",          "INTEL Pentium-II",  "INTEL Celeron", "INTEL Pentium-III"};
    const auto pick = [model](const char* const* table, int32_t size) {
        // The model number is the index, so a number past the table's end must be caught: family 6
        // has entries 0 to 7, and model 8 gives "Unknown".
        return model >= 0 && model < size ? table[model] : "Unknown";
    };
    switch (family)
    {
    case 4: return pick(k486, 9);
    case 5: return pick(kPentium, 5);
    case 6: return pick(kP6, 8);
    default: return "";
    }
}
} // namespace

bool IsCpuidAvailable()
{
    // Every processor this program runs on (x86-64) has the instruction.
    return __get_cpuid_max(0, nullptr) != 0;
}

int32_t IdentifyProcessor(cProcessorInfo& info, tCpuidLeaf cpuid)
{
    if (!cpuid)
    {
        // Asked only when the real instruction is used; on this early return `info` stays as the
        // caller passed it.
        if (!IsCpuidAvailable())
            return 0;
        cpuid = &ExecuteCpuid;
    }
    uint32_t registers[4];
    cpuid(0, registers);
    char vendor[kVendorLength];
    std::memcpy(vendor, &registers[kEbx], 4);
    // The vendor text lies in EBX, EDX, ECX, which is not the order of the register array.
    std::memcpy(vendor + 4, &registers[kEdx], 4);
    std::memcpy(vendor + 8, &registers[kEcx], 4);

    cpuid(1, registers);
    const uint32_t signature = registers[kEax];
    const uint32_t features = registers[kEdx];

    cpuid(kExtendedLeaves, registers);
    uint32_t extended = 0;
    // EAX holds the highest extended leaf; below this bound the feature leaf is not asked and
    // `extended` stays 0.
    if (registers[kEax] >= kExtendedLeaves)
    {
        cpuid(kExtendedFeatures, registers);
        extended = registers[kEdx];
    }
    // Or-ed in, so a flag already set in a reused `info` survives.
    info.hasMmx |= (features & kMmxBit) != 0;
    info.has3dNow |= (extended & k3dNowBit) != 0;
    info.hasSse |= (features & kSseBit) != 0;
    info.hasSse2 |= (features & kSse2Bit) != 0;
    // Four bits for each field: signature 0x673 gives family 6, model 7, stepping 3, which for
    // "GenuineIntel" is named "INTEL Pentium-III".
    info.family = static_cast<int32_t>((signature >> 8) & 0xF);
    info.model = static_cast<int32_t>((signature >> 4) & 0xF);
    info.stepping = static_cast<int32_t>(signature & 0xF);
    std::memcpy(info.vendor, vendor, kVendorLength);
    info.vendor[kVendorLength] = '\0';
    info.modelName = GetProcessorModelName(info.vendor, info.family, info.model);
    return 0;
}

CString GetProcessorModelName(const char* vendor, int32_t family, int32_t model)
{
    // A known vendor with an unlisted family gets an empty name, an unknown vendor "Unknown".
    if (VendorIs(vendor, "AuthenticAMD"))
        return AmdModel(family, model);
    if (VendorIs(vendor, "GenuineIntel"))
        return IntelModel(family, model);
    if (VendorIs(vendor, "CyrixInstead"))
        return "Unknown Cyrix";
    if (VendorIs(vendor, "CentaurHauls"))
        return "Unknown CentaurHauls";
    return "Unknown";
}
