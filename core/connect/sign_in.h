// Signing in to a product that uses its own accounts: ask for a user name and password
// until a test connection through the old "SQL Server" driver accepts them, or the user
// cancels.
#pragma once

#include <string>

#include "core/common/main_window.h"
#include "core/products/product.h"
#include "core/settings/run_context.h"

namespace brevark::connect {

// The run's credentials: kept in memory only, for one run, and wiped when it ends.
class RunCredentials {
 public:
  explicit RunCredentials(std::u16string user) : user(std::move(user)) {}
  RunCredentials(const RunCredentials&) = delete;
  RunCredentials& operator=(const RunCredentials&) = delete;
  ~RunCredentials();

  std::u16string user;
  std::u16string password;
};

// Overwrites a secret's characters before it is let go.
void Wipe(std::u16string& secret);

// 1 when a test connection with the entered values succeeded (they are then the run's),
// 0 when the user cancelled (the caller's dialog then sets m_bLoginCancelled).
[[nodiscard]] int SignIn(settings::RunContext& run, RunCredentials& credentials,
                         common::MainWindow& window, products::tagProductsEx product);

// "接続テストのために、『 %s 』へのログインを行います。\n『 %s 』
// のユーザー名とパスワードを入力してください。"
[[nodiscard]] std::u16string SignInPrompt(std::u16string_view display_name);

}  // namespace brevark::connect
