#include "platform/win32/win32_log_appender.h"

#include "platform/win32/file_io.h"

namespace brevark::platform::win32 {

bool Win32LogAppender::AppendExclusive(std::u16string_view file, std::string_view bytes) {
  // No sharing: while another process holds the file the open fails; after a short wait
  // for it the line is lost.
  Handle log = OpenPlainFile(file, FILE_APPEND_DATA, 0, OPEN_ALWAYS);
  for (int waited = 0;
       !log.valid() && ::GetLastError() == ERROR_SHARING_VIOLATION && waited < kLogWaitMilliseconds;
       waited += 10) {
    ::Sleep(10);
    log = OpenPlainFile(file, FILE_APPEND_DATA, 0, OPEN_ALWAYS);
  }
  if (!log.valid()) return false;
  while (!bytes.empty()) {
    DWORD written = 0;
    if (::WriteFile(log.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ==
            0 ||
        written == 0) {
      return false;
    }
    bytes.remove_prefix(written);
  }
  return true;
}

}  // namespace brevark::platform::win32
