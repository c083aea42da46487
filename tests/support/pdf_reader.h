#pragma once

#include <QString>

namespace testing_support {

// What a PDF says, read back with poppler's pdftotext. The font's shared
// glyphs come back as Kangxi radicals (⼩ for 小); compatibility
// normalisation turns them into the characters printed.
QString pdfText(const QString& path);
// pdfinfo's report: "Pages:", "Page size:" and the like.
QString pdfInfo(const QString& path);

}  // namespace testing_support
