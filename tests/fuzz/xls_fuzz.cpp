// The .xls reader: the input is the file. freexl parses it; what is ours
// is telling the kind, the handling of freexl's answers and the cells.
// The program parses .xls in a child process (freexl trusts the lengths a
// file states); here it parses in-process, so that the fuzzer sees the
// reader's code and not just a fork per input. freexl's own over-reads are
// not ours to find: asan.supp keeps them out of the findings.
#include "fuzz_support.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    maintenance::setXlsInProcess(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    fuzzing::readAndCheckWorkbook(fuzzing::writeFile(QStringLiteral("input.xls"), input), 6);
    return 0;
}
