// Version resources of the PC's program files, read from the files by the PE reader that the
// machine-directory port uses too: one open and a few reads, where the version API loads the
// file as a module once to size the block and once more to copy it.
#pragma once

#include "platform/version_resources.h"

namespace brevark::platform::win32 {

class Win32VersionResources final : public VersionResources {
 public:
  int Read(std::u16string_view path, VersionResource* out) override;
};

}  // namespace brevark::platform::win32
