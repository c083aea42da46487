#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

class QLineEdit;

namespace db {
class Database;
}

namespace ui {
class FlexGrid;
class HighlightList;
}

namespace ui {

// How a caller wants its list shown.
struct PickerLayout {
    QString caption;              // empty keeps the default caption
    QString formatString;         // "<会员编码|<会员名称": one caption per column
    std::vector<int> colWidths;   // twips, column 0 first
};

// The row the operator chose.
struct Choice {
    int row = 0;        // grid row, 1 for the first data row
    QStringList cells;  // the row's cells, trimmed
    QString code() const { return cells.value(0); }
    QString name() const { return cells.value(1); }
};

// The code-and-name picker: a list in which the operator moves a light-blue
// highlight with the arrow keys and chooses a row with Enter or a click.
// The caller is disabled while the picker is open; on the choice it is
// enabled again, the picker closes and the caller's delivery receives the
// row (and moves the focus where the caller needs
// it). Esc gives the list up: the same, without a delivery, and the focus
// goes back to the box the list came from.
class FrmDlck : public QWidget {
    Q_OBJECT
public:
    using Delivery = std::function<void(const Choice&)>;

    static constexpr int kWidthTwips = 7155;
    static constexpr int kHeightTwips = 3075;
    static constexpr int kRowTwips = 300;

    FrmDlck();
    ~FrmDlck() override;

    // Opens a picker over `rows` for `caller`, named by `tag`; the caller
    // is disabled, the picker shows the rows with the highlight on
    // row 1. Inside the main window when there is one, else on its own.
    // With no rows nothing opens (the caller has its own message for an
    // empty list) and the result is nullptr. Esc gives the focus to
    // `source`, or to the caller's control that had it when the list opened.
    static FrmDlck* open(QWidget* caller, const QString& tag, const PickerLayout& layout,
                         std::vector<QStringList> rows, Delivery deliver, QWidget* source = nullptr);

    // Who opened it (the caller's tag).
    const QString& tag() const { return m_tag; }
    ui::FlexGrid* grid() const;
    QLineEdit* highlight() const;

    // Puts the highlight over column 0 of the current row, with that cell's
    // text selected and the keyboard focus.
    void placeHighlight();
    // Hands the current row to the caller and closes the picker.
    void deliver();
    // Closes the picker choosing nothing; the focus goes back to its source.
    void cancel();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void fill(const PickerLayout& layout, std::vector<QStringList>&& rows);
    void showPlaced();

    HighlightList* m_list = nullptr;
    QPointer<QWidget> m_caller;
    QPointer<QWidget> m_source;
    QString m_tag;
    Delivery m_deliver;
    bool m_delivered = false;
};

// The list buttons' way of using the picker: reads the list with `read`;
// an empty list shows `emptyMessage` and puts the focus on `exitButton`;
// a database error shows the error box; otherwise the picker opens on the
// list. Returns the picker, or nullptr when none opened.
FrmDlck* pickFromList(QWidget* caller, const QString& tag, const PickerLayout& layout,
                      const std::function<std::vector<QStringList>(db::Database&)>& read,
                      const QString& emptyMessage, QWidget* exitButton, FrmDlck::Delivery deliver);

}  // namespace ui
