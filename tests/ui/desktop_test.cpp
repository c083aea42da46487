// The desktop opener for real: xdg-utils on a made-up desktop whose only
// programs are small scripts that write down what they were given.
#include "core/data_folder.h"
#include "ui/export.h"
#include "ui/desktop.h"

#include <QDir>
#include <QFile>
#include <QPdfWriter>
#include <QPainter>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <map>
#include <optional>
#include <string>

namespace {

const QString kSheet = QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
const QString kPdf = QStringLiteral("application/pdf");
const QString kMailto = QStringLiteral("x-scheme-handler/mailto");

// Sets environment variables for one test and puts the old values back.
class Environment {
public:
    ~Environment()
    {
        for (const auto& [name, value] : m_saved) {
            if (value)
                qputenv(name.constData(), *value);
            else
                qunsetenv(name.constData());
        }
    }
    void set(const char* name, const QByteArray& value)
    {
        save(name);
        qputenv(name, value);
    }
    void unset(const char* name)
    {
        save(name);
        qunsetenv(name);
    }

private:
    void save(const char* name)
    {
        if (m_saved.count(name) == 0)
            m_saved[name] = qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt;
    }
    std::map<QByteArray, std::optional<QByteArray>> m_saved;
};

class Desktop : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QDir d(dir.path());
        for (const char* sub : {"home/applications", "config", "bin", "system"})
            d.mkpath(QString::fromLatin1(sub));
        // The type database stays the machine's; its programs do not.
        QFile::link(QStringLiteral("/usr/share/mime"), d.filePath(QStringLiteral("system/mime")));
        env.set("XDG_DATA_HOME", QFile::encodeName(d.filePath(QStringLiteral("home"))));
        env.set("XDG_DATA_DIRS", QFile::encodeName(d.filePath(QStringLiteral("system"))));
        env.set("XDG_CONFIG_HOME", QFile::encodeName(d.filePath(QStringLiteral("config"))));
        env.set("XDG_CONFIG_DIRS", QFile::encodeName(d.filePath(QStringLiteral("config"))));
        env.set("PATH", QFile::encodeName(d.filePath(QStringLiteral("bin"))) + ':' + qgetenv("PATH"));
        // xdg-open's plain mode, which opens with a program only on a display.
        env.set("DISPLAY", ":97");
        for (const char* name : {"WAYLAND_DISPLAY", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                                 "KDE_SESSION_VERSION", "GNOME_DESKTOP_SESSION_ID", "MATE_DESKTOP_SESSION_ID",
                                 "XDG_MENU_PREFIX", "DBUS_SESSION_BUS_ADDRESS", "BROWSER"})
            env.unset(name);
        // The opener detaches from us; as its subreaper we can wait for it.
        ::prctl(PR_SET_CHILD_SUBREAPER, 1);
        // Started as a login with its own umask, narrowed as the program
        // does at start-up.
        m_umask = ::umask(kLoginUmask);
        core::createOwnerOnlyFiles();
    }

    void TearDown() override
    {
        waitForOpeners();
        ::prctl(PR_SET_CHILD_SUBREAPER, 0);
        ::umask(m_umask);
    }

    // A program for the types: a script that writes its arguments to
    // <name>.log and its umask to <name>.umask, and the desktop entry that
    // makes it their default.
    void install(const QString& name, const QStringList& types)
    {
        QDir d(dir.path());
        const QString script = d.filePath(QStringLiteral("bin/") + name);
        QFile s(script);
        ASSERT_TRUE(s.open(QIODevice::WriteOnly));
        s.write("#!/bin/sh\numask > '" + QFile::encodeName(log(name, ".umask")) + "'\n" +
                "for a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '" + QFile::encodeName(log(name)) + "'\n");
        s.close();
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile entry(d.filePath(QStringLiteral("home/applications/%1.desktop").arg(name)));
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
        entry.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%1 %u\nMimeType=%2;\n")
                        .arg(name, types.join(u';'))
                        .toUtf8());
        entry.close();
        QFile list(d.filePath(QStringLiteral("config/mimeapps.list")));
        ASSERT_TRUE(list.open(QIODevice::Append));
        if (list.size() == 0)
            list.write("[Default Applications]\n");
        for (const QString& type : types)
            list.write(QStringLiteral("%1=%2.desktop\n").arg(type, name).toUtf8());
    }

    // Back to a desktop without programs.
    void removePrograms()
    {
        QDir d(dir.path());
        for (const char* sub : {"home/applications", "bin"}) {
            QDir(d.filePath(QString::fromLatin1(sub))).removeRecursively();
            d.mkpath(QString::fromLatin1(sub));
        }
        QFile::remove(d.filePath(QStringLiteral("config/mimeapps.list")));
        for (const QString& f : d.entryList({QStringLiteral("*.log"), QStringLiteral("*.umask")}, QDir::Files))
            QFile::remove(d.filePath(f));
    }

    QString log(const QString& program, const char* suffix = ".log") const
    {
        return QDir(dir.path()).filePath(program + QString::fromLatin1(suffix));
    }
    // What the program was given, one argument a line; empty when it never ran.
    QStringList given(const QString& program) const
    {
        QFile f(log(program));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    // The umask the program ran with, as the shell writes it ("0027").
    std::string umaskOf(const QString& program) const
    {
        QFile f(log(program, ".umask"));
        return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toStdString() : std::string();
    }

    // Waits until every opener started so far has ended, and the program it
    // ran with it (xdg-open on no desktop waits for the program).
    static void waitForOpeners()
    {
        int status = 0;
        while (::waitpid(-1, &status, 0) > 0) {
        }
    }

    QString workbook(const QString& name)
    {
        const QString path = QDir(dir.path()).filePath(name);
        const ui::ExportLayout layout =
            ui::simpleLayout(QStringLiteral("会员"), {QStringLiteral("编码")}, {});
        EXPECT_TRUE(ui::writeWorkbook(path, layout, std::vector<QStringList>{{QStringLiteral("10001")}}));
        return path;
    }

    QString pdf(const QString& name)
    {
        const QString path = QDir(dir.path()).filePath(name);
        QPdfWriter writer(path);
        QPainter painter(&writer);
        painter.drawText(100, 100, QStringLiteral("对帐单"));
        return path;
    }

    // Neither a usual login's 022 nor our own 077.
    static constexpr mode_t kLoginUmask = 027;

    QTemporaryDir dir;
    Environment env;

private:
    mode_t m_umask = 022;
};

TEST_F(Desktop, AFileOpensOnlyWithAProgramForItsType)
{
    struct Case {
        const char* what;
        std::vector<std::pair<QString, QStringList>> programs;
        bool pdfFile;
        bool opens;
        QString program;
    };
    const Case cases[] = {
        {"no program at all", {}, false, false, {}},
        {"a PDF viewer but no spreadsheet", {{QStringLiteral("viewer"), {kPdf}}}, false, false, {}},
        {"a spreadsheet", {{QStringLiteral("viewer"), {kPdf}}, {QStringLiteral("sheet"), {kSheet}}}, false, true,
         QStringLiteral("sheet")},
        {"a PDF with its viewer", {{QStringLiteral("viewer"), {kPdf}}, {QStringLiteral("sheet"), {kSheet}}}, true, true,
         QStringLiteral("viewer")},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        removePrograms();
        for (const auto& [name, types] : c.programs)
            install(name, types);
        const QString file = c.pdfFile ? pdf(QStringLiteral("doc%1.pdf").arg(n)) : workbook(QStringLiteral("导出 %1.xlsx").arg(n));
        ++n;
        EXPECT_EQ(ui::openWithDefaultProgram(file), c.opens);
        waitForOpeners();
        for (const auto& [name, types] : c.programs)
            EXPECT_EQ(given(name), name == c.program ? QStringList{file} : QStringList{}) << name.toStdString();
        // What the program saves besides our file is made as the login makes files, not owner-only.
        if (c.opens) {
            EXPECT_EQ(umaskOf(c.program), "0027");
        }
    }
}

TEST_F(Desktop, AMissingFileIsNotOpened)
{
    install(QStringLiteral("sheet"), {kSheet});
    EXPECT_FALSE(ui::openWithDefaultProgram(QDir(dir.path()).filePath(QStringLiteral("gone.xlsx"))));
    waitForOpeners();
    EXPECT_TRUE(given(QStringLiteral("sheet")).isEmpty());
}

TEST_F(Desktop, AMailAddressGoesToTheMailProgramWhenThereIsOne)
{
    const QUrl address(QStringLiteral("mailto:zhang@example.com"));
    EXPECT_FALSE(ui::openUrl(address));
    install(QStringLiteral("mailer"), {kMailto});
    EXPECT_TRUE(ui::openUrl(address));
    waitForOpeners();
    EXPECT_EQ(given(QStringLiteral("mailer")), QStringList{QStringLiteral("mailto:zhang@example.com")});
    EXPECT_EQ(umaskOf(QStringLiteral("mailer")), "0027");
}

}  // namespace
