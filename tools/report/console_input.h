// The console the report tool reads a sign-in from: whether standard input is a terminal,
// and not echoing what is typed there (a password).
#pragma once

namespace brevark::tools {

[[nodiscard]] bool InputIsTerminal();
// Turns echoing off (false) or back on; false when standard input has no echo to turn.
bool SetInputEcho(bool on);

}  // namespace brevark::tools
