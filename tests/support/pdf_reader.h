#pragma once

#include <QString>

namespace testing_support {

// What a PDF says, read back with poppler's pdftotext as it stands: a
// searcher of the saved bill finds what the test finds.
QString pdfText(const QString& path);
// pdfinfo's report: "Pages:", "Page size:" and the like.
QString pdfInfo(const QString& path);

}  // namespace testing_support
