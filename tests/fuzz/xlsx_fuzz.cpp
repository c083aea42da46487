// The .xlsx reader. An input that starts like a zip is the file itself
// (the seeds are whole workbooks); anything else is the workbook's XML parts
// cut at 0x01 and packed into a zip here, uncompressed, so that mutations
// reach the XML reading rather than dying in a checksum.
#include "fuzz_support.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QString path;
    if (input.startsWith("PK")) {
        path = fuzzing::writeFile(QStringLiteral("input.xlsx"), input);
    } else {
        static const char* const names[] = {
            "xl/workbook.xml",        "xl/_rels/workbook.xml.rels", "xl/worksheets/sheet1.xml",
            "xl/sharedStrings.xml",   "xl/styles.xml",
        };
        const QList<QByteArray> parts = fuzzing::splitParts(input, 5);
        std::vector<std::pair<QString, QByteArray>> entries;
        for (qsizetype i = 0; i < parts.size(); ++i)
            entries.emplace_back(QString::fromLatin1(names[i]), parts[i]);
        path = fuzzing::writeZip(QStringLiteral("parts.xlsx"), entries);
    }
    fuzzing::readAndCheckWorkbook(path, 6);
    return 0;
}
