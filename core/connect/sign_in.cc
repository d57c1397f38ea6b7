#include "core/connect/sign_in.h"

#include "core/common/messages.h"
#include "core/connect/test_connection.h"
#include "core/products/fixed_text.h"
#include "text/format.h"
#include "text/letters.h"

namespace brevark::connect {

void Wipe(std::u16string& secret) {
  // Writing through a volatile pointer keeps the compiler from dropping these stores, since
  // clear() discards the characters right afterwards.
  volatile char16_t* characters = secret.data();
  for (std::size_t i = 0; i < secret.size(); ++i) characters[i] = u'\0';
  secret.clear();
}

RunCredentials::~RunCredentials() {
  Wipe(user);
  Wipe(password);
}

std::u16string SignInPrompt(std::u16string_view display_name) {
  return text::Format(
      u"接続テストのために、『 %s 』へのログインを行います。\n『 %s 』 "
      u"のユーザー名とパスワードを入力してください。",
      {display_name, display_name});
}

int SignIn(settings::RunContext& run, RunCredentials& credentials, common::MainWindow& window,
           products::tagProductsEx product) {
  run.log.WriteLine(u"\tCorvel認証ログイン");
  for (;;) {
    auto entered = window.AskSignIn(products::FieldText(product.szDisplayName), credentials.user,
                                    credentials.password);
    if (!entered) {
      run.log.WriteLine(u"\tCorvel認証ログイン キャンセル");
      return 0;
    }
    Wipe(credentials.user);
    Wipe(credentials.password);
    credentials.user = text::TrimRight(entered->user);
    credentials.password = text::TrimRight(entered->password);
    Wipe(entered->user);
    Wipe(entered->password);
    if (credentials.user.empty()) {
      common::ShowMessage(window, u"ユーザー名、またはパスワードが間違っています。");
      continue;
    }
    if (TestConnection(run, settings::CSQLConnectSetting::ODBCDRIVER_SQLSERVER, window,
                       credentials.user, credentials.password, true, product) == 1) {
      return 1;
    }
  }
}

}  // namespace brevark::connect
