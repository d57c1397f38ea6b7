// Version resources through the version API.
#pragma once

#include "platform/version_resources.h"

namespace brevark::platform::win32 {

class Win32VersionResources final : public VersionResources {
 public:
  int Read(std::u16string_view path, VersionResource* out) override;
};

}  // namespace brevark::platform::win32
