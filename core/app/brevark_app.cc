#include "core/app/brevark_app.h"

#include "core/settings/settings_file.h"

namespace brevark::app {

CBrevarkApp::CBrevarkApp(platform::Ports& ports)
    : ports_(ports),
      start_(BeginRun(ports.system)),
      m_log(ports, *this),
      run_(ports, m_log, m_settings) {}

bool CBrevarkApp::TakeRunLock() {
  if (!ports_.run_lock.TryTake(log::CommonAppDataFolder(ports_.system))) return false;
  // What the run decides from here on, it decides from the PC as it is once no other run or
  // undo can change it: one that held the lock until now may have changed the settings.
  (void)settings::LoadConnectSettings(ports_, run_.local_server_names(), m_settings);
  return true;
}

}  // namespace brevark::app
