// The calling thread's last system error, as Windows keeps it (GetLastError): ports set it
// when a call fails, callers read it right after.
#pragma once

#include <cstdint>

namespace brevark::platform {

[[nodiscard]] std::uint32_t LastError();
void SetLastError(std::uint32_t error);

}  // namespace brevark::platform
