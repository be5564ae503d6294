// How fast the .inf reader parses a large text file held in memory, beside a
// plain byte scan of the same buffer (the floor any reader pays).
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace
{
// About 6 MB: sections of items with numbers, words and quoted texts.
constexpr int kSections = 2500;
constexpr int kItemsPerSection = 40;

const std::string& GeneratedFile()
{
    static const std::string text = [] {
        std::string out;
        char line[256];
        for (int s = 0; s < kSections; ++s)
        {
            std::snprintf(line, sizeof(line), "[Unit%d : cSoldier]\r\n{\r\n", s);
            out += line;
            for (int i = 0; i < kItemsPerSection; ++i)
            {
                std::snprintf(line, sizeof(line),
                              "\tProperty%d = %d, %.4f, -%d.25, \"Quoted text %d, with blanks\", word_%d ; note\r\n", i,
                              s * i, i * 0.37, i, s, i);
                out += line;
            }
            out += "\r\n}\r\n";
        }
        return out;
    }();
    return text;
}

void BM_InfParse(benchmark::State& state)
{
    const std::string& text = GeneratedFile();
    const CString image(text.data(), int(text.size()));
    for (auto _ : state)
    {
        cInfAnalyzer inf;
        inf.ReadImage("bench.inf", image);
        benchmark::DoNotOptimize(inf.GetRoot()->GetSectionCount());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_InfParse)->Unit(benchmark::kMillisecond);

// The same without the time it takes to free the document again.
void BM_InfParseOnly(benchmark::State& state)
{
    const std::string& text = GeneratedFile();
    const CString image(text.data(), int(text.size()));
    for (auto _ : state)
    {
        auto* inf = new cInfAnalyzer;
        inf->ReadImage("bench.inf", image);
        benchmark::DoNotOptimize(inf->GetRoot()->GetSectionCount());
        state.PauseTiming();
        delete inf;
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_InfParseOnly)->Unit(benchmark::kMillisecond);

// Counts the line ends, one byte at a time.
void BM_ByteScan(benchmark::State& state)
{
    const std::string& text = GeneratedFile();
    for (auto _ : state)
    {
        int lines = 0;
        for (char ch : text)
            lines += ch == '\n';
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ByteScan)->Unit(benchmark::kMillisecond);
} // namespace
