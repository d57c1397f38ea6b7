// The real driver manager with a record of which thread made each call of a connection
// attempt, for the tests that show where the attempts run.
#pragma once

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/odbc.h"

namespace brevark::testing {

// Each recorded call is noted before it is forwarded, so one that fails or blocks is listed as
// well. The order is that of the calls starting, not ending. Results and handles pass through
// unchanged.
class RecordingOdbc final : public platform::Odbc {
 public:
  explicit RecordingOdbc(platform::Odbc& real) : real_(real) {}

  struct Call {
    std::string name;
    std::thread::id thread;
  };
  // The calls since the last Clear, in their order.
  [[nodiscard]] std::vector<Call> calls() const {
    // The copy is made under the lock, so the caller can walk it while other threads go on
    // recording.
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
  }
  void Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.clear();
  }

  // Not recorded: listing the drivers leaves the record as it was.
  bool GetInstalledDrivers(std::vector<char16_t>& buffer, std::uint16_t* length) override {
    return real_.GetInstalledDrivers(buffer, length);
  }
  short AllocEnv(platform::OdbcHandle* environment) override {
    Record("AllocEnv");
    return real_.AllocEnv(environment);
  }
  short AllocConnect(platform::OdbcHandle environment, platform::OdbcHandle* connection) override {
    Record("AllocConnect");
    return real_.AllocConnect(environment, connection);
  }
  short DriverConnect(platform::OdbcHandle connection,
                      std::u16string_view connection_string) override {
    Record("DriverConnect");
    return real_.DriverConnect(connection, connection_string);
  }
  short Error(platform::OdbcHandle environment, platform::OdbcHandle connection,
              platform::OdbcDiagnostic* diagnostic) override {
    Record("Error");
    return real_.Error(environment, connection, diagnostic);
  }
  short Disconnect(platform::OdbcHandle connection) override {
    Record("Disconnect");
    return real_.Disconnect(connection);
  }
  void FreeConnect(platform::OdbcHandle connection) override {
    Record("FreeConnect");
    real_.FreeConnect(connection);
  }
  void FreeEnv(platform::OdbcHandle environment) override {
    Record("FreeEnv");
    real_.FreeEnv(environment);
  }

 private:
  // Runs on the caller's thread, which makes the id that of the thread making the ODBC call. The
  // lock is released before the real call, so a slow connection attempt does not hold up another
  // thread's record.
  void Record(const char* name) {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.push_back({name, std::this_thread::get_id()});
  }

  // Held by reference, so the real object must outlive this one.
  platform::Odbc& real_;
  // Mutable because calls() is const and still has to lock.
  mutable std::mutex mutex_;
  std::vector<Call> calls_;
};

}  // namespace brevark::testing
