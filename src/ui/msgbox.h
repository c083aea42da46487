#pragma once

#include <QString>

#include <functional>

namespace db {
class Error;
}

// Every message the program shows goes through here: one look (empty title
// unless given, the icon the message calls for) and one hook for tests.
namespace ui::msgbox {

// The title of the few boxes that carry the program's name.
inline const QString kProgramTitle = QStringLiteral("澄霁会员消费管理系统");

enum class Icon { None, Information, Warning, Question };
enum class Buttons { Ok, YesNo, OkCancel };
enum class Answer { Ok, Cancel, Yes, No };

struct Box {
    Icon icon = Icon::Information;
    Buttons buttons = Buttons::Ok;
    QString text;
    QString title;
};

// Shows the box and returns the button pressed.
Answer show(const Box& box);

void info(const QString& text, const QString& title = {});
void warning(const QString& text, const QString& title = {});
void plain(const QString& text, const QString& title = {});
// Yes/No; true on Yes.
bool question(const QString& text, const QString& title = {});
// OK/Cancel; true on OK.
bool okCancel(const QString& text, const QString& title = {});

// The error boxes: "错误号码：" number, line break(s), "错误内容：" description.
enum class ErrorVariant {
    Standard,         // two breaks, information icon
    Warning,          // two breaks, exclamation icon
    SingleBreak,      // one break, information icon
    StartUp,          // one break, no icon
    DescriptionOnly,  // the description alone, information icon
};

Box errorBox(ErrorVariant variant, int number, const QString& description);
// `number` as the operator reads it: a code, or a server's SQLSTATE.
Box errorBox(ErrorVariant variant, const QString& number, const QString& description);
void error(int number, const QString& description, ErrorVariant variant = ErrorVariant::Standard);
void error(const db::Error& e, ErrorVariant variant = ErrorVariant::Standard);

// Test hook: while set, boxes are not shown; the hook answers them.
using Hook = std::function<Answer(const Box&)>;
void setHook(Hook hook);
// The hook in force (empty when boxes are shown), so that a script can
// put back what it replaced.
const Hook& hook();

}  // namespace ui::msgbox

namespace ui {

// Runs a command's work; a database failure ends it and shows the error
// box of the given variant. True when the work ran to its end.
bool guarded(const std::function<void()>& action, msgbox::ErrorVariant variant = msgbox::ErrorVariant::Standard);
// The same under the hourglass, which goes before the error box shows.
bool guardedWaiting(const std::function<void()>& action,
                    msgbox::ErrorVariant variant = msgbox::ErrorVariant::Standard);

}  // namespace ui
