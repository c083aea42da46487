#include "core/server_choice.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

void writeConf(const QString& dir, const char* text, QFileDevice::Permissions permissions)
{
    QFile f(core::serverConfPath(dir));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
    f.close();
    ASSERT_TRUE(f.setPermissions(permissions));
}

const QStringList kNoOptions{QStringLiteral("chengji")};

}  // namespace

TEST(ServerChoice, CommandLineThenEnvironmentThenServerConfAndTheFileWithoutAny)
{
    QTemporaryDir dir;
    ::unsetenv("ROZORE_SERVER");
    EXPECT_TRUE(core::chooseDatabase(kNoOptions, dir.path()).connection.isEmpty());
    EXPECT_TRUE(core::chooseDatabase(kNoOptions, dir.path()).refusal.isEmpty());

    const auto owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    writeConf(dir.path(), "# the shop's server\nhost=/run/postgresql\ndbname=conf password=secret\n", owner);
    const core::DatabaseChoice conf = core::chooseDatabase(kNoOptions, dir.path());
    EXPECT_TRUE(conf.refusal.isEmpty()) << conf.refusal.toStdString();
    EXPECT_TRUE(conf.connection.contains(QStringLiteral("dbname='conf'")));
    EXPECT_TRUE(conf.connection.contains(QStringLiteral("password='secret'")));

    ::setenv("ROZORE_SERVER", "postgresql:///fromenv", 1);
    EXPECT_TRUE(core::chooseDatabase(kNoOptions, dir.path()).connection.contains(QStringLiteral("dbname='fromenv'")));
    const QStringList withOption{QStringLiteral("chengji"), QStringLiteral("--server=postgresql:///fromline")};
    EXPECT_TRUE(core::chooseDatabase(withOption, dir.path()).connection.contains(QStringLiteral("dbname='fromline'")));
    ::unsetenv("ROZORE_SERVER");
}

TEST(ServerChoice, AServerConfOthersCanReadIsRefusedAndNothingIsOpened)
{
    QTemporaryDir dir;
    ::unsetenv("ROZORE_SERVER");
    writeConf(dir.path(), "host=/run/postgresql dbname=shop password=secret\n",
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    const core::DatabaseChoice choice = core::chooseDatabase(kNoOptions, dir.path());
    EXPECT_TRUE(choice.connection.isEmpty());
    EXPECT_TRUE(choice.refusal.contains(QStringLiteral("chmod 600"))) << choice.refusal.toStdString();
    // A password in the environment is refused as on the command line.
    ::setenv("ROZORE_SERVER", "postgresql://till:secret@localhost/shop", 1);
    EXPECT_TRUE(core::chooseDatabase(kNoOptions, dir.path()).refusal.contains(QStringLiteral("密码")));
    ::unsetenv("ROZORE_SERVER");
}
