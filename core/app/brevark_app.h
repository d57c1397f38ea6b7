// The application object: the owner of the program's product list, settings list and log,
// and of the run that works on them. The program's start makes it and hands it down; what
// the run's steps share reaches them as its RunContext.
#pragma once

#include <string>
#include <vector>

#include "core/app/run_id.h"
#include "core/app/run_log.h"
#include "core/products/product.h"
#include "core/settings/connect_setting.h"
#include "core/settings/run_context.h"
#include "platform/ports.h"

namespace brevark::app {

class CBrevarkApp {
 public:
  explicit CBrevarkApp(platform::Ports& ports);
  CBrevarkApp(const CBrevarkApp&) = delete;
  CBrevarkApp& operator=(const CBrevarkApp&) = delete;

  [[nodiscard]] platform::Ports& ports() { return ports_; }
  [[nodiscard]] settings::RunContext& run() { return run_; }
  // When this start began and its id, taken once when the application object is made.
  [[nodiscard]] const RunStart& start() const { return start_; }
  // What this process's run has done to the PC and kept of it.
  [[nodiscard]] const settings::RunRecord& record() const { return run_.record; }

  // Takes the PC's run lock (in the log's folder where there are no named objects) before
  // a run changes anything, and loads the settings again under it; false while another run
  // holds it.
  [[nodiscard]] bool TakeRunLock();
  // Lets the run lock go once the run has ended, so that a window left open on its closing
  // message keeps no other run (a console's, an undo) off the PC.
  void ReleaseRunLock() { ports_.run_lock.Release(); }

 private:
  platform::Ports& ports_;
  RunStart start_;

 public:
  // Destroyed in the reverse order: the run, the log, the settings, the products.
  std::vector<products::CProduct> m_products;
  std::vector<settings::CSQLConnectSetting> m_settings;
  CRunLog m_log;

 private:
  settings::RunContext run_;
};

}  // namespace brevark::app
