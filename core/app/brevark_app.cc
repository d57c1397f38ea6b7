#include "core/app/brevark_app.h"

#include "core/settings/local_servers.h"
#include "core/settings/settings_file.h"

namespace brevark::app {
namespace {
CBrevarkApp* the_app = nullptr;
}  // namespace

CBrevarkApp::CBrevarkApp(platform::Ports& ports) : ports_(ports), m_log(ports) { the_app = this; }

CBrevarkApp::~CBrevarkApp() {
  if (the_app == this) the_app = nullptr;
}

CBrevarkApp& CBrevarkApp::Get() { return *the_app; }

const std::vector<std::u16string>& CBrevarkApp::local_server_names() {
  if (!local_server_names_) local_server_names_ = settings::BuildLocalServerNames(ports_.system);
  return *local_server_names_;
}

bool CBrevarkApp::TakeRunLock() {
  if (!ports_.run_lock.TryTake(log::CommonAppDataFolder(ports_.system))) return false;
  // What the run decides from here on, it decides from the PC as it is once no other run or
  // undo can change it: one that held the lock until now may have changed the settings.
  (void)settings::LoadConnectSettings(ports_, m_settings);
  return true;
}

}  // namespace brevark::app
