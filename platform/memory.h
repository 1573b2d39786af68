#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <type_traits>

// The bytes that this process could still fill: the least of what the machine has free, what its cgroup and every
// cgroup above it still allow, and what its limits on address space and data leave. The system promises more memory
// than it has and kills whoever takes it at its word, so anything huge asks here first.
std::uint64_t AvailableMemory();

// The same, as the files of /proc and /sys under `root` tell it.
std::uint64_t AvailableMemoryIn(const std::filesystem::path& root);

// Lets all threads share a few arenas of the allocator. Each arena keeps what is freed in it up to a limit that rises
// with the largest block ever freed, megabytes once a render has freed its queue, and left alone the allocator gives
// each thread that runs beside others an arena of its own: a program that renders for days on dozens of threads would
// keep megabytes for every one of them. The threads of a render allocate little once they run, so sharing costs no
// speed.
void BoundAllocatorArenas();

// An array that starts as zero bytes and takes up memory only as far as it is written: an orbit may be allowed a
// billion iterations and escape after a hundred.
template <class T>
class LazyArray {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    LazyArray() = default;
    explicit LazyArray(std::size_t count) : m_items(static_cast<T*>(std::calloc(count ? count : 1, sizeof(T)))) {
        if (!m_items) throw std::bad_alloc();
    }

    explicit operator bool() const { return m_items != nullptr; }
    T* data() { return m_items.get(); }
    const T* data() const { return m_items.get(); }
    T& operator[](std::size_t i) { return data()[i]; }
    const T& operator[](std::size_t i) const { return data()[i]; }

private:
    struct Free {
        void operator()(T* items) const { std::free(items); }
    };
    std::unique_ptr<T, Free> m_items;
};
