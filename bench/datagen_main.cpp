// Makes up a shop's data for trying the program with realistic volumes:
//   chengji_datagen --data-dir DIR [--members N] [--goods N] [--sales N]
// DIR must not hold a database yet.
#include "data_generator.h"

#include "core/data_folder.h"
#include "db/database.h"
#include "db/schema.h"

#include <QCommandLineParser>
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
    p.process(app);
    if (!p.isSet(QStringLiteral("data-dir"))) {
        std::fprintf(stderr, "--data-dir is required\n");
        return 2;
    }
    const QString dir = p.value(QStringLiteral("data-dir"));
    QDir().mkpath(dir);
    const QString path = core::databasePath(dir);
    if (QFileInfo::exists(path)) {
        std::fprintf(stderr, "%s already exists\n", qPrintable(path));
        return 2;
    }
    try {
        db::BuildDatabase(path, core::databaseKey());
        db::Database d(path, core::databaseKey());
        bench::ShopSize size;
        size.members = p.value(QStringLiteral("members")).toInt();
        size.goods = p.value(QStringLiteral("goods")).toInt();
        size.employees = p.value(QStringLiteral("employees")).toInt();
        size.saleLines = p.value(QStringLiteral("sales")).toInt();
        bench::generateShop(d, size);
    } catch (const db::Error& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
