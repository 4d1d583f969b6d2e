// Where the code may take the processor's 256-bit vectors. Such paths are
// compiled on x86-64 with GCC-compatible compilers (target attributes) and
// chosen at run time; every one keeps a plain path beside it.
#ifndef VUKDEV_VUKCPU_H
#define VUKDEV_VUKCPU_H

#if defined(__x86_64__) && defined(__GNUC__)
#define VUK_AVX2_PATHS 1
// Asked once per module that calls it.
inline bool vukHaveAvx2() {
    static const bool have = __builtin_cpu_supports("avx2");
    return have;
}
#endif

#endif
