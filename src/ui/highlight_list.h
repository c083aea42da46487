#pragma once

#include <QWidget>

class QLineEdit;

namespace ui {

class FlexGrid;

// A list the operator walks with the keyboard: a light-blue highlight box
// over column 0 of the current row keeps the focus, Up and Down move it one
// row (never onto the header, never past the last row), Enter or a click
// on a data row chooses. PageUp and PageDown move it a page of rows, Home
// and End to the first and the last row. Esc gives the list up; other keys
// reach the box.
class HighlightList : public QWidget {
    Q_OBJECT
public:
    HighlightList(QWidget* parent, const char* gridName, const char* boxName);

    FlexGrid* grid() const { return m_grid; }
    QLineEdit* highlight() const { return m_box; }

    // Row 1 with the highlight on it and the focus.
    void start();
    // Puts the highlight over column 0 of the current row, with that cell's
    // text selected and the keyboard focus.
    void placeHighlight();

signals:
    // The operator chose this data row, by Enter or by a click.
    void chosen(int row, bool byClick);
    // The operator left the list with Esc, choosing nothing.
    void cancelled();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void followCell();
    void moveTo(int row);
    int pageRows() const;

    FlexGrid* m_grid = nullptr;
    QLineEdit* m_box = nullptr;
};

}  // namespace ui
