#include "core/settings/target_setting.h"

#include "core/app/brevark_app.h"
#include "core/products/fixed_text.h"
#include "core/settings/settings_file.h"
#include "text/format.h"
#include "text/letters.h"

namespace brevark::settings {

int FindSetting(OptionalText server, OptionalText instance,
                const std::vector<CSQLConnectSetting>& list, CSQLConnectSetting& out) {
  if (!server) return -1;
  const CSQLConnectSetting fallback(server, instance);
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

int MergeSetting(std::vector<CSQLConnectSetting>& list, CSQLConnectSetting setting) {
  bool matched = false;
  for (CSQLConnectSetting& element : list) {
    if (!IsSameSetting(element, setting)) continue;
    (void)element.SetDriver(setting.driver());
    (void)element.SetProtocol(setting.protocol());
    matched = true;
  }
  if (matched) return 0;
  if (!setting.IsLocalServer()) {
    list.push_back(std::move(setting));
    return 0;
  }
  for (const std::u16string& name : LocalServerNames()) {
    (void)setting.SetServer(name);
    list.push_back(setting);
  }
  return 0;
}

int ApplyDriverToProduct(CSQLConnectSetting::tagODBCDriver kind, products::tagProductsEx product) {
  app::CBrevarkApp& app = app::CBrevarkApp::Get();
  CSQLConnectSetting setting;
  (void)FindProductSetting(products::FieldText(product.szSqlServer), app.m_settings, setting);
  (void)setting.SetDriverKind(kind);
  (void)MergeSetting(app.m_settings, setting);
  app.m_log.WriteLine(setting.IsLocalServer()
                          ? text::Format(u"\t接続設定更新[(local)\t%s\t%s\t%s]",
                                         {setting.instance(), setting.driver(), setting.protocol()})
                          : text::Format(u"\t接続設定更新[%s\t%s\t%s\t%s]",
                                         {setting.server(), setting.instance(), setting.driver(),
                                          setting.protocol()}));
  const int result = SaveConnectSetting(app.ports(), setting);
  // What the products use is what is stored, by whoever stored it: the list follows the
  // file, and never claims an unsaved driver.
  (void)LoadConnectSettings(app.ports(), app.m_settings);
  if (result < 0) {
    app.m_log.WriteLine(text::Format(u"\t接続設定更新 失敗[%d]", {result}));
    return result;
  }
  app.m_log.WriteLine(u"\t接続設定更新 成功");
  return 0;
}

}  // namespace brevark::settings
