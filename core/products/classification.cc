/*
 * Sorts products by plain text search. ClassifyProductName derives edition and client count from
 * an upper-cased product name. That count then goes into ClassifyInstallation, which picks form
 * and role and looks at the display name and App Paths name only when neither a peer-to-peer value
 * nor a count of 0 or 1 has settled them. No state is kept between calls.
 */
#include "core/products/classification.h"

#include <array>
#include <limits>
#include <utility>

#include "core/products/product.h"
#include "text/halfwidth.h"
#include "text/letters.h"

namespace brevark::products {
namespace {

bool Contains(std::u16string_view text, std::u16string_view word) {
  return text.find(word) != std::u16string_view::npos;
}

// Searched from the top, and the first word found decides: a name holding both "TRIAL" and
// "SAMPLE" becomes EDITION_DEMO.
constexpr std::array<std::pair<std::u16string_view, std::int32_t>, 14> kEditionWords = {{
    {u"デモ", EDITION_DEMO},
    {u"ﾃﾞﾓ", EDITION_DEMO},
    {u"DEMO", EDITION_DEMO},
    {u"トライアル", EDITION_DEMO},
    {u"ﾄﾗｲｱﾙ", EDITION_DEMO},
    {u"TRIAL", EDITION_DEMO},
    {u"見本", EDITION_SAMPLE},
    {u"SAMPLE", EDITION_SAMPLE},
    {u"社員", EDITION_STAFF},
    {u"社員共有", EDITION_STAFF},
    {u"サポート", EDITION_SUPPORT},
    {u"ｻﾎﾟｰﾄ", EDITION_SUPPORT},
    {u"SUPPORT", EDITION_SUPPORT},
    {u"体験版", EDITION_EXPERIENCE},
}};

constexpr std::u16string_view kClient = u"クライアント";
constexpr std::u16string_view kHalfWidthClient = u"ｸﾗｲｱﾝﾄ";

std::int32_t ClientCount(std::u16string_view name) {
  if (Contains(name, u"ピア・ツー・ピア") || Contains(name, u"ピア･ツー･ピア")) return 2;
  if (!Contains(name, kClient) && !Contains(name, kHalfWidthClient)) return 1;
  if (Contains(name, u"UNLIMITED")) return CLIENTS_UNLIMITED;
  // The mapping writes into 260 units: a name that grows past them (a voiced katakana
  // becomes two half-width letters) cannot be mapped.
  const auto mapped = text::ToHalfWidth(name);
  // With a count of 0, ClassifyInstallation takes the product for standalone unless it has a
  // peer-to-peer value.
  if (!mapped || mapped->size() + 1 > 260) return 0;
  const std::size_t word = mapped->find(kHalfWidthClient);
  if (word == std::u16string::npos) return CLIENTS_UNKNOWN;
  // Walks back over the digits directly before the word: in "10ｸﾗｲｱﾝﾄ" word is 2 and start ends at
  // 0, giving 10. Without a digit there, the count stays unknown.
  std::size_t start = word;
  while (start > 0 && (*mapped)[start - 1] >= u'0' && (*mapped)[start - 1] <= u'9') --start;
  if (start == word) return CLIENTS_UNKNOWN;
  // A run too long for 32 bits stands for as many clients as there can be.
  std::int64_t count = 0;
  for (std::size_t i = start; i < word; ++i) {
    // Capping at every step keeps the 64-bit product small however long the run is.
    count = std::min<std::int64_t>(count * 10 + ((*mapped)[i] - u'0'),
                                   std::numeric_limits<std::int32_t>::max());
  }
  return static_cast<std::int32_t>(count);
}

bool EndsWith(std::u16string_view text, std::u16string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

bool IsClientEntryName(std::u16string_view n) {
  if (Contains(n, u"CL.DAT") || Contains(n, u"CLE.DAT") || Contains(n, u"CLT.DAT")) return true;
  if (n.starts_with(u"VN")) {
    if (!EndsWith(n, u".DAT")) return false;
    // The C may stand directly before ".DAT" or one or two characters earlier, as in "VN5C1.DAT".
    for (std::size_t back : {5u, 6u, 7u}) {
      if (n.size() >= back && n[n.size() - back] == u'C') return true;
    }
    return false;
  }
  if (!EndsWith(n, u".DAT")) return false;
  // Steps back from ".DAT" over digits, E and T: "ABCL10E.DAT" shrinks to "ABCL", whose ending CL
  // marks a client.
  std::size_t run_start = n.size() - 4;
  while (run_start > 0 && Contains(u"1234567890ET", std::u16string_view(&n[run_start - 1], 1))) {
    --run_start;
  }
  return EndsWith(n.substr(0, run_start), u"CL");
}

}  // namespace

NameClasses ClassifyProductName(std::u16string_view name) {
  NameClasses classes;
  for (const auto& [word, edition] : kEditionWords) {
    if (Contains(name, word)) {
      classes.nEdition = edition;
      break;
    }
  }
  if (Contains(name, u"SAAS")) {
    classes.bSaas = 1;
    classes.nClients = CLIENTS_UNLIMITED;
  } else {
    classes.nClients = ClientCount(name);
  }
  return classes;
}

std::int32_t SuperOf(std::u16string_view display_name) {
  return Contains(text::ToUpper(display_name), u"SUPER") ? 2 : 1;
}

InstallationClasses ClassifyInstallation(std::u16string_view peer_to_peer, std::int32_t clients,
                                         std::u16string_view display_name,
                                         std::u16string_view app_paths_name) {
  if (!peer_to_peer.empty()) {
    return {FORM_PEER, text::EqualsNoCase(peer_to_peer, u"HOST") ? ROLE_SERVER : ROLE_CLIENT};
  }
  // CLIENTS_UNKNOWN and CLIENTS_UNLIMITED are large numbers, so both pass this test and count as
  // network.
  if (clients <= 1) return {FORM_STANDALONE, ROLE_STANDALONE};
  const std::u16string display = text::ToUpper(display_name);
  const bool client = Contains(display, kClient) || Contains(display, kHalfWidthClient) ||
                      Contains(display, u"CLIENT") || IsClientEntryName(app_paths_name);
  return {FORM_NETWORK, client ? ROLE_CLIENT : ROLE_SERVER};
}

}  // namespace brevark::products
