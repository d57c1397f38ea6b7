#include "core/app/dialog_steps.h"

#include <gtest/gtest.h>

#include "core/products/fixed_text.h"
#include "tests/fakes/fake_window.h"
#include "tests/support/sample_machines.h"
#include "tests/support/system_under_test.h"
#include "tests/support/test_app.h"

namespace brevark::app {
namespace {

TEST(InitProducts, FillsTheProductListWithoutDuplicatesAndLoadsTheSettings) {
  if (!testing::HasShares()) GTEST_SKIP() << "no share on the test PC";
  testing::TestApp machine;
  testing::MachineBuilder builder(machine.root());
  testing::BuildEveryForm(builder);
  testing::WriteFile(machine.Host(u"C:\\ProgramData\\TARNIK\\Linkwright\\Setting.ini"),
                     "[Settings]\r\nCount=1\r\n[Setting_0]\r\nSQLServer=SRV01\r\n");
  testing::FakeWindow window;
  BrevarkSteps steps;
  machine.app().m_products.resize(7);  // whatever was there goes
  EXPECT_EQ(steps.InitProducts(machine.app(), window), 1);
  ASSERT_EQ(machine.app().m_products.size(), 3u);
  EXPECT_EQ(products::FieldText(machine.app().m_products[1].szHead), u"KY");
  EXPECT_EQ(machine.app().m_products[1].nRole, products::ROLE_SERVER);
  ASSERT_EQ(machine.app().m_settings.size(), 1u);
  EXPECT_EQ(machine.app().m_settings[0].server(), u"SRV01");
  EXPECT_TRUE(window.messages.empty());
}

TEST(InitProducts, WithoutAppPathsSaysSoAndLeavesTheListsEmpty) {
  testing::TestApp machine;
  testing::WriteFile(machine.Host(u"C:\\ProgramData\\TARNIK\\Linkwright\\Setting.ini"),
                     "[Settings]\r\nCount=1\r\n[Setting_0]\r\nSQLServer=SRV01\r\n");
  testing::FakeWindow window;
  BrevarkSteps steps;
  EXPECT_EQ(steps.InitProducts(machine.app(), window), 0);
  ASSERT_EQ(window.messages.size(), 1u);
  EXPECT_EQ(window.messages[0].text, u"インストール済み製品取得に失敗しました。[2]");
  EXPECT_EQ(window.messages[0].caption, u"Brevark");
  EXPECT_EQ(window.messages[0].icon, common::MessageIcon::kNone);
  EXPECT_TRUE(machine.app().m_products.empty());
  EXPECT_TRUE(machine.app().m_settings.empty());
}

}  // namespace
}  // namespace brevark::app
