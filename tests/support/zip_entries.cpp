/*
 * Reads a whole zip archive into memory and returns each entry's bytes by name. It finds the
 * end-of-central-directory record by scanning back from the end of the file, then walks the
 * central directory entries that record points to. u32 and u16 read little-endian fields and give
 * 0 for a read past the buffer, so a truncated archive yields zero fields rather than out-of-range
 * reads. Stored entries are copied as they are, and every other method goes to inflateRaw as raw
 * deflate.
 */
#include "support/zip_entries.h"

#include <QFile>

#include <zlib.h>

namespace testing_support {

namespace {

quint32 u32(const QByteArray& b, qsizetype at)
{
    if (at < 0 || at + 4 > b.size())
        return 0;
    const auto* p = reinterpret_cast<const uchar*>(b.constData() + at);
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

quint16 u16(const QByteArray& b, qsizetype at)
{
    if (at < 0 || at + 2 > b.size())
        return 0;
    const auto* p = reinterpret_cast<const uchar*>(b.constData() + at);
    return quint16(p[0] | p[1] << 8);
}

QByteArray inflateRaw(const QByteArray& in, quint32 size)
{
    QByteArray out(qsizetype(size), '\0');
    z_stream z{};
    // Negative window bits select raw deflate with no zlib header or trailer, which is how zip
    // entries hold their data.
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
        return {};
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    z.avail_in = uInt(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    // With Z_FINISH in one call, the buffer sized from the directory's uncompressed size must take
    // everything; a short buffer or corrupt data ends without Z_STREAM_END and gives an empty
    // result.
    const int rc = inflate(&z, Z_FINISH);
    inflateEnd(&z);
    return rc == Z_STREAM_END ? out : QByteArray();
}

}  // namespace

QMap<QString, QByteArray> readZip(const QString& path)
{
    QMap<QString, QByteArray> files;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return files;
    const QByteArray b = f.readAll();

    // End of central directory: signature 0x06054b50 near the end.
    qsizetype eocd = -1;
    // The record is at least 22 bytes and may be followed by a comment of up to 65535 bytes, so
    // the search covers only that window, latest start first.
    for (qsizetype i = b.size() - 22; i >= 0 && i >= b.size() - 22 - 65535; --i)
        if (u32(b, i) == 0x06054b50) {
            eocd = i;
            break;
        }
    if (eocd < 0)
        return files;
    const int count = u16(b, eocd + 10);
    qsizetype at = u32(b, eocd + 16);
    for (int n = 0; n < count; ++n) {
        // Reading stops at the first entry without the central header signature; entries read
        // before it are kept.
        if (u32(b, at) != 0x02014b50)
            break;
        const int method = u16(b, at + 10);
        const quint32 csize = u32(b, at + 20);
        const quint32 usize = u32(b, at + 24);
        const int nameLen = u16(b, at + 28);
        const int extraLen = u16(b, at + 30);
        const int commentLen = u16(b, at + 32);
        const quint32 local = u32(b, at + 42);
        const QString name = QString::fromUtf8(b.mid(at + 46, nameLen));
        // The local header's own name and extra lengths, at offsets 26 and 28, can differ from the
        // central ones, so the data offset comes from them: local 0, name 9, extra 0 puts data at
        // 39.
        const qsizetype data = local + 30 + u16(b, local + 26) + u16(b, local + 28);
        const QByteArray raw = b.mid(data, qsizetype(csize));
        files[name] = method == 0 ? raw : inflateRaw(raw, usize);
        at += 46 + nameLen + extraLen + commentLen;
    }
    return files;
}

}  // namespace testing_support
