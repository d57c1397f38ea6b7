// The application object: the one owner of the program's three globals, the product
// list, the settings list and the log, reached the same way everywhere (CBrevarkApp::Get).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/log/log_file.h"
#include "core/products/product.h"
#include "core/settings/connect_setting.h"
#include "platform/ports.h"

namespace brevark::app {

class CBrevarkApp {
 public:
  // There is one at a time: the program's main makes it before anything runs.
  explicit CBrevarkApp(platform::Ports& ports);
  CBrevarkApp(const CBrevarkApp&) = delete;
  CBrevarkApp& operator=(const CBrevarkApp&) = delete;
  ~CBrevarkApp();

  [[nodiscard]] static CBrevarkApp& Get();

  [[nodiscard]] platform::Ports& ports() { return ports_; }

  // The process-wide local server names, built at their first use.
  [[nodiscard]] const std::vector<std::u16string>& local_server_names();
  // Takes the PC's run lock (in the log's folder where there are no named objects) before
  // a run changes anything, and loads the settings again under it; false while another run
  // holds it.
  [[nodiscard]] bool TakeRunLock();
  // Whether this process has changed the PC: stored a setting, set the registry value or
  // started an installer.
  bool pc_changed = false;
  // Whether this process has already kept a copy of the settings file before saving it.
  bool settings_backed_up = false;
  // This process's record of its changes, once it has one, and how many it holds.
  std::optional<std::u16string> change_record;
  std::size_t recorded_changes = 0;
  std::int64_t change_record_sequence = 0;  // the record's place among the folder's records
  // Whether a copy or a record of a change could not be kept: an undo cannot put it back.
  bool undo_record_lost = false;
  // The library level of each library path read so far (exact text, letter case included).
  std::map<std::u16string, products::CProduct::CONNECTSETTING_SUPPORT> library_levels;

 private:
  platform::Ports& ports_;
  std::optional<std::vector<std::u16string>> local_server_names_;

 public:
  // Destroyed in the reverse order: the log, the settings, the products.
  std::vector<products::CProduct> m_products;
  std::vector<settings::CSQLConnectSetting> m_settings;
  log::CLogFile m_log;
};

}  // namespace brevark::app
