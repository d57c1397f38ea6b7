#include <gtest/gtest.h>

#include "tools/report/report_connection.h"

namespace brevark::tools {
namespace {

TEST(LikelyCause, FromTheStateClassAndTheMessage) {
  const std::tuple<std::u16string, std::u16string, std::string> cases[] = {
      {u"01000", u"[unixODBC][Driver Manager]Can't open lib 'X' : file not found",
       "the driver is missing or cannot be loaded"},
      {u"IM002", u"Data source name not found", "the driver is missing or cannot be loaded"},
      {u"28000", u"Login failed for user 'sa'.", "the login was refused"},
      {u"08001", u"password authentication failed for user \"kx\"", "the login was refused"},
      {u"42000", u"Cannot open database \"XXCOMMON\"", "the database is missing"},
      {u"08001", u"database \"ZZCOMMON\" does not exist", "the database is missing"},
      {u"08001", u"SSL Provider: certificate verify failed", "TLS/encryption"},
      {u"08001", u"could not translate host name \"SRV\\INST\"", "the server cannot be reached"},
      {u"HYT00", u"Login timeout expired", "the server cannot be reached"},
      {u"HY000", u"general error", "unknown"},
  };
  for (const auto& [state, message, cause] : cases) EXPECT_EQ(LikelyCause(state, message), cause);
}

}  // namespace
}  // namespace brevark::tools
