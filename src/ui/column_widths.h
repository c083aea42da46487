#pragma once

#include <vector>

namespace db {
class Database;
}

// Each window's grid column widths survive between runs in one row of
// 附表: "000" holds the window number, "001".. the widths in twips, the
// fields after them 10.
namespace ui::ColumnWidthStore {

// The widths a window starts with before the operator drags any.
std::vector<int> defaultWidths(int windowNumber);

// The stored widths of the window's first `count` columns, or the
// defaults when there is no row. Never throws: a missing or damaged row
// only means default widths.
std::vector<int> ReadColW(db::Database& db, int windowNumber, int count);

// Stores the widths (at most 21 columns). Errors are ignored.
void WriteColW(db::Database& db, int windowNumber, const std::vector<int>& widths);

}  // namespace ui::ColumnWidthStore
