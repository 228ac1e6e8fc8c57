#include "Memory/LargeArray.hpp"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <new>

namespace tavren::memory {
namespace {
constexpr std::uintptr_t hugePageBytes = std::uintptr_t{2} << 20;
constexpr std::uintptr_t smallPageBytes = 4096;
}  // namespace

std::shared_ptr<std::byte[]> allocateBytes(std::size_t bytes) {
    if (bytes < largeArrayBytes) {
        return std::shared_ptr<std::byte[]>(static_cast<std::byte*>(::operator new(std::max<std::size_t>(bytes, 1))),
                                            [](std::byte* p) { ::operator delete(p); });
    }
    const std::size_t mapped = (bytes + hugePageBytes - 1) / hugePageBytes * hugePageBytes;
    void* memory = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) throw std::bad_alloc();
    (void)::madvise(memory, mapped, MADV_HUGEPAGE);  // a hint: without it the array still works, only slower
    return std::shared_ptr<std::byte[]>(static_cast<std::byte*>(memory), [mapped](std::byte* p) { ::munmap(p, mapped); });
}

// For each huge-page region of the part:
// - this thread writes the region's first byte of the part. A fault taken in user space locks only the array's
//   mapping, and brings the whole huge page where the kernel has one (which can take tens of milliseconds: memory
//   compacted and zeroed, on a virtual machine taken from the host). The same fault taken inside a system call, in the
//   kernel, would hold the memory-map lock all that time.
// - then one kernel call (Linux 5.14 on) maps the region's other small pages, where no huge page came, without a
//   trap per page. It holds the lock for one region of small pages at most, and barely at all after a huge page.
void obtainPages(void* memory, std::size_t bytes, std::size_t blockBytes) {
    if (blockBytes < largeArrayBytes) return;
    const auto start = reinterpret_cast<std::uintptr_t>(memory);
    const std::uintptr_t end = start + bytes;
    for (std::uintptr_t at = start; at < end;) {
        const std::uintptr_t regionEnd = std::min(end, (at / hugePageBytes + 1) * hugePageBytes);
        *reinterpret_cast<volatile std::uint8_t*>(at) = 0;
#ifdef MADV_POPULATE_WRITE
        const std::uintptr_t first = at / smallPageBytes * smallPageBytes;
        const std::uintptr_t last = (regionEnd + smallPageBytes - 1) / smallPageBytes * smallPageBytes;
        (void)::madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
#endif
        at = regionEnd;
    }
}
}  // namespace tavren::memory
