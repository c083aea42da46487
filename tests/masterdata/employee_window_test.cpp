#include "core/clock.h"
#include "core/session.h"
#include "masterdata/employee_window.h"
#include "support/msgbox_script.h"
#include "support/temp_database.h"
#include "ui/flex_grid.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

using testing_support::MsgBoxScript;

namespace {

const QString kDeleteSales = QStringLiteral(
    "商品销售表中已经登录了该员工的销售信息，如果删除该员工信息，则该员工的历史销售数据的信息，\n\n"
    "      也将会删除，这将会影响统计期内商品销售出库情况信息的准确性，删除吗？");

class EmployeeWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        core::clock::setFixed(QDateTime(QDate(2026, 12, 13), QTime(9, 0)));
        t.db().exec(QStringLiteral(
            "INSERT INTO 员工资料 (编码, 姓名, 性别, 民族, 学历, 生日, 身份, 地址, 电话, 信箱, 加盟, 邮编, 爱好, 补充) VALUES "
            "('Y0001', '李四', '女', '汉', '大专', '1995-03-04', ' ', '东街一号', ' ', '    ', '2020-05-06', '100080', ' ', ' ');"
            "INSERT INTO 商品销售 (销单, 员工, 商品, 地址) VALUES ('B1', 'Y0001', 'S0001', '0000');"));
        core::session().database = t.release();
        core::session().UserLevel = 1;
        w = new masterdata::FrmXszl;
        w->show();
        QApplication::setActiveWindow(w);
    }
    void TearDown() override
    {
        delete w.data();
        core::session() = {};
        core::clock::clearFixed();
    }

    template <typename T = QLineEdit>
    T* find(const char* name)
    {
        return w->findChild<T*>(QString::fromLatin1(name));
    }
    int count(const char* sql) { return core::session().db().scalar<int>(QString::fromUtf8(sql)); }

    testing_support::TempDatabase t;
    QPointer<masterdata::FrmXszl> w;
};

TEST_F(EmployeeWindow, EnterWantsAFullIdentityAndAddressWhileSaveTakesThemEmpty)
{
    struct Step {
        const char* box;
        const char16_t* text;
        const char16_t* question;  // nullptr: moves on
        const char* next;
    };
    const Step steps[] = {
        {"TxtSfhm", u"", u"用户身份不能为空或输入不全。", "TxtSfhm"},
        {"TxtSfhm", u"11010119950304123", nullptr, "TxtKhdz"},
        {"TxtSfhm", u"11010119950304", u"用户身份不能为空或输入不全。", "TxtSfhm"},
        {"TxtSfhm", u"110101199503041", nullptr, "TxtKhdz"},
        {"TxtKhdz", u"", u"输入的员工地址位数太少", "TxtKhdz"},
        {"TxtKhdz", u"东街", u"输入的员工地址位数太少", "TxtKhdz"},
        {"TxtKhdz", u"东街一", nullptr, "TxtRhsj"},
        {"TxtMail", u"li@shop", u"信箱输入错误", "TxtMail"},
        {"TxtMail", u"a@b", nullptr, "TxtXqah"},
    };
    MsgBoxScript script;
    for (const Step& s : steps) {
        SCOPED_TRACE(QString::fromUtf16(s.text).toStdString());
        QLineEdit* box = find(s.box);
        box->setFocus();
        box->setText(QString::fromUtf16(s.text));
        if (s.question)
            script.expect(ui::msgbox::Icon::Question, QString::fromUtf16(s.question));
        QTest::keyClick(box, Qt::Key_Return);
        QWidget* focus = QApplication::focusWidget();
        EXPECT_EQ(focus ? focus->objectName() : QString(), QLatin1String(s.next));
    }

    find("TxtKhbm")->setText(QStringLiteral("Y0002"));
    find("TxtKhmc")->setText(QStringLiteral("王五"));
    find<QComboBox>("CboKhxb")->setCurrentIndex(0);
    find("TxtSfhm")->clear();
    find("TxtKhdz")->clear();
    find("TxtMail")->clear();
    script.expectQuestion(QStringLiteral("确认保存吗？"), true);
    w->CmdSave_Click();
    EXPECT_EQ(count("SELECT count(*) FROM 员工资料 WHERE 编码 = 'Y0002' AND 身份 = ' ' AND 地址 = ' ' AND 信箱 = '    ' "
                    "AND 邮编 IS NULL AND 加盟 = '2026-12-13'"),
              1);
    EXPECT_EQ(find<QLabel>("LabHysl")->text(), u"2");
}

TEST_F(EmployeeWindow, RowClickThenChangeKeepsThePostcode)
{
    auto* grid = find<ui::FlexGrid>("MSFGrid");
    ASSERT_EQ(grid->rows(), 2);
    EXPECT_EQ(grid->colWidth(6), 1200);
    w->MSFGrid_Click(1);
    EXPECT_EQ(find("TxtKhdz")->text(), u"东街一号");
    EXPECT_EQ(find<QDateEdit>("TxtRhsj")->date(), QDate(2020, 5, 6));
    EXPECT_EQ(find<QComboBox>("CboKhxb")->currentText(), u"女");
    find("TxtTele")->setText(QStringLiteral("5551234"));
    MsgBoxScript script;
    script.expectQuestion(QStringLiteral("确认保存修改内容吗？"), true);
    w->CmdEdit_Click();
    EXPECT_EQ(count("SELECT count(*) FROM 员工资料 WHERE 编码 = 'Y0001' AND 电话 = '5551234' AND 邮编 = '100080'"), 1);
}

TEST_F(EmployeeWindow, DeletingAnEmployeeWithSalesAsksTwice)
{
    MsgBoxScript script;
    w->MSFGrid_Click(1);
    core::session().UserLevel = 2;
    script.expectWarning(QStringLiteral("对不起，此项操作由管理人员完成，你无权进行。"));
    w->CmdDele_Click();

    core::session().UserLevel = 1;
    script.expectQuestion(QStringLiteral("确认删除吗？"), true).expectQuestion(kDeleteSales, false);
    w->CmdDele_Click();
    EXPECT_EQ(count("SELECT count(*) FROM 员工资料"), 1);

    script.expectQuestion(QStringLiteral("确认删除吗？"), true).expectQuestion(kDeleteSales, true);
    w->CmdDele_Click();
    EXPECT_EQ(count("SELECT count(*) FROM 员工资料"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM 商品销售"), 0);
}

}  // namespace
