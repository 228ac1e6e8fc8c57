#pragma once
// Memory for the program's large arrays (a recording's samples, its waveform trees): a large array is a mapping of
// its own, in huge pages where the kernel has them, and its pages can be obtained region by region before they are
// written.
#include <cstddef>
#include <memory>
#include <span>
#include <type_traits>

namespace tavren::memory {
/// Bytes from which an array gets a mapping of its own, in huge pages where the kernel has them: a multi-hour
/// recording's samples then cost a few hundred page faults instead of tens of thousands. On a virtual machine a small
/// page costs a trap when it is first written and another when it is first read, which outweighs a copy into it.
inline constexpr std::size_t largeArrayBytes = std::size_t{8} << 20;

/// `bytes` bytes of uninitialised memory, aligned for any fundamental type (a large block to a page); freed when the
/// last holder lets go. Throws std::bad_alloc.
[[nodiscard]] std::shared_ptr<std::byte[]> allocateBytes(std::size_t bytes);

/// An array of `count` elements (see allocateBytes), none of them constructed: their values are unspecified until
/// they are written.
template <typename T>
[[nodiscard]] std::shared_ptr<T[]> allocateArray(std::size_t count) {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
    std::shared_ptr<std::byte[]> bytes = allocateBytes(count * sizeof(T));
    return std::shared_ptr<T[]>(bytes, reinterpret_cast<T*>(bytes.get()));
}

/// Obtains the pages under `bytes` bytes at `memory`, part of a block of `blockBytes` from allocateBytes, before they
/// are written; nothing for a block too small for a mapping of its own. See obtainPagesOf.
void obtainPages(void* memory, std::size_t bytes, std::size_t blockBytes);

/// Obtains the pages of elements `from` to `to` - 1 of `array` (from allocateArray) just before a thread writes them,
/// one huge-page region at a time, without holding the process's memory-map lock for long. Every mmap, brk and
/// mprotect of the process waits for that lock, the main thread's too (its heap growing, the renderer mapping what it
/// builds): a page fault taken inside a system call that writes the array (a read into it) holds the lock while the
/// kernel finds the page, and the window's thread would wait behind the writers. Writes nothing the caller keeps:
/// the elements' values are unspecified afterwards until the caller writes them.
template <typename T>
void obtainPagesOf(std::span<T> array, std::size_t from, std::size_t to) {
    obtainPages(array.data() + from, (to - from) * sizeof(T), array.size_bytes());
}
}  // namespace tavren::memory
