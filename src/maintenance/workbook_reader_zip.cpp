/*
 * Wraps libzip for the sheet readers. ZipArchive answers entry sizes and small reads, and
 * ZipEntryDevice presents one entry as a QIODevice that refuses entries over their size limit or
 * past their stated size. XmlReader drives a QXmlStreamReader over that device and checks token
 * size, DTDs and nesting depth after every token. The device counts bytes since the last returned
 * token, and XmlReader::readNext resets that count. XmlEntry::check turns a device failure or XML
 * error into damaged.
 */
#include "maintenance/workbook_reader.h"
#include "maintenance/workbook_reader_parts.h"

#include <QXmlStreamReader>

#include <zip.h>

#include <algorithm>

// The zip entries the .xlsx and .ods readers stream their XML from, and the
// XML reader that keeps an entry within the bounds.
namespace maintenance::detail {

// ---- zip entries ------------------------------------------------------------

qint64 ZipArchive::size(const QString& name) const
{
    zip_stat_t st;
    zip_stat_init(&st);
    // 0 for a missing entry or one with no recorded size.
    if (zip_stat(m_zip, name.toUtf8().constData(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        return 0;
    return qint64(st.size);
}

QByteArray ZipArchive::readSmall(const QString& name, qint64 limit) const
{
    zip_file_t* f = zip_fopen(m_zip, name.toUtf8().constData(), 0);
    if (!f)
        return {};
    // The buffer is cut to what was actually read; a missing entry or read failure gives an empty
    // array.
    QByteArray data(limit, '\0');
    const zip_int64_t n = zip_fread(f, data.data(), zip_uint64_t(limit));
    zip_fclose(f);
    data.resize(n < 0 ? 0 : qsizetype(n));
    return data;
}

ZipEntryDevice::ZipEntryDevice(const ZipArchive& zip, const QString& name, qint64 maxBytes,
                               const ReadLimits& limits)
    : m_name(name), m_maxTokenBytes(limits.maxTokenBytes)
{
    const QByteArray utf8 = name.toUtf8();
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(zip.handle(), utf8.constData(), 0, &st) != 0)
        damaged(QStringLiteral("缺少 %1（%2）").arg(name, QString::fromUtf8(zip_strerror(zip.handle()))));
    if (!(st.valid & ZIP_STAT_SIZE))
        damaged(QStringLiteral("%1 没有记录大小").arg(name));
    // The recorded size is checked against maxBytes before the entry is opened.
    if (st.size > zip_uint64_t(maxBytes))
        tooLarge(QStringLiteral("%1 解压后超过 %2").arg(name, bytes(maxBytes)));
    m_size = qint64(st.size);
    m_file = zip_fopen(zip.handle(), utf8.constData(), 0);
    if (!m_file)
        damaged(QStringLiteral("缺少 %1（%2）").arg(name, QString::fromUtf8(zip_strerror(zip.handle()))));
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

ZipEntryDevice::~ZipEntryDevice()
{
    // The device is closed before its libzip file handle is released.
    close();
    zip_fclose(m_file);
}

qint64 ZipEntryDevice::readData(char* data, qint64 maxSize)
{
    // Too many bytes have arrived since the last token, so reading stops with a flag. XmlReader
    // then reports the token as too large rather than as a zip failure.
    if (m_read - m_tokenStart > m_maxTokenBytes) {
        m_tokenTooLarge = true;
        return -1;
    }
    // One byte past the stated size, to see whether the entry goes on.
    maxSize = std::min(maxSize, m_size - m_read + 1);
    const zip_int64_t n = zip_fread(m_file, data, zip_uint64_t(maxSize));
    if (n < 0) {
        m_failure = QString::fromUtf8(zip_file_strerror(m_file));
        return -1;
    }
    if (m_read + n > m_size) {
        m_failure = QStringLiteral("解压后的内容比记录的 %1 字节多").arg(m_size);
        return -1;
    }
    m_read += n;
    return n;
}

// ---- XML --------------------------------------------------------------------

QXmlStreamReader::TokenType XmlReader::readNext()
{
    const QXmlStreamReader::TokenType token = m_xml.readNext();
    // Checked after every token, and reported before the count is reset.
    if (m_device->tokenTooLarge())
        tooLarge(QStringLiteral("%1 中一段连续的内容超过 %2").arg(m_device->name(), bytes(m_budget.limits.maxTokenBytes)));
    // Marks the start of the next token for readData's byte count.
    m_device->tokenReturned();
    // Neither format declares a document type; one here could only
    // define entities, which are of no use to a sheet.
    if (token == QXmlStreamReader::DTD)
        damaged(QStringLiteral("%1 含有文档类型声明").arg(m_device->name()));
    if (token == QXmlStreamReader::StartElement) {
        // Depth rises on each start tag and falls on each end tag, across all nested calls.
        if (++m_depth > m_budget.limits.maxDepth)
            tooLarge(QStringLiteral("XML 元素嵌套超过 %1 层").arg(m_budget.limits.maxDepth));
    } else if (token == QXmlStreamReader::EndElement) {
        --m_depth;
    }
    return token;
}

void XmlReader::skipCurrentElement()
{
    // Begins inside the current element at depth 1. It uses this class's readNext, so every limit
    // still applies while skipping.
    for (int depth = 1; depth > 0 && !atEnd();) {
        const auto token = readNext();
        if (token == QXmlStreamReader::StartElement)
            ++depth;
        else if (token == QXmlStreamReader::EndElement)
            --depth;
    }
}

QString XmlReader::readElementText()
{
    QString text;
    for (int depth = 1; depth > 0 && !atEnd();) {
        const auto token = readNext();
        // Text at any depth is collected, so text inside nested markup is joined in; the budget
        // sees the running total after each chunk.
        if (token == QXmlStreamReader::Characters) {
            text += m_xml.text();
            m_budget.cellText(text.size());
        } else if (token == QXmlStreamReader::StartElement) {
            ++depth;
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    return text;
}

void XmlEntry::check() const
{
    // Checked first so that a zip error is reported by its own message, not by the parse error it
    // leaves behind.
    if (device.failed())
        damaged(QStringLiteral("%1：%2").arg(device.name(), device.failure()));
    if (xml.hasError())
        damaged(QStringLiteral("%1 第 %2 行：%3")
                    .arg(device.name())
                    .arg(xml.lineNumber())
                    .arg(xml.errorString()));
}

}  // namespace maintenance::detail
