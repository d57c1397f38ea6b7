// The work the main window hands on: discovery, the environment report and the run.
// The window calls them in its fixed order; BrevarkSteps is the program's own.
#pragma once

#include "core/app/main_window.h"

namespace brevark::app {

class CBrevarkDlg;

class DialogSteps {
 public:
  virtual ~DialogSteps() = default;
  // Fills the product list and loads the settings: 1, or 0 after showing why not.
  [[nodiscard]] virtual int InitProducts(MainWindow& window) = 0;
  // Writes the report of the machine's state that opens the start's log section.
  virtual void WriteEnvironmentReport() = 0;
  // The countermeasure run, started by the run message.
  virtual void RunCountermeasure(CBrevarkDlg& dialog) = 0;
};

// The program's steps. The report is added to it later; until then it writes nothing.
class BrevarkSteps final : public DialogSteps {
 public:
  int InitProducts(MainWindow& window) override;
  void WriteEnvironmentReport() override;
  void RunCountermeasure(CBrevarkDlg& dialog) override;
};

}  // namespace brevark::app
