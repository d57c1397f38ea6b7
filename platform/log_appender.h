// Appending to a file that nobody else holds open for writing at the same moment.
#pragma once

#include <string_view>

namespace brevark::platform {

class LogAppender {
 public:
  virtual ~LogAppender() = default;
  // Creates the file when needed and appends bytes under an exclusive lock; false, and
  // nothing written, when the file cannot be opened or another writer holds it.
  [[nodiscard]] virtual bool AppendExclusive(std::u16string_view file, std::string_view bytes) = 0;
};

}  // namespace brevark::platform
