#include "app/translations.h"

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QLocale>
#include <QMessageBox>

#include <gtest/gtest.h>

namespace {

// Whatever the machine's locale (the CTest run sets LANG=C), Qt's own
// buttons speak Chinese like the rest of the program.
TEST(Translations, QtsOwnButtonsAreChinese)
{
    ASSERT_TRUE(app::installChineseTranslations());
    QMessageBox box(QMessageBox::Question, QStringLiteral("澄霁"), QStringLiteral("确认吗？"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok | QMessageBox::Cancel);
    struct Case {
        QMessageBox::StandardButton button;
        const char* text;
    };
    for (const Case& c : {Case{QMessageBox::Yes, "是"}, Case{QMessageBox::No, "否"}, Case{QMessageBox::Ok, "确定"},
                          Case{QMessageBox::Cancel, "取消"}}) {
        const QString shown = box.button(c.button)->text();
        EXPECT_TRUE(shown.startsWith(QString::fromUtf8(c.text))) << shown.toStdString();
    }
}

// The CTest run sets LANG=C too: dates in Qt's own widgets are Chinese all
// the same.
TEST(Translations, DefaultLocaleIsChineseWhateverLangSays)
{
    const QLocale before;
    app::useChineseLocale();
    const QLocale now;
    EXPECT_EQ(now.name(), u"zh_CN");
    EXPECT_EQ(now.dayName(1), u"星期一");
    EXPECT_EQ(now.toString(QDate(2026, 3, 1), QLocale::LongFormat), u"2026年3月1日星期日");
    QDateEdit edit(QDate(2026, 3, 1));
    edit.setCalendarPopup(true);
    EXPECT_EQ(edit.locale().name(), u"zh_CN");
    EXPECT_EQ(QCalendarWidget().locale().monthName(3), u"三月");
    QLocale::setDefault(before);
}

}  // namespace
