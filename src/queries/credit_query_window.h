#pragma once

#include "ui/query_window.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace queries {

// 会员信用消费查询: the members by their accumulated arrears, filtered by
// level, name and an amount condition, ready to export.
class FrmFdxy : public ui::QueryWindow {
    Q_OBJECT
public:
    static constexpr int kWindowNumber = 113;

    explicit FrmFdxy(QWidget* parent = nullptr);

    void Qpcls();
    void CmdHybm_Click();

protected:
    std::optional<ui::Criteria> criteria() override;
    std::vector<QStringList> rows(db::Database& db, const ui::Criteria& where, const QString& orderBy) override;
    void noRows() override;
    void showEvent(QShowEvent* event) override;

private:
    bool onEnter(QWidget* control);
    void FindHY();
    void chosen(const QString& code, const QString& name);

    QComboBox* CboXyye = nullptr;
    QLineEdit* TxtXyye = nullptr;
    QLineEdit* TxtHymc = nullptr;
    QPushButton* CmdHybm = nullptr;
    QLabel* LabHybm = nullptr;
    QComboBox* CboXyjb = nullptr;
    Currency m_amount;
    bool m_shown = false;
};

}  // namespace queries
