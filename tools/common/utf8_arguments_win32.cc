#include <windows.h>

#include <shellapi.h>

#include "text/codepage.h"
#include "text/wide_nls.h"
#include "tools/common/utf8_arguments.h"

namespace brevark::tools {

// argv holds the command line in the ANSI code page, which loses what it cannot show.
Utf8Arguments::Utf8Arguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (wide == nullptr) {
    arguments_.assign(argv, argv + argc);
  } else {
    for (int i = 0; i < count; ++i) arguments_.push_back(text::ToUtf8(text::FromWide(wide[i])));
    ::LocalFree(wide);
  }
  for (std::string& argument : arguments_) pointers_.push_back(argument.data());
  pointers_.push_back(nullptr);
}

}  // namespace brevark::tools
