#pragma once

namespace app {

// Qt's own texts (the 是/否/确定/取消 of message boxes, the file and print
// dialogs) in Simplified Chinese whatever the machine's locale: every text
// of the program is Chinese. False when Qt's translations are missing.
bool installChineseTranslations();

}  // namespace app
