#include "tools/run/unattended_run.h"

#include <algorithm>

#include "core/app/assessment.h"
#include "core/connect/test_connection.h"
#include "core/products/fixed_text.h"
#include "core/products/library_level.h"
#include "text/codepage.h"
#include "tools/run/run_texts.h"

namespace brevark::tools {
namespace {

// A product and what became of it, kept together through the run.
struct Entry {
  products::CProduct product;
  ProductOutcome outcome;
};

std::u16string DriverText(settings::RunContext& run, const products::tagProductsEx& product) {
  return std::u16string(
      settings::DriverName(app::GetEffectiveDriver(run, product)).value_or(u"(unknown)"));
}

std::u16string NameOf(const products::tagProductsEx& product) {
  return std::u16string(products::FieldText(product.szDisplayName));
}

}  // namespace

std::optional<std::vector<ProductOutcome>> RunUnattended(app::CBrevarkDlg& dialog,
                                                         ConsoleWindow& window,
                                                         const CredentialsFile& credentials,
                                                         bool yes, std::ostream& progress) {
  app::CBrevarkApp& app = dialog.app();
  settings::RunContext& run = app.run();
  std::vector<Entry> in_run;
  std::vector<Entry> left_out;
  for (const products::CProduct& product : app.m_products) {
    const std::u16string name = NameOf(product);
    const bool affected = app::IsAffected(run, product);
    const int level = static_cast<int>(
        products::GetConnectSettingSupport(run.ports.versions, run.library_levels, product));
    if (affected && connect::UsesCorvelSignIn(run.ports, product) &&
        !credentials.sign_ins.contains(name)) {
      const std::u16string before = DriverText(run, product);
      const auto unusable = credentials.unusable.find(name);
      left_out.push_back(
          {product,
           {name, before, before,
            unusable != credentials.unusable.end() ? unusable->second
                                                   : std::u16string(kNeedsSignInOutcome),
            kRunSignInSkipped, level, true}});
      progress << text::ToUtf8(name) << ": skipped, it signs in with its own accounts\n";
    } else {
      // Its driver before the run is read under the lock, below.
      in_run.push_back({product, {name, u"", u"", u"", kRunDone, level, affected}});
    }
  }
  // The window's run works on the application's products: those in the run, in their order,
  // which is also the order of the window's rows.
  const auto hand_over = [&] {
    app.m_products.clear();
    for (const Entry& entry : in_run) app.m_products.push_back(entry.product);
  };
  hand_over();

  if (yes && !app.TakeRunLock()) return std::nullopt;
  // Under the lock, what each product uses is read again: an undo may have ended just before.
  for (Entry& entry : in_run) {
    entry.outcome.before = DriverText(run, entry.product);
    entry.outcome.was_affected = app::IsAffected(run, entry.product);
  }
  dialog.OnShowWindow(1);
  if (window.run_posted()) dialog.OnRunCountermeasure();
  // A refused sign-in ends the window's run, where the user is there to try again.
  // Unattended, that product is reported as refused and the run goes on with the others.
  while (yes && dialog.m_bLoginCancelled != 0) {
    const auto refused = std::find_if(in_run.begin(), in_run.end(), [&](const Entry& entry) {
      return window.refused().contains(entry.outcome.name);
    });
    if (refused == in_run.end()) break;
    ProductOutcome& outcome = refused->outcome;
    outcome.outcome = kSignInRefusedOutcome;
    outcome.code = kRunSignInRefused;
    outcome.was_affected = true;
    outcome.tried = true;
    left_out.push_back(std::move(*refused));
    in_run.erase(refused);
    hand_over();
    dialog.m_bLoginCancelled = 0;
    dialog.OnRunCountermeasure();
  }

  std::vector<ProductOutcome> outcomes;
  for (std::size_t i = 0; i < in_run.size(); ++i) {
    ProductOutcome& outcome = in_run[i].outcome;
    outcome.after = DriverText(run, in_run[i].product);
    outcome.code = app::IsAffected(run, in_run[i].product) ? kRunStillAffected : kRunDone;
    const std::u16string row = i < window.rows().size() ? window.rows()[i].text : u"";
    outcome.tried = !row.empty();
    outcome.outcome = !row.empty()               ? row
                      : outcome.code == kRunDone ? u"対策済みです。"
                                                 : u"対策が必要です。";
    outcomes.push_back(std::move(outcome));
  }
  // A product left out may share its setting with a treated one, and so be cured by it.
  for (Entry& entry : left_out) {
    entry.outcome.after = DriverText(run, entry.product);
    if (!app::IsAffected(run, entry.product)) {
      entry.outcome.code = kRunDone;
      entry.outcome.outcome = kCuredWithAnotherOutcome;
    }
    outcomes.push_back(std::move(entry.outcome));
  }
  return outcomes;
}

}  // namespace brevark::tools
