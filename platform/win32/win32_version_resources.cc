#include "platform/win32/win32_version_resources.h"

#include <windows.h>

#include <algorithm>
#include <limits>

#include "platform/common/block_byte_source.h"
#include "platform/common/pe_version_reader.h"
#include "platform/win32/handle.h"
#include "text/wide_nls.h"

namespace brevark::platform::win32 {
namespace {

// A program file read by ranges; others may go on reading, writing or renaming it.
class FileByteSource final : public BlockByteSource {
 public:
  explicit FileByteSource(std::u16string_view path)
      : file_(::CreateFileW(text::Wide(path).c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  [[nodiscard]] bool is_open() const { return file_.valid(); }

 private:
  std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
    std::size_t done = 0;
    while (done < out.size()) {
      OVERLAPPED at{};
      at.Offset = static_cast<DWORD>(offset + done);
      at.OffsetHigh = static_cast<DWORD>((offset + done) >> 32);
      const DWORD chunk = static_cast<DWORD>(
          std::min<std::size_t>(out.size() - done, std::numeric_limits<DWORD>::max()));
      DWORD got = 0;
      if (::ReadFile(file_.get(), out.data() + done, chunk, &got, &at) == 0 || got == 0) break;
      done += got;
    }
    return done;
  }

  Handle file_;
};

}  // namespace

int Win32VersionResources::Read(std::u16string_view path, VersionResource* out) {
  FileByteSource source(path);
  if (!source.is_open()) {
    const DWORD error = ::GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? kVersionFileMissing
                                                                          : kVersionNoResource;
  }
  // The order the system's own lookup of a neutral resource takes: the thread's and the
  // user's interface language, neutral, then English.
  const std::uint16_t preferred[] = {::GetThreadUILanguage(), ::GetUserDefaultUILanguage(),
                                     MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL),
                                     MAKELANGID(LANG_ENGLISH, SUBLANG_DEFAULT)};
  return ReadPeVersionResource(source, out, preferred);
}

}  // namespace brevark::platform::win32
