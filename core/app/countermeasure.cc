#include "core/app/countermeasure.h"

#include "core/app/assessment.h"
#include "core/app/brevark_app.h"
#include "core/common/messages.h"
#include "core/connect/test_connection.h"
#include "core/odbcenv/driver_inventory.h"
#include "core/odbcenv/driver_packages.h"
#include "core/odbcenv/snac_repair.h"
#include "core/products/fixed_text.h"
#include "core/products/library_level.h"
#include "core/settings/target_setting.h"
#include "platform/last_error.h"
#include "text/format.h"

namespace brevark::app {
namespace {

using S = settings::CSQLConnectSetting;

constexpr std::u16string_view kAllDone = u"すべての製品で対策済みです。";

bool InPass(products::Level level, int pass) {
  switch (pass) {
    case 1:
      return level == products::Level::SUPPORT_4_0_5;
    case 2:
      return level == products::Level::SUPPORT_3_0_40 || level == products::Level::SUPPORT_3_0_43;
    default:
      return level == products::Level::SUPPORT_UNKNOWN ||
             level == products::Level::SUPPORT_BEFORE_3_0_40;
  }
}

}  // namespace

const Candidates& CandidatesFor(products::Level level) {
  static const Candidates first = {S::ODBCDRIVER_SQLNCLI10, S::ODBCDRIVER_SQLNCLI};
  static const Candidates second = {S::ODBCDRIVER_ODBC17, S::ODBCDRIVER_SQLNCLI10,
                                    S::ODBCDRIVER_SQLNCLI};
  if (InPass(level, 2)) return second;
  return first;  // level 4, and levels 0 and 1, have the same list
}

void OnRunCountermeasure(CBrevarkDlg& dialog) {
  CBrevarkApp& app = dialog.app();
  common::MainWindow& window = dialog.window();
  if (FillProductList(app, window) == 0) {
    common::ShowMessage(window, u"2022年11月 Windows Update の影響はありません。");
    window.SetStatusText(kAllDone);
    return;
  }
  if (!common::AskYesNo(window, u"2022年11月 Windows Update への対策が必要です。\n実行しますか。"))
    return;
  if (!app.TakeRunLock()) {
    common::ShowMessage(window, common::kAnotherRunIsWorking);
    return;
  }
  RefreshProductList(app, window);  // as the PC is now that the lock is held
  window.EnableCloseButton(false);
  RunCountermeasure(dialog);
  app.ReleaseRunLock();
  for (const products::CProduct& product : app.m_products) {
    if (!IsAffected(app.run(), product)) continue;
    common::ShowMessage(
        window,
        dialog.m_bLoginCancelled != 0
            ? u"キャンセルしました。\n2022年11月 Windows Update への対策が完了していません。"
            : u"2022年11月 Windows Update への対策が完了できませんでした。\n"
              u"サポートセンターにお問い合わせください。");
    window.EnableCloseButton(true);
    return;
  }
  window.SetStatusText(kAllDone);
  common::ShowMessage(window, u"2022年11月 Windows Update への対策が完了しました。");
  window.EnableCloseButton(true);
}

void RunCountermeasure(CBrevarkDlg& dialog) {
  CBrevarkApp& app = dialog.app();
  std::u16string user;
  if (!app.ports().system.UserName(260, &user)) user = u"sa";
  connect::RunCredentials credentials(std::move(user));
  for (int pass = 1; pass <= 3; ++pass) {
    for (std::size_t i = 0; i < app.m_products.size(); ++i) {
      const products::CProduct product = app.m_products[i];
      // Made afresh before each product: an earlier treatment may have cured this one.
      const products::Level level = products::GetConnectSettingSupport(
          app.ports().versions, app.run().library_levels, product);
      if (!InPass(level, pass) || IsFixedByVersion(product) ||
          GetEffectiveDriver(app.run(), product) != S::ODBCDRIVER_SQLSERVER) {
        continue;
      }
      if (TreatProduct(credentials, dialog, static_cast<int>(i), CandidatesFor(level), product) ==
          0) {
        return;
      }
    }
  }
}

int TreatProduct(connect::RunCredentials& credentials, CBrevarkDlg& dialog, int row,
                 const Candidates& candidates, products::tagProductsEx product) {
  CBrevarkApp& app = dialog.app();
  common::MainWindow& window = dialog.window();
  app.m_log.WriteLine(text::Format(u"開始[%s]", {products::FieldText(product.szDisplayName)}));
  window.SetProductRowText(row, u"実行中です。");
  window.PumpMessages();
  if (connect::UsesCorvelSignIn(app.ports(), product) &&
      connect::SignIn(app.run(), credentials, window, product) == 0) {
    dialog.m_bLoginCancelled = 1;
    window.SetProductRowText(row, u"ログインをキャンセルしました。");
    return 0;
  }
  for (S::tagODBCDriver kind : candidates) {
    if (!odbcenv::IsDriverInstalled(app.ports().odbc, kind)) continue;
    const int result = SwitchDriver(kind, dialog, row, credentials, product);
    if (result != 0) return result == 1 ? 1 : 0;
  }
  for (S::tagODBCDriver kind : candidates) {
    if (odbcenv::IsDriverInstalled(app.ports().odbc, kind)) continue;
    if (odbcenv::InstallDriverPackage(app.run(), kind, row, window) == 0) continue;
    RefreshProductList(app, window);
    window.PumpMessages();
    if (!IsAffected(app.run(), product)) return 1;
    const int result = SwitchDriver(kind, dialog, row, credentials, product);
    if (result != 0) return result == 1 ? 1 : 0;
  }
  return 0;
}

int SwitchDriver(S::tagODBCDriver kind, CBrevarkDlg& dialog, int row,
                 connect::RunCredentials& credentials, const products::tagProductsEx& product) {
  CBrevarkApp& app = dialog.app();
  common::MainWindow& window = dialog.window();
  const std::u16string name(settings::DriverName(kind).value_or(u""));
  app.m_log.WriteLine(text::Format(u"\tドライバー設定開始[%s]", {name}));
  window.SetProductRowText(row, text::Format(u"ドライバー設定中[%s]", {name}));
  window.PumpMessages();
  if (connect::TestConnection(app.run(), kind, window, credentials.user, credentials.password,
                              false, product) == 0) {
    window.SetProductRowText(row, text::Format(u"接続できませんでした。[%s]", {name}));
    window.PumpMessages();
    return 0;
  }
  if (products::GetConnectSettingSupport(app.ports().versions, app.run().library_levels, product) >=
      products::Level::SUPPORT_3_0_40) {
    const int result = settings::ApplyDriverToProduct(app.run(), kind, product);
    if (result != 0) {
      window.SetProductRowText(row, text::Format(u"接続設定を保存できませんでした。[%d][%d][%s]",
                                                 {result, platform::LastError(), name}));
      return -1;
    }
  } else {
    const int result = odbcenv::RepairSnacVersion(app.run(), kind, window);
    if (result != 0) {
      window.SetProductRowText(
          row, text::Format(u"接続設定を保存できませんでした。[%d][%s]", {result, name}));
      return -1;
    }
  }
  RefreshProductList(app, window);
  window.PumpMessages();
  return 1;
}

}  // namespace brevark::app
