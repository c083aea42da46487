/*
 * Wraps the database lookups, prerequisite checks and focus colouring used by the windows. Each
 * lookup runs against the session's database, and a db::Error becomes the error box, so callers
 * only ever see a value or an empty text. The code-and-name lookups share codeOrName. The member
 * lookups go through memberLookup and then methodLookup. Focus colouring is done by FocusColourer,
 * an event filter parented to the field it watches: it paints the base on focus in and out and
 * selects the text, and it sends combo boxes to MarkComboFocus and UnmarkComboFocus, which also
 * recolour the button face.
 */
#include "ui/lookups.h"

#include "core/session.h"
#include "db/tills.h"
#include "ui/msgbox.h"
#include "ui/palette.h"
#include "ui/wait_cursor.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>

namespace ui {

namespace {

using db::lookup::Key;

// Has three outcomes: the found value, an empty QString after a database error (error box shown),
// or a single space after a miss (warning shown), so a caller can tell an error from a miss.
// `value` is trimmed in place before the query, so the caller's own text changes too.
QString codeOrName(Key key, QString& value)
{
    value = value.trimmed();
    // The hourglass covers only the query; each path releases it before its message box appears.
    ui::WaitCursor wait;
    try {
        if (auto found = db::lookup::find(core::session().db(), key, value))
            return *found;
    } catch (const db::Error& e) {
        wait.release();
        ui::msgbox::error(e);
        return QString();
    }
    wait.release();
    ui::msgbox::warning(db::lookup::notFoundMessage(key));
    return QStringLiteral(" ");
}

// Runs `f` on the session database and returns its text. A db::Error shows the error box in
// `variant` and gives an empty QString. Unlike codeOrName, there is no wait cursor here.
template <typename F>
QString methodLookup(F f, ui::msgbox::ErrorVariant variant = ui::msgbox::ErrorVariant::Standard)
{
    try {
        return f(core::session().db());
    } catch (const db::Error& e) {
        ui::msgbox::error(e, variant);
        return QString();
    }
}

// Trims `code` in place first. The lambda captures `code` by reference, so `f` gets the trimmed
// text. Errors show in the Warning variant rather than Standard.
QString memberLookup(QString& code, QString (*f)(db::Database&, const QString&))
{
    code = code.trimmed();
    return methodLookup([&](db::Database& d) { return f(d, code); }, ui::msgbox::ErrorVariant::Warning);
}

// A reference to kLightBlue, so the focus colour and the shop's light blue are one object.
const QColor& kFocusColour = kLightBlue;

void setBase(QWidget* w, const QColor& c)
{
    paintBase(w, c);
}

// Always returns false from the filter, so the watched field still receives every event. It is
// parented to the field by the colourOnFocus and selectOnFocus overloads, and is deleted with it.
class FocusColourer : public QObject {
public:
    explicit FocusColourer(QObject* parent, bool selectOnly = false) : QObject(parent), m_selectOnly(selectOnly) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // In select-only mode, focus-in only selects the text of a line edit, with the same window
        // and popup exception as the colouring path, and changes no colour.
        if (event->type() == QEvent::FocusIn && m_selectOnly) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (auto* line = qobject_cast<QLineEdit*>(watched);
                line && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                line->selectAll();
            return false;
        }
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            const bool in = event->type() == QEvent::FocusIn;
            // Coming back to the window (after a message box, from another
            // program) keeps the selection the field had, such as the part
            // a refusal selected; only moving into the field selects it all.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            const bool select = in && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
            // Line edits and plain-text memos get the base colour and, on a real move in, a full
            // selection. Combo boxes go through Mark/UnmarkComboFocus so their face changes too.
            // Any other widget type passes unchanged.
            if (auto* line = qobject_cast<QLineEdit*>(watched)) {
                setBase(line, in ? kFocusColour : QColor(Qt::white));
                if (select)
                    line->selectAll();
            } else if (auto* memo = qobject_cast<QPlainTextEdit*>(watched)) {
                setBase(memo, in ? kFocusColour : QColor(Qt::white));
                if (select)
                    memo->selectAll();
            } else if (auto* combo = qobject_cast<QComboBox*>(watched)) {
                in ? MarkComboFocus(combo) : UnmarkComboFocus(combo);
            }
        }
        return false;
    }

private:
    bool m_selectOnly;
};

}  // namespace

// Each Code lookup takes a name and each Name lookup takes a code; every one picks its Key and
// goes through codeOrName, trimming the argument.
QString FindBmCode(QString& name) { return codeOrName(Key::BmCode, name); }
QString FindBmName(QString& code) { return codeOrName(Key::BmName, code); }
QString FindYgCode(QString& name) { return codeOrName(Key::YgCode, name); }
QString FindYgName(QString& code) { return codeOrName(Key::YgName, code); }
QString FindHyCode(QString& name) { return codeOrName(Key::HyCode, name); }
QString FindHyName(QString& code) { return codeOrName(Key::HyName, code); }
QString FindSpCode(QString& name) { return codeOrName(Key::SpCode, name); }
QString FindSpName(QString& code) { return codeOrName(Key::SpName, code); }

// The ZheJia lookups take a const argument, so nothing is trimmed. There is no wait cursor, and
// errors use the Standard variant.
QString FindZheJiaBl(const QString& name)
{
    return methodLookup([&](db::Database& d) { return db::lookup::FindZheJiaBl(d, name); });
}

QString FindZheJiaCode(const QString& name)
{
    return methodLookup([&](db::Database& d) { return db::lookup::FindZheJiaCode(d, name); });
}

QString FindZheJiaName(const QString& code)
{
    return methodLookup([&](db::Database& d) { return db::lookup::FindZheJiaName(d, code); });
}

// The member lookups trim the code in place and show database errors in the Warning variant.
QString FindHyDj(QString& code) { return memberLookup(code, db::lookup::FindHyDj); }
QString FindHyZiJin(QString& code) { return memberLookup(code, db::lookup::FindHyZiJin); }
QString FindHyQianKuan(QString& code) { return memberLookup(code, db::lookup::FindHyQianKuan); }

// The wait cursor lives inside the try block, so it is gone before either the error box or the
// question appears. A database error gives false, and no other connections gives true without
// asking.
bool aloneOrAgreed(const QString& work)
{
    QStringList others;
    try {
        ui::WaitCursor wait;
        others = db::otherConnections(core::session().db());
    } catch (const db::Error& e) {
        ui::msgbox::error(e);
        return false;
    }
    if (others.isEmpty())
        return true;
    // arg(a, b) puts the connection names, one per line, into %1 and the work into every %2.
    return ui::msgbox::question(QStringLiteral("本店的数据库还连接着以下程序：\n%1\n\n%2期间，它们保存的业务要等%2完成。现在%2吗？")
                                    .arg(others.join(u'\n'), work));
}

// A message from checkMessage means the check refused: it is shown as information and the result
// is false. No message means true. An error also gives false, after its box.
bool runCheck(db::lookup::Check check)
{
    ui::WaitCursor wait;
    try {
        if (auto message = db::lookup::checkMessage(core::session().db(), check)) {
            wait.release();
            ui::msgbox::info(*message);
            return false;
        }
    } catch (const db::Error& e) {
        wait.release();
        ui::msgbox::error(e);
        return false;
    }
    return true;
}

// Each Check* function binds one Check value to runCheck.
bool CheckHyzl() { return runCheck(db::lookup::Check::Hyzl); }
bool CheckYgzl() { return runCheck(db::lookup::Check::Ygzl); }
bool CheckSpzl() { return runCheck(db::lookup::Check::Spzl); }
bool CheckXsbm() { return runCheck(db::lookup::Check::Xsbm); }
bool CheckZjlx() { return runCheck(db::lookup::Check::Zjlx); }
bool CheckYwbm() { return runCheck(db::lookup::Check::Ywbm); }
bool CheckXffs() { return runCheck(db::lookup::Check::Xffs); }

void MarkFocus(QLineEdit* box)
{
    // Selects the text before colouring and focusing. The base is painted directly, so this works
    // whether or not a FocusColourer is installed.
    box->selectAll();
    setBase(box, kFocusColour);
    box->setFocus();
}

void UnmarkFocus(QLineEdit* box)
{
    setBase(box, Qt::white);
}

// For an editable combo, the inner line edit gets the same selection and base colour as the combo
// itself.
void MarkComboFocus(QComboBox* box)
{
    if (box->lineEdit())
        box->lineEdit()->selectAll();
    setBase(box, kFocusColour);
    if (box->lineEdit())
        setBase(box->lineEdit(), kFocusColour);
    // A drop-down list is drawn as a button face, not on its base: the
    // face takes the colour too, or the focus would not show at all.
    QPalette p = box->palette();
    p.setColor(QPalette::Button, kFocusColour);
    box->setPalette(p);
    // The style draws a list's focus frame only after a Tab; the Enter
    // chains move the focus by program, so the frame is asked for here.
    box->window()->setAttribute(Qt::WA_KeyboardFocusChange);
    // Repaints now, so the new palette and the requested focus frame show at once.
    box->update();
}

void UnmarkComboFocus(QComboBox* box)
{
    setBase(box, Qt::white);
    if (box->lineEdit())
        setBase(box->lineEdit(), Qt::white);
    // The face as the window around it has it.
    const QPalette around = box->parentWidget() ? box->parentWidget()->palette() : QApplication::palette(box);
    // Only the Button role is reset; the Base roles were set to white just above.
    QPalette p = box->palette();
    p.setColor(QPalette::Button, around.color(QPalette::Button));
    box->setPalette(p);
}

void colourOnFocus(QLineEdit* box)
{
    // The filter is parented to the box, so it lives exactly as long as the box.
    box->installEventFilter(new FocusColourer(box));
}

void colourOnFocus(QPlainTextEdit* box)
{
    box->installEventFilter(new FocusColourer(box));
}

void selectOnFocus(QLineEdit* box)
{
    box->installEventFilter(new FocusColourer(box, true));
}

void colourOnFocus(QComboBox* box)
{
    // One filter watches both the combo and its line edit. Focus on the editable part arrives as a
    // QLineEdit, so only that edit's base is coloured and its text selected.
    auto* f = new FocusColourer(box);
    box->installEventFilter(f);
    if (box->lineEdit())
        box->lineEdit()->installEventFilter(f);
}

bool administratorOnly()
{
    // Level 1 is the only level allowed; any other level gets the warning and false.
    if (core::session().UserLevel == 1)
        return true;
    msgbox::warning(QStringLiteral("对不起，此项操作由管理人员完成，你无权进行。"));
    return false;
}

}  // namespace ui
