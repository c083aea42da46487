#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace help {

// 关于: the program's name and version; 确定 closes it.
class frmAbout : public QWidget {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);

    static const QString kVersion;

    void cmdOK_Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* lblTitle = nullptr;
    QLabel* lblVersion = nullptr;
    QPushButton* cmdOK = nullptr;
    bool m_shown = false;
};

}  // namespace help
