// Counts every heap allocation of the benchmark program that includes it:
// its global operators new and delete are replaced. Include it from one source file of a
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

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    ++g_CountedAllocations;
    return std::malloc(size ? size : 1);
}

// Every form that frees what the forms above allocated, the arrays' too: a
// block must go back the way it came (the sanitizers' own operators keep
// books of their own and report a block freed by another's).
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
