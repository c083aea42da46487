#pragma once

#include "queries/period_query_windows.h"

class QComboBox;
class QDateEdit;

namespace queries {

// 商品销售情况查询浏览: the revenue per goods item in a period, at one sales
// department or all, with a total row.
class FrmFdsx : public ui::QueryWindow {
    Q_OBJECT
public:
    static constexpr int kWindowNumber = 106;
    explicit FrmFdsx(QWidget* parent = nullptr);
    void Qpcls();

protected:
    std::optional<ui::Criteria> criteria() override;
    std::vector<QStringList> rows(db::Database& db, const ui::Criteria& where, const QString& orderBy) override;
    void noRows() override;
    void filled() override;

private:
    bool onEnter(QWidget* control);

    QDateEdit* TxtCksj1 = nullptr;
    QDateEdit* TxtCksj2 = nullptr;
    QComboBox* CboXsMd = nullptr;
    QPushButton* CmdHelp = nullptr;
    QString m_department;
};

// 商品销售收款情况统计查询: one row per bill of a period with its totals and
// the member's account before and after, the sort column merged.
class FrmXsSk : public MonthQueryWindow {
    Q_OBJECT
public:
    static constexpr int kWindowNumber = 108;
    explicit FrmXsSk(QWidget* parent = nullptr);

protected:
    std::optional<ui::Criteria> criteria() override;
    std::vector<QStringList> rows(db::Database& db, const ui::Criteria& where, const QString& orderBy) override;
    ui::ExportLayout exportLayout(const QDate& from, const QDate& to) const override;
};

// 员工业绩查询: each employee's sales in a period within an amount range,
// for one employee's name or all.
class FrmYgyj : public AmountPeriodWindow {
    Q_OBJECT
public:
    static constexpr int kWindowNumber = 109;
    explicit FrmYgyj(QWidget* parent = nullptr);
    void Qpcls();

protected:
    std::vector<QStringList> rows(db::Database& db, const ui::Criteria& where, const QString& orderBy) override;
    void noRows() override;

private:
    QComboBox* CboJbXm = nullptr;
};

}  // namespace queries
