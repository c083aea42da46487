#include "ui/activation.h"
#include "ui/controls.h"
#include "ui/entry_keys.h"
#include "ui/lookups.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace ui;

namespace {

TEST(Controls, LimitsHoldForTypingButStoredTextStaysWhole)
{
    QWidget w;
    QLineEdit* box = lineEdit(&w, "TxtHWmc", 5);
    QTest::keyClicks(box, QStringLiteral("abcdefg"));
    EXPECT_EQ(box->text(), u"abcde");

    // An imported value longer than the box allows is shown whole ...
    const QString stored(12, u'x');
    box->setText(stored);
    EXPECT_EQ(box->text(), stored);
    // ... cannot grow by typing, but can be shortened.
    box->end(false);
    QTest::keyClick(box, Qt::Key_Y);
    EXPECT_EQ(box->text(), stored);
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(box->text().size(), 11);
    QTest::keyClick(box, Qt::Key_Z);
    EXPECT_EQ(box->text().size(), 11);

    QPlainTextEdit* m = memo(&w, "TxtHwyt", 5);
    QTest::keyClicks(m, QStringLiteral("abcdefg"));
    EXPECT_EQ(m->toPlainText(), u"abcde");
    setMemoText(m, stored);
    EXPECT_EQ(m->toPlainText(), stored);
    QTest::keyClick(m, Qt::Key_Y);
    EXPECT_EQ(m->toPlainText().size(), 12);
}

TEST(Controls, EnterGoesToTheChainAndBlanksAreSwallowed)
{
    QWidget w;
    QLineEdit* line = lineEdit(&w, "TxtKhbm", 20);
    QComboBox* box = combo(&w, "CboKhmz", true);
    QPlainTextEdit* notes = memo(&w, "TxtBcsm", 100);
    auto* done = new QCheckBox(&w);
    std::vector<QWidget*> entered;
    EntryKeys keys(&w, [&](QWidget* c) {
        entered.push_back(c);
        return c != notes;  // the memo takes its Enter as a new line
    });
    keys.watch({line, box, notes, done});
    keys.keepBlanks(notes);

    // Space still ticks a check box.
    QTest::keyClick(done, Qt::Key_Space);
    EXPECT_TRUE(done->isChecked());

    QTest::keyClicks(line, QStringLiteral("a b"));
    QTest::keyClicks(box->lineEdit(), QStringLiteral("c d"));
    QTest::keyClicks(notes, QStringLiteral("e f"));
    EXPECT_EQ(line->text(), u"ab");
    EXPECT_EQ(box->currentText(), u"cd");
    EXPECT_EQ(notes->toPlainText(), u"e f");

    QTest::keyClick(line, Qt::Key_Return);
    QTest::keyClick(box->lineEdit(), Qt::Key_Enter);
    QTest::keyClick(notes, Qt::Key_Return);
    // The combo's own line edit reports as the combo.
    EXPECT_EQ(entered, (std::vector<QWidget*>{line, box, notes}));
    EXPECT_EQ(line->text(), u"ab");
    EXPECT_EQ(notes->toPlainText(), u"e f\n");
}

TEST(Controls, ActivationRunsOnFirstShowAndOnEveryReturn)
{
    QWidget w;
    int runs = 0;
    onActivation(&w, [&] { ++runs; });
    w.setEnabled(false);
    w.setEnabled(true);
    EXPECT_EQ(runs, 0);  // not shown yet
    w.show();
    EXPECT_EQ(runs, 1);
    w.hide();
    w.show();
    EXPECT_EQ(runs, 1);
    // A window opened from here disables it and enables it on closing.
    w.setEnabled(false);
    EXPECT_EQ(runs, 1);
    w.setEnabled(true);
    EXPECT_EQ(runs, 2);
}

TEST(Controls, PartialSelectionSurvivesFocusColouring)
{
    QWidget w;
    auto* layout = new QVBoxLayout(&w);
    QLineEdit* other = lineEdit(&w, "TxtKhmc", 20);
    QLineEdit* code = lineEdit(&w, "TxtKhbm", 20);
    layout->addWidget(other);
    layout->addWidget(code);
    ui::colourOnFocus(code);
    w.show();
    QApplication::setActiveWindow(&w);
    other->setFocus();
    code->setText(QStringLiteral("1234567"));

    focusSelect(code, 5);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), code);
    EXPECT_EQ(code->selectedText(), u"12345");

    other->setFocus();
    focusSelect(code);
    QCoreApplication::processEvents();
    EXPECT_EQ(code->selectedText(), u"1234567");
}

}  // namespace
