// Replays a fuzz target's corpus in the ordinary build: every input that
// ever found a fault goes through the target's own entry point and checks
// once, with no libFuzzer, no sanitizer and no time limit per input, so
// `make test` keeps them passing without depending on the machine's speed.
//   <target>_replay FILE_OR_FOLDER...
// A broken check aborts (the input is named just before); the last line is
// the plain "N passed, 0 failed".
//
// LLVMFuzzerInitialize is not called: the fuzz build's set-up (the .xls
// reader in-process, for coverage) is not the product's path, and here
// every input takes the product's path.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv)
{
    QStringList files;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QFile::decodeName(argv[i]);
        if (QFileInfo(arg).isDir()) {
            const QDir dir(arg);
            for (const QString& name : dir.entryList(QDir::Files, QDir::Name))
                files << dir.filePath(name);
        } else {
            files << arg;
        }
    }
    if (files.isEmpty()) {
        std::fprintf(stderr, "no input to replay\n");
        return 2;
    }
    int passed = 0;
    for (const QString& path : std::as_const(files)) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
            std::printf("%d passed, 1 failed\n", passed);
            return 1;
        }
        const QByteArray input = f.readAll();
        std::printf("replay %s (%lld bytes)\n", qPrintable(QFileInfo(path).fileName()), qlonglong(input.size()));
        std::fflush(stdout);
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.constData()), size_t(input.size()));
        ++passed;
    }
    std::printf("%d passed, 0 failed\n", passed);
    return 0;
}
