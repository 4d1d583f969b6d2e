// Where the code may take the processor's 256-bit (and 512-bit) vectors.
// Such paths are compiled on x86-64 with GCC-compatible compilers (target
// attributes) and chosen at run time; every one keeps a plain path beside
// it.
#ifndef VUKDEV_VUKCPU_H
#define VUKDEV_VUKCPU_H

#if defined(__x86_64__) && defined(__GNUC__)
#define VUK_AVX2_PATHS 1
// Asked once per module that calls it.
inline bool vukHaveAvx2() {
    static const bool have = __builtin_cpu_supports("avx2");
    return have;
}
// 512-bit vectors with their 8- and 16-bit operations (the system keeps
// their registers: the processor check asks the operating system too).
inline bool vukHaveAvx512bw() {
    static const bool have =
        __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
    return have;
}
#endif

#endif
