// Flush-to-zero for the duration of one host block on the calling thread.
// Subnormal operands and results become zero on every build, so the filters'
// decaying states cost the same as normal numbers and all targets agree.
#pragma once

#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

namespace kez {

class FlushToZeroScope {
public:
    FlushToZeroScope() noexcept : saved(read()) { write(saved | kFlushBits); }
    ~FlushToZeroScope() { write(saved); }
    FlushToZeroScope(const FlushToZeroScope&) = delete;
    FlushToZeroScope& operator=(const FlushToZeroScope&) = delete;

    static bool enabled() noexcept { return (read() & kFlushBits) == kFlushBits; }

private:
    // The register accesses are volatile and clobber memory, and the block's
    // arithmetic happens inside the effect's out-of-line process(), so the
    // compiler cannot schedule any of it on the wrong side of a switch.
#if defined(__aarch64__)
    using Word = uint64_t;
    static constexpr Word kFlushBits = Word{1} << 24;  // FPCR.FZ
    static Word read() noexcept
    {
        Word v;
        asm volatile("mrs %0, fpcr" : "=r"(v) : : "memory");
        return v;
    }
    static void write(Word v) noexcept { asm volatile("msr fpcr, %0" : : "r"(v) : "memory"); }
#elif defined(__arm__)
    using Word = uint32_t;
    static constexpr Word kFlushBits = Word{1} << 24;  // FPSCR.FZ
    static Word read() noexcept
    {
        Word v;
        asm volatile("vmrs %0, fpscr" : "=r"(v) : : "memory");
        return v;
    }
    static void write(Word v) noexcept { asm volatile("vmsr fpscr, %0" : : "r"(v) : "memory"); }
#elif defined(__x86_64__) || defined(__i386__)
    using Word = unsigned int;
    // FTZ flushes results and DAZ flushes operands: both are needed to match
    // what FZ does on ARM.
    static constexpr Word kFlushBits = 0x8000u | 0x0040u;
    static Word read() noexcept
    {
        asm volatile("" : : : "memory");
        return _mm_getcsr();
    }
    static void write(Word v) noexcept
    {
        _mm_setcsr(v);
        asm volatile("" : : : "memory");
    }
#else
#error "no flush-to-zero switch for this processor"
#endif

    Word saved;
};

}  // namespace kez
