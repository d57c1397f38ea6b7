// Every port over one machine directory, built once in a program's main.
#pragma once

#include "platform/ports.h"
#include "platform/posix/machine.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix/posix_log_appender.h"
#include "platform/posix/posix_odbc.h"
#include "platform/posix/posix_profile_files.h"
#include "platform/posix/posix_registry.h"
#include "platform/posix/posix_run_lock.h"
#include "platform/posix/posix_shell.h"
#include "platform/posix/posix_system_facts.h"
#include "platform/posix/posix_version_resources.h"

namespace brevark::platform::posix {

class PosixPlatform {
 public:
  // program_version: the running program's own four version numbers, which its file on
  // this host does not carry as a resource.
  PosixPlatform(Machine machine, ProgramVersion program_version)
      : machine_(std::move(machine)),
        registry_(machine_.RegistryFile()),
        profiles_(machine_),
        system_(machine_),
        files_(machine_, system_.WindowsFolder().front()),
        versions_(machine_, system_.ProgramPath(), program_version),
        shell_(machine_, system_),
        log_(machine_),
        odbc_(machine_),
        run_lock_(machine_) {}
  PosixPlatform(const PosixPlatform&) = delete;
  PosixPlatform& operator=(const PosixPlatform&) = delete;

  [[nodiscard]] const Machine& machine() const { return machine_; }
  [[nodiscard]] Ports ports() {
    return {registry_, profiles_, files_, versions_, system_, shell_, log_, odbc_, run_lock_};
  }

 private:
  Machine machine_;
  PosixRegistry registry_;
  PosixProfileFiles profiles_;
  PosixSystemFacts system_;
  PosixFileSystem files_;
  PosixVersionResources versions_;
  PosixShell shell_;
  PosixLogAppender log_;
  PosixOdbc odbc_;
  PosixRunLock run_lock_;
};

}  // namespace brevark::platform::posix
