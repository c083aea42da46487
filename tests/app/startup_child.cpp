// Start-up in a process of its own whose files may not grow past a limit:
// to the program, a disk with that much room. The start-up test runs it
// through QProcess rather than forking itself: a fork copies only the
// forking thread, and a lock another thread of the test process held
// would never be let go in the child.
//
// startup_child <data dir> <limit in bytes>: the exit code is Main's (100
// when the windows came up); each message box's text goes to stdout.
#include "app/startup.h"
#include "ui/msgbox.h"

#include <QApplication>

#include <csignal>
#include <cstdio>

#include <sys/resource.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    bool numeric = false;
    const rlim_t limit = args.size() == 3 ? args[2].toULongLong(&numeric) : 0;
    if (!numeric) {
        std::fputs("usage: startup_child <data dir> <file size limit>\n", stderr);
        return 2;
    }
    ui::msgbox::setHook([](const ui::msgbox::Box& box) {
        const QByteArray text = box.text.toUtf8();
        std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
        std::fflush(stdout);
        return ui::msgbox::Answer::Ok;
    });
    // A write past the limit fails with EFBIG instead of ending the process.
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit r{limit, limit};
    ::setrlimit(RLIMIT_FSIZE, &r);
    const std::optional<int> rc = app::Main({QStringLiteral("chengji"), QStringLiteral("--data-dir"), args[1]});
    ::_exit(rc.value_or(100));
}
