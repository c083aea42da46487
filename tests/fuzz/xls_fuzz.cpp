// The .xls reader: the input is the file. freexl parses it; what is ours
// is telling the kind, the handling of freexl's answers and the cells.
//
// The program parses .xls in a child process, because freexl trusts the
// lengths a file states: it reads and writes past its buffers, asks for
// gigabytes and leaks on damaged files. Fuzzing through that child would
// show the fuzzer almost none of the reader, so by default this target
// parses in its own process. freexl's own faults then surface here too;
// scripts/fuzz.sh replays each finding with CHENGJI_XLS_APART=1, the
// program's own way, and fails the run only when that fails as well.
#include "fuzz_support.h"

#include <QtGlobal>

#ifdef CHENGJI_FUZZ_BUILD
#include <sanitizer/common_interface_defs.h>
#endif

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <csignal>
#include <cstddef>
#include <cstdint>

namespace {

// Parsing apart: a sanitizer's finding in the child is the program's
// business (the parent reports a damaged file), not libFuzzer's.
void quietChild()
{
#ifdef CHENGJI_FUZZ_BUILD
    __sanitizer_set_death_callback(nullptr);
#endif
    for (int sig : {SIGABRT, SIGSEGV, SIGBUS, SIGILL, SIGFPE})
        std::signal(sig, SIG_DFL);
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0)
        ::dup2(null, STDERR_FILENO);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (qEnvironmentVariableIsSet("CHENGJI_XLS_APART"))
        pthread_atfork(nullptr, nullptr, quietChild);
    else
        maintenance::setXlsInProcess(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    fuzzing::readAndCheckWorkbook(fuzzing::writeFile(QStringLiteral("input.xls"), input), 6);
    return 0;
}
