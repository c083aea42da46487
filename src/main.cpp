#include "app/application.h"
#include "app/migrate_command.h"
#include "app/startup.h"
#include "app/translations.h"
#include "core/command_line.h"
#include "core/log.h"

#include <QApplication>
#include <QIcon>

#include <cstdio>

int main(int argc, char** argv)
{
    // Read before the application object: --help and --version answer on a
    // machine without a display too.
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const core::CommandLine line = core::parseCommandLine(args);
    switch (line.action) {
    case core::CommandLine::Action::Help:
    case core::CommandLine::Action::Version:
        std::fputs(line.text.toLocal8Bit().constData(), stdout);
        return 0;
    case core::CommandLine::Action::Error:
        std::fputs(line.text.toLocal8Bit().constData(), stderr);
        return 2;
    case core::CommandLine::Action::MigrateToServer:
    case core::CommandLine::Action::MigrateToFile: {
        QCoreApplication application(argc, argv);
        return app::runMigration(line, args);
    }
    case core::CommandLine::Action::Run:
        break;
    }

    // Both write to the log once start-up has opened it.
    core::log::installTerminateHandler();
    core::log::installQtMessageHandler();

    app::Application application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("chengji"));
    QApplication::setQuitOnLastWindowClosed(false);
    // The desktop's theme icon when installed, else the one built in.
    QIcon icon = QIcon::fromTheme(QStringLiteral("chengji"));
    if (icon.isNull()) {
        for (const char* size : {"32", "64", "256"})
            icon.addFile(QStringLiteral(":/icons/chengji-%1.png").arg(QLatin1String(size)));
    }
    QApplication::setWindowIcon(icon);

    app::useChineseLocale();
    app::installChineseTranslations();

    if (auto rc = app::Main(QApplication::arguments()))
        return *rc;
    const int rc = QApplication::exec();
    app::shutdown();
    return rc;
}
