// Counts every heap allocation of the benchmark program that includes it,
// and the bytes its blocks hold: its global operators new and delete are
// replaced. Include it from one source file of a program, and read the
// count around what must not allocate, or the bytes around what is
// measured:
//
//     const int64_t before = CountedAllocations();
//     ...
//     state.counters["allocations"] = double(CountedAllocations() - before);
#pragma once

#include <malloc.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

inline std::atomic<int64_t> g_CountedAllocations{0};
inline std::atomic<int64_t> g_CountedBytes{0};

inline int64_t CountedAllocations() { return g_CountedAllocations.load(); }
// The bytes of the blocks allocated through new and not yet deleted, as
// the allocator keeps them.
inline int64_t CountedBytes() { return g_CountedBytes.load(); }

inline void* CountedBlock(void* block)
{
    ++g_CountedAllocations;
    if (block)
        g_CountedBytes += int64_t(malloc_usable_size(block));
    return block;
}

inline void FreeCountedBlock(void* block)
{
    if (block)
        g_CountedBytes -= int64_t(malloc_usable_size(block));
    std::free(block);
}

void* operator new(std::size_t size)
{
    if (void* block = CountedBlock(std::malloc(size ? size : 1)))
        return block;
    throw std::bad_alloc();
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return CountedBlock(std::malloc(size ? size : 1));
}

// Every form that frees what the forms above allocated, the arrays' too: a
// block must go back the way it came (the sanitizers' own operators keep
// books of their own and report a block freed by another's).
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* block) noexcept { FreeCountedBlock(block); }
void operator delete(void* block, std::size_t) noexcept { FreeCountedBlock(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { FreeCountedBlock(block); }
void operator delete[](void* block) noexcept { FreeCountedBlock(block); }
void operator delete[](void* block, std::size_t) noexcept { FreeCountedBlock(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { FreeCountedBlock(block); }
