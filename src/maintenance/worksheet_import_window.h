#pragma once

#include "ui/window_host.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace maintenance {

// 导入数据: members, employees or goods from a worksheet, for the record
// window that opened it (its kind handed over through setKind()).
class FrmLink : public QWidget, public ui::ImportWindow {
    Q_OBJECT
public:
    explicit FrmLink(QWidget* parent = nullptr);

    // What is imported, as the record window names it (Hyzl, Yhzl, Spzl);
    // set by the opener before the window shows.
    void setKind(const QString& kind) override { m_kind = kind; }
    const QString& kind() const { return m_kind; }

    void Qpcls();
    void CmdPath_Click();
    void CmdLink_Click();
    void CmdExit_Click();

    // The file the operator chose (the dialog's answer).
    void setWorkbook(const QString& path);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void importing(bool on);

    QLabel* LabBtnr = nullptr;
    QLineEdit* TxtPath = nullptr;
    QPushButton* CmdPath = nullptr;
    QPushButton* CmdLink = nullptr;
    QPushButton* CmdExit = nullptr;
    QProgressBar* ProgBar = nullptr;
    QString m_kind;
    bool m_shown = false;
};

}  // namespace maintenance
