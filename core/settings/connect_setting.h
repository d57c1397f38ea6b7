// How a product reaches its database: server, instance, driver and protocol, as texts.
#pragma once

#include <string>

namespace brevark::settings {

class CSQLConnectSetting {
 public:
  std::u16string server;
  std::u16string instance;
  std::u16string driver;
  std::u16string protocol;
};

}  // namespace brevark::settings
