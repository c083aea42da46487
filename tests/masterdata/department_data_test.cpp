/*
 * Tests the department functions on a temporary database. A new department gets the lowest free
 * four-digit code, and a deleted code is handed out again. A rename keeps the code, so sales that
 * refer to the code show the new name. A department referenced by a sale line, a pre-order or a
 * bill is not deleted, and once all 10000 codes are taken an insert adds nothing.
 */
#include "db/database.h"
#include "masterdata/department_data.h"
#include "support/temp_database.h"

#include <gtest/gtest.h>

using namespace masterdata;

namespace {

class Departments : public ::testing::Test {
protected:
    // Maps a failed insert, which yields no code, to an empty string.
    QString add(const char16_t* name) { return insertDepartment(t.db(), QString::fromUtf16(name)).value_or(QString()); }
    testing_support::TempDatabase t;
};

TEST_F(Departments, CodesAreTheLowestFreeOnesAndComeBackAfterADelete)
{
    EXPECT_EQ(add(u"一店"), u"0000");
    EXPECT_EQ(add(u"二店"), u"0001");
    EXPECT_EQ(add(u"三店"), u"0002");
    // No DepartmentUse returned means the department was unused and has been deleted. 0000 is then
    // the lowest free code again, and the insert after it takes 0003.
    EXPECT_FALSE(deleteDepartmentIfUnused(t.db(), QStringLiteral("0000")).has_value());
    EXPECT_EQ(add(u"四店"), u"0000");
    EXPECT_EQ(add(u"五店"), u"0003");
    EXPECT_EQ(departmentCode(t.db(), QStringLiteral("四店")), u"0000");
}

TEST_F(Departments, RenameKeepsTheCodeSoSalesFollowTheNewName)
{
    const QString code = add(u"一店");
    // A sale line refers to its department by code in 地址, so the join picks up whatever name the
    // code has now.
    t.db().execute(QStringLiteral("INSERT INTO 商品销售 (销单, 商品, 地址) VALUES ('B1', 'S1', ?)"), code);
    renameDepartment(t.db(), code, QStringLiteral("东门店"));
    EXPECT_EQ(departmentNames(t.db()), QStringList{QStringLiteral("东门店")});
    EXPECT_EQ(t.db().scalar<QString>(QStringLiteral(
                  "SELECT b.部门 FROM 商品销售 s JOIN 销售部门 b ON b.编码 = s.地址 WHERE s.销单 = 'B1'")),
              u"东门店");
}

TEST_F(Departments, EachKindOfReferenceKeepsADepartment)
{
    struct Case {
        const char* insert;
        DepartmentUse use;
    };
    // Each row references the department in a different table, and the expected DepartmentUse
    // names which kind of reference blocked the delete.
    const Case cases[] = {
        {"INSERT INTO 商品销售 (销单, 商品, 地址) VALUES ('B1', 'S1', ?)", DepartmentUse::SaleLine},
        {"INSERT INTO 销售订单 (号码, 部门) VALUES ('XSDD2026-12/0001', ?)", DepartmentUse::PreOrder},
        {"INSERT INTO 销售单表 (销单, 部门) VALUES ('XS2026/12/13/00001', ?)", DepartmentUse::Bill},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.insert);
        const QString code = add(u"一店");
        t.db().execute(QString::fromUtf8(c.insert), code);
        EXPECT_EQ(deleteDepartmentIfUnused(t.db(), code), c.use);
        EXPECT_TRUE(departmentNameExists(t.db(), QStringLiteral("一店")));
        // Emptying every table lets the next case's add get 0000 again, and keeps the fixed keys
        // from colliding.
        t.db().exec(QStringLiteral("DELETE FROM 商品销售; DELETE FROM 销售订单; DELETE FROM 销售单表; DELETE FROM 销售部门"));
    }
    // Another department's references do not count.
    const QString used = add(u"一店");
    const QString free = add(u"二店");
    t.db().execute(QStringLiteral("INSERT INTO 销售单表 (销单, 部门) VALUES ('XS1', ?)"), used);
    EXPECT_FALSE(deleteDepartmentIfUnused(t.db(), free).has_value());
    EXPECT_EQ(departmentNames(t.db()), QStringList{QStringLiteral("一店")});
}

TEST_F(Departments, NoCodeLeftAddsNothing)
{
    // Pads each number from 0 to 9999 to four digits with leading zeros, so every possible code is
    // taken.
    t.db().exec(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 9999) "
        "INSERT INTO 销售部门 (编码, 部门) SELECT substr('000' || CAST(i AS TEXT), length(CAST(i AS TEXT))), '部门' || i FROM n"));
    EXPECT_FALSE(freeDepartmentCode(t.db()).has_value());
    EXPECT_FALSE(insertDepartment(t.db(), QStringLiteral("新店")).has_value());
    EXPECT_EQ(t.db().scalar<int>(QStringLiteral("SELECT count(*) FROM 销售部门")), 10000);
    // One freed code is found again, wherever it is.
    t.db().exec(QStringLiteral("DELETE FROM 销售部门 WHERE 编码 = '7311'"));
    EXPECT_EQ(insertDepartment(t.db(), QStringLiteral("新店")), u"7311");
}

}  // namespace
