#include "core/products/enumeration.h"

#include "core/common/registry_values.h"
#include "core/products/classification.h"
#include "core/products/fixed_text.h"
#include "core/products/server_location.h"
#include "platform/windows_errors.h"
#include "text/format.h"
#include "text/letters.h"

namespace brevark::products {
namespace {

constexpr std::u16string_view kAppPaths =
    u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths";
constexpr std::size_t kProfileBuffer = 260;

// An open registry key, closed when it goes out of scope.
class OpenKey {
 public:
  OpenKey(platform::Registry& registry, std::u16string_view path)
      : registry_(registry), result_(registry.OpenKey(path, &key_)) {}
  // A key below parent (nothing opens below a parent that is not open).
  OpenKey(const OpenKey& parent, std::u16string_view path)
      : registry_(parent.registry_),
        result_(parent.opened() ? registry_.OpenSubKey(parent.key_, path, &key_) : parent.result_) {
  }
  OpenKey(const OpenKey&) = delete;
  OpenKey& operator=(const OpenKey&) = delete;
  ~OpenKey() {
    if (opened()) registry_.CloseKey(key_);
  }
  [[nodiscard]] bool opened() const { return result_ == 0; }
  // The system error number of the open.
  [[nodiscard]] std::uint32_t result() const { return result_; }
  [[nodiscard]] platform::RegistryKey key() const { return key_; }
  [[nodiscard]] std::optional<std::u16string> Text(std::u16string_view name) const {
    return common::ReadText(registry_, key_, name);
  }
  [[nodiscard]] std::optional<std::uint32_t> Number(std::u16string_view name) const {
    return common::ReadNumber(registry_, key_, name);
  }
  // Whether a value that Text gave nothing for is there but longer than its buffer.
  [[nodiscard]] bool IsTooLong(std::u16string_view name) const {
    char16_t probe[1];
    return registry_.QueryValue(key_, name, probe, sizeof probe) == platform::kErrorMoreData;
  }

 private:
  platform::Registry& registry_;
  platform::RegistryKey key_ = 0;
  std::uint32_t result_;
};

// The keys every entry's keys lie below, opened once for the whole scan.
struct ScanKeys {
  const OpenKey& app_paths;
  const OpenKey& uninstall;
  const OpenKey& software;
};

// The no-version outcome: a product whose program file has no readable version.
void SetNoVersion(tagProductsEx& record) {
  // The client count of 0 set below later makes ClassifyInstallation choose the standalone form,
  // unless the product key holds a PeerToPeer value.
  record.szVersion[0] = u'\0';
  record.wVerMajor = record.wVerMinor = record.wVerBuild = 0;
  record.nEdition = EDITION_REGULAR;
  record.nClients = 0;
  record.bSaas = 0;
}

// Examines one App Paths entry; the reason when it is no product.
std::optional<std::u16string> Examine(platform::Ports& ports, const ScanKeys& keys,
                                      const std::u16string& name, tagProductsEx& record) {
  std::u16string exe_path, path, install_dir, guid;
  {
    const OpenKey entry(keys.app_paths, name);
    if (!entry.opened()) return u"its App Paths key cannot be opened";
    exe_path = entry.Text(u"").value_or(u"");
    if (exe_path.empty()) {
      return entry.IsTooLong(u"")
                 ? u"the program path (default value) is longer than 259 characters"
                 : u"no program path (default value)";
    }
    path = entry.Text(u"Path").value_or(u"");
    if (path.empty())
      return entry.IsTooLong(u"Path") ? u"the Path value is longer than 259 characters"
                                      : u"no Path value";
    const std::size_t last_backslash = path.rfind(u'\\');
    if (last_backslash == std::u16string::npos || last_backslash == 0) {
      return u"the Path value has no folder before its last backslash";
    }
    install_dir = path.substr(0, last_backslash);
    guid = entry.Text(u"PRODUCT_GUID").value_or(u"");
    if (guid.empty()) return u"no PRODUCT_GUID value";
    record.dwRegVersion = entry.Number(u"VERSION").value_or(0);
  }
  if (!SetField(record.szExePath, exe_path) || !SetField(record.szInstallDir, install_dir)) {
    return u"the program path or installation folder is longer than 260 characters";
  }
  (void)SetField(record.szProductGuid, std::u16string_view(guid).substr(1, 36));

  const std::u16string subkey_ini = text::Format(u"%s\\BIN\\SUBKEY.INI", {install_dir});
  // One read of the file answers the access check and every value.
  const auto subkey_file = ports.profiles.Snapshot(subkey_ini, kProfileBuffer);
  if (!subkey_file->opened()) return u"no readable " + subkey_ini;
  std::u16string reg_values[3];
  const std::u16string_view reg_keys[3] = {u"SUBKEY", u"COMPANY", u"HEAD"};
  for (int i = 0; i < 3; ++i) {
    reg_values[i] = subkey_file->Value(u"REG", reg_keys[i]);
    if (reg_values[i].empty()) return u"SUBKEY.INI [REG] has no " + std::u16string(reg_keys[i]);
  }
  if (!SetField(record.szSubKey, reg_values[0]) || !SetField(record.szCompany, reg_values[1]) ||
      !SetField(record.szHead, reg_values[2])) {
    return u"SUBKEY.INI [REG]: SUBKEY over 50, COMPANY over 20 or HEAD over 2 characters";
  }

  platform::VersionResource resource;
  if (ports.versions.Read(exe_path, &resource) != 0 || !resource.has_fixed_info) {
    SetNoVersion(record);
  } else {
    const int major = static_cast<int>(resource.file_version_ms >> 16);
    const int minor = static_cast<int>(resource.file_version_ms & 0xFFFF);
    const int build = static_cast<int>(resource.file_version_ls >> 16);
    if (resource.translations.empty()) return u"the version resource has no translation";
    const auto [language, code_page] = resource.translations.front();
    const std::optional<std::u16string> product_name = resource.QueryString(
        text::Format(u"\\StringFileInfo\\%04x%04x\\%s", {language, code_page, u"ProductName"}));
    if (!product_name || product_name->empty() || product_name->size() >= 260) {
      return u"the version resource has no usable ProductName";
    }
    const std::u16string upper = text::ToUpper(*product_name);
    if (upper.find(u"XJ") == std::u16string::npos) return u"the ProductName does not hold XJ";
    if (major < 3) return u"the program file's version is below 3";
    const NameClasses classes = ClassifyProductName(upper);
    record.nEdition = classes.nEdition;
    record.nClients = classes.nClients;
    record.bSaas = classes.bSaas;
    (void)SetField(record.szVersion, VersionText(major, minor, build));
    record.wVerMajor = static_cast<std::uint16_t>(major);
    record.wVerMinor = static_cast<std::uint16_t>(minor);
    record.wVerBuild = static_cast<std::uint16_t>(build);
  }
  record.nReserved1 = 0;
  record.wReserved2 = 0;

  std::u16string display_name;
  {
    const OpenKey uninstall(keys.uninstall,
                            text::Format(u"{%s}", {FieldText(record.szProductGuid)}));
    if (!uninstall.opened()) return u"no uninstall entry for its PRODUCT_GUID";
    display_name = uninstall.Text(u"Displayname").value_or(u"");
    if (display_name.empty() && uninstall.IsTooLong(u"Displayname"))
      return u"the Displayname is over 200 characters";
  }
  if (display_name.empty()) return u"the uninstall entry has no Displayname";
  record.nSuper = SuperOf(display_name);
  if (!SetField(record.szDisplayName, display_name))
    return u"the Displayname is over 200 characters";

  std::u16string peer_to_peer;
  {
    const OpenKey product_key(keys.software, text::Format(u"%s\\%s", {FieldText(record.szCompany),
                                                                      FieldText(record.szSubKey)}));
    if (!product_key.opened()) return u"no product key SOFTWARE\\COMPANY\\SUBKEY";
    peer_to_peer = product_key.Text(u"PeerToPeer").value_or(u"");
  }
  const InstallationClasses installation =
      ClassifyInstallation(peer_to_peer, record.nClients, display_name, name);
  record.nForm = installation.nForm;
  record.nRole = installation.nRole;

  std::u16string reason;
  if (!LocateDatabaseServer(ports, record, &reason)) return reason;
  record.bValid = 1;
  record.bEnabled = 1;
  return std::nullopt;
}

// Role and installation folder are not compared, so the server and client records of one product
// match when they share the server path and the other fields here.
bool SameProduct(const tagProductsEx& a, const tagProductsEx& b) {
  return FieldText(a.szHead) == FieldText(b.szHead) &&
         FieldText(a.szSubKey) == FieldText(b.szSubKey) &&
         FieldText(a.szVersion) == FieldText(b.szVersion) &&
         FieldText(a.szServerLongPath) == FieldText(b.szServerLongPath) &&
         a.nEdition == b.nEdition && a.nClients == b.nClients;
}

bool IsValidNetworkRecord(const tagProductsEx& record) {
  return record.bValid == 1 && record.nForm == FORM_NETWORK;
}

}  // namespace

// 3, 0, 43 gives "3.00.43", and 4, 5, 0 gives "4.05".
std::u16string VersionText(int major, int minor, int build) {
  return build == 0 ? text::Format(u"%d.%02d", {major, minor})
                    : text::Format(u"%d.%02d.%02d", {major, minor, build});
}

int EnumerateProducts(platform::Ports& ports, std::vector<tagProductsEx>* list,
                      std::uint32_t* last_error, std::vector<DroppedEntry>* dropped) {
  if (list == nullptr) return 0;
  const OpenKey app_paths(ports.registry, kAppPaths);
  if (!app_paths.opened()) {
    if (last_error != nullptr) *last_error = app_paths.result();
    return 0;
  }
  std::vector<std::u16string> names;
  std::u16string name;
  for (std::uint32_t i = 0; ports.registry.EnumKey(app_paths.key(), i, 260, &name) == 0; ++i) {
    names.push_back(name);
  }
  const OpenKey uninstall(ports.registry,
                          u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall");
  const OpenKey software(ports.registry, u"SOFTWARE");
  const ScanKeys keys{app_paths, uninstall, software};
  // At most one record per entry: the list is allocated once and no record is copied as it grows.
  list->reserve(list->size() + names.size());
  for (const std::u16string& entry : names) {
    tagProductsEx record{};
    if (const auto reason = Examine(ports, keys, entry, record)) {
      if (dropped != nullptr) dropped->push_back({entry, *reason});
      continue;
    }
    list->push_back(record);
  }
  return 1;
}

void RemoveDuplicateProducts(std::vector<tagProductsEx>& list) {
  for (std::size_t i = 0; i + 1 < list.size();) {
    if (!IsValidNetworkRecord(list[i])) {
      ++i;
      continue;
    }
    bool removed_i = false;
    for (std::size_t j = i + 1; j < list.size();) {
      const bool duplicate = IsValidNetworkRecord(list[j]) && SameProduct(list[i], list[j]);
      if (duplicate && list[i].nRole == ROLE_CLIENT) {
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        removed_i = true;
        break;
      }
      if (duplicate && list[j].nRole == ROLE_CLIENT) {
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(j));
      } else {
        ++j;
      }
    }
    if (!removed_i) ++i;
  }
}

}  // namespace brevark::products
