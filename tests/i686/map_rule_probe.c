/* The mapping rule the 32-bit Wine relies on: a MAP_FIXED_NOREPLACE mapping over a taken
 * range fails with EEXIST and leaves the range as it was; one over a free range lands
 * where it was asked. Exit 0 when both hold, else what went wrong on stderr and 1. */
#define _GNU_SOURCE
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/mman.h>

int main(void)
{
    const size_t size = 1 << 16;
    char *taken = mmap(NULL, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (taken == MAP_FAILED) {
        perror("mmap");
        return 1;
    }
    taken[0] = 'k';
    int failures = 0;
    char *over = mmap(taken, size, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
    if (over != MAP_FAILED) {
        fprintf(stderr, "a mapping over the taken %p was made at %p\n", (void *)taken, (void *)over);
        failures++;
    } else if (errno != EEXIST) {
        fprintf(stderr, "a mapping over a taken range failed with %s, not EEXIST\n", strerror(errno));
        failures++;
    }
    if (taken[0] != 'k') {
        fprintf(stderr, "the taken range lost its content\n");
        failures++;
    }
    munmap(taken, size);
    char *free_range = mmap(taken, size, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
    if (free_range != taken) {
        fprintf(stderr, "a mapping of the free %p was made at %p\n", (void *)taken, (void *)free_range);
        failures++;
    }
    return failures ? 1 : 0;
}
