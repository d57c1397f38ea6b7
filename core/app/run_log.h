// The run's log: the log file, and the report of the machine that opens each start's
// section there, drawn from the application's products and run.
#pragma once

#include "core/log/log_file.h"

namespace brevark::app {

class CBrevarkApp;

class CRunLog : public log::CLogFile {
 public:
  CRunLog(platform::Ports& ports, CBrevarkApp& app) : CLogFile(ports), app_(app) {}

  void WriteStartTime() const;
  void WriteProducts() const;
  void WriteDrivers() const;
  void WriteConnectSettings() const;
  void WriteSnacVersion() const;

 private:
  CBrevarkApp& app_;
};

}  // namespace brevark::app
