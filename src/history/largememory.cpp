#include "history/largememory.h"

#include <new>

#ifdef __linux__
#include <sys/mman.h>

#include <cstdint>
#endif

namespace rfpro {

namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;
constexpr std::size_t kLarge = std::size_t(1) << 20;

std::size_t roundedUp(std::size_t bytes)
{
    return (bytes + kHugePage - 1) & ~(kHugePage - 1);
}

} // namespace

void* AllocateLarge(std::size_t bytes)
{
#ifdef __linux__
    if (bytes >= kLarge) {
        // Mapped with a huge page of slack, then cut to whole huge pages on a huge page boundary.
        const std::size_t size = roundedUp(bytes);
        void* mapped = mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED)
            throw std::bad_alloc();
        const auto start = reinterpret_cast<std::uintptr_t>(mapped);
        const std::uintptr_t aligned = (start + kHugePage - 1) & ~std::uintptr_t(kHugePage - 1);
        if (aligned > start)
            munmap(mapped, aligned - start);
        if (const std::size_t tail = start + size + kHugePage - (aligned + size))
            munmap(reinterpret_cast<void*>(aligned + size), tail);
        // Only advice: without huge pages the block works the same.
        madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
        return reinterpret_cast<void*>(aligned);
    }
#endif
    return ::operator new(bytes);
}

void FreeLarge(void* block, std::size_t bytes)
{
#ifdef __linux__
    if (bytes >= kLarge) {
        munmap(block, roundedUp(bytes));
        return;
    }
#endif
    ::operator delete(block);
}

} // namespace rfpro
