/*
 * Builds and tunes the input controls the windows share: line edits with a typing limit or number
 * rules, capped memos, date pickers with an empty value, star password boxes, Enter-pressed
 * buttons, and the layouts that place them. Typing rules are QValidator subclasses owned by the
 * box, and numberBox wraps whatever validator the box already has, so limitTyping must come first
 * for both rules to apply. Memo caps and empty dates live on the widget itself, as a dynamic
 * property and as the picker minimum.
 */
#include "ui/controls.h"

#include "ui/msgbox.h"

#include "db/currency.h"

#include <QCollator>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyle>
#include <QRadioButton>
#include <QTextCursor>
#include <QValidator>
#include <QVBoxLayout>

#include <algorithm>

namespace ui {

namespace {

// The typing limit of a line edit. maxLength would also cut text the
// program puts in; this refuses only a typed edit that makes the text
// longer than both the limit and what it was before. Text put in by the
// program clears the box's undo history, which tells the two apart.
class TypedLengthLimit : public QValidator {
public:
    TypedLengthLimit(QLineEdit* box, int limit) : QValidator(box), m_box(box), m_limit(limit)
    {
        // m_last follows every text change, typed or set, so validate compares against the length
        // from before the edit it checks.
        connect(box, &QLineEdit::textChanged, this, [this](const QString& text) { m_last = text.size(); });
    }

    State validate(QString& input, int&) const override
    {
        const bool typed = m_box->isUndoAvailable();
        // With limit 10 and ten characters typed, an eleventh is refused; a text already past 10
        // may still shrink, since an edit that does not lengthen it passes.
        return typed && input.size() > m_limit && input.size() > m_last ? Invalid : Acceptable;
    }

private:
    QLineEdit* m_box;
    qsizetype m_limit;
    qsizetype m_last = 0;
};

// What a money or quantity box lets the operator type: every step on the
// way to a number is Intermediate ("", "-", ".", "1,"), a number is
// Acceptable, anything else is refused. It wraps the box's typing limit,
// which still has its say.
class NumberTyping : public QValidator {
public:
    // m_inner is the box's validator at this moment, usually the TypedLengthLimit from
    // limitTyping; QPointer turns it null if that validator is deleted.
    NumberTyping(QLineEdit* box, Sign sign) : QValidator(box), m_inner(box->validator()), m_sign(sign) {}

    void setOn(bool on) { m_on = on; }

    State validate(QString& input, int& pos) const override
    {
        State own = Acceptable;
        if (m_on) {
            // A pasted amount may come with blanks around it.
            const QString trimmed = input.trimmed();
            if (trimmed.size() != input.size()) {
                int leading = 0;
                while (leading < input.size() && input[leading].isSpace())
                    ++leading;
                // Input "  12 " with the cursor at 5 has 2 leading blanks, so pos becomes 3 and is
                // clamped to 2, the end of "12".
                pos = std::clamp(pos - leading, 0, int(trimmed.size()));
                input = trimmed;
            }
            own = numberState(input);
            if (own == Invalid)
                return Invalid;
        }
        if (!m_inner)
            return own;
        // In QValidator's order Invalid < Intermediate < Acceptable, so min keeps the stricter
        // answer.
        return std::min(own, m_inner->validate(input, pos));
    }

private:
    State numberState(const QString& s) const
    {
        qsizetype i = 0;
        // A leading minus is the only place a sign may appear; with Sign::NotNegative it is
        // refused at once.
        if (i < s.size() && s[i] == u'-') {
            if (m_sign == Sign::NotNegative)
                return Invalid;
            ++i;
        }
        int digits = 0;
        bool point = false;
        // A comma counts only after a digit and before the point, and a second point is refused:
        // "1,234.5" passes the scan, while ",5" and "1.2.3" do not.
        for (; i < s.size(); ++i) {
            const QChar c = s[i];
            if (c.unicode() >= u'0' && c.unicode() <= u'9')
                ++digits;
            else if (c == u',' && !point && digits > 0)
                continue;
            else if (c == u'.' && !point)
                point = true;
            else
                return Invalid;
        }
        // Text with no digits yet, such as "", "-" or ".", is still a number in the making.
        if (digits == 0)
            return Intermediate;
        // Digits past what an amount can hold are refused as they are typed.
        return Currency::parse(s) ? Acceptable : Invalid;
    }

    QPointer<const QValidator> m_inner;
    Sign m_sign;
    // setNumberTyping clears this so that only the inner validator judges the text.
    bool m_on = true;
};

// The same for a memo: setMemoText records how long the stored value was.
const char* const kMemoFloor = "typedLimitFloor";

void limitMemo(QPlainTextEdit* box, int limit)
{
    QObject::connect(box, &QPlainTextEdit::textChanged, box, [box, limit] {
        // The floor lets a stored value longer than the limit stay whole: with limit 50 and 80
        // stored characters the cap is 80 until setMemoText sets another floor.
        const int allowed = qMax(limit, box->property(kMemoFloor).toInt());
        const QString text = box->toPlainText();
        if (text.size() <= allowed)
            return;
        box->setPlainText(text.left(allowed));
        QTextCursor c = box->textCursor();
        // The cursor is moved to the end of the text that was kept.
        c.movePosition(QTextCursor::End);
        box->setTextCursor(c);
    });
}

class StarPassword : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        // Each echoed character of a password box is drawn as '*' in place of the style's own
        // mask.
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

class EnterPresses : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Enter presses are swallowed whether or not the button is enabled; other keys, Space
        // included, go on to the button.
        if (event->type() != QEvent::KeyPress || !isEnter(static_cast<QKeyEvent*>(event)))
            return false;
        auto* button = static_cast<QPushButton*>(watched);
        if (button->isEnabled())
            button->click();
        return true;
    }
};

// The picker's minimum stands for "no date": no birthday or joining date
// of a shop's people lies in 1752.
const QDate kNoDate(1752, 9, 14);

}  // namespace

bool isEnter(const QKeyEvent* key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

void numberBox(QLineEdit* box, Sign sign)
{
    // Call this after limitTyping: the new validator captures the box's current one as its inner
    // rule.
    box->setValidator(new NumberTyping(box, sign));
}

void setNumberTyping(QLineEdit* box, bool on)
{
    // Does nothing when the box's validator is not a NumberTyping, for example when numberBox was
    // never called.
    if (auto* v = dynamic_cast<NumberTyping*>(const_cast<QValidator*>(box->validator())))
        v->setOn(on);
}

void limitTyping(QLineEdit* box, int limit)
{
    box->setValidator(new TypedLengthLimit(box, limit));
}

QFont songFont(double points)
{
    QFont font;
    font.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("Noto Serif CJK SC"),
                      QStringLiteral("Noto Sans CJK SC")});
    font.setPointSizeF(points);
    return font;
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

void showStars(QLineEdit* box)
{
    box->setEchoMode(QLineEdit::Password);
    // The proxy style is parented to the box so it is deleted with it; built with no base style,
    // it proxies the application style.
    auto* star = new StarPassword;
    star->setParent(box);
    box->setStyle(star);
}

QLineEdit* passwordBox(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    showStars(e);
    return e;
}

QComboBox* combo(QWidget* parent, const char* name, bool editable)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(editable);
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
    // The picker cannot go below kNoDate, and at that minimum the special value text shows a
    // blank, so kNoDate reads as an empty field.
    d->setMinimumDate(kNoDate);
    d->setSpecialValueText(QStringLiteral(" "));
    return d;
}

void setPickerDate(QDateEdit* picker, const QDate& date)
{
    // An invalid date is stored as kNoDate, and pickerDate turns it back into an invalid QDate, so
    // an empty date survives the round trip.
    picker->setDate(date.isValid() ? date : kNoDate);
}

QDate pickerDate(const QDateEdit* picker)
{
    const QDate d = picker->date();
    return d == kNoDate ? QDate() : d;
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
    // The floor is set before the text, so the cap already allows the full stored value when
    // textChanged fires.
    box->setProperty(kMemoFloor, int(text.size()));
    box->setPlainText(text);
}

QGridLayout* entryGrid(QWidget* parent, std::initializer_list<Labelled> rows, int perRow)
{
    auto* grid = new QGridLayout;
    int i = 0;
    for (const Labelled& r : rows) {
        // Each entry takes two grid columns, label then control: with perRow 2, the fourth entry
        // (i = 3) goes to row 1, with its label in column 2 and its control in column 3.
        grid->addWidget(new QLabel(QString::fromUtf8(r.label), parent), i / perRow, (i % perRow) * 2);
        grid->addWidget(r.control, i / perRow, (i % perRow) * 2 + 1);
        ++i;
    }
    return grid;
}

void enterPresses(QPushButton* button)
{
    button->setAutoDefault(false);
    button->setDefault(false);
    button->installEventFilter(new EnterPresses(button));
}

QPushButton* listButton(QWidget* parent, const char* name)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    // The icon comes from the parent's style, so parent must not be null.
    b->setIcon(parent->style()->standardIcon(QStyle::SP_FileDialogContentsView));
    enterPresses(b);
    return b;
}

QHBoxLayout* withListButton(QWidget* box, QPushButton* button)
{
    auto* l = new QHBoxLayout;
    l->setSpacing(0);
    l->addWidget(box);
    l->addWidget(button);
    return l;
}

QPushButton* commandButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    enterPresses(b);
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
    column->addStretch();
    return column;
}

QString controlText(const QWidget* control)
{
    if (auto* e = qobject_cast<const QLineEdit*>(control))
        return e->text();
    if (auto* c = qobject_cast<const QComboBox*>(control))
        return c->currentText();
    if (auto* m = qobject_cast<const QPlainTextEdit*>(control))
        return m->toPlainText();
    return QString();
}

// Combos and memos go through setComboText and setMemoText, so a fixed list selects by text and a
// memo's floor follows the new value; other control types are left as they are.
void setControlText(QWidget* control, const QString& text)
{
    if (auto* e = qobject_cast<QLineEdit*>(control))
        e->setText(text);
    else if (auto* c = qobject_cast<QComboBox*>(control))
        setComboText(c, text);
    else if (auto* m = qobject_cast<QPlainTextEdit*>(control))
        setMemoText(m, text);
}

void setComboText(QComboBox* c, const QString& text)
{
    if (c->isEditable()) {
        c->setEditText(text);
        return;
    }
    // A fixed list selects the matching item; with no match findText gives -1 and nothing is
    // selected.
    c->setCurrentIndex(c->findText(text));
}

void refillList(QComboBox* box, const QStringList& values)
{
    // An empty list leaves the box's items as they were.
    if (values.isEmpty())
        return;
    box->clear();
    box->addItems(values);
    box->setCurrentIndex(-1);
    box->setEditText(QString());
}

void resetList(QComboBox* box, const QStringList& values)
{
    refillList(box, values);
    // Unlike refillList alone, the selection and edit text are cleared even when values is empty
    // and the old items stay.
    box->setCurrentIndex(-1);
    if (box->isEditable())
        box->setEditText(QString());
}

void setTabChain(const std::vector<QWidget*>& controls)
{
    // Each control is chained after the one before it; fewer than two controls change nothing.
    for (size_t i = 1; i < controls.size(); ++i)
        QWidget::setTabOrder(controls[i - 1], controls[i]);
}

void setTabChain(std::initializer_list<QWidget*> controls)
{
    setTabChain(std::vector<QWidget*>(controls));
}

void focusSelect(QWidget* w, int select)
{
    w->setFocus();
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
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

void showFailure(const QString& message, bool question, QWidget* field, int select)
{
    msgbox::show({question ? msgbox::Icon::Question : msgbox::Icon::Information, msgbox::Buttons::Ok, message, {}});
    if (field)
        focusSelect(field, select);
}

QGroupBox* rangeFrame(QWidget* parent, const QString& title, QWidget* from, QWidget* to)
{
    auto* box = new QGroupBox(title, parent);
    auto* l = new QHBoxLayout(box);
    l->addWidget(from);
    l->addWidget(new QLabel(QStringLiteral("至"), box));
    l->addWidget(to);
    return box;
}

void fillWithAll(QComboBox* box, const QStringList& names, const QString& all)
{
    box->clear();
    // The box is cleared first, so an empty names list leaves it empty, without even the all
    // entry.
    if (names.isEmpty())
        return;
    // The all entry is sorted in among the names, so index 0 selects whichever item sorts first,
    // which need not be the all entry.
    box->addItems(sortedChinese(names + QStringList{all}));
    box->setCurrentIndex(0);
}

QStringList sortedChinese(QStringList items)
{
    QCollator order{QLocale(QLocale::Chinese, QLocale::China)};
    // QCollator serves directly as the comparison, so the items are ordered by Chinese locale
    // rules.
    std::sort(items.begin(), items.end(), order);
    return items;
}

}  // namespace ui
