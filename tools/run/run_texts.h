// What brevark-run adds to the products' own texts in its result and report: in Japanese,
// as the products' texts are, so that a report and the fleet page read in one language.
#pragma once

#include <string_view>

namespace brevark::tools {

inline constexpr std::u16string_view kNeedsSignInOutcome =
    u"サインインが必要です。（--credentials にこの製品のユーザーとパスワードを指定してください）";
inline constexpr std::u16string_view kSignInRefusedOutcome = u"指定されたユーザーとパスワードでは接続できませんでした。";
inline constexpr std::u16string_view kCuredWithAnotherOutcome =
    u"対策済みです。（サインインせず、同じ接続設定を使う別の製品の対策で済みました）";
// Why a run could not start, when the window's start did not get through.
inline constexpr std::u16string_view kLogNotPrepared = u"ログを準備できませんでした。";
inline constexpr std::u16string_view kProductsNotListed = u"製品の一覧を作れませんでした。";
inline constexpr std::u16string_view kAnotherRunWorking = u"別の Brevark が実行中です。";

}  // namespace brevark::tools
