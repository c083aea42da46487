/*
 * Checks that the member window FrmHyzl and the employee window FrmXszl show empty date pickers
 * for a record stored with NULL birthday and joining date, and that saving it through 修改 keeps
 * both columns NULL. Each case seeds one dated and one undated record under the same two codes and
 * opens its window. It then shows the two records in turn, first by a grid row click and then by
 * typing the code and pressing Return. Because the undated record always follows a dated one,
 * stale picker values would show up. Each save is checked by querying the table directly.
 */
#include "masterdata/employee_window.h"
#include "masterdata/member_window.h"
#include "support/window_test.h"
#include "ui/controls.h"
#include "ui/flex_grid.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QTest>

#include <functional>

using testing_support::MsgBoxScript;

namespace {

class RecordWindows : public testing_support::WindowTest {};

// A member or employee stored without birthday and joining date shows empty
// pickers, whether reached by a grid click or by its code, and 修改 keeps
// the dates missing; a dated record shown before leaves nothing behind.
TEST_F(RecordWindows, MissingDatesShowEmptyPickersAndStayMissing)
{
    // The window name only labels the trace. The table and joining-date column are kept per case
    // because the two tables name that column differently (入会 and 加盟), and the count queries below
    // need it.
    struct Case {
        const char* window;
        const char* rows;  // a dated record, then one without dates
        std::function<masterdata::RecordWindow*()> open;
        const char* table;
        const char* joined;  // the joining date's column
    };
    const Case cases[] = {
        {"FrmHyzl",
         "INSERT INTO 会员资料 (编码, 姓名, 性别, 等级, 生日, 入会) VALUES "
         "('D0001', '张三', '男', 'A', '1990-05-06', '2020-01-02'), ('D0002', '李四', '女', 'B', NULL, NULL)",
         [this]() -> masterdata::RecordWindow* { return open<masterdata::FrmHyzl>(); }, "会员资料", "入会"},
        {"FrmXszl",
         "INSERT INTO 员工资料 (编码, 姓名, 性别, 生日, 加盟) VALUES "
         "('D0001', '张三', '男', '1990-05-06', '2020-01-02'), ('D0002', '李四', '女', NULL, NULL)",
         [this]() -> masterdata::RecordWindow* { return open<masterdata::FrmXszl>(); }, "员工资料", "加盟"},
    };
    // Both cases share one fixture database, but each writes its D0001/D0002 rows into its own
    // table, so they do not collide.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        db().exec(QString::fromUtf8(c.rows));
        masterdata::RecordWindow* w = c.open();
        auto* grid = find<ui::FlexGrid>("MSFGrid");
        auto* code = find<QLineEdit>("TxtKhbm");
        // The two routes into a record. Each takes the code to bring up, so the same steps run
        // once per route.
        const std::pair<const char*, std::function<void(const QString&)>> ways[] = {
            {"row click",
             [&](const QString& wanted) {
                 // Starts at row 1, leaving row 0 out, and clicks every row whose first column
                 // holds the wanted code.
                 for (int r = 1; r < grid->rows(); ++r)
                     if (grid->text(r, 0) == wanted)
                         w->MSFGrid_Click(r);
             }},
            {"code lookup",
             [&](const QString& wanted) {
                 code->setText(wanted);
                 QTest::keyClick(code, Qt::Key_Return);
             }},
        };
        auto* birthday = find<QDateEdit>("TxtHysr");
        auto* joined = find<QDateEdit>("TxtRhsj");
        // Expected to count 1 after every save: D0002 must keep both dates NULL rather than pick
        // up a default or the previous record's dates.
        const QString undated = QStringLiteral("SELECT count(*) FROM %1 WHERE 编码 = 'D0002' AND 生日 IS NULL AND %2 IS NULL")
                                    .arg(QString::fromUtf8(c.table), QString::fromUtf8(c.joined));
        // D0001 is shown before D0002 in each pass, so empty pickers on D0002 prove the window
        // replaced the earlier dates rather than keeping them.
        for (const auto& [way, show] : ways) {
            SCOPED_TRACE(way);
            show(QStringLiteral("D0001"));
            ASSERT_EQ(find<QLineEdit>("TxtKhmc")->text(), u"张三");
            EXPECT_EQ(ui::pickerDate(birthday), QDate(1990, 5, 6));
            EXPECT_EQ(ui::pickerDate(joined), QDate(2020, 1, 2));

            show(QStringLiteral("D0002"));
            ASSERT_EQ(find<QLineEdit>("TxtKhmc")->text(), u"李四");
            EXPECT_FALSE(ui::pickerDate(birthday).isValid());
            EXPECT_FALSE(ui::pickerDate(joined).isValid());

            // The script answers the save confirmation with yes. It lives only for this pass.
            MsgBoxScript script;
            script.expectQuestion(QStringLiteral("确认保存修改内容吗？"), true);
            w->CmdEdit_Click();
            EXPECT_EQ(count(undated), 1);
        }
        // D0001 is never saved here, so its stored dates must still be the seeded ones after both
        // passes.
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM %1 WHERE 编码 = 'D0001' AND 生日 = '1990-05-06' AND %2 = '2020-01-02'")
                            .arg(QString::fromUtf8(c.table), QString::fromUtf8(c.joined))),
                  1);
    }
}

}  // namespace
