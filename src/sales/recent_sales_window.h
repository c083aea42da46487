#pragma once

#include "ui/window_host.h"

#include <QWidget>

class QComboBox;
class QPushButton;

namespace ui {
class FlexGrid;
}

namespace sales {

// 会员近三个月内消费情况浏览: the sale lines of the member the till is
// serving, since the first day of the month three months back. The till
// hands over the member before the window shows.
class FrmHyxf : public QWidget, public ui::MemberWindow {
    Q_OBJECT
public:
    static constexpr int kWindowNumber = 120;

    explicit FrmHyxf(QWidget* parent = nullptr);

    QString member() const { return m_member; }
    void setMember(const QString& code, const QString&) override { m_member = code.trimmed(); }
    void list();
    void Command1_Click();
    ui::FlexGrid* grid() const { return MSFGrid; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    ui::FlexGrid* MSFGrid = nullptr;
    QComboBox* CboPxfs = nullptr;
    QComboBox* CboPxnr = nullptr;
    QPushButton* Command1 = nullptr;
    QString m_member;
    bool m_shown = false;
};

}  // namespace sales
