#pragma once

#include <QWidget>

class QPlainTextEdit;

namespace help {

// 帮助向导: the help text of the window that opened it (the topic it left in
// the session), or the program's own help from the menu. Closing it gives
// the opener back and forgets the topic.
class FrmHelp : public QWidget {
    Q_OBJECT
public:
    explicit FrmHelp(QWidget* parent = nullptr);

    // Fills the box with the text of the session's topic.
    void DisHelp();
    // What the close box and Escape do.
    void CloseHelp();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QPlainTextEdit* TxtHelp = nullptr;
    bool m_shown = false;
};

}  // namespace help
