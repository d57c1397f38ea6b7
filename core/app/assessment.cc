/*
 * Decides which products still need treatment and shows it in the product list. A product's
 * version is looked up in a fixed table first; only if that does not settle it is the driver
 * worked out, from the product's saved setting or else from the default for its support level. The
 * list functions turn the answer into row texts, using a product's index in m_products as its row
 * number, so that order must stay the same between filling and refreshing.
 */
#include "core/app/assessment.h"

#include <array>
#include <optional>

#include "core/app/brevark_app.h"
#include "core/odbcenv/driver_inventory.h"
#include "core/products/fixed_text.h"
#include "core/products/library_level.h"
#include "core/settings/target_setting.h"

namespace brevark::app {
namespace {

using S = settings::CSQLConnectSetting;

constexpr std::u16string_view kDone = u"対策済みです。";

// Minor versions from which (to which) a product version is fixed; ranges include both ends.
struct MinorRange {
  std::uint16_t from;
  std::uint16_t to;
};
// The largest value of the type, so as an upper end it leaves the range open.
constexpr std::uint16_t kAny = 0xFFFF;

struct FixRow {
  std::u16string_view name;  // the start of the display name
  // For Aurelle: the row applies when "Kestrin" is (or is not) in the display name.
  std::optional<bool> kestrin;
  std::vector<MinorRange> major4;  // empty: never fixed under major 4
  std::vector<MinorRange> major3;  // empty: the row is not tested under major 3
};

// The first row that fits decides, so names must not overlap: the two Aurelle rows are kept apart
// by their kestrin flag.
const std::vector<FixRow>& FixTable() {
  static const std::vector<FixRow> table = {
      {u"Aurelle", true, {{12, kAny}}, {{34, 99}, {240, kAny}}},
      {u"Aurelle", false, {{10, kAny}}, {{34, 199}, {240, kAny}}},
      {u"Belmora", std::nullopt, {{10, kAny}}, {{140, 199}, {240, 499}, {540, kAny}}},
      {u"Castrel", std::nullopt, {{12, kAny}}, {{34, 99}, {240, kAny}}},
      {u"Dovanne", std::nullopt, {{10, kAny}}, {{34, 199}, {240, kAny}}},
      {u"Elvaris", std::nullopt, {{8, kAny}}, {{34, 199}, {240, kAny}}},
      {u"Fenwold", std::nullopt, {{6, kAny}}, {{34, 39}, {67, kAny}}},
      {u"Galvane", std::nullopt, {{23, kAny}}, {}},
      {u"Harnel", std::nullopt, {{3, kAny}}, {{61, kAny}}},
      {u"Istrane", std::nullopt, {{4, kAny}}, {{40, kAny}}},
      {u"Jorvale", std::nullopt, {{14, kAny}}, {{53, kAny}}},
  };
  return table;
}

}  // namespace

// For Belmora, 3.150 lies in 140 to 199 and is fixed, while 3.200 falls in the gap before 240 and
// is not. Major versions other than 3 and 4, and names without a row, count as not fixed.
bool IsFixedByVersion(const products::tagProductsEx& product) {
  if (product.wVerMajor != 4 && product.wVerMajor != 3) return false;
  const std::u16string_view name = products::FieldText(product.szDisplayName);
  const bool kestrin = name.find(u"Kestrin") != std::u16string_view::npos;
  for (const FixRow& row : FixTable()) {
    const auto& ranges = product.wVerMajor == 4 ? row.major4 : row.major3;
    if (product.wVerMajor == 3 && ranges.empty()) continue;  // no row under major 3
    if (!name.starts_with(row.name) || (row.kestrin && *row.kestrin != kestrin)) continue;
    for (const MinorRange& range : ranges) {
      if (product.wVerMinor >= range.from && product.wVerMinor <= range.to) return true;
    }
    return false;
  }
  return false;
}

S::tagODBCDriver GetEffectiveDriver(settings::RunContext& run,
                                    const products::tagProductsEx& product) {
  const products::Level level =
      products::GetConnectSettingSupport(run.ports.versions, run.library_levels, product);
  // Only from this level on is a saved setting looked at. Any kind but ODBCDRIVER_DEFAULT is
  // final, an unknown driver included; the default goes on to the lookup below.
  if (level >= products::Level::SUPPORT_3_0_40) {
    S setting;
    (void)settings::FindProductSetting(products::FieldText(product.szSqlServer), run.settings,
                                       setting);
    const S::tagODBCDriver kind = odbcenv::DriverKindOf(setting);
    if (kind != S::ODBCDRIVER_DEFAULT) return kind;
  }
  return odbcenv::GetDefaultDriverKind(run.ports, level == products::Level::SUPPORT_4_0_5 ? 2 : 1);
}

// The order matters for cost: the driver is not looked up for a product whose version already
// settles it.
bool IsAffected(settings::RunContext& run, const products::tagProductsEx& product) {
  return !IsFixedByVersion(product) && GetEffectiveDriver(run, product) == S::ODBCDRIVER_SQLSERVER;
}

int FillProductList(CBrevarkApp& app, common::MainWindow& window) {
  const auto& products = app.m_products;
  window.SetupProductList();
  int any = 0;
  for (std::size_t i = 0; i < products.size(); ++i) {
    const int row = static_cast<int>(i);
    window.InsertProductRow(row, products::FieldText(products[i].szDisplayName));
    // The driver is not asked of a product fixed by its version.
    if (!IsFixedByVersion(products[i]) &&
        GetEffectiveDriver(app.run(), products[i]) == S::ODBCDRIVER_SQLSERVER) {
      any = 1;
    } else {
      window.SetProductRowText(row, kDone);
    }
  }
  window.FitProductColumns();
  return any;
}

// Writes only the done text and adds no rows, so FillProductList has to have run before. A row
// whose product is still affected is left as it is.
void RefreshProductList(CBrevarkApp& app, common::MainWindow& window) {
  const auto& products = app.m_products;
  for (std::size_t i = 0; i < products.size(); ++i) {
    if (!IsAffected(app.run(), products[i])) window.SetProductRowText(static_cast<int>(i), kDone);
  }
}

}  // namespace brevark::app
