// Appending to a file that nobody else holds open for writing at the same moment.
#pragma once

#include <string_view>

namespace brevark::platform {

inline constexpr int kLogWaitMilliseconds = 500;

class LogAppender {
 public:
  virtual ~LogAppender() = default;
  // Creates the file when needed and appends bytes under an exclusive lock; false, and
  // nothing written, when the file cannot be opened or another writer holds it for longer
  // than kLogWaitMilliseconds (another Brevark run holds it only for its own line).
  [[nodiscard]] virtual bool AppendExclusive(std::u16string_view file, std::string_view bytes) = 0;
};

}  // namespace brevark::platform
