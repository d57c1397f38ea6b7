// The log appender over the machine's files: one open, an exclusive lock held by nobody
// else (flock), one write, one close per call.
#pragma once

#include "platform/log_appender.h"
#include "platform/posix/machine.h"

namespace brevark::platform::posix {

class PosixLogAppender final : public LogAppender {
 public:
  explicit PosixLogAppender(const Machine& machine) : machine_(machine) {}
  bool AppendExclusive(std::u16string_view file, std::string_view bytes) override;

 private:
  const Machine& machine_;
};

}  // namespace brevark::platform::posix
