/*
 * Copies argv first, then takes pointers into the finished copies, and ends them with nullptr.
 */
#include "tools/common/utf8_arguments.h"

namespace brevark::tools {

Utf8Arguments::Utf8Arguments(int argc, char** argv) : arguments_(argv, argv + argc) {
  for (std::string& argument : arguments_) pointers_.push_back(argument.data());
  pointers_.push_back(nullptr);
}

}  // namespace brevark::tools
