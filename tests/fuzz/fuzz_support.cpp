/*
 * Gives the fuzz targets one temporary folder per process, writes each input into it either as a
 * raw file or as a zip of stored entries built with libzip, cuts a structured input at its 0x01
 * bytes, and checks the sheet the worksheet reader returns. Every writer reaches the folder
 * through scratchDir, whose function-local statics create it on the first call. Every failure goes
 * through fail, whether a scratch file could not be written or the reader broke a promise, so that
 * libFuzzer keeps the input.
 */
#include "fuzz_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <zip.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace fuzzing {

const QString& scratchDir()
{
    // QTemporaryDir replaces XXXXXX with a unique suffix. The static's destructor removes the
    // folder at normal exit, but not after the abort in fail.
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/chengji-fuzz-XXXXXX"));
    static const QString path = dir.path();
    // The check is not static, so a folder that could not be made stops the run on every call, not
    // just the first.
    if (!dir.isValid())
        fail("no scratch folder");
    return path;
}

QString writeFile(const QString& name, const QByteArray& data)
{
    const QString path = scratchDir() + u'/' + name;
    QFile f(path);
    // Truncate matters because each input reuses the same name: without it, a shorter input would
    // keep the tail of a longer earlier one. A short write also counts as failure.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size())
        fail("cannot write a scratch file");
    return path;
}

QList<QByteArray> splitParts(const QByteArray& input, int max)
{
    QList<QByteArray> parts;
    qsizetype start = 0;
    // Cutting stops once max-1 parts are taken, so the rest becomes the last part. For example,
    // "a\x01b\x01c" with max 2 gives "a" and "b\x01c". Input without 0x01, or an empty one, gives
    // a single part, so parts[0] always exists.
    while (parts.size() + 1 < max) {
        const qsizetype cut = input.indexOf('\x01', start);
        if (cut < 0)
            break;
        parts << input.mid(start, cut - start);
        start = cut + 1;
    }
    parts << input.mid(start);
    return parts;
}

QString writeZip(const QString& name, const std::vector<std::pair<QString, QByteArray>>& entries)
{
    const QString path = scratchDir() + u'/' + name;
    int code = 0;
    // ZIP_TRUNCATE drops the archive left under the same name by the previous input.
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!zip)
        fail("cannot create a scratch zip");
    for (const auto& [entry, data] : entries) {
        // libzip copies nothing until zip_close: the buffers live in `entries`.
        zip_source_t* src = zip_source_buffer(zip, data.constData(), zip_uint64_t(data.size()), 0);
        // ZIP_FL_OVERWRITE lets a repeated entry name replace the earlier entry instead of
        // failing.
        const zip_int64_t index = src ? zip_file_add(zip, entry.toUtf8().constData(), src, ZIP_FL_OVERWRITE) : -1;
        if (index < 0) {
            // The source was not handed to the archive, so it is freed here before the archive is
            // discarded.
            zip_source_free(src);
            zip_discard(zip);
            fail("cannot add a zip entry");
        }
        zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_STORE, 0);
    }
    // The buffers are read here. On failure the handle stays open and must be discarded.
    if (zip_close(zip) != 0) {
        zip_discard(zip);
        fail("cannot write a scratch zip");
    }
    return path;
}

void fail(const char* what)
{
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::fflush(stderr);
    // abort, not exit, so libFuzzer sees a crash and saves the input.
    std::abort();
}

void readAndCheckWorkbook(const QString& path, int columns)
{
    using maintenance::Cell;
    maintenance::Sheet sheet;
    try {
        sheet = maintenance::readWorksheet(path, columns, [](int percent) {
            require(percent >= 0 && percent <= 100, "progress outside 0..100");
        });
    } catch (const maintenance::WorkbookError& e) {
        // An error the user is shown must say something.
        require(!e.message().isEmpty(), "a WorkbookError without a message");
        return;
    }
    // Any other exception escapes and libFuzzer reports it: the reader
    // promises a WorkbookError for every bad file.
    require(sheet.rows.size() <= 1048576, "more rows than a sheet holds");
    // Reset at each row, so after the loop it says whether the final row holds a non-empty cell.
    bool lastHasCell = false;
    for (const std::vector<Cell>& row : sheet.rows) {
        // A row is either empty or exactly `columns` wide; nothing in between.
        require(row.empty() || row.size() == size_t(columns), "a row with the wrong number of cells");
        lastHasCell = false;
        for (const Cell& c : row) {
            switch (c.kind) {
            case Cell::Kind::Empty:
                require(c.text.isEmpty(), "an empty cell with text");
                break;
            case Cell::Kind::Text:
                require(!c.text.isEmpty(), "a text cell without text");
                break;
            case Cell::Kind::Number:
                require(std::isfinite(c.number) && !c.text.isEmpty(), "a number cell that is no number");
                break;
            case Cell::Kind::Date:
                require(c.date.isValid() && c.text == c.date.toString(QStringLiteral("yyyy-MM-dd")),
                        "a date cell that is no date");
                break;
            }
            // Only number cells may carry formatted, unsure or shown digits.
            require(c.kind == Cell::Kind::Number || (!c.formatted && !c.unsure && c.shown.isEmpty()),
                    "shown digits on a cell that is no number");
            require(c.formatted || c.shown.isEmpty(), "shown digits on a cell without a format");
            // 32767 characters is the most a spreadsheet cell holds.
            require(c.text.size() <= 32767 && c.shown.size() <= 32767, "a cell's text past the bound");
            lastHasCell = lastHasCell || !c.isEmpty();
        }
    }
    require(sheet.rows.empty() || lastHasCell, "the last row holds no cell");
}

}  // namespace fuzzing
