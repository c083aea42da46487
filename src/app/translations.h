#pragma once

namespace app {

// Qt's own texts (the 是/否/确定/取消 of message boxes, the file and print
// dialogs) in Simplified Chinese whatever the machine's locale: every text
// of the program is Chinese. False when Qt's translations are missing.
bool installChineseTranslations();

// zh_CN as the default locale whatever LANG says, so that Qt's calendars,
// dates and file type names read as the program does.
void useChineseLocale();

}  // namespace app
