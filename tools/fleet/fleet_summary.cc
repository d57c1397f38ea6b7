#include "tools/fleet/fleet_summary.h"

#include <iomanip>
#include <nlohmann/json.hpp>
#include <tuple>

#include "text/codepage.h"
#include "tools/common/run_report.h"

namespace brevark::fleet {
namespace {

// States and report times are printed without this, since ParseReport admits only fixed forms of
// them.
std::string Shown(const std::string& text) { return tools::OneLine(text::FromUtf8(text)); }

}  // namespace

bool IsDay(std::string_view text) {
  return text.size() == 10 && IsReportTime(std::string(text) + "T00:00:00Z");
}

bool NeedsSomeone(std::string_view state) {
  return state == tools::kStateFailed || state == tools::kStateNeedsSignIn ||
         state == tools::kStateStillAffected;
}

FleetSummary Summarize(const Fleet& fleet, const std::optional<std::string>& since) {
  FleetSummary summary;
  summary.since = since;
  // WriteFleetText looks up every state with at(), which throws for an absent key, so each gets an
  // entry even when nothing is counted.
  for (const std::string_view state : kStates) {
    summary.pcs_by_state[std::string(state)] = 0;
    summary.products_by_state[std::string(state)] = 0;
  }
  for (const PcReport& pc : fleet.reports) {
    // A PC counts once, under its most urgent state, but each product under its own: one failed
    // and one treated product add one failed PC.
    ++summary.pcs_by_state[std::string(PcState(pc))];
    for (const ProductReport& product : pc.products) {
      ++summary.products_by_state[product.state];
      ++summary.pcs_by_product[product.name];
      ++summary.drivers_after[product.after];
    }
    // Compared as text, so since must have the form IsDay accepts. For 2026-12-17, a report of
    // 2026-12-16T23:59:59Z is stale and one of 2026-12-17T00:00:00Z is not.
    if (since && pc.time < *since + "T00:00:00Z") summary.stale.insert(pc.computer_name);
  }
  return summary;
}

void WriteFleetText(const Fleet& fleet, const FleetSummary& summary, std::ostream& out) {
  out << "PCs reported: " << fleet.reports.size();
  if (summary.since)
    out << " (" << summary.stale.size() << " stale: last report before " << *summary.since << ")";
  out << "\nPCs by state:\n";
  for (const std::string_view state : kStates) {
    out << "  " << std::left << std::setw(16) << state << std::right << std::setw(6)
        << summary.pcs_by_state.at(std::string(state)) << "\n";
  }
  out << "products by state:\n";
  for (const std::string_view state : kStates) {
    out << "  " << std::left << std::setw(16) << state << std::right << std::setw(6)
        << summary.products_by_state.at(std::string(state)) << "\n";
  }
  out << "products seen (PCs):\n";
  for (const auto& [name, count] : summary.pcs_by_product)
    out << "  " << Shown(name) << "\t" << count << "\n";
  out << "drivers after the run (products):\n";
  for (const auto& [name, count] : summary.drivers_after)
    out << "  " << Shown(name) << "\t" << count << "\n";
  out << "PCs that need someone:\n";
  for (const PcReport& pc : fleet.reports) {
    const std::string_view state = PcState(pc);
    if (!NeedsSomeone(state)) continue;
    out << "  " << Shown(pc.computer_name) << "\t" << state;
    if (!pc.run_id.empty()) out << "\trun " << Shown(pc.run_id);
    out << "\n";
    if (!pc.reason.empty()) out << "    could not start: " << Shown(pc.reason) << "\n";
    for (const ProductReport& product : pc.products) {
      if (NeedsSomeone(product.state)) {
        out << "    " << Shown(product.name) << "\t" << product.state << "\t"
            << Shown(product.outcome) << "\n";
      }
    }
  }
  if (summary.since) {
    out << "stale PCs (last report before " << *summary.since << "):\n";
    for (const PcReport& pc : fleet.reports) {
      if (summary.stale.contains(pc.computer_name))
        out << "  " << Shown(pc.computer_name) << "\t" << pc.time << "\n";
    }
  }
  out << "bad reports (not counted): " << fleet.bad.size() << "\n";
  for (const BadReport& bad : fleet.bad)
    out << "  " << Shown(bad.file) << "\t" << Shown(bad.why) << "\n";
}

void WriteFleetJson(const Fleet& fleet, const FleetSummary& summary, std::ostream& out) {
  using Json = nlohmann::json;
  Json needing = Json::array();
  std::map<std::tuple<std::string, std::string, std::string>, int> outcomes;
  for (const PcReport& pc : fleet.reports) {
    const std::string_view state = PcState(pc);
    if (!NeedsSomeone(state)) continue;
    Json products = Json::array();
    for (const ProductReport& product : pc.products) {
      if (!NeedsSomeone(product.state)) continue;
      products.push_back(
          {{"name", product.name}, {"state", product.state}, {"outcome", product.outcome}});
      ++outcomes[{product.state, product.name, product.outcome}];
    }
    Json entry = {{"computer_name", pc.computer_name},
                  {"state", state},
                  {"time", pc.time},
                  {"run_id", pc.run_id},
                  {"products", std::move(products)}};
    if (!pc.reason.empty()) entry["reason"] = pc.reason;
    needing.push_back(std::move(entry));
  }
  Json grouped = Json::array();
  for (const auto& [key, count] : outcomes) {
    grouped.push_back({{"state", std::get<0>(key)},
                       {"product", std::get<1>(key)},
                       {"outcome", std::get<2>(key)},
                       {"pcs", count}});
  }
  Json bad = Json::array();
  for (const BadReport& report : fleet.bad)
    bad.push_back({{"file", report.file}, {"why", report.why}});
  Json document = {
      {"pcs_reported", fleet.reports.size()},           {"pcs_by_state", summary.pcs_by_state},
      {"products_by_state", summary.products_by_state}, {"outcomes", std::move(grouped)},
      {"pcs_needing_someone", std::move(needing)},      {"bad_reports", std::move(bad)}};
  if (summary.since) {
    document["since"] = *summary.since;
    document["stale"] = summary.stale;
  }
  out << document.dump(2, ' ', true, Json::error_handler_t::replace) << "\n";
}

}  // namespace brevark::fleet
