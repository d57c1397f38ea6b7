// Appending to the log as the runtime's append mode does, the file opened without sharing.
#pragma once

#include "platform/log_appender.h"

namespace brevark::platform::win32 {

class Win32LogAppender final : public LogAppender {
 public:
  bool AppendExclusive(std::u16string_view file, std::string_view bytes) override;
};

}  // namespace brevark::platform::win32
