// The ports handed to the core at one place, the program's main.
#pragma once

#include "platform/file_system.h"
#include "platform/log_appender.h"
#include "platform/odbc.h"
#include "platform/profile_files.h"
#include "platform/registry.h"
#include "platform/run_lock.h"
#include "platform/shell.h"
#include "platform/system_facts.h"
#include "platform/version_resources.h"

namespace brevark::platform {

struct Ports {
  Registry& registry;
  ProfileFiles& profiles;
  FileSystem& files;
  VersionResources& versions;
  SystemFacts& system;
  Shell& shell;
  LogAppender& log;
  Odbc& odbc;
  RunLock& run_lock;
};

}  // namespace brevark::platform
