// Every port over one machine directory, built once in a program's main.
#pragma once

#include "platform/ports.h"
#include "platform/posix/machine.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix/posix_profile_files.h"
#include "platform/posix/posix_registry.h"
#include "platform/posix/posix_system_facts.h"
#include "platform/posix/posix_version_resources.h"

namespace brevark::platform::posix {

class PosixPlatform {
 public:
  explicit PosixPlatform(Machine machine)
      : machine_(std::move(machine)),
        registry_(machine_.RegistryFile()),
        profiles_(machine_),
        files_(machine_),
        versions_(machine_),
        system_(machine_) {}
  PosixPlatform(const PosixPlatform&) = delete;
  PosixPlatform& operator=(const PosixPlatform&) = delete;

  [[nodiscard]] const Machine& machine() const { return machine_; }
  [[nodiscard]] Ports ports() { return {registry_, profiles_, files_, versions_, system_}; }

 private:
  Machine machine_;
  PosixRegistry registry_;
  PosixProfileFiles profiles_;
  PosixFileSystem files_;
  PosixVersionResources versions_;
  PosixSystemFacts system_;
};

}  // namespace brevark::platform::posix
