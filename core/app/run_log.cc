#include "core/app/run_log.h"

#include "core/app/brevark_app.h"
#include "core/app/environment_report.h"

namespace brevark::app {

void CRunLog::WriteStartTime() const { WriteLines(StartTimeSection(app_.start())); }
void CRunLog::WriteProducts() const { WriteLines(ProductSection(app_.run(), app_.m_products)); }
void CRunLog::WriteDrivers() const { WriteLines(DriverSection(app_.ports().odbc)); }
void CRunLog::WriteConnectSettings() const { WriteLines(ConnectSettingsSection(app_.ports())); }
void CRunLog::WriteSnacVersion() const { WriteLines(SnacVersionSection(app_.ports().registry)); }

}  // namespace brevark::app
