// Every port over the PC the program runs on, built once in a program's main.
#pragma once

#include "platform/ports.h"
#include "platform/win32/win32_file_system.h"
#include "platform/win32/win32_log_appender.h"
#include "platform/win32/win32_odbc.h"
#include "platform/win32/win32_profile_files.h"
#include "platform/win32/win32_registry.h"
#include "platform/win32/win32_run_lock.h"
#include "platform/win32/win32_shell.h"
#include "platform/win32/win32_system_facts.h"
#include "platform/win32/win32_version_resources.h"

namespace brevark::platform::win32 {

// Owns one Windows object for each port and hands them all out together as a Ports value. State
// kept between calls, such as the parsed profiles and the held run lock, lives in these members.
// Copying is switched off, so that state has one owner. The list in ports() must follow the order
// in which Ports takes its ports.
class Win32Platform {
 public:
  Win32Platform() = default;
  Win32Platform(const Win32Platform&) = delete;
  Win32Platform& operator=(const Win32Platform&) = delete;

  [[nodiscard]] Ports ports() {
    return {registry_, profiles_, files_, versions_, system_, shell_, log_, odbc_, run_lock_};
  }

 private:
  Win32Registry registry_;
  Win32ProfileFiles profiles_;
  Win32FileSystem files_;
  Win32VersionResources versions_;
  Win32SystemFacts system_;
  Win32Shell shell_;
  Win32LogAppender log_;
  Win32Odbc odbc_;
  Win32RunLock run_lock_;
};

}  // namespace brevark::platform::win32
