// The memory a batch frees stays with the program for the next one. By
// default the C library gives the top of its heap back to the system as
// soon as a little of it is free, and serves every large block from pages
// of its own, also given back when freed: each batch that grows and shrinks
// its memory then takes its pages from the system again, each one found
// missing and cleared on first use, which cost more than the batch's own
// work in a short batch. Blocks up to 32 MiB come from the heap, and its top
// is given back only beyond 64 MiB free.
#if defined(__GLIBC__)
#include <malloc.h>

namespace {
const bool kMemoriaRetida = [] {
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
    return true;
}();
} // namespace
#endif
