#include "core/app/dialog_steps.h"

#include "core/app/brevark_app.h"
#include "core/app/countermeasure.h"
#include "core/common/messages.h"
#include "core/products/enumeration.h"
#include "core/settings/settings_file.h"
#include "text/format.h"

namespace brevark::app {

int DiscoverProducts(CBrevarkApp& app, std::uint32_t* last_error) {
  std::vector<products::tagProductsEx> found;
  if (products::EnumerateProducts(app.ports(), &found, last_error) == 0) return 0;
  products::RemoveDuplicateProducts(found);
  app.m_products.clear();
  for (const products::tagProductsEx& record : found) app.m_products.emplace_back(record);
  (void)settings::LoadConnectSettings(app.ports(), app.run().local_server_names(), app.m_settings);
  return 1;
}

int BrevarkSteps::InitProducts(CBrevarkApp& app, common::MainWindow& window) {
  std::uint32_t last_error = 0;
  if (DiscoverProducts(app, &last_error) == 0) {
    common::ShowMessage(
        window, text::Format(u"インストール済み製品取得に失敗しました。[%d]", {last_error}));
    return 0;
  }
  return 1;
}

void BrevarkSteps::WriteEnvironmentReport(CBrevarkApp& app) {
  const CRunLog& log = app.m_log;
  log.WriteStartTime();
  log.WriteProducts();
  log.WriteDrivers();
  log.WriteConnectSettings();
  log.WriteSnacVersion();
}

// Calls the handler that asks and takes the lock, not the free RunCountermeasure, which does
// neither.
void BrevarkSteps::RunCountermeasure(CBrevarkDlg& dialog) { app::OnRunCountermeasure(dialog); }

}  // namespace brevark::app
