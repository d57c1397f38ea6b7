#include "tools/common/standard_output.h"

namespace brevark::tools {

// glibc's stdout is buffered as it should be already.
StandardOutput::StandardOutput() = default;
StandardOutput::~StandardOutput() = default;

void WriteText(std::FILE* out, std::string_view utf8) {
  std::fwrite(utf8.data(), 1, utf8.size(), out);
  std::fflush(out);
}

}  // namespace brevark::tools
