// The result of an unattended run has stdout to itself: what the installers and the elevated
// command print while it runs goes to stderr with the progress.
#pragma once

#include <cstdio>
#include <string>

namespace brevark::tools {

// Points stdout at stderr for the rest of the process (and the programs it starts), and
// returns a stream on the stdout it was given; nothing when that cannot be done. From then
// on a closed output (SIGPIPE on POSIX) never ends the run.
[[nodiscard]] std::FILE* TakeStdoutForResult();

// Writes the result to out whole, in one write, and flushes it.
inline void WriteResult(std::FILE* out, const std::string& bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), out);
  std::fflush(out);
}

}  // namespace brevark::tools
