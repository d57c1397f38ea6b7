// The tools' standard output, set up at the start of main and flushed when it ends:
// buffered whatever it is, and on a Windows console written as UTF-16, a line at a time, as
// the console takes Japanese text (UTF-8 bytes sent to it one by one come out garbled).
// The Windows C runtime leaves a character device, NUL or a console, unbuffered: a write
// call for every byte; glibc buffers a file, a pipe and a device, and a terminal by line.
#pragma once

#include <memory>
#include <streambuf>

namespace brevark::tools {

class StandardOutput {
 public:
  StandardOutput();
  ~StandardOutput();
  StandardOutput(const StandardOutput&) = delete;
  StandardOutput& operator=(const StandardOutput&) = delete;

 private:
  std::unique_ptr<std::streambuf> console_;  // std::cout's buffer while it is a console
  std::streambuf* kept_ = nullptr;           // std::cout's own, given back at the end
};

}  // namespace brevark::tools
