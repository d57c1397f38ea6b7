/*
 * Feeds tables of product names, peer values and entry names to the classifiers and checks the
 * edition, client count, SaaS flag, form and role that come out. The first table covers what is
 * read from an upper-cased name alone. The second hands the client count in directly, so the form
 * and role rules are tested without the name parser. A few single checks cover the Super mark.
 */
#include "core/products/classification.h"

#include <gtest/gtest.h>

#include "core/products/product.h"
#include "text/letters.h"

namespace brevark::products {
namespace {

TEST(ClassifyProductName, EditionClientsAndSaasFromTheName) {
  struct Case {
    std::u16string name;  // as the version resource gives it; upper-cased here
    std::int32_t edition, clients, saas;
  };
  // Several rows carry two marks to pin which one wins: サポート beats 体験版, DEMO beats 社員, SaaS makes
  // the count unlimited despite 5クライアント, and ピア・ツー・ピア gives 2 despite the 5. Digits count when
  // they touch the word, so "１２３クライアント" is 123 while "5 クライアント" is unknown. A number too large for
  // 32 bits stays at 2147483647.
  const Case cases[] = {
      {u"会計XJ", EDITION_REGULAR, 1, 0},
      {u"会計XJ DEMO 社員", EDITION_DEMO, 1, 0},
      {u"会計XJ 社員共有", EDITION_STAFF, 1, 0},
      {u"会計XJ サポート 体験版", EDITION_SUPPORT, 1, 0},
      {u"会計XJ 体験版", EDITION_EXPERIENCE, 1, 0},
      {u"会計XJ ﾄﾗｲｱﾙ", EDITION_DEMO, 1, 0},
      {u"会計xj trial", EDITION_DEMO, 1, 0},  // Latin words in any case
      {u"会計XJ 見本", EDITION_SAMPLE, 1, 0},
      {u"会計XJ ｻﾎﾟｰﾄ", EDITION_SUPPORT, 1, 0},
      {u"会計XJ SaaS 5クライアント", EDITION_REGULAR, CLIENTS_UNLIMITED, 1},
      {u"会計XJ ピア・ツー・ピア 5クライアント", EDITION_REGULAR, 2, 0},
      {u"会計XJ ピア･ツー･ピア", EDITION_REGULAR, 2, 0},
      {u"会計XJ ５クライアント", EDITION_REGULAR, 5, 0},
      {u"会計XJ 10ｸﾗｲｱﾝﾄ", EDITION_REGULAR, 10, 0},
      {u"会計XJ １２３クライアント版", EDITION_REGULAR, 123, 0},
      {u"会計XJ Nクライアント", EDITION_REGULAR, CLIENTS_UNKNOWN, 0},
      {u"会計XJ 5 クライアント", EDITION_REGULAR, CLIENTS_UNKNOWN, 0},
      {u"クライアント", EDITION_REGULAR, CLIENTS_UNKNOWN, 0},
      {u"会計XJ UNLIMITED クライアント", EDITION_REGULAR, CLIENTS_UNLIMITED, 0},
      {u"会計XJ UNLIMITED", EDITION_REGULAR, 1, 0},
      {u"会計XJ 99999999999クライアント", EDITION_REGULAR, 2147483647, 0},
      // Mapped past the 260 units of the mapping's buffer: 130 voiced katakana grow to 260.
      {std::u16string(130, u'ガ') + u"5クライアント", EDITION_REGULAR, 0, 0},
  };
  for (const Case& c : cases) {
    const NameClasses classes = ClassifyProductName(text::ToUpper(c.name));
    EXPECT_EQ(classes.nEdition, c.edition) << text::ToUpper(c.name).size();
    EXPECT_EQ(classes.nClients, c.clients);
    EXPECT_EQ(classes.bSaas, c.saas);
  }
}

TEST(ClassifyInstallation, FormAndRoleFromKeyAndNames) {
  struct Case {
    std::u16string peer, display, entry;
    std::int32_t clients, form, role;
  };
  // The peer value comes before the client count: host gives the peer form with 5 clients and with
  // 1. Without a peer value, counts of 1 and 0 are standalone even with an entry like KXCL.DAT,
  // while 5 and CLIENTS_UNKNOWN mean a network. There the display name or the entry name can make
  // a client: ABCCL12.DAT does, but ABCCLX.DAT and lower-case abccl.dat do not.
  const Case cases[] = {
      {u"host", u"会計XJ", u"KX.EXE", 5, FORM_PEER, ROLE_SERVER},
      {u"HOST", u"会計XJ", u"KX.EXE", 1, FORM_PEER, ROLE_SERVER},
      {u"guest", u"会計XJ", u"KX.EXE", 5, FORM_PEER, ROLE_CLIENT},
      {u"", u"会計XJ", u"KX.EXE", 1, FORM_STANDALONE, ROLE_STANDALONE},
      {u"", u"会計XJ", u"KXCL.DAT", 0, FORM_STANDALONE, ROLE_STANDALONE},
      {u"", u"会計XJ", u"KX.EXE", CLIENTS_UNKNOWN, FORM_NETWORK, ROLE_SERVER},
      {u"", u"会計XJ クライアント", u"KX.EXE", 5, FORM_NETWORK, ROLE_CLIENT},
      {u"", u"会計XJ ｸﾗｲｱﾝﾄ", u"KX.EXE", 5, FORM_NETWORK, ROLE_CLIENT},
      {u"", u"Kaikei XJ client", u"KX.EXE", 5, FORM_NETWORK, ROLE_CLIENT},
      {u"", u"会計XJ", u"ABCCL12.DAT", 5, FORM_NETWORK, ROLE_CLIENT},
      {u"", u"会計XJ", u"ABCCLX.DAT", 5, FORM_NETWORK, ROLE_SERVER},
      {u"", u"会計XJ", u"ABCCL1E.DAT", 5, FORM_NETWORK, ROLE_CLIENT},
      {u"", u"会計XJ", u"ABCLET.DAT", 5, FORM_NETWORK, ROLE_CLIENT},
      {u"", u"会計XJ", u"ABC.EXE", 5, FORM_NETWORK, ROLE_SERVER},
      {u"", u"会計XJ", u"XCLT.DAT", 5, FORM_NETWORK, ROLE_CLIENT},
      {u"", u"会計XJ", u"VNAC.DAT", 5, FORM_NETWORK, ROLE_CLIENT},
      {u"", u"会計XJ", u"VNCA.DAT", 5, FORM_NETWORK, ROLE_CLIENT},
      {u"", u"会計XJ", u"VNCAB.DAT", 5, FORM_NETWORK, ROLE_CLIENT},
      {u"", u"会計XJ", u"VNCXYZ.DAT", 5, FORM_NETWORK, ROLE_SERVER},
      {u"", u"会計XJ", u"VNAC.EXE", 5, FORM_NETWORK, ROLE_SERVER},
      {u"", u"会計XJ", u"VNCL12.DAT", 5, FORM_NETWORK, ROLE_SERVER},  // VN: item 4 not made
      {u"", u"会計XJ", u"VNXCL.DAT", 5, FORM_NETWORK, ROLE_CLIENT},   // but item 2 is
      {u"", u"会計XJ", u"abccl.dat", 5, FORM_NETWORK, ROLE_SERVER},
      {u"", u"会計XJ", u".DAT", 5, FORM_NETWORK, ROLE_SERVER},
  };
  for (const Case& c : cases) {
    const InstallationClasses classes = ClassifyInstallation(c.peer, c.clients, c.display, c.entry);
    // The entry names are plain ASCII, so narrowing each unit to a char loses nothing in the
    // failure text.
    EXPECT_EQ(classes.nForm, c.form) << std::string(c.entry.begin(), c.entry.end());
    EXPECT_EQ(classes.nRole, c.role) << std::string(c.entry.begin(), c.entry.end());
  }
}

TEST(SuperOf, LooksForSuperInAnyCase) {
  // Unlike ClassifyProductName above, SuperOf gets the name as written, so ignoring case is its
  // own work.
  EXPECT_EQ(SuperOf(u"会計XJ Super"), 2);
  EXPECT_EQ(SuperOf(u"会計XJ ＳＵＰＥＲ"), 1);  // full-width letters are other letters
  EXPECT_EQ(SuperOf(u"会計XJ"), 1);
}

}  // namespace
}  // namespace brevark::products
