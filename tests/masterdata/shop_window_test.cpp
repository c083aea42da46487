/*
 * Exercises FrmYhzl, the window over the single stored shop record, through its eight line edits
 * named in kBoxes. SetUp opens a fresh window for each test, and open() may be called again
 * mid-test to show what the last save stored. The tests cover save and reload with the password
 * masked, and refused saves that leave focus and selection on the faulty box with nothing stored.
 * They also cover the Enter chain from box to box, and show that a space cannot be typed.
 */
#include "masterdata/shop_data.h"
#include "masterdata/shop_window.h"
#include "support/window_test.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using testing_support::MsgBoxScript;

namespace {

// The boxes are in the same order as complete() and the stored record. Index 6 is the mailbox and
// index 7 the password, matching (*stored)[6] and [7] below.
const char* const kBoxes[] = {"TxtYhmc", "TxtSwdj", "TxtJydz", "TxtTele", "TxtKhyh", "TxtYhzh", "TxtXxZh", "TxtXxMm"};

class ShopWindow : public testing_support::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // The window opens only after the base SetUp has prepared the test database.
        open();
    }

    // A fresh window on what is stored now.
    void open() { w = WindowTest::open<masterdata::FrmYhzl>(); }

    QLineEdit* box(const char* name) { return w->findChild<QLineEdit*>(QString::fromLatin1(name)); }

    void fill(const QStringList& values)
    {
        // values.value(i) yields an empty string past the end of the list, so a shorter list
        // blanks the remaining boxes.
        for (int i = 0; i < 8; ++i)
            box(kBoxes[i])->setText(values.value(i));
    }

    static QStringList complete()
    {
        return {QStringLiteral("澄霁小店"), QStringLiteral("110101199001011"), QStringLiteral("北京东路"),
                QStringLiteral("0101234"), QStringLiteral("工商银行"), QStringLiteral("622200"),
                QStringLiteral("shop@example.com"), QStringLiteral("secret")};
    }

    // QPointer becomes null if the window is deleted, so a later open() simply replaces it.
    QPointer<masterdata::FrmYhzl> w;
};

TEST_F(ShopWindow, SavedDataComesBackAndThePasswordShowsAsStars)
{
    // With nothing stored, every box starts empty.
    for (const char* name : kBoxes)
        EXPECT_TRUE(box(name)->text().isEmpty()) << name;
    fill(complete());
    {
        MsgBoxScript script;
        script.expectInfo(QStringLiteral("用户资料保存成功"));
        w->CmdSave_Click();
    }
    // After a successful save, focus moves to the exit button.
    EXPECT_EQ(w->focusWidget(), w->findChild<QPushButton*>(QStringLiteral("CmdExit")));

    open();
    QStringList shown;
    for (const char* name : kBoxes)
        shown << box(name)->text();
    EXPECT_EQ(shown, complete());
    EXPECT_EQ(box("TxtXxMm")->echoMode(), QLineEdit::Password);
    // Six stars for the six characters of "secret".
    EXPECT_EQ(box("TxtXxMm")->displayText(), u"******");
    // On opening, the whole name is selected.
    EXPECT_EQ(box("TxtYhmc")->selectedText(), u"澄霁小店");

    // A second save edits the one row; no mailbox stores a blank for both.
    box("TxtYhmc")->setText(QStringLiteral("澄霁二店"));
    // Three blanks count as no mailbox. Both stored fields become one blank, and the mailbox box
    // is emptied afterwards.
    box("TxtXxZh")->setText(QStringLiteral("   "));
    {
        MsgBoxScript script;
        script.expectInfo(QStringLiteral("用户资料保存成功"));
        w->CmdSave_Click();
    }
    EXPECT_EQ(db().scalar<int>(QStringLiteral("SELECT count(*) FROM 用户资料")), 1);
    const auto stored = masterdata::readShopData(db());
    ASSERT_TRUE(stored);
    EXPECT_EQ((*stored)[0], u"澄霁二店");
    EXPECT_EQ((*stored)[6], u" ");
    EXPECT_EQ((*stored)[7], u" ");
    EXPECT_TRUE(box("TxtXxZh")->text().isEmpty());
}

TEST_F(ShopWindow, SaveRefusalSelectsAndFocusesTheBox)
{
    const struct {
        int index;
        const char16_t* value;
        const char16_t* message;
        const char16_t* selected;
    } cases[] = {
        {5, u"12345", u"用户银行帐号至少输入6位字符", u"12345"},
        {1, u"12345678901234", u"税务登记号码至少输入15位字符", u"12345678901234"},
        {3, u"123456", u"用户电话号码至少输入7位字符", u"123456"},
        {6, u" shop.example.com ", u"会员单位电子信箱帐号输入不完整", u"shop.example.com"},
    };
    // Each case breaks one box. Since no save succeeds in this test, nothing may be stored after
    // any refusal.
    for (const auto& c : cases) {
        SCOPED_TRACE(kBoxes[c.index]);
        QStringList values = complete();
        values[c.index] = QString::fromUtf16(c.value);
        fill(values);
        {
            MsgBoxScript script;
            script.expectInfo(QString::fromUtf16(c.message));
            w->CmdSave_Click();
        }
        EXPECT_EQ(w->focusWidget(), box(kBoxes[c.index]));
        // For the mailbox, the selection holds the text without its surrounding spaces.
        EXPECT_EQ(box(kBoxes[c.index])->selectedText(), QString::fromUtf16(c.selected));
        EXPECT_FALSE(masterdata::readShopData(db()));
    }
}

TEST_F(ShopWindow, EnterChecksEachBoxAndBlanksCannotBeTyped)
{
    QLineEdit* name = box("TxtYhmc");
    name->setText(QStringLiteral("小店"));
    name->setFocus();
    // Space is swallowed in the name box, so the text stays unchanged.
    QTest::keyClick(name, Qt::Key_Space);
    EXPECT_EQ(name->text(), u"小店");

    // Along the chain: each valid box hands on to the next.
    fill(complete());
    // Enter on each of the first seven valid boxes moves focus to the next. Enter on the password
    // box goes on to 保存.
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(kBoxes[i]);
        QTest::keyClick(box(kBoxes[i]), Qt::Key_Return);
        EXPECT_EQ(w->focusWidget(), box(kBoxes[i + 1]));
    }
    QTest::keyClick(box("TxtXxMm"), Qt::Key_Return);
    EXPECT_EQ(w->focusWidget(), w->findChild<QPushButton*>(QStringLiteral("CmdSave")));

    // One script serves the three refusals below. Each expected message is queued just before its
    // Enter.
    MsgBoxScript script;
    script.expectInfo(QStringLiteral("会员单位税务登记号码输入不完整"));
    box("TxtSwdj")->setText(QStringLiteral("12345678901234"));
    QTest::keyClick(box("TxtSwdj"), Qt::Key_Return);
    // A refused box keeps the focus and selects its whole text.
    EXPECT_EQ(w->focusWidget(), box("TxtSwdj"));
    EXPECT_EQ(box("TxtSwdj")->selectedText(), u"12345678901234");

    script.expectInfo(QStringLiteral("会员单位电子信箱帐号输入不完整"));
    box("TxtXxZh")->setText(QStringLiteral("shop-at-example.com"));
    QTest::keyClick(box("TxtXxZh"), Qt::Key_Return);

    script.expectInfo(QStringLiteral("信箱密码应至少在五位以上字符"));
    box("TxtXxMm")->setText(QStringLiteral("abcd"));
    QTest::keyClick(box("TxtXxMm"), Qt::Key_Return);

    // No mailbox: the password goes and the focus moves to 保存.
    box("TxtXxZh")->clear();
    QTest::keyClick(box("TxtXxZh"), Qt::Key_Return);
    // Leaving the mailbox empty clears the password as well.
    EXPECT_TRUE(box("TxtXxMm")->text().isEmpty());
    EXPECT_EQ(w->focusWidget(), w->findChild<QPushButton*>(QStringLiteral("CmdSave")));
}

}  // namespace
