#pragma once

#include <QWidget>

#include <chrono>

class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace maintenance {

// 数据备份及数据恢复: a consistent copy of the open database to a file the
// operator chooses, or a checked file put in its place (the current one
// kept beside it).
class Frmcopy : public QWidget {
    Q_OBJECT
public:
    explicit Frmcopy(QWidget* parent = nullptr);

    void CmdPath_Click();
    void Cmdcopy_Click();
    void CmdExit_Click();

    // The busy indicator stays at least this long (tests shorten it).
    static void setMinimumBusy(std::chrono::milliseconds duration);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void modeChanged(const QString& caption);
    // The work itself; on success `told` is what the operator is told after the indicator.
    bool backup(const QString& path, QString& told);
    bool restore(const QString& path, QString& told);
    void busy(bool on);

    QPushButton* CmdPath = nullptr;
    QLineEdit* TxtPath = nullptr;
    QRadioButton* Optsave = nullptr;
    QRadioButton* Optcove = nullptr;
    QProgressBar* Aniplay = nullptr;
    QPushButton* Cmdcopy = nullptr;
    QPushButton* CmdExit = nullptr;
    bool m_shown = false;
};

}  // namespace maintenance
