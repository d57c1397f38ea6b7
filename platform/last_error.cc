/*
 * Keeps a separate error number for each thread, so no lock is needed.
 */
#include "platform/last_error.h"

namespace brevark::platform {
namespace {
thread_local std::uint32_t last_error = 0;
}  // namespace

// Reading does not clear the number; it stays until the next SetLastError.
std::uint32_t LastError() { return last_error; }

void SetLastError(std::uint32_t error) { last_error = error; }

}  // namespace brevark::platform
