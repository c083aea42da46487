// The .ods reader. An input that starts like a zip is the file itself;
// anything else is content.xml and settings.xml cut at 0x01 and packed here,
// uncompressed, beside the spreadsheet mimetype.
#include "fuzz_support.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QString path;
    if (input.startsWith("PK")) {
        path = fuzzing::writeFile(QStringLiteral("input.ods"), input);
    } else {
        const QList<QByteArray> parts = fuzzing::splitParts(input, 2);
        std::vector<std::pair<QString, QByteArray>> entries = {
            {QStringLiteral("mimetype"), QByteArrayLiteral("application/vnd.oasis.opendocument.spreadsheet")},
            {QStringLiteral("content.xml"), parts[0]},
        };
        if (parts.size() > 1)
            entries.emplace_back(QStringLiteral("settings.xml"), parts[1]);
        path = fuzzing::writeZip(QStringLiteral("parts.ods"), entries);
    }
    fuzzing::readAndCheckWorkbook(path, 6);
    return 0;
}
