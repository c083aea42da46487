/*
 * Drives the printing code end to end with output redirected to PDF files in the test directory's
 * prints folder, then reads each file back through the PDF reader helpers to check its page count,
 * page size and text. Each MsgBoxScript scope stands in for the operator: it expects the boxes a
 * print raises, in order, and gives the answers, so a print call inside it runs without a real
 * dialog. The fixture turns PDF output on before every test, and the refused-printer test turns it
 * off to reach a printer. pdfPath naming and its no-overwrite suffixes are also checked on their
 * own, without printing.
 */
#include "queries/fund_statement_window.h"
#include "queries/statement_layout.h"
#include "sales/print_layouts.h"
#include "support/pdf_reader.h"
#include "support/window_test.h"
#include "ui/printing.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using testing_support::MsgBoxScript;

namespace {

class Printing : public testing_support::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // Every print in this fixture is saved as a PDF instead of sent to a printer, unless a
        // test turns this off again.
        core::session().printToPdf = true;
    }
    QString prints(const QString& file) { return QDir(t.dir()).filePath(QStringLiteral("prints/") + file); }
};

TEST_F(Printing, AStatementGoesToAPdfNamedByMemberAndDayAndPausesTheButton)
{
    queries::FundStatement st;
    st.memberName = QStringLiteral("张三");
    st.period = QStringLiteral("2026-01-01 至 2026-12-13");
    st.balance = QStringLiteral("88.00");
    // 36 identical deposit rows are enough to spill onto a second page, and the checks below
    // expect exactly 2 pages.
    for (int i = 0; i < 36; ++i)
        st.rows.push_back({QStringLiteral("2026-12-01"), QStringLiteral("存款"), Currency::fromInt(100), Currency()});
    QPushButton button;
    {
        // The script's scope closes before the checks, so every expected box has been met by then;
        // the file is named by the member and the last day of the period.
        MsgBoxScript script;
        script.expectInfo(QStringLiteral("打印内容已保存为PDF文件：") + prints(QStringLiteral("张三_2026-12-13.pdf")));
        queries::printFundStatement(st, &button);
    }
    EXPECT_FALSE(button.isEnabled());
    // Exactly one file, the saved PDF, is expected in opened.
    EXPECT_EQ(opened, QStringList{prints(QStringLiteral("张三_2026-12-13.pdf"))});
    const QString info = testing_support::pdfInfo(prints(QStringLiteral("张三_2026-12-13.pdf")));
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("312 x 496 pts"))) << info.toStdString();  // 110 × 175 mm
    const QString text = testing_support::pdfText(prints(QStringLiteral("张三_2026-12-13.pdf")));
    for (const QString& expected : {QStringLiteral("会员资金使用对帐单(2)"), QStringLiteral("会员姓名：张三"),
                                    QStringLiteral("100.00"), QStringLiteral("资金结余：88.00")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
}

// A saved bill is searched for what it says: the bill number with its
// digits, the member's name and the amounts read back exactly as printed,
// in both layouts. 金, 高 and 户 are characters a font may share with the
// Kangxi radicals, digits after Latin letters ones it may shape into
// glyphs of no character.
TEST_F(Printing, BillsReadBackAsPrinted)
{
    sales::PrintedBill bill;
    bill.memberCode = QStringLiteral("A0012");
    bill.memberName = QStringLiteral("高金户");
    bill.saleDate = QStringLiteral("2026-12-13");
    bill.billNumber = QStringLiteral("XS2026-12-13/00000");
    bill.shopName = QStringLiteral("澄霁小店");
    bill.lines.push_back({QStringLiteral("金针菇"), QStringLiteral("大"), QStringLiteral("斤"), Currency::fromInt(2),
                          *Currency::parse(QStringLiteral("617.25")), *Currency::parse(QStringLiteral("1234.50"))});
    bill.total = *Currency::parse(QStringLiteral("1234.50"));
    bill.received = Currency::fromInt(1300);
    bill.change = *Currency::parse(QStringLiteral("65.50"));

    struct Case {
        const char* name;
        ui::PageSize paper;
        void (*layout)(ui::PrintSurface&, const sales::PrintedBill&);
        QStringList expected;
    };
    // The two layouts use different paper and label the header fields differently, so each case
    // has its own expected strings; both carry the amount with and without a thousands separator.
    const Case cases[] = {
        {"full", sales::kFullBillPage, sales::PrintXsQd,
         {QStringLiteral("XS2026-12-13/00000"), QStringLiteral("客户编码：A0012"), QStringLiteral("客户姓名：高金户"),
          QStringLiteral("金针菇"), QStringLiteral("617.25"), QStringLiteral("1234.50"), QStringLiteral("1,234.50"),
          QStringLiteral("收款金额1300.00"), QStringLiteral("找付金额65.50")}},
        {"short", sales::kShortBillPaper, sales::PrintXsQd2,
         {QStringLiteral("票号：XS2026-12-13/00000"), QStringLiteral("编码：A0012"), QStringLiteral("姓名：高金户"),
          QStringLiteral("金针菇"), QStringLiteral("2.00"), QStringLiteral("1234.50"), QStringLiteral("1,234.50"),
          QStringLiteral("收款金额1300.00"), QStringLiteral("找付金额65.50")}},
    };
    for (const Case& c : cases) {
        // Both cases share the same checks, so each failure is tagged with the case name.
        SCOPED_TRACE(c.name);
        // The case name doubles as the job name, so each case's PDF is <name>.pdf.
        const QString stem = QString::fromLatin1(c.name);
        {
            MsgBoxScript script;
            script.expectInfo(QStringLiteral("打印内容已保存为PDF文件：") + prints(stem + QStringLiteral(".pdf")));
            // printDocument takes a job name with a paper size, plus a callback that draws the
            // page; it returns true once the PDF is saved.
            EXPECT_TRUE(ui::printDocument({stem, c.paper}, [&](ui::PrintSurface& s) { c.layout(s, bill); }));
        }
        const QString text = testing_support::pdfText(prints(stem + QStringLiteral(".pdf")));
        for (const QString& expected : c.expected)
            EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
    }
}

// A printer the print system cannot take the job for (here one that does
// not exist): the operator is told, naming it, and the document becomes a
// PDF only when he says so.
TEST_F(Printing, AJobThePrinterRefusesIsSaidAndBecomesAPdfOnlyWhenWanted)
{
    // With PDF output off, the job goes to the named printer, which the print system cannot take.
    core::session().printToPdf = false;
    core::session().printerName = QStringLiteral("chengji-no-such-printer");
    const auto draw = [](ui::PrintSurface& s) { s.text(10, 10, QStringLiteral("收款")); };
    const QString question = QStringLiteral("打印机“chengji-no-such-printer”无法打印：");
    {
        MsgBoxScript script;
        // Only the start of the question is matched, since the rest carries the print system's
        // reason; answering No makes printDocument return false.
        script.expectPrefix(ui::msgbox::Icon::Question, question, ui::msgbox::Answer::No);
        EXPECT_FALSE(ui::printDocument({QStringLiteral("XS2026-12-13/00000"), sales::kShortBillPaper}, draw));
        EXPECT_TRUE(script.done());
        ASSERT_FALSE(script.shown().empty());
        EXPECT_TRUE(script.shown().front().text.endsWith(QStringLiteral("\n\n将打印内容保存为PDF文件吗？")));
    }
    // Answering No does not even create the prints folder.
    EXPECT_FALSE(QDir(prints({})).exists());
    {
        MsgBoxScript script;
        // Second run: Yes to the question, then the saved-file info box, in that order.
        script.expectPrefix(ui::msgbox::Icon::Question, question, ui::msgbox::Answer::Yes);
        // The slash in the bill number becomes an underscore in the file name.
        script.expectInfo(QStringLiteral("打印内容已保存为PDF文件：") + prints(QStringLiteral("XS2026-12-13_00000.pdf")));
        EXPECT_TRUE(ui::printDocument({QStringLiteral("XS2026-12-13/00000"), sales::kShortBillPaper}, draw));
        EXPECT_TRUE(script.done());
    }
    EXPECT_TRUE(testing_support::pdfText(prints(QStringLiteral("XS2026-12-13_00000.pdf"))).contains(QStringLiteral("收款")));
}

TEST_F(Printing, ThePauseLeavesTheWindowLiveAndSurvivesTheButton)
{
    QPushButton button;
    // The pause disables the button for the given time and enables it again through the event
    // loop, so the test spins events until it comes back.
    ui::PrintPause(&button, std::chrono::milliseconds(50));
    EXPECT_FALSE(button.isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(button.isEnabled(), 600000);  // a ceiling for a hang only

    // A button deleted while paused must not break the pause when its time runs out; waiting past
    // the 20 ms lets that timeout fire.
    auto* gone = new QPushButton;
    ui::PrintPause(gone, std::chrono::milliseconds(20));
    delete gone;
    QTest::qWait(60);  // the pause ends without its button
}

TEST_F(Printing, PdfNamesAreFileNamesAndNeverOverwrite)
{
    // pdfPath only picks names, so the folder is made by hand for the files created below.
    QDir().mkpath(prints(QString()));
    EXPECT_EQ(ui::pdfPath(QStringLiteral("XS2026-12-13/00001")), prints(QStringLiteral("XS2026-12-13_00001.pdf")));
    // Spaces and colons both become underscores.
    EXPECT_EQ(ui::pdfPath(QStringLiteral("a b:c")), prints(QStringLiteral("a_b_c.pdf")));
    // An empty job name falls back to print.pdf.
    EXPECT_EQ(ui::pdfPath(QString()), prints(QStringLiteral("print.pdf")));
    // With the plain name and its -2 taken, the next free suffix is -3, so an existing print is
    // never replaced.
    for (const char* f : {"XS2026-12-13_00001.pdf", "XS2026-12-13_00001-2.pdf"}) {
        QFile file(prints(QString::fromLatin1(f)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(ui::pdfPath(QStringLiteral("XS2026-12-13/00001")), prints(QStringLiteral("XS2026-12-13_00001-3.pdf")));
}

// Each department counts its bills from 00000 every day: a bill's file is
// named by its department too, so one number in two departments gives two
// names, and a reprint still never overwrites the first print.
TEST_F(Printing, BillsAreNamedByNumberAndDepartment)
{
    QDir().mkpath(prints(QString()));
    const QString number = QStringLiteral("XS2026-12-13/00000");
    // billJobName adds the department after an underscore, trimmed of surrounding spaces, and adds
    // nothing for an empty department.
    EXPECT_EQ(ui::pdfPath(ui::billJobName(number, QStringLiteral("东店"))), prints(QStringLiteral("XS2026-12-13_00000_东店.pdf")));
    EXPECT_EQ(ui::pdfPath(ui::billJobName(number, QStringLiteral(" 西店 "))), prints(QStringLiteral("XS2026-12-13_00000_西店.pdf")));
    EXPECT_EQ(ui::pdfPath(ui::billJobName(number, QString())), prints(QStringLiteral("XS2026-12-13_00000.pdf")));
    QFile first(prints(QStringLiteral("XS2026-12-13_00000_东店.pdf")));
    ASSERT_TRUE(first.open(QIODevice::WriteOnly));
    // Only the taken name gets a suffix, and the other department's name stays free.
    EXPECT_EQ(ui::pdfPath(ui::billJobName(number, QStringLiteral("东店"))), prints(QStringLiteral("XS2026-12-13_00000_东店-2.pdf")));
    EXPECT_EQ(ui::pdfPath(ui::billJobName(number, QStringLiteral("西店"))), prints(QStringLiteral("XS2026-12-13_00000_西店.pdf")));
}

}  // namespace
