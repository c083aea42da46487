#include "db/database.h"
#include "relations/reminder_data.h"
#include "support/temp_database.h"

#include <gtest/gtest.h>

namespace {

class Reminders : public ::testing::Test {
protected:
    void SetUp() override { parameters(3, 3, 10); }
    void parameters(int contact, int preorder, int birthday)
    {
        db().exec(QStringLiteral("DELETE FROM 用户设置"));
        db().execute(QStringLiteral("INSERT INTO 用户设置 (联系, 预购, 生日, \"A\", \"B\", \"C\", 点数, 折价, 限额, 选择, 票据, 计算) "
                                    "VALUES (?, ?, ?, 0, 0, 0, 100000, 10000, 2000, 0, 58, 1)"),
                     contact, preorder, birthday);
    }
    db::Database& db() { return t.db(); }
    QStringList column(const std::vector<QStringList>& rows, int c)
    {
        QStringList out;
        for (const QStringList& r : rows)
            out << r.value(c);
        return out;
    }
    template <typename Row, typename Cells>
    std::vector<QStringList> shown(const std::vector<Row>& rows, Cells cells)
    {
        std::vector<QStringList> out;
        for (const Row& r : rows)
            out.push_back(cells(r));
        return out;
    }
    // Each contact as member:结果情况, in member and date order.
    QString contacts()
    {
        return db().texts(QStringLiteral("SELECT 会员 || ':' || 结果 || 情况 FROM 联系情况 ORDER BY 会员, 联系")).join(u'|');
    }
    testing_support::TempDatabase t;
};

TEST_F(Reminders, OpenContactsFromTodayToTheLastDayAhead)
{
    db().exec(QStringLiteral(
        "INSERT INTO 会员资料 (编码, 姓名, 电话) VALUES ('10001', '张三', '138');"
        "INSERT INTO 联系情况 (会员, 联系, 内容, 结果, 情况, 登录) VALUES "
        "('10001', '2003-05-06', '昨天', '0', ' ', '2003-05-01'), ('10001', '2003-05-07', '今天', '0', ' ', '2003-05-01'), "
        "('10001', '2003-05-08', '已做', '1', '好', '2003-05-01'), ('10001', '2003-05-10', '第三天', '0', ' ', '2003-05-01'), "
        "('10001', '2003-05-11', '第四天', '0', ' ', '2003-05-01')"));
    ASSERT_EQ(relations::BuildLxTx(db(), QDate(2003, 5, 7)), 3);
    auto rows = relations::contactReminderRows(db());
    const auto cells = shown(rows, relations::contactReminderCells);
    EXPECT_EQ(column(cells, 3), (QStringList{QStringLiteral("今天"), QStringLiteral("第三天")}));
    EXPECT_EQ(column(cells, 0), (QStringList{QStringLiteral("未联系"), QStringLiteral("未联系")}));
    EXPECT_EQ(relations::reminderCount(db(), relations::Reminder::Contacts), 2);

    // Marked done at the window's exit: 结果 1 and 情况 已联系; the next
    // build leaves it out. An unmarked row keeps its blank result.
    rows[0].done.now = true;
    relations::saveContactMarks(db(), rows);
    EXPECT_EQ(db().scalar<QString>(QStringLiteral("SELECT 结果 || 情况 FROM 联系情况 WHERE 联系 = '2003-05-07'")),
              QStringLiteral("1已联系"));
    EXPECT_EQ(db().scalar<QString>(QStringLiteral("SELECT 结果 || 情况 FROM 联系情况 WHERE 联系 = '2003-05-10'")),
              QStringLiteral("0 "));
    relations::BuildLxTx(db(), QDate(2003, 5, 7));
    EXPECT_EQ(relations::reminderCount(db(), relations::Reminder::Contacts), 1);
}

// The reminder's marks land on the contact of the member listed, and a
// contact finished elsewhere after the rows were read is not undone.
TEST_F(Reminders, ContactMarksWriteOnlyWhatTheOperatorChanged)
{
    db().exec(QStringLiteral(
        "INSERT INTO 会员资料 (编码, 姓名) VALUES ('10001', '张三'), ('10002', '张三'), ('10003', '李四');"
        "INSERT INTO 联系情况 (会员, 联系, 内容, 结果, 情况, 登录) VALUES "
        "('10001', '2026-12-14', '回访', '0', ' ', '2026-12-01'), ('10002', '2026-12-14', '回访', '0', ' ', '2026-12-01'), "
        "('10003', '2026-12-14', '回访', '0', ' ', '2026-12-01')"));
    relations::BuildLxTx(db(), QDate(2026, 12, 13));
    relations::ReminderMarks<relations::ContactReminderRow> marks;
    marks.reload(relations::contactReminderRows(db()));
    ASSERT_EQ(marks.size(), 3);
    ASSERT_EQ(marks.at(1).memberCode, QStringLiteral("10002"));

    // The second 张三 marked done here; meanwhile, in the contact window,
    // 李四's contact is finished with its result, and the first 张三's
    // gets a result text without being ticked done.
    marks.setDone(1, true);
    db().exec(QStringLiteral("UPDATE 联系情况 SET 结果 = '1', 情况 = '已回访' WHERE 会员 = '10003';"
                             "UPDATE 联系情况 SET 情况 = '改天再约' WHERE 会员 = '10001'"));

    // Read again, the finished contact shows done with its result and the
    // mark not yet saved stays on its member.
    marks.reload(relations::contactReminderRows(db()));
    const auto cells = shown(marks.rows(), relations::contactReminderCells);
    EXPECT_EQ(column(cells, 0),
              (QStringList{QStringLiteral("未联系"), QStringLiteral("已联系"), QStringLiteral("已联系")}));
    EXPECT_EQ(column(cells, 4), (QStringList{QString(), QString(), QStringLiteral("已回访")}));

    // Marked done, the first 张三 keeps the text he has.
    marks.setDone(0, true);
    relations::saveContactMarks(db(), marks.rows());
    EXPECT_EQ(contacts(), QStringLiteral("10001:1改天再约|10002:1已联系|10003:1已回访"));
}

TEST_F(Reminders, BirthdaysAcrossNewYearAndLeapDays)
{
    db().exec(QStringLiteral(
        "INSERT INTO 会员资料 (编码, 姓名, 生日, 信箱) VALUES ('1', '十二月前', '1990-12-24', ' '), ('2', '圣诞', '1990-12-25', ' '), "
        "('3', '除夕', '1985-12-31', 'a@b.cn'), ('4', '元旦', '2000-01-01', ' '), ('5', '四号', '1970-01-04', ' '), "
        "('6', '五号', '1970-01-05', ' '), ('7', '闰日', '1996-02-29', ' '), ('8', '三月', '1999-03-11', ' ');"
        "INSERT INTO 员工资料 (编码, 姓名, 生日) VALUES ('Y1', '员工乙', '1980-01-02'), ('Y2', '员工甲', '1980-12-28')"));
    struct Case {
        QDate today;
        int days;
        QStringList names;
    };
    const Case cases[] = {
        // Members first, December before January; then the employees.
        {QDate(2026, 12, 25), 10,
         {QStringLiteral("圣诞"), QStringLiteral("除夕"), QStringLiteral("元旦"), QStringLiteral("四号"),
          QStringLiteral("员工甲"), QStringLiteral("员工乙")}},
        {QDate(2026, 3, 1), 10, {QStringLiteral("三月")}},
        // 29 February falls on 28 February in a year without one…
        {QDate(2027, 2, 20), 8, {QStringLiteral("闰日")}},
        {QDate(2027, 3, 1), 3, {}},
        // …and keeps its own day in a leap year.
        {QDate(2028, 2, 29), 0, {QStringLiteral("闰日")}},
        {QDate(2028, 2, 20), 8, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.today.toString(Qt::ISODate).toStdString());
        parameters(3, 3, c.days);
        ASSERT_EQ(relations::BuildSrTx(db(), c.today), c.days);
        EXPECT_EQ(column(relations::birthdayReminderRows(db()), 1), c.names);
    }
    parameters(3, 3, 10);
    relations::BuildSrTx(db(), QDate(2026, 12, 25));
    const auto people = relations::reminderAddressees(db(), relations::Reminder::Birthdays);
    ASSERT_EQ(people.size(), 1u);  // only who has an address
    EXPECT_EQ(people[0].name, QStringLiteral("除夕"));
}

TEST_F(Reminders, DeliveriesDueAndTheirMarks)
{
    db().exec(QStringLiteral(
        "INSERT INTO 会员资料 (编码, 姓名) VALUES ('10001', '张三');"
        "INSERT INTO 商品资料 (编码, 名称) VALUES ('S1', '苹果');"
        "INSERT INTO 员工资料 (编码, 姓名) VALUES ('Y1', '赵六');"
        "INSERT INTO 销售部门 (编码, 部门) VALUES ('0001', '东店'), ('0002', '西店');"
        "INSERT INTO 销售订单 (号码, 部门, 登记, 交货, 会员, 商品, 数量, 员工, 完成) VALUES "
        "('D1', '0001', '2026-12-01', '2026-12-15', '10001', 'S1', 20000, 'Y1', 0), "
        "('D2', '0001', '2026-12-01', '2026-12-14', '10001', 'S1', 10000, 'Y1', 1), "
        "('D3', '0001', '2026-12-01', '2026-12-16', '10001', 'S1', 10000, 'Y1', 0), "
        "('D1', '0002', '2026-12-01', '2026-12-30', '10001', 'S1', 10000, 'Y1', 0)"));
    ASSERT_EQ(relations::BuildYdTx(db(), QDate(2026, 12, 13)), 3);
    auto rows = relations::deliveryReminderRows(db());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(relations::deliveryReminderCells(rows[0]),
              (QStringList{QStringLiteral("未付货"), QStringLiteral("D1"), QStringLiteral("东店"),
                           QStringLiteral("2026-12-15"), QStringLiteral("张三"), QStringLiteral("苹果"),
                           QStringLiteral("2.00"), QStringLiteral("赵六"), QString()}));

    // D1 marked delivered here; D3 delivered elsewhere after the rows were
    // read stays delivered; an order of the same number in another
    // department is not touched.
    rows[0].done.now = true;
    db().exec(QStringLiteral("UPDATE 销售订单 SET 完成 = 1 WHERE 号码 = 'D3'"));
    relations::saveDeliveryMarks(db(), rows);
    EXPECT_EQ(db().texts(QStringLiteral("SELECT 号码 || 部门 || ':' || 完成 FROM 销售订单 ORDER BY 号码, 部门")).join(u'|'),
              QStringLiteral("D10001:1|D10002:0|D20001:1|D30001:1"));
}

TEST_F(Reminders, WithoutParametersNothingIsBuilt)
{
    db().exec(QStringLiteral("DELETE FROM 用户设置"));
    EXPECT_EQ(relations::BuildLxTx(db(), QDate(2026, 12, 13)), std::nullopt);
    EXPECT_EQ(relations::reminderCount(db(), relations::Reminder::Contacts), 0);
}

}  // namespace
