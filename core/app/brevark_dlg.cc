#include "core/app/brevark_dlg.h"

#include "core/products/file_version.h"

namespace brevark::app {

bool CBrevarkDlg::OnInitDialog() {
  // The text rules are those of the Japanese locale from the start, and the window has
  // its icons from its construction.
  products::AppendVersionToTitle(app_.ports(), window_);
  if (!app_.m_log.Prepare(window_)) return false;
  if (steps_.InitProducts(app_, window_) == 0) return false;
  steps_.WriteEnvironmentReport(app_);
  return true;
}

void CBrevarkDlg::OnShowWindow(int show) {
  if (show == 1) window_.PostRunCountermeasure();
}

void CBrevarkDlg::OnRunCountermeasure() { steps_.RunCountermeasure(*this); }

void CBrevarkDlg::OnBnClickedOpenLog() { app_.m_log.OpenFolder(window_); }

}  // namespace brevark::app
