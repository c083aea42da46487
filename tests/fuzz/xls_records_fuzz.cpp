// The .xls records read beside freexl (formula results, number formats):
// the input is the file. The program reads them in the child process that
// parses .xls, where a fault of this code would pass for a damaged file; so
// they are fuzzed here on their own, in this process, without freexl.
#include "fuzz_support.h"

#include "maintenance/xls_records.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using maintenance::xls::ExtraCell;
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString path = fuzzing::writeFile(QStringLiteral("input.xls"), input);
    constexpr int columns = 6;
    maintenance::xls::Extras extras;
    try {
        extras = maintenance::xls::readExtras(path, QStringLiteral("Sheet1"), columns, {});
    } catch (const maintenance::xls::RecordError& e) {
        fuzzing::require(e.kind == maintenance::xls::RecordError::Kind::NoResult || !e.text.isEmpty(),
                         "a record error without its text");
        fuzzing::require(e.column < columns, "a formula without result outside the asked columns");
        return 0;
    }
    for (const ExtraCell& c : extras.cells) {
        fuzzing::require(c.column < columns, "a cell outside the asked columns");
        switch (c.kind) {
        case ExtraCell::Kind::Formatted:
            fuzzing::require(c.formatted && c.shown.size() <= 255 && std::isfinite(c.number), "formatted digits out of shape");
            break;
        case ExtraCell::Kind::Text:
            fuzzing::require(!c.text.isEmpty(), "a text result without text");
            break;
        case ExtraCell::Kind::Number:
            fuzzing::require(c.formatted || c.shown.isEmpty(), "shown digits without a format");
            fuzzing::require(c.shown.size() <= 255, "shown digits past a format's length");
            break;
        case ExtraCell::Kind::Empty:
            break;
        }
    }
    return 0;
}
