#pragma once

// Memory for the arrays of ten years of races (tens of megabytes read at once). Touching fresh
// memory page by page is what reading them cost most on the virtual machines this runs on
// (~13 µs a 4 KiB page); blocks of a megabyte and more are mapped on their own and offered to
// the kernel for 2 MiB pages, which it fills 512 times fewer times. Smaller ones come from the
// ordinary heap.

#include <cstddef>
#include <vector>

namespace rfpro {

void* AllocateLarge(std::size_t bytes);
void FreeLarge(void* block, std::size_t bytes);

template <typename T>
struct LargeAllocator
{
    using value_type = T;
    LargeAllocator() = default;
    template <typename U>
    LargeAllocator(const LargeAllocator<U>&)
    {
    }
    T* allocate(std::size_t count) { return static_cast<T*>(AllocateLarge(count * sizeof(T))); }
    void deallocate(T* block, std::size_t count) { FreeLarge(block, count * sizeof(T)); }
    template <typename U>
    bool operator==(const LargeAllocator<U>&) const
    {
        return true;
    }
};

template <typename T>
using LargeVector = std::vector<T, LargeAllocator<T>>;

} // namespace rfpro
