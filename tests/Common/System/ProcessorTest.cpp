#include "Common/System/Processor.h"
#include "Common/System/ProgramVersion.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(ProgramVersion, BuildsWithoutAVersionReport1000)
{
    EXPECT_STREQ(cProgramVersion::Instance().GetText(), "1.000");
    EXPECT_EQ(&cProgramVersion::Instance(), &cProgramVersion::Instance());
}

TEST(Processor, ModelNames)
{
    struct cCase
    {
        const char* vendor;
        int family;
        int model;
        const char* name;
    };
    // Vendors are matched by exact case: "genuineintel" 6/7 is unknown, while "GenuineIntel" 6/7
    // has a name.
    const cCase cases[] = {
        {"GenuineIntel", 6, 8, "Unknown"},       {"GenuineIntel", 15, 2, ""},
        {"AuthenticAMD", 15, 5, ""},             {"AuthenticAMD", 5, 4, ""},
        {"CyrixInstead", 5, 2, "Unknown Cyrix"}, {"genuineintel", 6, 7, "Unknown"},
        {"GenuineIntel", 6, 7, "INTEL Pentium-III"}, {"GenuineIntel", 6, 5, "INTEL Pentium-II"},
        {"GenuineIntel", 4, 7, "INTEL 486DX2E"}, {"GenuineIntel", 4, 6, "Unknown"},
        {"GenuineIntel", 5, 4, "INTEL Pentium-MMX"}, {"GenuineIntel", 5, 0, "Unknown"},
        {"AuthenticAMD", 4, 9, "AMD Am486"},     {"AuthenticAMD", 5, 3, "AMD K5"},
        {"AuthenticAMD", 5, 7, "AMD K6"},        {"AuthenticAMD", 5, 8, "AMD K6-2"},
        {"AuthenticAMD", 5, 15, "AMD K6-3"},     {"AuthenticAMD", 6, 0, "AMD ATHLON"},
        {"CentaurHauls", 6, 0, "Unknown CentaurHauls"}, {"SomeoneElse!", 6, 0, "Unknown"},
    };
    for (const cCase& c : cases)
        EXPECT_STREQ(GetProcessorModelName(c.vendor, c.family, c.model), c.name)
            << c.vendor << " " << c.family << "/" << c.model;
}

namespace
{
// A Pentium III without extended leaves: signature family 6, model 7, stepping 3.
void OldIntel(uint32_t leaf, uint32_t r[4])
{
    // The registers stand in the order EAX, EBX, ECX, EDX. Clearing them first means that a bit
    // not set below reads as a missing feature.
    r[0] = r[1] = r[2] = r[3] = 0;
    if (leaf == 0)
    {
        // CPUID returns the vendor text in EBX, EDX, ECX, hence the index order 1, 3, 2.
        std::memcpy(&r[1], "Genu", 4);
        std::memcpy(&r[3], "ineI", 4);
        std::memcpy(&r[2], "ntel", 4);
    }
    else if (leaf == 1)
    {
        // The signature holds one hex digit per field from the low end: stepping 3, model 7,
        // family 6.
        r[0] = 0x673;
        // Bit 23 is MMX and bit 25 is SSE; bit 26, SSE2, stays clear.
        r[3] = (1u << 23) | (1u << 25);
    }
    else if (leaf == 0x80000000u)
        r[0] = 0x7FFFFFFF;
    else
        r[3] = 0xFFFFFFFFu; // must not be asked
}

// An Athlon with 3DNow! in its extended features.
void Athlon(uint32_t leaf, uint32_t r[4])
{
    // Signature 0x642 is family 6, model 4, stepping 2. Leaf 0x80000000 names 0x80000001 as the
    // highest extended leaf, which allows the 3DNow! bit, 31, to be read there.
    r[0] = r[1] = r[2] = r[3] = 0;
    if (leaf == 0)
    {
        std::memcpy(&r[1], "Auth", 4);
        std::memcpy(&r[3], "enti", 4);
        std::memcpy(&r[2], "cAMD", 4);
    }
    else if (leaf == 1)
        r[0] = 0x642;
    else if (leaf == 0x80000000u)
        r[0] = 0x80000001u;
    else if (leaf == 0x80000001u)
        r[3] = 1u << 31;
}
} // namespace

TEST(Processor, IdentifiesFromTheCpuidLeaves)
{
    cProcessorInfo info;
    info.has3dNow = true; // left as it was when there are no extended leaves
    EXPECT_EQ(IdentifyProcessor(info, &OldIntel), 0);
    EXPECT_STREQ(info.vendor, "GenuineIntel");
    EXPECT_EQ(info.family, 6);
    EXPECT_EQ(info.model, 7);
    EXPECT_EQ(info.stepping, 3);
    EXPECT_STREQ(info.modelName, "INTEL Pentium-III");
    EXPECT_TRUE(info.hasMmx);
    EXPECT_TRUE(info.hasSse);
    EXPECT_FALSE(info.hasSse2);
    EXPECT_TRUE(info.has3dNow);

    cProcessorInfo amd;
    IdentifyProcessor(amd, &Athlon);
    EXPECT_STREQ(amd.modelName, "AMD ATHLON");
    EXPECT_TRUE(amd.has3dNow);
    EXPECT_FALSE(amd.hasMmx);
}

TEST(Processor, TheRealProcessorAnswers)
{
    ASSERT_TRUE(IsCpuidAvailable());
    cProcessorInfo info;
    IdentifyProcessor(info);
    // Twelve letters and a terminator: the registers supply no zero byte, so the identification
    // has to add it.
    EXPECT_EQ(std::strlen(info.vendor), 12u);
    EXPECT_TRUE(info.hasSse2); // every x86-64 processor has it
}
