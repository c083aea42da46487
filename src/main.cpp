#include "app/startup.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("chengji"));
    QApplication::setQuitOnLastWindowClosed(false);

    // Qt's own buttons in Chinese: 是 / 否 / 确定 / 取消.
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);

    if (auto rc = app::Main(QApplication::arguments()))
        return *rc;
    const int rc = QApplication::exec();
    app::shutdown();
    return rc;
}
