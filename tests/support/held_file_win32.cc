/*
 * Opens the existing file with share mode 0, so other opens fail until the destructor closes the
 * handle.
 */
#include <windows.h>

#include <stdexcept>

#include "tests/support/held_file.h"

namespace brevark::testing {

HeldFile::HeldFile(const std::filesystem::path& path) {
  const HANDLE handle = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot hold the file");
  // Kept as an integer because the field also serves for a process id.
  holder_ = reinterpret_cast<long long>(handle);
}

HeldFile::~HeldFile() { ::CloseHandle(reinterpret_cast<HANDLE>(holder_)); }

}  // namespace brevark::testing
