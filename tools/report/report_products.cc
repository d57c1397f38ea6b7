/*
 * Prints the product records with their fields, then the App Paths entries that were left out.
 * EnumerateProducts gives the records and the entries it dropped; duplicates are then removed from
 * a copy, and comparing the copy with the full list shows which records went. The positions
 * printed are the ones --test takes, because both number the list after removal.
 */
#include "tools/report/report_products.h"

#include <cstring>

#include "core/products/enumeration.h"
#include "core/products/fixed_text.h"
#include "text/codepage.h"

namespace brevark::tools {
namespace {

using products::FieldText;
using products::tagProductsEx;

// The labels are the field names, so a new field needs its own line here. The lambda called text
// does not hide the namespace in text::ToUtf8, because lookup before :: ignores variables; number
// takes long long so that fields of different integer types share it.
void PrintRecord(const tagProductsEx& r, std::ostream& out) {
  const auto text = [&](const char* name, std::u16string_view value) {
    out << "  " << name << ": " << text::ToUtf8(value) << "\n";
  };
  const auto number = [&](const char* name, long long value) {
    out << "  " << name << ": " << value << "\n";
  };
  text("szHead", FieldText(r.szHead));
  text("szCompany", FieldText(r.szCompany));
  text("szSubKey", FieldText(r.szSubKey));
  text("szDisplayName", FieldText(r.szDisplayName));
  text("szInstallDir", FieldText(r.szInstallDir));
  text("szExePath", FieldText(r.szExePath));
  text("szSqlServer", FieldText(r.szSqlServer));
  text("szVersion", FieldText(r.szVersion));
  number("wVerMajor", r.wVerMajor);
  number("wVerMinor", r.wVerMinor);
  number("wVerBuild", r.wVerBuild);
  number("nRole", r.nRole);
  number("nSuper", r.nSuper);
  number("nReserved1", r.nReserved1);
  number("wReserved2", r.wReserved2);
  text("szProductGuid", FieldText(r.szProductGuid));
  number("nEdition", r.nEdition);
  number("nClients", r.nClients);
  number("dwRegVersion", r.dwRegVersion);
  number("bValid", r.bValid);
  number("nForm", r.nForm);
  text("szServerLongPath", FieldText(r.szServerLongPath));
  number("bSaas", r.bSaas);
  number("bEnabled", r.bEnabled);
}

}  // namespace

int ReportProducts(platform::Ports& ports, std::ostream& out) {
  std::vector<tagProductsEx> found;
  std::vector<products::DroppedEntry> dropped;
  std::uint32_t last_error = 0;
  if (products::EnumerateProducts(ports, &found, &last_error, &dropped) == 0) {
    out << "The App Paths key cannot be read [" << last_error << "]\n";
    return 1;
  }
  // found stays complete, since the comparison below needs both lists.
  std::vector<tagProductsEx> kept = found;
  products::RemoveDuplicateProducts(kept);
  out << "Products (" << kept.size() << "):\n";
  for (std::size_t i = 0; i < kept.size(); ++i) {
    out << "[" << i << "] " << text::ToUtf8(FieldText(kept[i].szDisplayName)) << "\n";
    PrintRecord(kept[i], out);
  }
  // Removal keeps the order, so the records left are a subsequence of those found.
  std::size_t next_kept = 0;
  std::vector<std::string> duplicates;
  for (const tagProductsEx& record : found) {
    // Walks both lists at once. With found A, B, C and kept A, C: A matches, B differs from C and
    // is a duplicate, then C matches. The byte comparison relies on the records being plain data
    // that was copied whole, and the size check covers duplicates after the last kept record.
    if (next_kept < kept.size() && std::memcmp(&record, &kept[next_kept], sizeof record) == 0) {
      ++next_kept;
    } else {
      duplicates.push_back(text::ToUtf8(FieldText(record.szExePath)));
    }
  }
  out << "Dropped App Paths entries (" << dropped.size() + duplicates.size() << "):\n";
  for (const products::DroppedEntry& entry : dropped) {
    out << "  " << text::ToUtf8(entry.name) << ": " << text::ToUtf8(entry.reason) << "\n";
  }
  for (const std::string& exe : duplicates) {
    out << "  " << exe << ": the client record of a network product found twice\n";
  }
  return 0;
}

}  // namespace brevark::tools
