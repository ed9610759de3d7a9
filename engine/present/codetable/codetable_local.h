// What the code-table and drop-down child files share: the column type
// families, the drop-down child of a column object, and the texts that
// searches of a child are built from.
#ifndef KV_CODETABLE_LOCAL_H
#define KV_CODETABLE_LOCAL_H

#include <stdint.h>

#include <string>

#include "core/api/rzobjects.h"
#include "present/api/rzlookup.h"
#include "rows/api/rzcolumn.h"
#include "rows/api/rzrowstore.h"

namespace codetable {

// Room of a number in the default number format.
constexpr int kNumberRoom = 40;

// The column's run-time word that is 1 while the column is known to have no
// code table (the last build gave none), else 0.
inline uint32_t& known_without_table(RZ_COLUMN& column) { return column.runtime3; }

inline bool is_numeric(uint8_t type) {
  return type == RZ_TYPE_NUMBER || type == RZ_TYPE_DECIMAL || type == RZ_TYPE_REAL || type == RZ_TYPE_LONG ||
         type == RZ_TYPE_ULONG;
}
inline bool is_temporal(uint8_t type) {
  return type == RZ_TYPE_DATETIME || type == RZ_TYPE_DATE || type == RZ_TYPE_TIME;
}
inline bool is_text(uint8_t type) { return type == RZ_TYPE_CHAR || type == RZ_TYPE_TIMESTAMP; }

// Copies at most size - 1 bytes of the text and the terminator, never
// half of a double-byte character.
void copy_cut(char* out, size_t size, const char* text);

// The column object's table column (1 to the column count), or 0.
int16_t table_column(RZ_INSTANCE* in, RZ_OBJECT* column);

// The drop-down child record of a drop-down child column object, or null.
RZ_DDRZ* child_record(RZ_OBJECT* column);
// The drop-down child control of a drop-down child column, or null.
HWND child_window(RZ_INSTANCE* in, RZ_OBJECT* column);

// The column number in the child of the record's display column (display
// 1) or data column, looked up once and kept in the record; 0 for none.
int16_t child_column(HWND child, RZ_DDRZ* record, bool display);

// The text as a literal of the expression language: in single quotes,
// with quotes and the escape character escaped by the escape character;
// a double-byte character is copied whole.
std::string quoted_literal(const char* text);

// The text as a pattern that matches only itself: the pattern language's
// special characters preceded by a backslash, double-byte characters
// copied whole.
std::string literal_pattern(const char* text);

// The condition that the upper-cased display text of the child's column
// (whose type is given) begins with the text as it stands; empty for a
// type that cannot be searched.
std::string prefix_condition(const char* column_name, uint8_t type, const char* text);

// The row (1-based) of the child whose display (byDisplay) or data column
// holds the text; 0 for none.
int32_t find_in_child(HWND child, RZ_DDRZ* record, const char* text, bool by_display);

// The first row of the child from first to last (1-based) where the
// condition holds; 0 for none.
int32_t find_condition(HWND child, const std::string& condition, int32_t first, int32_t last);

// rzItemFormatWithObject with the colour the format's section names (0
// for none) in *color.
int format_item(RZ_INSTANCE* in, int32_t row, int16_t column, uint8_t type, RZ_OBJECT* object, char* buffer,
                int32_t size, int32_t* color);

// The display text of the item of (row 0-based, column object) whose
// plain text is given (null: not readable) through the rows of the child
// window, formatted with the column's display format when use_format
// asks and the types agree; into buffer (the text scratch size).
void child_display_text(RZ_INSTANCE* in, HWND child, RZ_OBJECT* object, int32_t row, const char* plain,
                        bool use_format, char* buffer);

// The row (1-based) the typed prefix search of the child takes: from its
// current row when one character was typed and that row is not selected,
// else from the next, then from the first; 0 for none.
int32_t search_typed(HWND child, RZ_DDRZ* record, const char* typed);

}  // namespace codetable

#endif
