/* Loaded (LD_PRELOAD) into the 32-bit Wine when it runs through qemu-i386 7.2, which takes
 * MAP_FIXED_NOREPLACE as a mere hint and maps elsewhere when the address is taken. Wine
 * reserves its address space with such mappings and, finding its reservation "granted"
 * at other addresses, splits it down to 64 KiB pieces for minutes per process. Here such a
 * mapping fails with EEXIST, as the kernel's does. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <sys/mman.h>
#include <sys/types.h>

typedef void *(*mmap_call)(void *, size_t, int, int, int, off_t);
typedef void *(*mmap64_call)(void *, size_t, int, int, int, off64_t);

static void *where_asked_or_failed(void *asked, void *got, size_t length, int flags)
{
    if (!(flags & MAP_FIXED_NOREPLACE) || got == MAP_FAILED || got == asked)
        return got;
    munmap(got, length);
    errno = EEXIST;
    return MAP_FAILED;
}

void *mmap(void *addr, size_t length, int prot, int flags, int fd, off_t offset)
{
    static mmap_call next;
    if (!next)
        next = (mmap_call)dlsym(RTLD_NEXT, "mmap");
    return where_asked_or_failed(addr, next(addr, length, prot, flags, fd, offset), length, flags);
}

void *mmap64(void *addr, size_t length, int prot, int flags, int fd, off64_t offset)
{
    static mmap64_call next;
    if (!next)
        next = (mmap64_call)dlsym(RTLD_NEXT, "mmap64");
    return where_asked_or_failed(addr, next(addr, length, prot, flags, fd, offset), length, flags);
}
