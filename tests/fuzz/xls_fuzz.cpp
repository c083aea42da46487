// The .xls reader: the input is the file. freexl parses it; what is ours
// is telling the kind, the handling of freexl's answers and the cells.
#include "fuzz_support.h"

#include <sanitizer/common_interface_defs.h>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <csignal>
#include <cstddef>
#include <cstdint>

namespace {

// The reader runs freexl in a child process, where a finding of the
// sanitizers is the product's business (the parent reports a damaged file),
// not libFuzzer's: without this, libFuzzer's handlers in the child would
// save every such input as a crash while the run goes on.
void quietChild()
{
    __sanitizer_set_death_callback(nullptr);
    for (int sig : {SIGABRT, SIGSEGV, SIGBUS, SIGILL, SIGFPE})
        std::signal(sig, SIG_DFL);
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0)
        ::dup2(null, STDERR_FILENO);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    pthread_atfork(nullptr, nullptr, quietChild);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    fuzzing::readAndCheckWorkbook(fuzzing::writeFile(QStringLiteral("input.xls"), input), 6);
    return 0;
}
