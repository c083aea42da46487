#pragma once

#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <initializer_list>
#include <vector>

class QComboBox;
class QLabel;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
class QWidget;

namespace ui {
class FlexGrid;
}

// The pieces the record windows (members, goods, employees) are built from:
// entry controls with their Enter chain and swallowed blanks, the command
// buttons and sort frames, the activation that clears and reloads, and the
// e-mail box. Each window keeps its own chain, checks and messages.
namespace masterdata {

// Dates in the pickers and in the grid cells, as stored.
inline const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

// Entry controls carrying the window's control names. A box's limit holds
// for what the operator types; a stored value put in by the program (an
// imported one longer than the box allows) is shown whole, so writing the
// record back does not cut it.
QLineEdit* lineEdit(QWidget* parent, const char* name, int limit, const QString& tip = {});
QComboBox* combo(QWidget* parent, const char* name, bool editable);
// The same typing-only limit for a box made elsewhere.
void limitTyping(QLineEdit* box, int limit);
QDateEdit* datePicker(QWidget* parent, const char* name);
QPlainTextEdit* memo(QWidget* parent, const char* name, int limit, bool scrollBar = true);
// Puts a stored value into a memo made by memo(), whole.
void setMemoText(QPlainTextEdit* box, const QString& text);

QPushButton* commandButton(QWidget* parent, const char* name, const QString& caption);
QRadioButton* optionButton(QWidget* parent, const char* name, const QString& caption, bool checked = false);
QGroupBox* optionFrame(QWidget* parent, const QString& title, std::initializer_list<QRadioButton*> options);
// The command buttons stacked, with the window's labels under them.
QVBoxLayout* buttonColumn(std::initializer_list<QPushButton*> buttons, std::initializer_list<QWidget*> below = {});
void setButtonsEnabled(std::initializer_list<QPushButton*> buttons, bool on);

// Focus on the control with the first `select` characters of its text
// selected (-1: all of it).
void focusSelect(QWidget* w, int select = -1);
// Shows the text in a combo: typed into an editable one, chosen in a list.
void setComboText(QComboBox* c, const QString& text);
// An editable list offering exactly the stored values, nothing chosen. An
// empty set of values leaves the list as it was.
void refillList(QComboBox* box, const QStringList& values);
// A refused entry: the message (information icon, or question), then the
// focus on the field with its text selected.
void showFailure(const QString& message, bool question, QWidget* field, int select);

// A click the grid's row-click handlers act on: a data row of a grid that has one.
bool isDataRow(const ui::FlexGrid* grid, int row);
// Deleting is the administrator's: anyone else is told so. True for level 1.
bool administratorOnly();

// The browse grid from its query's rows, with their count in the label; no
// rows leave the header row alone and the label as it was. False when empty.
bool fillGrid(ui::FlexGrid* grid, std::vector<QStringList>&& rows, QLabel* count);

// Enter and blanks in the entry controls: Enter goes to the window's chain
// (which returns false to leave the key to the control, as a memo taking a
// new line does); a typed blank is dropped, except in the controls that
// keep blanks. A combo's own line edit speaks for the combo.
class EntryKeys : public QObject {
public:
    using EnterHandler = std::function<bool(QWidget* control)>;

    EntryKeys(QObject* parent, EnterHandler onEnter);
    void watch(std::initializer_list<QWidget*> controls);
    void keepBlanks(QWidget* control);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    EnterHandler m_onEnter;
    QSet<QWidget*> m_keepBlanks;
};

// Runs `refresh` when the window is first shown and again whenever it is
// enabled after being disabled (a window it opened has closed).
void onActivation(QWidget* window, std::function<void()> refresh);

// The e-mail box: italic, underlined and red while the mouse is over a
// plausible address, plain again over the window's background; a mouse
// button on it opens "mailto:" with the address, or says it is wrong.
void watchMailField(QWidget* window, QLineEdit* mail);

// Opens another window in front of this one, which stays disabled until
// that window enables it again on closing. False, with nothing changed,
// while that window is not part of the program.
bool openOver(QWidget* self, const QString& name);

// The exit: closes the window and gives the main menus back.
void closeRecordWindow(QWidget* window);

}  // namespace masterdata
