/*
 * Runs poppler's command-line tools and returns what they print on standard output, read as UTF-8;
 * "-" makes pdftotext print the text there.
 */
#include "support/pdf_reader.h"

#include <QProcess>
#include <QStringList>

namespace testing_support {

namespace {

QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    // Waits up to five minutes; a tool that fails to start or run gives whatever it printed, often
    // nothing, with no error.
    p.waitForFinished(300000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

QString pdfText(const QString& path)
{
    return run(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
}

QString pdfInfo(const QString& path)
{
    return run(QStringLiteral("pdfinfo"), {path});
}

}  // namespace testing_support
