// The work the main window hands on: discovery, the environment report and the run.
// The window calls them in its fixed order; BrevarkSteps is the program's own.
#pragma once

#include <cstdint>

#include "core/common/main_window.h"

namespace brevark::app {

class CBrevarkDlg;
class CBrevarkApp;

// Discovery into the application's lists: the products found, duplicates removed, and the
// settings file. 1, or 0 when the App Paths key cannot be read (last_error then holds why).
[[nodiscard]] int DiscoverProducts(CBrevarkApp& app, std::uint32_t* last_error);

class DialogSteps {
 public:
  virtual ~DialogSteps() = default;
  // Fills the product list and loads the settings: 1, or 0 after showing why not.
  [[nodiscard]] virtual int InitProducts(CBrevarkApp& app, common::MainWindow& window) = 0;
  // Writes the report of the machine's state that opens the start's log section.
  virtual void WriteEnvironmentReport(CBrevarkApp& app) = 0;
  // The countermeasure run, started by the run message.
  virtual void RunCountermeasure(CBrevarkDlg& dialog) = 0;
};

// The program's own steps.
class BrevarkSteps final : public DialogSteps {
 public:
  int InitProducts(CBrevarkApp& app, common::MainWindow& window) override;
  void WriteEnvironmentReport(CBrevarkApp& app) override;
  void RunCountermeasure(CBrevarkDlg& dialog) override;
};

}  // namespace brevark::app
