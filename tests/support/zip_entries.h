#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

namespace testing_support {

// The files of a zip archive (an .xlsx is one), by name, inflated.
// Empty when the archive cannot be read.
QMap<QString, QByteArray> readZip(const QString& path);

}  // namespace testing_support
