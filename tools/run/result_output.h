// The result of an unattended run has stdout to itself: what the installers and the elevated
// command print while it runs goes to stderr with the progress, or nowhere when no progress
// is shown (stderr then carries only errors: management consoles take any line there as a
// failed script).
#pragma once

#include <cstdio>
#include <string>

namespace brevark::tools {

// Points stdout at stderr (with_progress) or at the null device for the rest of the process
// (and the programs it starts), and returns a stream on the stdout it was given; nothing
// when that cannot be done. From then on a closed output (SIGPIPE on POSIX) never ends the
// run.
[[nodiscard]] std::FILE* TakeStdoutForResult(bool with_progress);

// Whether stderr is a terminal (a console window on Windows), where a person reads progress.
[[nodiscard]] bool StderrIsTerminal();

}  // namespace brevark::tools
