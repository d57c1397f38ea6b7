#include "tools/common/standard_output.h"

namespace brevark::tools {

// glibc's stdout is buffered as it should be already.
StandardOutput::StandardOutput() = default;
StandardOutput::~StandardOutput() = default;

}  // namespace brevark::tools
