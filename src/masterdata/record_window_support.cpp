/*
 * Builds the controls and behaviours the record windows share: named entry controls whose length
 * limits apply only to typing, command and option buttons, a button column, and helpers for focus,
 * combos, failures, the grid and the administrator check. Event filters do the rest. EntryKeys
 * drops typed blanks and hands Enter to the window's chain, ActivationWatcher runs a refresh on
 * the first show and on each re-enable, and MailField styles and opens the e-mail box. openOver
 * disables the calling window while another opens over it, and enabling it again later is what
 * triggers the watcher's refresh.
 */
#include "masterdata/record_window_support.h"

#include "app/main_window.h"
#include "app/window_registry.h"
#include "masterdata/record_rules.h"
#include "ui/desktop.h"
#include "app/session.h"
#include "ui/flex_grid.h"
#include "ui/wait_cursor.h"
#include "ui/buttons.h"
#include "ui/msgbox.h"
#include "ui/placement.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCursor>
#include <QUrl>
#include <QValidator>
#include <QVBoxLayout>

namespace masterdata {

namespace {

// The typing limit of a line edit. maxLength would also cut text the
// program puts in; this refuses only a typed edit that makes the text
// longer than both the limit and what it was before. Text put in by the
// program clears the box's undo history, which tells the two apart.
class TypedLengthLimit : public QValidator {
public:
    // The validator is parented to the box, so it lives as long as the box. m_last follows every
    // text change, typed or put in, so validate compares against the length before the edit.
    TypedLengthLimit(QLineEdit* box, int limit) : QValidator(box), m_box(box), m_limit(limit)
    {
        connect(box, &QLineEdit::textChanged, this, [this](const QString& text) { m_last = text.size(); });
    }

    State validate(QString& input, int&) const override
    {
        // setText clears the undo stack, so text the program puts in counts as not typed and
        // passes whatever its length.
        const bool typed = m_box->isUndoAvailable();
        // For example, take limit 10 and an imported 14-character value. Typing a 15th character
        // is refused and deleting to 13 passes. Typing back to 14 is then refused, because 14
        // exceeds both 10 and the new length 13.
        return typed && input.size() > m_limit && input.size() > m_last ? Invalid : Acceptable;
    }

private:
    QLineEdit* m_box;
    qsizetype m_limit;
    qsizetype m_last = 0;
};

// The same for a memo: setMemoText records how long the stored value was.
const char* const kMemoFloor = "typedLimitFloor";

void limitMemo(QPlainTextEdit* box, int limit)
{
    QObject::connect(box, &QPlainTextEdit::textChanged, box, [box, limit] {
        // The floor is the length that setMemoText last stored, so a longer stored value is kept
        // whole. With limit 200, a 250-character stored value allows 250. A box never given one
        // reads the unset property as 0 and uses 200.
        const int allowed = qMax(limit, box->property(kMemoFloor).toInt());
        const QString text = box->toPlainText();
        if (text.size() <= allowed)
            return;
        // Cutting the text fires textChanged again, but the text then fits and the handler returns
        // at once. The cursor is then moved to the end, where the typing was going on.
        box->setPlainText(text.left(allowed));
        QTextCursor c = box->textCursor();
        c.movePosition(QTextCursor::End);
        box->setTextCursor(c);
    });
}

bool isEnter(const QKeyEvent* key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

class ActivationWatcher : public QObject {
public:
    ActivationWatcher(QWidget* window, std::function<void()> refresh)
        : QObject(window), m_window(window), m_refresh(std::move(refresh))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_window)
            return false;
        // Only the first Show refreshes, and later shows do not. After that, only a change to
        // enabled refreshes, which is how a window opened with openOver hands control back.
        if (event->type() == QEvent::Show && !m_shown) {
            m_shown = true;
            m_refresh();
        } else if (event->type() == QEvent::EnabledChange && m_shown && m_window->isEnabled()) {
            m_refresh();
        }
        // Events are only observed, never consumed.
        return false;
    }

private:
    QWidget* m_window;
    std::function<void()> m_refresh;
    bool m_shown = false;
};

class MailField : public QObject {
public:
    MailField(QWidget* window, QLineEdit* mail) : QObject(window), m_window(window), m_mail(mail)
    {
        // Mouse tracking makes moves arrive with no button held, which the hover styling needs.
        window->setMouseTracking(true);
        mail->setMouseTracking(true);
        window->installEventFilter(this);
        mail->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A move over the window itself, outside the box, clears the link look.
        if (watched == m_window) {
            if (event->type() == QEvent::MouseMove)
                hover(false);
            return false;
        }
        switch (event->type()) {
        case QEvent::MouseMove:
        case QEvent::Enter: hover(true); break;
        case QEvent::Leave: hover(false); break;
        case QEvent::MouseButtonPress: pressed(); break;
        // Entering the box trims the address it shows.
        case QEvent::FocusIn: m_mail->setText(m_mail->text().trimmed()); break;
        default: break;
        }
        return false;
    }

private:
    void hover(bool over)
    {
        const QString mail = m_mail->text();
        // The box is styled as a link only while the pointer is over it and the text holds both
        // '.' and '@'. Otherwise it goes back to the window's text colour.
        const bool link = over && mail.contains(u'.') && mail.contains(u'@');
        QFont f = m_mail->font();
        f.setItalic(link);
        f.setUnderline(link);
        m_mail->setFont(f);
        QPalette p = m_mail->palette();
        p.setColor(QPalette::Text, link ? QColor(Qt::red) : m_window->palette().color(QPalette::WindowText));
        m_mail->setPalette(p);
    }

    void pressed()
    {
        // Empty text does nothing. Text without '@' or '.' shows a message and selects the text
        // for retyping. Otherwise the address goes to the mailto handler, with an error when
        // nothing opens it.
        const QString mail = m_mail->text().trimmed();
        if (mail.isEmpty())
            return;
        if (!mail.contains(u'@') || !mail.contains(u'.')) {
            msgbox::info(QStringLiteral("信箱输入错误"));
            m_mail->selectAll();
            return;
        }
        if (!ui::openUrl(QUrl(QStringLiteral("mailto:") + mail)))
            msgbox::error(0, QStringLiteral("没有可以打开邮件地址的程序"), msgbox::ErrorVariant::DescriptionOnly);
    }

    QWidget* m_window;
    QLineEdit* m_mail;
};

}  // namespace

void limitTyping(QLineEdit* box, int limit)
{
    // The new validator replaces any the box had and is owned by the box.
    box->setValidator(new TypedLengthLimit(box, limit));
}

QLineEdit* lineEdit(QWidget* parent, const char* name, int limit, const QString& tip)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    limitTyping(e, limit);
    if (!tip.isEmpty())
        e->setToolTip(tip);
    return e;
}

QComboBox* combo(QWidget* parent, const char* name, bool editable)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(editable);
    // NoInsert keeps Enter from adding typed text to the list, so the list holds only what the
    // program puts in.
    if (editable)
        c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

QDateEdit* datePicker(QWidget* parent, const char* name)
{
    auto* d = new QDateEdit(parent);
    d->setObjectName(QString::fromLatin1(name));
    d->setCalendarPopup(true);
    d->setDisplayFormat(kDateFormat);
    return d;
}

QPlainTextEdit* memo(QWidget* parent, const char* name, int limit, bool scrollBar)
{
    auto* m = new QPlainTextEdit(parent);
    m->setObjectName(QString::fromLatin1(name));
    m->setVerticalScrollBarPolicy(scrollBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
    m->setTabChangesFocus(true);
    m->setFixedHeight(48);
    limitMemo(m, limit);
    return m;
}

void setMemoText(QPlainTextEdit* box, const QString& text)
{
    // The floor is set before the text, so the textChanged handler already allows the full length.
    // It stays until the next setMemoText.
    box->setProperty(kMemoFloor, int(text.size()));
    box->setPlainText(text);
}

QPushButton* commandButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    ui::enterPresses(b);
    return b;
}

QRadioButton* optionButton(QWidget* parent, const char* name, const QString& caption, bool checked)
{
    auto* r = new QRadioButton(caption, parent);
    r->setObjectName(QString::fromLatin1(name));
    r->setChecked(checked);
    return r;
}

QGroupBox* optionFrame(QWidget* parent, const QString& title, std::initializer_list<QRadioButton*> options)
{
    auto* frame = new QGroupBox(title, parent);
    auto* layout = new QHBoxLayout(frame);
    for (QRadioButton* r : options) {
        // The two frames are separate choices: each frame is its own group.
        r->setParent(frame);
        layout->addWidget(r);
    }
    return frame;
}

QVBoxLayout* buttonColumn(std::initializer_list<QPushButton*> buttons, std::initializer_list<QWidget*> below)
{
    auto* column = new QVBoxLayout;
    for (QPushButton* b : buttons)
        column->addWidget(b);
    for (QWidget* w : below)
        column->addWidget(w);
    // The stretch keeps the buttons and labels at the top when the column is taller than they
    // need.
    column->addStretch();
    return column;
}

void setButtonsEnabled(std::initializer_list<QPushButton*> buttons, bool on)
{
    for (QPushButton* b : buttons)
        b->setEnabled(on);
}

void focusSelect(QWidget* w, int select)
{
    w->setFocus();
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        // A negative select takes all of a line edit's text. A combo takes all only when it has
        // its own line edit, and any other control just gets the focus.
        if (select < 0) {
            e->selectAll();
            return;
        }
        e->setSelection(0, select);
    } else if (auto* c = qobject_cast<QComboBox*>(w); c && c->lineEdit()) {
        c->lineEdit()->selectAll();
    } else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
        m->selectAll();
    }
}

void setComboText(QComboBox* c, const QString& text)
{
    if (c->isEditable()) {
        c->setEditText(text);
        return;
    }
    // findText gives -1 for text not in the list, which leaves nothing chosen.
    c->setCurrentIndex(c->findText(text));
}

void showFailure(const QString& message, bool question, QWidget* field, int select)
{
    msgbox::show({question ? msgbox::Icon::Question : msgbox::Icon::Information, msgbox::Buttons::Ok, message, {}});
    if (field)
        focusSelect(field, select);
}

bool isDataRow(const ui::FlexGrid* grid, int row)
{
    // Row 0 is the header. With 5 rows the data rows are 1 to 4, and a grid holding only the
    // header has none.
    return grid->rows() > 1 && row >= 1 && row <= grid->rows() - 1;
}

EntryKeys::EntryKeys(QObject* parent, EnterHandler onEnter) : QObject(parent), m_onEnter(std::move(onEnter)) {}

void EntryKeys::watch(std::initializer_list<QWidget*> controls)
{
    for (QWidget* w : controls) {
        w->installEventFilter(this);
        // An editable combo's keys reach its inner line edit, so the filter is installed there as
        // well.
        if (auto* c = qobject_cast<QComboBox*>(w); c && c->lineEdit())
            c->lineEdit()->installEventFilter(this);
    }
}

void EntryKeys::keepBlanks(QWidget* control)
{
    m_keepBlanks.insert(control);
}

bool EntryKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    QWidget* w = qobject_cast<QWidget*>(watched);
    // Mapping the inner line edit back to its combo lets the Enter handler and keepBlanks work
    // with the combo the window registered.
    if (auto* parentCombo = qobject_cast<QComboBox*>(w ? w->parentWidget() : nullptr);
        parentCombo && parentCombo->lineEdit() == w)
        w = parentCombo;
    auto* key = static_cast<QKeyEvent*>(event);
    // Returning true swallows the space before the control sees it.
    if (key->key() == Qt::Key_Space && !m_keepBlanks.contains(w))
        return true;
    // The chain's result decides whether the control still gets the Enter.
    if (isEnter(key))
        return m_onEnter(w);
    return false;
}

void onActivation(QWidget* window, std::function<void()> refresh)
{
    window->installEventFilter(new ActivationWatcher(window, std::move(refresh)));
}

void watchMailField(QWidget* window, QLineEdit* mail)
{
    new MailField(window, mail);
}

bool openOver(QWidget* self, const QString& name)
{
    auto* main = app::MdiFcjhy::instance();
    if (!main || !app::hasWindow(name))
        return false;
    // The window is disabled before opening so the new window works in front of it. If the open
    // fails, the window is enabled again at once, and for a window already shown that also runs
    // its onActivation refresh.
    self->setEnabled(false);
    if (!main->openWindow(name)) {
        self->setEnabled(true);
        return false;
    }
    return true;
}

void closeRecordWindow(QWidget* window)
{
    ui::closeChild(window);
    // The menus are reset only when the main window exists.
    if (auto* main = app::MdiFcjhy::instance())
        main->SetMainMenuByLevel();
}

void refillList(QComboBox* box, const QStringList& values)
{
    if (values.isEmpty())
        return;
    box->clear();
    box->addItems(values);
    // Index -1 together with the cleared edit text leaves nothing chosen or shown.
    box->setCurrentIndex(-1);
    box->setEditText(QString());
}

bool fillGrid(ui::FlexGrid* grid, std::vector<QStringList>&& rows, QLabel* count)
{
    if (rows.empty()) {
        // Only the data rows are cleared, and the count label keeps its old number.
        grid->clearRows();
        return false;
    }
    // The wait cursor lasts until the return, covering the count and the grid fill.
    WaitCursor wait;
    count->setText(QString::number(rows.size()));
    grid->setData(std::move(rows));
    return true;
}

bool administratorOnly()
{
    // Level 1 is the only level let through.
    if (app::session().UserLevel == 1)
        return true;
    msgbox::warning(QStringLiteral("对不起，此项操作由管理人员完成，你无权进行。"));
    return false;
}

}  // namespace masterdata
