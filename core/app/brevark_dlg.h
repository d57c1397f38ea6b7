// The main window's behaviour (dialog 102): its initialisation, the run message after it
// is shown, and its buttons. What it shows goes through MainWindow.
#pragma once

#include "core/app/brevark_app.h"
#include "core/app/dialog_steps.h"
#include "core/common/main_window.h"

namespace brevark::app {

class CBrevarkDlg {
 public:
  CBrevarkDlg(CBrevarkApp& app, common::MainWindow& window, DialogSteps& steps)
      : app_(app), window_(window), steps_(steps) {}

  // The title with the version, the log, the products and settings, the report: in this
  // order, stopping at the first that fails. False when it stopped.
  bool OnInitDialog();

  // The window is being shown (show 1) or hidden (0): a show posts the run message.
  void OnShowWindow(int show);

  // The run message.
  void OnRunCountermeasure();

  [[nodiscard]] common::MainWindow& window() { return window_; }
  [[nodiscard]] CBrevarkApp& app() { return app_; }

  // "ログを開く".
  void OnBnClickedOpenLog();

  int m_bLoginCancelled = 0;

 private:
  CBrevarkApp& app_;
  common::MainWindow& window_;
  DialogSteps& steps_;
};

}  // namespace brevark::app
