#include "app/translations.h"

#include <QAbstractButton>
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

}  // namespace
