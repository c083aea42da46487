#pragma once

#include "core/mail.h"

#include <QString>

#include <initializer_list>

namespace db {
class Database;
}

// What the member, goods and employee windows share without widgets: the
// shape of a refused entry, the stored blanks of optional fields, and the
// store behind their save, change and delete commands.
namespace masterdata {

// A refused record: the message, the field that gets the focus, how many
// characters of it to select from the start (-1 all) and whether the box
// carries the question icon instead of the information icon.
template <typename Field>
struct FieldFailure {
    QString message;
    Field field;
    int select = -1;
    bool question = false;
};

// Text columns refuse the empty text: an optional field left empty is
// stored as a blank (or several, where a window always did so).
inline const QString kBlank = QStringLiteral(" ");
void blankIfEmpty(QString& s, const QString& blank = kBlank);
void trimInPlace(std::initializer_list<QString*> fields);

using core::plausibleMail;

// What a record window says around its three commands.
struct RecordMessages {
    QString saveQuestion;         // asked before 保存; empty: not asked
    QString editQuestion;         // before 修改
    QString deleteQuestion;       // before 删除
    QString alreadyStored;        // 保存 of a code that is stored
    QString notStoredToEdit;      // 修改 of a code that is not
    QString notStoredToDelete;    // 删除 of a code that is not
    QString deleteSalesQuestion;  // 删除 of a record that has sale lines
};

// A master table keyed by 编码 whose records have sale lines in 商品销售.
// Table and column names come from the code, never from input.
class RecordStore {
public:
    RecordStore(QString table, QString salesColumn, RecordMessages messages);

    const RecordMessages& messages() const { return m_messages; }
    bool exists(db::Database& db, const QString& code) const;
    bool hasSales(db::Database& db, const QString& code) const;
    // The record and its sale lines, together or not at all. Everything
    // else that names it (bills, funds, contacts, pre-orders) stays.
    void deleteWithSales(db::Database& db, const QString& code) const;

private:
    QString m_table;
    QString m_salesColumn;
    RecordMessages m_messages;
};

}  // namespace masterdata
