// Makes up a shop's data for trying the program with realistic volumes:
//   chengji_datagen --data-dir DIR [--members N] [--goods N] [--sales N]
//                   [--admin NAME] [--password PW]
// DIR must not hold a database yet. The shop is set up completely, so the
// program logs straight in with the administrator it prints.
#include "data_generator.h"

#include "core/data_folder.h"
#include "db/database.h"
#include "db/schema.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.addHelpOption();
    p.addOption({QStringLiteral("data-dir"), QStringLiteral("Data folder"), QStringLiteral("dir")});
    p.addOption({QStringLiteral("members"), QStringLiteral("Members"), QStringLiteral("n"), QStringLiteral("1000")});
    p.addOption({QStringLiteral("goods"), QStringLiteral("Goods"), QStringLiteral("n"), QStringLiteral("200")});
    p.addOption({QStringLiteral("employees"), QStringLiteral("Employees"), QStringLiteral("n"), QStringLiteral("20")});
    p.addOption({QStringLiteral("sales"), QStringLiteral("Sale lines"), QStringLiteral("n"), QStringLiteral("0")});
    p.addOption({QStringLiteral("admin"), QStringLiteral("Administrator's name"), QStringLiteral("name"),
                 QStringLiteral("管理员")});
    p.addOption({QStringLiteral("password"), QStringLiteral("Administrator's password"), QStringLiteral("pw"),
                 QStringLiteral("12345678")});
    p.process(app);
    // Usage errors exit with 2, and database failures below with 1.
    if (!p.isSet(QStringLiteral("data-dir"))) {
        std::fprintf(stderr, "--data-dir is required\n");
        return 2;
    }
    const QString dir = p.value(QStringLiteral("data-dir"));
    // Creates the folder and any missing parents, so a new path works.
    QDir().mkpath(dir);
    const QString path = core::databasePath(dir);
    // An existing database is never overwritten, so the data folder must be free of one.
    if (QFileInfo::exists(path)) {
        std::fprintf(stderr, "%s already exists\n", qPrintable(path));
        return 2;
    }
    const QString admin = p.value(QStringLiteral("admin"));
    const QString password = p.value(QStringLiteral("password"));
    // The limits apply to the trimmed text, and the same trimmed values are passed to setUpShop
    // and printed.
    if (admin.trimmed().size() < 2 || password.trimmed().size() < 4) {
        std::fprintf(stderr, "the administrator needs a name of 2 and a password of 4 characters or more\n");
        return 2;
    }
    try {
        QElapsedTimer clock;
        clock.start();
        // The file is built with the program's own key, not the benchmarks', so the program can
        // open it.
        db::BuildDatabase(path, core::databaseKey());
        db::Database d(path, core::databaseKey());
        // Departments have no option and keep the default of 5. A value that is not a number turns
        // into 0 through toInt, so, for example, --sales abc makes no sales.
        bench::ShopSize size;
        size.members = p.value(QStringLiteral("members")).toInt();
        size.goods = p.value(QStringLiteral("goods")).toInt();
        size.employees = p.value(QStringLiteral("employees")).toInt();
        size.saleLines = p.value(QStringLiteral("sales")).toInt();
        // The shop is set up before it is filled, so the consumption methods that the generated
        // bills refer to already exist.
        bench::setUpShop(d, admin.trimmed(), password.trimmed());
        bench::generateShop(d, size);
        std::printf("%s\n", qPrintable(path));
        std::printf("  %d members, %d goods, %d employees, %d departments, %d sale lines\n", size.members, size.goods,
                    size.employees, size.departments, size.saleLines);
        std::printf("  system parameters, shop data, consumption methods 现金 and 充值卡\n");
        std::printf("  administrator: %s  password: %s\n", qPrintable(admin.trimmed()), qPrintable(password.trimmed()));
        std::printf("  made in %.1f s\n", double(clock.elapsed()) / 1000.0);
    } catch (const db::Error& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
