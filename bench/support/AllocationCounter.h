// Heap allocation counter for the benchmark programs. It replaces the global allocation
// functions: every form of operator new/new[] (plain, nothrow, aligned, aligned nothrow) and
// C's malloc/calloc/realloc, all passed on to glibc's own __libc_* entries (aligned new to
// __libc_memalign), and every operator delete form and free to __libc_free. C++ and C
// allocations are counted apart, so a program can leave out the C ones a library makes on
// its own (a GL driver mallocs as it likes).
//
// The file holds the replacement definitions themselves, not only declarations: include it
// from exactly one .cpp per program. Every benchmark program is a single .cpp, so each
// includes it once; a second includer in the same program fails to link (multiple
// definitions), it never counts twice.
//
// Counting is on from program start, so the building of a scene shows in the totals too.
// Measure a region with an AllocationScope (or StartCounting/StopCounting and the difference
// of two CountedAllocations()):
//     bench::AllocationScope scope;
//     for (auto _ : state) scene.FixedStep();
//     const long long allocations = scope.Counted().Total();
// The counters are atomic: driver and worker threads allocate too.
//
// A program that defines BENCH_COUNT_LIVE_BYTES before including this file also keeps the
// bytes allocated and not yet released (LiveBytes(), as the allocator sizes the blocks), for
// memory that must stay flat over a long run. Others pay nothing for it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>
#ifdef BENCH_COUNT_LIVE_BYTES
#include <malloc.h>
#endif

namespace bench {

struct AllocationCount {
    long long cxx = 0;   // operator new and new[], every form
    long long c = 0;     // malloc, calloc, realloc
    long long Total() const { return cxx + c; }
    AllocationCount operator-(const AllocationCount& o) const { return {cxx - o.cxx, c - o.c}; }
};

namespace detail {
inline constinit std::atomic<long long> g_cxx_allocations{0};
inline constinit std::atomic<long long> g_c_allocations{0};
inline constinit std::atomic<bool> g_counting{true};

inline void CountCxx() {
    if (g_counting.load(std::memory_order_relaxed)) g_cxx_allocations.fetch_add(1, std::memory_order_relaxed);
}
inline void CountC() {
    if (g_counting.load(std::memory_order_relaxed)) g_c_allocations.fetch_add(1, std::memory_order_relaxed);
}
inline constinit std::atomic<long long> g_live_bytes{0};
// Live bytes: every block counts, whether counting is on or not, so that releases match.
inline void* Gained(void* p) {
#ifdef BENCH_COUNT_LIVE_BYTES
    if (p) g_live_bytes.fetch_add(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
#endif
    return p;
}
inline void Releasing(void* p) {
#ifdef BENCH_COUNT_LIVE_BYTES
    if (p) g_live_bytes.fetch_sub(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
#else
    (void)p;
#endif
}
}  // namespace detail

// Bytes allocated and not yet released (0 unless BENCH_COUNT_LIVE_BYTES is defined).
inline long long LiveBytes() { return detail::g_live_bytes.load(std::memory_order_relaxed); }

// Allocations counted so far (only those made while counting was on).
inline AllocationCount CountedAllocations() {
    return {detail::g_cxx_allocations.load(std::memory_order_relaxed),
            detail::g_c_allocations.load(std::memory_order_relaxed)};
}
inline void StartCounting() { detail::g_counting.store(true, std::memory_order_relaxed); }
inline void StopCounting() { detail::g_counting.store(false, std::memory_order_relaxed); }
inline bool IsCounting() { return detail::g_counting.load(std::memory_order_relaxed); }

// Counts the allocations made during its lifetime: switches counting on, and back to what it
// was when it ends.
class AllocationScope {
public:
    AllocationScope() : b_was_counting_(IsCounting()) {
        StartCounting();
        start_ = CountedAllocations();
    }
    ~AllocationScope() {
        if (!b_was_counting_) StopCounting();
    }
    AllocationScope(const AllocationScope&) = delete;
    AllocationScope& operator=(const AllocationScope&) = delete;

    AllocationCount Counted() const { return CountedAllocations() - start_; }   // since construction

private:
    AllocationCount start_;
    bool b_was_counting_;
};

}  // namespace bench

// ---- glibc's own allocator entries, which the replacements below pass on to
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);

void* malloc(std::size_t n) noexcept {
    bench::detail::CountC();
    return bench::detail::Gained(__libc_malloc(n));
}
void* calloc(std::size_t count, std::size_t n) noexcept {
    bench::detail::CountC();
    return bench::detail::Gained(__libc_calloc(count, n));
}
void* realloc(void* p, std::size_t n) noexcept {
    bench::detail::CountC();
#ifdef BENCH_COUNT_LIVE_BYTES
    // The old block's size is only known before the call; a failed realloc keeps the block.
    const long long before = p ? static_cast<long long>(malloc_usable_size(p)) : 0;
    void* q = __libc_realloc(p, n);
    if (q || n == 0) {
        bench::detail::g_live_bytes.fetch_sub(before, std::memory_order_relaxed);
        bench::detail::Gained(q);
    }
    return q;
#else
    return __libc_realloc(p, n);
#endif
}
void free(void* p) noexcept {
    bench::detail::Releasing(p);
    __libc_free(p);
}
}

namespace bench::detail {
// Uncounted; the callers count once per call. On failure the new handler runs and the
// allocation is tried again, as the standard operator new does; without one, bad_alloc.
inline void* NewOrThrow(std::size_t n) {
    for (;;) {
        if (void* p = __libc_malloc(n ? n : 1)) return Gained(p);
        std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}
inline void* NewAlignedOrThrow(std::size_t n, std::align_val_t align) {
    for (;;) {
        if (void* p = __libc_memalign(static_cast<std::size_t>(align), n ? n : 1)) return Gained(p);
        std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}
inline void Release(void* p) noexcept {
    Releasing(p);
    __libc_free(p);
}
}  // namespace bench::detail

// ---- C++ allocation
void* operator new(std::size_t n) {
    bench::detail::CountCxx();
    return bench::detail::NewOrThrow(n);
}
void* operator new[](std::size_t n) {
    bench::detail::CountCxx();
    return bench::detail::NewOrThrow(n);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    bench::detail::CountCxx();
    try {
        return bench::detail::NewOrThrow(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    bench::detail::CountCxx();
    try {
        return bench::detail::NewOrThrow(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t n, std::align_val_t a) {
    bench::detail::CountCxx();
    return bench::detail::NewAlignedOrThrow(n, a);
}
void* operator new[](std::size_t n, std::align_val_t a) {
    bench::detail::CountCxx();
    return bench::detail::NewAlignedOrThrow(n, a);
}
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    bench::detail::CountCxx();
    try {
        return bench::detail::NewAlignedOrThrow(n, a);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    bench::detail::CountCxx();
    try {
        return bench::detail::NewAlignedOrThrow(n, a);
    } catch (...) {
        return nullptr;
    }
}

// ---- C++ release: all of it came from glibc's heap
void operator delete(void* p) noexcept { bench::detail::Release(p); }
void operator delete[](void* p) noexcept { bench::detail::Release(p); }
void operator delete(void* p, std::size_t) noexcept { bench::detail::Release(p); }
void operator delete[](void* p, std::size_t) noexcept { bench::detail::Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { bench::detail::Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { bench::detail::Release(p); }
void operator delete(void* p, std::align_val_t) noexcept { bench::detail::Release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { bench::detail::Release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { bench::detail::Release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { bench::detail::Release(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { bench::detail::Release(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { bench::detail::Release(p); }
