/*
 * Reads and changes the 销售部门 table, in which each row pairs a code (编码) with a department name
 * (部门). The lists are sorted by name under the zh collation. Inserting takes the lowest free code
 * inside a transaction. Deleting first looks for the code in three other tables, and that check
 * shares one transaction with the delete. Names are not forced unique here: callers can use
 * departmentNameExists, and departmentCode picks the earliest row with the given name.
 */
#include "masterdata/department_data.h"

#include "db/database.h"
#include "db/lookups.h"

namespace masterdata {

QStringList departmentNames(db::Database& db)
{
    return db.texts(QStringLiteral("SELECT 部门 FROM 销售部门 ORDER BY 部门 COLLATE zh"));
}

std::vector<std::pair<QString, QString>> departmentList(db::Database& db)
{
    std::vector<std::pair<QString, QString>> departments;
    // Rows with the same name are ordered by code. Each pair is (name, code).
    auto st = db.prepare(QStringLiteral("SELECT 部门, 编码 FROM 销售部门 ORDER BY 部门 COLLATE zh, 编码"));
    while (st.step())
        departments.emplace_back(st.text(0), st.text(1));
    return departments;
}

std::optional<QString> departmentCode(db::Database& db, const QString& name)
{
    // When several rows share the name, the lowest rowid, normally the earliest insert, wins.
    auto st = db.prepare(QStringLiteral("SELECT 编码 FROM 销售部门 WHERE 部门 = ? ORDER BY rowid LIMIT 1"));
    st.bind(1, name);
    if (!st.step())
        return std::nullopt;
    return st.text(0);
}

bool departmentNameExists(db::Database& db, const QString& name)
{
    return db.scalar<int>(QStringLiteral("SELECT EXISTS (SELECT 1 FROM 销售部门 WHERE 部门 = ?)"), name) != 0;
}

std::optional<QString> freeDepartmentCode(db::Database& db)
{
    return db::lowestFreeCode(db, QStringLiteral("销售部门"));
}

std::optional<QString> insertDepartment(db::Database& db, const QString& name)
{
    db::Transaction tx(db);
    const auto code = freeDepartmentCode(db);
    // When no code is free, the function returns before the insert and the commit.
    if (!code)
        return std::nullopt;
    db.execute(QStringLiteral("INSERT INTO 销售部门 (编码, 部门) VALUES (?, ?)"), *code, name);
    tx.commit();
    return code;
}

void renameDepartment(db::Database& db, const QString& code, const QString& name)
{
    // A code that matches no row changes nothing.
    db.execute(QStringLiteral("UPDATE 销售部门 SET 部门 = ? WHERE 编码 = ?"), name, code);
}

std::optional<DepartmentUse> departmentUse(db::Database& db, const QString& code)
{
    // The tables are checked in this order, and the first one holding the code decides the
    // reported use. Sale lines refer to a department through 地址.
    const std::pair<DepartmentUse, const char*> refs[] = {
        {DepartmentUse::SaleLine, "SELECT EXISTS (SELECT 1 FROM 商品销售 WHERE 地址 = ?)"},
        {DepartmentUse::PreOrder, "SELECT EXISTS (SELECT 1 FROM 销售订单 WHERE 部门 = ?)"},
        {DepartmentUse::Bill, "SELECT EXISTS (SELECT 1 FROM 销售单表 WHERE 部门 = ?)"},
    };
    for (const auto& [use, sql] : refs)
        if (db.scalar<int>(QString::fromUtf8(sql), code) != 0)
            return use;
    return std::nullopt;
}

std::optional<DepartmentUse> deleteDepartmentIfUnused(db::Database& db, const QString& code)
{
    db::Transaction tx(db);
    // A code still in use returns its use without deleting anything and without committing.
    if (const auto use = departmentUse(db, code))
        return use;
    db.execute(QStringLiteral("DELETE FROM 销售部门 WHERE 编码 = ?"), code);
    tx.commit();
    return std::nullopt;
}

}  // namespace masterdata
