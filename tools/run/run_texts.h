// What brevark-run adds to the products' own texts in its result and report: in Japanese,
// as the products' texts are, so that a report and the fleet page read in one language.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "text/codepage.h"
#include "text/format.h"

namespace brevark::tools {

inline constexpr std::u16string_view kNeedsSignInOutcome =
    u"サインインが必要です。（--credentials にこの製品のユーザーとパスワードを指定してください）";
inline constexpr std::u16string_view kSignInRefusedOutcome =
    u"指定されたユーザーとパスワードでは接続できませんでした。";
inline constexpr std::u16string_view kCuredWithAnotherOutcome =
    u"対策済みです。（サインインせず、同じ接続設定を使う別の製品の対策で済みました）";
// Why a run could not start, when the window's start did not get through.
inline constexpr std::u16string_view kLogNotPrepared = u"ログを準備できませんでした。";
inline constexpr std::u16string_view kProductsNotListed = u"製品の一覧を作れませんでした。";
inline constexpr std::u16string_view kAnotherRunWorking = u"別の Brevark が実行中です。";
inline constexpr std::u16string_view kStdoutNotKept = u"結果を書く標準出力を確保できませんでした。";

// Why a credentials file is refused.
inline constexpr std::u16string_view kCredentialsNameEmpty = u"資格情報ファイルの名前が空です。";
inline constexpr std::u16string_view kNoCredentialsFile = u"資格情報ファイルがありません。[%s]";
inline constexpr std::u16string_view kCredentialsIsLink =
    u"資格情報ファイルがシンボリックリンクです。";
inline constexpr std::u16string_view kCredentialsNotOpened =
    u"資格情報ファイルを開けませんでした。[%s]";
inline constexpr std::u16string_view kCredentialsNotPlainFile =
    u"資格情報ファイルが通常のファイルではありません。";
inline constexpr std::u16string_view kCredentialsNotYours =
    u"資格情報ファイルの所有者が brevark-run を実行するユーザーではありません。";
// The argument says who alone may read it, as the system expresses that.
inline constexpr std::u16string_view kCredentialsReadableByOthers =
    u"資格情報ファイルをほかのユーザーが読めます。（%s）";
inline constexpr std::u16string_view kOnlyOwnerByMode = u"モードを 0600 か 0400 にしてください";
inline constexpr std::u16string_view kOnlyOwnerByAccessList =
    u"所有者だけが読めるようにしてください";
inline constexpr std::u16string_view kCredentialsAccessListUnread =
    u"資格情報ファイルのアクセス許可を読めませんでした。";
inline constexpr std::u16string_view kCredentialsUnread = u"資格情報ファイルを読めませんでした。";
inline constexpr std::u16string_view kCredentialsNotParsed =
    u"資格情報ファイルを INI ファイルとして読めませんでした。%s";
inline constexpr std::u16string_view kCredentialsEncodings =
    u"UTF-8、UTF-16LE、または PC のコードページ (932) で保存してください（メモ帳の保存形式）。";
inline constexpr std::u16string_view kCredentialsNoUser =
    u"資格情報ファイルの [%s] に User= がありません。";
// A section for a product this PC does not have: a file for the whole fleet has them.
inline constexpr std::u16string_view kCredentialsUnused =
    u"資格情報ファイルの [%s] はこの PC の製品ではないため、使いませんでした。";
inline constexpr std::u16string_view kCredentialsTwice =
    u"資格情報ファイルに [%s] が 2 回あります。";

// A reason as stderr and the report carry it.
[[nodiscard]] inline std::string Reason(std::u16string_view format,
                                        std::initializer_list<text::FormatArg> args = {}) {
  return text::ToUtf8(text::Format(format, args));
}

}  // namespace brevark::tools
