#include "core/app/brevark_app.h"

namespace brevark::app {
namespace {
CBrevarkApp* the_app = nullptr;
}  // namespace

CBrevarkApp::CBrevarkApp(platform::Ports& ports) : ports_(ports), m_log(ports) { the_app = this; }

CBrevarkApp::~CBrevarkApp() {
  if (the_app == this) the_app = nullptr;
}

CBrevarkApp& CBrevarkApp::Get() { return *the_app; }

}  // namespace brevark::app
