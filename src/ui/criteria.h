#pragma once

#include "db/currency.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <variant>
#include <vector>

namespace db {
class Statement;
}

namespace ui {

// What the query windows build from their criteria: conditions with bound
// values, and a sort clause chosen from a fixed list of columns. Column
// names always come from the window's code, never from the operator.
class Criteria {
public:
    // The column contains the text anywhere; "%", "_" and "\" in the text
    // match themselves. A NULL field never matches, even an empty text.
    Criteria& like(const QString& column, const QString& text);
    // from ≤ column ≤ to, dates compared as stored (ISO text).
    Criteria& dateRange(const QString& column, const QDate& from, const QDate& to);
    Criteria& amountRange(const QString& column, Currency min, Currency max);
    Criteria& equals(const QString& column, const QString& value);
    // A fixed condition without values (such as "a.编码 = b.会员").
    Criteria& raw(const QString& condition);

    bool isEmpty() const { return m_conditions.isEmpty(); }
    // " WHERE a AND b", or nothing when there are no conditions.
    QString where() const;
    // The conditions joined by " AND ", for a query that has its own WHERE.
    QString conditions() const;
    // Binds the values in order, starting at the given parameter.
    void bind(db::Statement& st, int first = 1) const;

    // Escapes the LIKE wildcards of typed text.
    static QString likePattern(const QString& text);

private:
    using Value = std::variant<QString, Currency, QDate>;
    QStringList m_conditions;
    std::vector<Value> m_values;
};

// How a sort column orders its values: Chinese text in pinyin, through the
// connection's zh collation, so that every window sorts names alike; codes,
// dates and amounts as stored.
enum class Collation { Pinyin, Stored };

// One choice of 排序内容: the caption shown to the operator, the column it
// sorts by and how, and the grid column whose runs of equal cells are drawn
// as one under this sort (-1: none).
struct SortColumn {
    QString caption;
    QString column;
    Collation collation = Collation::Pinyin;
    int mergedCol = -1;
};
using SortChoices = std::vector<SortColumn>;

// " ORDER BY <column> [COLLATE zh] [DESC]" for the chosen caption. An
// unknown caption sorts nothing.
QString orderBy(const SortChoices& choices, const QString& caption, bool descending);
// The grid column merged under the chosen caption, or -1.
int mergedColumn(const SortChoices& choices, const QString& caption);

// The captions of the two sort directions.
inline const QString kAscending = QStringLiteral("升序");
inline const QString kDescending = QStringLiteral("降序");

}  // namespace ui
