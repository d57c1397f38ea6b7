// The system error numbers the ports report, as Windows numbers them.
#pragma once

#include <cstdint>

namespace brevark::platform {

// A number from GetLastError can be compared with these directly, with no mapping table, so a
// changed value would break that match.
inline constexpr std::uint32_t kErrorSuccess = 0;
inline constexpr std::uint32_t kErrorFileNotFound = 2;
inline constexpr std::uint32_t kErrorPathNotFound = 3;
inline constexpr std::uint32_t kErrorAccessDenied = 5;
inline constexpr std::uint32_t kErrorInvalidHandle = 6;
inline constexpr std::uint32_t kErrorNotEnoughMemory = 8;
inline constexpr std::uint32_t kErrorInvalidData = 13;
inline constexpr std::uint32_t kErrorWriteFault = 29;
inline constexpr std::uint32_t kErrorSharingViolation = 32;
inline constexpr std::uint32_t kErrorNotSupported = 50;
inline constexpr std::uint32_t kErrorInvalidParameter = 87;
inline constexpr std::uint32_t kErrorDiskFull = 112;
inline constexpr std::uint32_t kErrorAlreadyExists = 183;
// Answers a registry query whose value is larger than the buffer given.
inline constexpr std::uint32_t kErrorMoreData = 234;
// Marks the normal end of an enumeration: with one value, index 1 gives it.
inline constexpr std::uint32_t kErrorNoMoreItems = 259;

}  // namespace brevark::platform
