#include "ui/activation.h"
#include "ui/controls.h"
#include "ui/entry_keys.h"
#include "ui/lookups.h"
#include "ui/palette.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cstdlib>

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

// Typing into a money or quantity box, key by key: what a number can hold
// goes in, anything else is dropped without a word (an unexpected message
// box fails the test).
TEST(Controls, NumberBoxesTakeWhatANumberCanHold)
{
    struct Case {
        const char* typed;
        Sign sign;
        const char16_t* shown;
        bool acceptable;
    };
    const Case cases[] = {
        {".5", Sign::Any, u".5", true},
        {"1,234.50", Sign::Any, u"1,234.50", true},
        {"5x", Sign::Any, u"5", true},
        {"abc", Sign::Any, u"", false},
        {"-", Sign::Any, u"-", false},
        {"-12.5", Sign::Any, u"-12.5", true},
        {"-12.5", Sign::NotNegative, u"12.5", true},
        {"1.2.3", Sign::Any, u"1.23", true},
        {",5", Sign::Any, u"5", true},            // no grouping before a digit
        {"3.4,5", Sign::Any, u"3.45", true},       // nor in the decimals
        {"12-3", Sign::Any, u"123", true},         // a minus only in front
        {"99999999999999999", Sign::Any, u"99999999999999", true},  // no more than an amount holds
    };
    for (const Case& c : cases) {
        QWidget w;
        QLineEdit* box = lineEdit(&w, "TxtZfje", 20);
        numberBox(box, c.sign);
        QTest::keyClicks(box, QString::fromLatin1(c.typed));
        EXPECT_EQ(box->text(), QString::fromUtf16(c.shown)) << c.typed;
        EXPECT_EQ(box->hasAcceptableInput(), c.acceptable) << c.typed;
    }
}

TEST(Controls, NumberBoxesKeepTheirLimitAndTakeThePrograms)
{
    QWidget w;
    QLineEdit* box = lineEdit(&w, "TxtBqfs", 6);
    numberBox(box);
    QTest::keyClicks(box, QStringLiteral("1234567"));
    EXPECT_EQ(box->text(), u"123456");

    // A pasted amount with blanks around it keeps only the amount.
    box->clear();
    box->insert(QStringLiteral(" 1,234 "));
    EXPECT_EQ(box->text(), u"1,234");

    // What the program puts in is shown as it is.
    box->setText(QStringLiteral("无"));
    EXPECT_EQ(box->text(), u"无");

    // Switched off, the box takes text again (the till's entry box over a
    // name cell); switched on, numbers only.
    setNumberTyping(box, false);
    box->clear();
    QTest::keyClicks(box, QStringLiteral("ab"));
    EXPECT_EQ(box->text(), u"ab");
    setNumberTyping(box, true);
    box->clear();
    QTest::keyClicks(box, QStringLiteral("a7"));
    EXPECT_EQ(box->text(), u"7");
}

// The focus must show on a drop-down list as the style in use draws it:
// its frame, and the colour on its face (not only on its hidden base).
TEST(Controls, AListShowsItHasTheFocus)
{
    QWidget w;
    auto* layout = new QVBoxLayout(&w);
    QLineEdit* other = lineEdit(&w, "TxtKhmc", 20);
    QComboBox* list = combo(&w, "CboXsBm", false);
    list->addItems({QStringLiteral("东店"), QStringLiteral("西店")});
    list->setCurrentIndex(0);
    layout->addWidget(other);
    layout->addWidget(list);
    colourOnFocus(list);
    w.show();
    QApplication::setActiveWindow(&w);
    other->setFocus();
    QCoreApplication::processEvents();

    const auto face = [list] {
        // Right of the text, left of the arrow.
        const QImage image = list->grab().toImage();
        return QColor(image.pixel(image.width() * 2 / 3, image.height() / 2));
    };
    const QImage unfocused = list->grab().toImage();
    EXPECT_LT(std::abs(face().blue() - face().red()), 8);  // a grey face

    list->setFocus();  // by program, as the Enter chains do
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), list);
    EXPECT_GT(face().blue() - face().red(), 16);
    // The frame: the edge changes as well as the face.
    const QImage focused = list->grab().toImage();
    EXPECT_NE(focused.pixel(1, focused.height() / 2), unfocused.pixel(1, unfocused.height() / 2));

    other->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(list->grab().toImage(), unfocused);
}

}  // namespace
