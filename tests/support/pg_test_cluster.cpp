// The PostgreSQL cluster that the server runs of the test suite share:
//   pg_test_cluster start STATE   starts one, builds the shop's tables into
//                                 the template database every test copies,
//                                 and writes the cluster's folder to STATE;
//   pg_test_cluster stop STATE    stops it and removes the folder.
// CTest runs these as the set-up and clean-up of the server fixture.
#include "db/database.h"
#include "db/schema.h"
#include "support/pg_cluster.h"
#include "support/server_database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3 || (args[1] != u"start" && args[1] != u"stop")) {
        std::fprintf(stderr, "usage: pg_test_cluster start|stop STATE\n");
        return 2;
    }
    QFile state(args[2]);
    try {
        if (args[1] == u"stop") {
            if (!state.open(QIODevice::ReadOnly))
                return 0;  // never started
            const QString directory = QString::fromUtf8(state.readAll()).trimmed();
            state.close();
            state.remove();
            if (!directory.isEmpty())
                testing_support::PgCluster::stopKept(directory);
            return 0;
        }
        // An interrupted run leaves its cluster running and its state file
        // behind: that cluster is stopped first. Only a folder that is a
        // test cluster's (the name it is made with, a data folder in it).
        if (state.open(QIODevice::ReadOnly)) {
            const QString earlier = QString::fromUtf8(state.readAll()).trimmed();
            state.close();
            if (QFileInfo(earlier).fileName().startsWith(QLatin1String("pg_cluster-")) &&
                QFileInfo::exists(QDir(earlier).filePath(QStringLiteral("data/PG_VERSION")))) {
                try {
                    testing_support::PgCluster::stopKept(earlier);
                } catch (const std::exception& e) {
                    std::fprintf(stderr, "pg_test_cluster: the earlier cluster in %s: %s\n", qPrintable(earlier), e.what());
                }
            }
        }
        testing_support::PgCluster cluster;
        cluster.start();
        cluster.createDatabase(testing_support::kServerTemplate);
        {
            db::Database shop(db::Database::Server{cluster.connectionUrl(testing_support::kServerTemplate)});
            db::buildServerSchema(shop);
        }
        if (!state.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            state.write(cluster.socketDirectory().toUtf8()) < 0) {
            std::fprintf(stderr, "pg_test_cluster: writing %s failed\n", qPrintable(args[2]));
            cluster.stop();
            return 1;
        }
        std::printf("test cluster in %s\n", qPrintable(cluster.socketDirectory()));
        cluster.keepRunning();
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pg_test_cluster %s: %s\n", qPrintable(args[1]), e.what());
        return 1;
    }
}
