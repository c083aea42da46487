#pragma once

#include "maintenance/workbook_reader.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>
#include <vector>

// What the fuzz targets share: a scratch folder for the files they hand to
// the code under test, the parts of a structured input, and the checks that
// turn a broken promise into a crash libFuzzer keeps.
namespace fuzzing {

// A folder of this process, removed at exit.
const QString& scratchDir();

// Writes `data` to `name` in the scratch folder; returns the path.
QString writeFile(const QString& name, const QByteArray& data);

// The input cut at each byte 0x01 (a byte no XML part and no typed text
// holds), at most `max` parts; the last one keeps any further 0x01.
QList<QByteArray> splitParts(const QByteArray& input, int max);

// Writes a zip of the entries, stored uncompressed, so that the bytes the
// fuzzer chose are what the XML reader sees. Returns the path.
QString writeZip(const QString& name, const std::vector<std::pair<QString, QByteArray>>& entries);

// Prints the broken promise and aborts: libFuzzer saves the input.
[[noreturn]] void fail(const char* what);
inline void require(bool ok, const char* what)
{
    if (!ok)
        fail(what);
}

// Reads a workbook file and checks what readWorksheet promises for any
// file: a WorkbookError or a sheet whose rows hold exactly `columns` cells
// (or none), whose last row holds one, and whose cells are well-formed.
void readAndCheckWorkbook(const QString& path, int columns);

}  // namespace fuzzing
