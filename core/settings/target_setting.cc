/*
 * Picks the connection setting that belongs to a server or product, and gives a product's setting
 * a new ODBC driver. Lookups copy a setting out, so a change reaches the run's list only through
 * the merge. Applying a driver runs find, merge, log, save and reload in that order, all on the
 * list held by the run.
 */
#include "core/settings/target_setting.h"

#include "core/products/fixed_text.h"
#include "core/settings/settings_file.h"
#include "text/format.h"
#include "text/letters.h"

namespace brevark::settings {

int FindSetting(OptionalText server, OptionalText instance,
                const std::vector<CSQLConnectSetting>& list, CSQLConnectSetting& out) {
  if (!server) return -1;
  const CSQLConnectSetting fallback(server, instance);
  // Both sides go through GetKey, so a stored setting and the one asked for are compared in the
  // same form.
  const std::u16string key = fallback.GetKey();
  for (const CSQLConnectSetting& element : list) {
    if (text::EqualsNoCase(element.GetKey(), key)) {
      out = element;
      return 0;
    }
  }
  out = fallback;
  return 0;
}

int FindProductSetting(OptionalText location, const std::vector<CSQLConnectSetting>& list,
                       CSQLConnectSetting& out) {
  if (!location) return -1;
  CSQLConnectSetting split;
  if (const int result = split.SetServerInstance(location); result != 0) return result;
  return FindSetting(split.server(), split.instance(), list, out);
}

int MergeSetting(std::vector<CSQLConnectSetting>& list, CSQLConnectSetting setting,
                 const std::vector<std::u16string>& local_names) {
  // No early exit after a match: one local server may stand in the list under several names, and
  // each copy must get the driver.
  bool matched = false;
  for (CSQLConnectSetting& element : list) {
    if (!IsSameSetting(element, setting, local_names)) continue;
    (void)element.SetDriver(setting.driver());
    (void)element.SetProtocol(setting.protocol());
    matched = true;
  }
  if (matched) return 0;
  if (!setting.IsLocalServer(local_names)) {
    list.push_back(std::move(setting));
    return 0;
  }
  // setting is this function's own copy, so its server can be rewritten for each name; with no
  // local names nothing is added.
  for (const std::u16string& name : local_names) {
    (void)setting.SetServer(name);
    list.push_back(setting);
  }
  return 0;
}

int ApplyDriverToProduct(RunContext& run, CSQLConnectSetting::tagODBCDriver kind,
                         products::tagProductsEx product) {
  CSQLConnectSetting setting;
  (void)FindProductSetting(products::FieldText(product.szSqlServer), run.settings, setting);
  (void)setting.SetDriverKind(kind);
  (void)MergeSetting(run.settings, setting, run.local_server_names());
  run.log.WriteLine(setting.IsLocalServer(run.local_server_names())
                        ? text::Format(u"\t接続設定更新[(local)\t%s\t%s\t%s]",
                                       {setting.instance(), setting.driver(), setting.protocol()})
                        : text::Format(u"\t接続設定更新[%s\t%s\t%s\t%s]",
                                       {setting.server(), setting.instance(), setting.driver(),
                                        setting.protocol()}));
  // Must come before the reload, which would otherwise bring back the old driver.
  const int result = SaveConnectSetting(run, setting);
  // What the products use is what is stored, by whoever stored it: the list follows the
  // file, and never claims an unsaved driver.
  (void)LoadConnectSettings(run.ports, run.local_server_names(), run.settings);
  if (result < 0) {
    run.log.WriteLine(text::Format(u"\t接続設定更新 失敗[%d]", {result}));
    return result;
  }
  run.log.WriteLine(u"\t接続設定更新 成功");
  return 0;
}

}  // namespace brevark::settings
