#pragma once

#include "ui/window_host.h"

#include <QWidget>

class QPlainTextEdit;

namespace help {

// 帮助向导: the help text of the window that opened it (the topic it hands
// over), or the program's own help from the menu. Closing it gives the
// opener back.
class FrmHelp : public QWidget, public ui::HelpTopicWindow {
    Q_OBJECT
public:
    explicit FrmHelp(QWidget* parent = nullptr);

    void setHelpTopic(const QString& topic) override { m_topic = topic; }
    const QString& helpTopic() const { return m_topic; }

    // Fills the box with the text of the topic.
    void DisHelp();
    // What the close box and Escape do.
    void CloseHelp();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QPlainTextEdit* TxtHelp = nullptr;
    QString m_topic;
    bool m_shown = false;
};

}  // namespace help
