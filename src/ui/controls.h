#pragma once

#include <QDate>
#include <QFont>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <vector>

class QComboBox;
class QDateEdit;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QKeyEvent;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
class QWidget;

// The controls every window is built from, carrying the window's control
// names, and the small helpers that read, fill and focus them.
namespace ui {

// Dates in the pickers and in the grid cells, as stored.
inline const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

bool isEnter(const QKeyEvent* key);

// Entry controls. A box's limit holds for what the operator types; a stored
// value put in by the program (an imported one longer than the box allows)
// is shown whole, so writing the record back does not cut it.
// 宋体 at that size where the system has it, else the Song style of the
// CJK fonts shipped with the program.
QFont songFont(double points);

QLineEdit* lineEdit(QWidget* parent, const char* name, int limit, const QString& tip = {});
// The same typing-only limit for a box made elsewhere.
void limitTyping(QLineEdit* box, int limit);
// Money and quantity boxes: typing takes only what a number can hold
// (digits, one point, the grouping commas of a pasted amount, a leading
// minus where the box takes negatives) and drops any other key silently;
// the window checks the value on Enter or on leaving, as before. Text the
// program puts in is not filtered. The box's typing limit still holds.
enum class Sign { NotNegative, Any };
void numberBox(QLineEdit* box, Sign sign = Sign::Any);
// For a box that holds a number only some of the time (the till's entry
// box over the name, quantity and price cells): the filter on or off.
void setNumberTyping(QLineEdit* box, bool on);

// A password box: one "*" per character, whatever the platform's mask is.
QLineEdit* passwordBox(QWidget* parent, const char* name);
void showStars(QLineEdit* box);
QComboBox* combo(QWidget* parent, const char* name, bool editable);
QPlainTextEdit* memo(QWidget* parent, const char* name, int limit, bool scrollBar = true);
// Puts a stored value into a memo made by memo(), whole.
void setMemoText(QPlainTextEdit* box, const QString& text);

// A date picker that can also show no date: a stored row without one
// shows an empty picker, and reading it back gives the invalid date.
QDateEdit* datePicker(QWidget* parent, const char* name);
void setPickerDate(QDateEdit* picker, const QDate& date);
QDate pickerDate(const QDateEdit* picker);

// Entry controls under their labels' captions, `perRow` label-control
// pairs to a row.
struct Labelled {
    const char* label;
    QWidget* control;
};
QGridLayout* entryGrid(QWidget* parent, std::initializer_list<Labelled> rows, int perRow);

// A command button: the Enter chain ends by putting the focus on a button,
// and the next Enter presses it (Space does too). It is never a dialog's
// default button, so Enter in a box does not press it.
QPushButton* commandButton(QWidget* parent, const char* name, const QString& caption);
void enterPresses(QPushButton* button);
// The picture button beside a code or name box that opens its list, and
// the two side by side without a gap.
QPushButton* listButton(QWidget* parent, const char* name);
QHBoxLayout* withListButton(QWidget* box, QPushButton* button);
QRadioButton* optionButton(QWidget* parent, const char* name, const QString& caption, bool checked = false);
// The options side by side in a titled frame; each frame is its own group.
QGroupBox* optionFrame(QWidget* parent, const QString& title, std::initializer_list<QRadioButton*> options);
// The command buttons stacked, with the window's labels under them.
QVBoxLayout* buttonColumn(std::initializer_list<QPushButton*> buttons, std::initializer_list<QWidget*> below = {});


// The text of a line edit, combo or memo, and putting text into one (a
// combo shows it typed when editable, chosen from its list otherwise).
QString controlText(const QWidget* control);
void setControlText(QWidget* control, const QString& text);
void setComboText(QComboBox* c, const QString& text);
// An editable list offering exactly the stored values, nothing chosen. An
// empty set of values leaves the list as it was.
void refillList(QComboBox* box, const QStringList& values);
// The same, and nothing chosen even when there were no values.
void resetList(QComboBox* box, const QStringList& values);

// A titled frame holding a range: `from` "至" `to`.
QGroupBox* rangeFrame(QWidget* parent, const QString& title, QWidget* from, QWidget* to);

// A sorted list of names with its "all" entry (empty or a blank), which
// sorts first and is chosen; no names leave the list empty.
void fillWithAll(QComboBox* box, const QStringList& names, const QString& all);

// The items in Chinese order, as the sorted lists show them.
QStringList sortedChinese(QStringList items);

// Tab goes through the controls in this order.
void setTabChain(std::initializer_list<QWidget*> controls);
void setTabChain(const std::vector<QWidget*>& controls);

// Focus on the control with the first `select` characters of its text
// selected (-1: all of it).
void focusSelect(QWidget* w, int select = -1);
// A refused entry: the message (information icon, or question), then the
// focus on the field with its text selected.
void showFailure(const QString& message, bool question, QWidget* field, int select);

}  // namespace ui
