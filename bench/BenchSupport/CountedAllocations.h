// Counts every heap allocation of the benchmark program that includes it:
// its global operator new is replaced. Include it from one source file of a
// program, and read the count around what must not allocate:
//
//     const int64_t before = CountedAllocations();
//     ...
//     state.counters["allocations"] = double(CountedAllocations() - before);
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

inline std::atomic<int64_t> g_CountedAllocations{0};

inline int64_t CountedAllocations() { return g_CountedAllocations.load(); }

void* operator new(std::size_t size)
{
    ++g_CountedAllocations;
    if (void* block = std::malloc(size ? size : 1))
        return block;
    throw std::bad_alloc();
}

void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
