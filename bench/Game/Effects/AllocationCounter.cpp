/*
 * Replaces the global new and delete with malloc and free, adding one to a shared atomic count per
 * request, so two reads subtracted give the allocations between them.
 */
#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
std::atomic<int64_t> s_EffectsBenchAllocations{0};
} // namespace

int64_t GetAllocationCount() { return s_EffectsBenchAllocations; }

void* operator new(std::size_t size)
{
    ++s_EffectsBenchAllocations;
    // malloc(0) may return null, which would pass for failure here, so zero bytes become one.
    if (void* block = std::malloc(size ? size : 1))
        return block;
    throw std::bad_alloc();
}

void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
// The forwarded call does the counting, so an array adds one, not two.
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    ++s_EffectsBenchAllocations;
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
