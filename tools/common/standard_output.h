// The tools' standard output, set up at the start of main and flushed when it ends:
// buffered whatever it is, and on a Windows console written as UTF-16, a line at a time, as
// the console takes Japanese text (UTF-8 bytes sent to it one by one come out garbled).
// Redirected on Windows, text goes out in the code page that PowerShell and cmd decode a
// program's output in (the console's output code page, else the OEM one: 932 on a Japanese
// PC), so that a console's script reads the Japanese of the last line as written.
// The Windows C runtime leaves a character device, NUL or a console, unbuffered: a write
// call for every byte; glibc buffers a file, a pipe and a device, and a terminal by line.
#pragma once

#include <cstdio>
#include <memory>
#include <streambuf>
#include <string_view>

namespace brevark::tools {

// Writes UTF-8 text to out whole, as the reader at its end decodes it (above), and flushes
// it. On Linux the bytes as they are.
void WriteText(std::FILE* out, std::string_view utf8);

class StandardOutput {
 public:
  StandardOutput();
  ~StandardOutput();
  StandardOutput(const StandardOutput&) = delete;
  StandardOutput& operator=(const StandardOutput&) = delete;

 private:
  std::unique_ptr<std::streambuf> buffer_;  // std::cout's own buffer on Windows
  std::streambuf* kept_ = nullptr;          // std::cout's own, given back at the end
};

}  // namespace brevark::tools
