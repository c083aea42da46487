#pragma once

#include <QString>
#include <QUrl>

#include <functional>

// Handing a file to the desktop: workbooks and PDFs we write are opened
// with whatever program the operator has for them.
namespace ui {

// Opens the file with the desktop's default program for its type. False
// when the desktop has no program for that type (the caller then says
// where the file is) or the opener could not be started.
bool openWithDefaultProgram(const QString& path);

// Opens a link (a "mailto:" address) with the desktop's program for its
// scheme. Goes through the same test hook, as the link's text.
// False when the desktop has no program for the link.
bool openUrl(const QUrl& url);

// Test hook: while set, files are handed to the hook instead of the desktop;
// it answers whether a program took them.
using OpenHook = std::function<bool(const QString& path)>;
void setOpenHook(OpenHook hook);

}  // namespace ui
