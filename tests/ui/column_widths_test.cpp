/*
 * Tests ColumnWidthStore on a temporary database: defaults when nothing is stored, saving dragged
 * widths, reading them back after a reopen, updating in place and falling back to defaults when
 * the database fails.
 */
#include "ui/column_widths.h"
#include "support/temp_database.h"

#include <gtest/gtest.h>

namespace {

TEST(ColumnWidthStore, DefaultsThenStoredRowThenRestored)
{
    testing_support::TempDatabase t;
    auto& d = t.db();
    const std::vector<int> defaults = ui::ColumnWidthStore::defaultWidths(201);
    ASSERT_EQ(defaults.size(), 17u);
    EXPECT_EQ(ui::ColumnWidthStore::ReadColW(d, 201, 17), defaults);

    std::vector<int> dragged = defaults;
    dragged[0] = 1500;
    dragged[16] = 333;
    ui::ColumnWidthStore::WriteColW(d, 201, dragged);

    // The fields after the window's columns hold 10.
    {
        // Window 201's row in 附表 has its number in field "000" and column 0 in "001"; with 17
        // columns, "018" and "021" lie beyond the window.
        auto st = d.prepare(QStringLiteral("SELECT \"001\", \"017\", \"018\", \"021\" FROM 附表 WHERE \"000\" = 201"));
        ASSERT_TRUE(st.step());
        EXPECT_EQ(st.integer(0), 1500);
        EXPECT_EQ(st.integer(1), 333);
        EXPECT_EQ(st.integer(2), 10);
        EXPECT_EQ(st.integer(3), 10);
    }

    // Reopening shows the widths reached the file, not only the open connection.
    t.reopen();
    EXPECT_EQ(ui::ColumnWidthStore::ReadColW(t.db(), 201, 17), dragged);

    // A second save updates the row in place.
    dragged[1] = 2000;
    ui::ColumnWidthStore::WriteColW(t.db(), 201, dragged);
    EXPECT_EQ(ui::ColumnWidthStore::ReadColW(t.db(), 201, 17), dragged);
    // One row after two saves shows the second write updated rather than inserted.
    EXPECT_EQ(t.db().scalar<int>(QStringLiteral("SELECT count(*) FROM 附表")), 1);

    // Other windows keep their own rows.
    EXPECT_EQ(ui::ColumnWidthStore::ReadColW(t.db(), 301, 14), ui::ColumnWidthStore::defaultWidths(301));
}

TEST(ColumnWidthStore, ErrorsMeanDefaults)
{
    testing_support::TempDatabase t;
    // With the connection closed every statement fails; ReadColW must still give the defaults and
    // WriteColW must not throw.
    t.db().close();
    EXPECT_EQ(ui::ColumnWidthStore::ReadColW(t.db(), 101, 8), ui::ColumnWidthStore::defaultWidths(101));
    ui::ColumnWidthStore::WriteColW(t.db(), 101, {1, 2, 3});  // nothing thrown
}

}  // namespace
