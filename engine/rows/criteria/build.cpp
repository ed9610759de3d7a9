// The where condition and the order-by list of the criteria table, in the
// internal select syntax or in SQL.
#include <stdio.h>
#include <string.h>
#include <strings.h>

#include <string>

#include "core/api/rzmessage.h"
#include "core/api/rzobjects.h"
#include "kvdbisql.h"
#include "present/api/rzlayout.h"
#include "rows/api/rzcriteria.h"
#include "rows/api/rzselect.h"
#include "shdt.h"
#include "windows.h"

namespace {

// Gives the kind to parse a value with. For any other type it returns false and leaves *kind as it
// was.
bool dateType(uint8_t type, int* kind) {
  switch (type) {
    case RZ_TYPE_DATE: *kind = SHDT_DATE; return true;
    case RZ_TYPE_DATETIME: *kind = SHDT_DATETIME; return true;
    case RZ_TYPE_TIME: *kind = SHDT_TIME; return true;
    default: return false;
  }
}

bool numericType(uint8_t type) {
  return type == RZ_TYPE_NUMBER || type == RZ_TYPE_DECIMAL || type == RZ_TYPE_REAL || type == RZ_TYPE_LONG ||
         type == RZ_TYPE_ULONG;
}

// What both builders work on: the instance, its transaction, the output
// form and the statement the column expressions are read from.
struct Work {
  RZ_INSTANCE* in;
  RZ_ROW_STORE* store;
  DBI_TRANSACTION* t;
  bool internal;
  std::string sql;  // empty when no SQL text is at hand
  std::string out;

  Work(RZ_INSTANCE* instance) : in(instance), store(instance->row_store), t(store->transaction) {
    const char* select = store->select ? store->select : "";
    // The first eight characters, in either case, tell the syntax. With the internal one sql stays
    // empty, so expression() gives "" and the callers fall back on the column's dbName.
    internal = strncasecmp(select, "KVSELECT", 8) == 0;
    if (!internal) {
      sql = select;
      for (size_t i = 1; i < sql.size(); ++i)
        if (sql[i] == '\r' || sql[i] == '\n')
          sql[i] = ' ';
    }
    // UNFINISHED: the internal select syntax gives its column expressions
    // through the database interface's translation to SQL once that
    // exists; until then its criteria name the columns' database names.
  }

  // A text of the transaction's pool as a string, the block freed.
  std::string take(char* text) {
    // Null becomes an empty string. The block goes back to the transaction's pool, not to the
    // instance's as in escaped().
    std::string s = text ? text : "";
    if (text)
      kvstg_fee(t->pool, text);
    return s;
  }

  // The column's expression in the select list, "" when none is found.
  std::string expression(int16_t column) {
    if (sql.empty())
      return "";
    char* text = nullptr;
    DBI_GetColumnExpression(t, sql.c_str(), column, &text);
    return take(text);
  }

  std::string delimited(const std::string& word) {
    std::string buffer(word.size() * 2 + 3, '\0');
    DBI_DelimitReservedWord(t, word.c_str(), buffer.data());
    buffer.resize(strlen(buffer.c_str()));
    return buffer.empty() ? word : buffer;
  }

  // The database name, each part between dots delimited when reserved.
  void dbNameAppend(const RZ_COLUMN& column) {
    const char* name = column.dbName ? column.dbName : "";
    // A computed column's text is an expression, where a dot need not part two names, so it is
    // written untouched.
    if (column.compute.text) {
      out += name;
      return;
    }
    std::string rest = name;
    // Each pass writes the part before the first dot, then erases it with the dot: t.order gives
    // t, a dot, then order, delimited if reserved.
    for (size_t dot; (dot = rest.find('.')) != std::string::npos; rest.erase(0, dot + 1))
      out += delimited(rest.substr(0, dot)) + ".";
    out += delimited(rest);
  }

  std::string escaped(const char* text) {
    char* copy = rzQueryEscapeKV(in, text);
    std::string s = copy ? copy : "";
    if (copy)
      kvstg_fee(in->pool, copy);
    return s;
  }

  std::string doubled(const std::string& text) {
    char* copy = nullptr;
    DBI_DoubleTheQuotes(t, text.c_str(), &copy);
    return take(copy);
  }

  // ")" put before the last closing quote; what followed it is dropped.
  void closeRowGroup() {
    // The last quote must still be the one that ends the EXP2 text, so this has to run before any
    // LOGIC is appended. EXP2 = "5)" becomes EXP2 = "5))".
    const size_t quote = out.rfind('"');
    if (quote == std::string::npos)
      return;
    out.erase(quote);
    out += ")\"";
  }

  char* result() { return kvstg_strdup(in->pool, out.c_str(), in->sub); }
};

// A string resource as a string.
std::string resource(RZ_INSTANCE* in, uint16_t id) {
  char* text = rzFormatMessage(in->pool, in->sub, id);
  std::string s = text ? text : "";
  if (text)
    kvstg_fee(in->pool, text);
  return s;
}

// A column that fails this adds neither a condition nor a sort, even when its cells hold entries.
bool shownColumn(RZ_INSTANCE* in, int16_t c) {
  return in->row_store->column[c].displayObject && rzQueryColumnVisible(in, c);
}

// The value written for one value entry.
void appendValue(Work& w, const RZ_COLUMN& column, const char* entry, bool isIn) {
  std::string value = entry;
  if (value[0] == ':' && (w.in->state2 & RZ_SF2_NESTED)) {
    // UNFINISHED: the outer control's item in the parent row is written
    // here (" NULL " for a null item, a number for a numeric column) once
    // the nested child keeps its parent row; until then the lookup fails.
    value = " ? ";
  }
  // The value also writes the ")" that closes the criterion its operator opened. The blank in
  // front follows the operator's own, hence two in "n >  5". Numeric lists take this path too:
  // (1,2) gives " (1,2))".
  if (numericType(column.type)) {
    w.out += (w.internal ? " EXP2 = \"" : " ") + value + (w.internal ? ")\" " : ")");
    return;
  }
  std::string literal;
  int kind = 0;
  SH_TIME time;
  // literal is filled only when the text parses as the column's kind of date. Otherwise the text
  // is quoted like any other: zz gives 'zz'.
  if (dateType(column.type, &kind) && shdtParse(&time, value.c_str(), kind) == 0) {
    char* text = nullptr;
    DBI_DateString(w.t, &time, &text);
    literal = text ? text : "";
  }
  const char* open = w.internal ? " EXP2 = \"" : "";
  // A list was quoted item by item when its cell was parsed; quoting it again would turn ('a','b')
  // into one string. Other text gets its single quotes doubled here.
  if (isIn || strcasecmp(value.c_str(), " NULL ") == 0 || value == " ? ")
    w.out += open + (w.internal ? w.escaped(value.c_str()) : value) + ")" + (w.internal ? "\"" : "");
  else if (!literal.empty())
    w.out += open + (w.internal ? w.escaped(literal.c_str()) : literal) + ")" + (w.internal ? "\"" : "");
  else
    w.out += open + std::string("'") + w.doubled(w.internal ? w.escaped(value.c_str()) : value) + "')" +
             (w.internal ? "\"" : "");
}

// Row 0 of the table is the sort row. The calls for all columns share first, so that a comma comes
// before each SQL item except the first.
void orderColumn(Work& w, int16_t c, bool* first, const std::string& none, const std::string& ascending) {
  RZ_QUERY_CELL** cells = w.store->criteria->rows[c];
  if (!shownColumn(w.in, c) || !cells || !cells[0])
    return;
  const RZ_COLUMN& column = w.store->column[c];
  const std::string expression = w.expression(c);
  const bool names = (w.in->state2 & RZ_SF2_QUERY_SORT_NAMES) != 0;
  const RZ_QUERY_CELL* cell = cells[0];
  for (int16_t e = 0; e < cell->count; ++e) {
    const RZ_QUERY_ENTRY& entry = cell->entries[e];
    if (entry.kind != RZ_QE_VALUE || none == entry.text)
      continue;
    const bool up = ascending == entry.text;
    if (w.internal) {
      char number[16];
      snprintf(number, sizeof number, "%d", c);
      // By name, the select-list expression is preferred to dbName; otherwise the column's number
      // serves as the name. ORDER groups take no comma between them.
      const std::string name = names ? (expression.empty() && column.dbName ? column.dbName : expression) : number;
      w.out += " ORDER(NAME = \"" + w.escaped(name.c_str()) + "\" ASC =  " + (up ? "yes) " : "no) ");
      continue;
    }
    if (!*first)
      w.out += ",";
    *first = false;
    if (names) {
      // A blank parts the name from the direction: "a desc", not "adesc".
      if (expression.empty())
        w.dbNameAppend(column);
      else
        w.out += expression;
      w.out += " ";
    } else {
      w.out += " " + std::to_string(c) + " ";
    }
    w.out += up ? "asc " : "desc ";
  }
}

}  // namespace

// Puts a ~ before each double quote and each ~, so a"b~ becomes a~"b~~. The caller frees the
// result into the instance's pool.
extern "C" char* rzQueryEscapeKV(RZ_INSTANCE* in, const char* text) {
  std::string out;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    // A double-byte character is copied as a pair, because its second byte can have the code of ~
    // and must not get an escape in front. The test of p[1] keeps a lead byte at the very end from
    // carrying the loop past the terminator.
    if (IsDBCSLeadByte(*p) && p[1]) {
      out += static_cast<char>(p[0]);
      out += static_cast<char>(*++p);
      continue;
    }
    if (*p == '"')
      out += '~';
    else if (*p == '~')
      out += '~';
    out += static_cast<char>(*p);
  }
  return kvstg_strdup(in->pool, out.c_str(), in->sub);
}

// Turns the entries, row by row, into nested groups: whole condition, row, criterion. x and > 5 in
// one row and 7 in the next give (((a = 'x') and (n >  5)) or ((n =  7))). Null means no table or
// no transaction; a table without criteria gives an empty string.
extern "C" char* rzQueryWhereBuild(RZ_INSTANCE* in) {
  RZ_ROW_STORE* store = in->row_store;
  if (!store || !store->criteria || !store->transaction)
    return nullptr;
  Work w(in);
  RZ_QUERY_CRITERIA* table = store->criteria;
  // afterConnector starts true so that no "and" or "or" is written before the first criterion.
  bool atStart = true, afterConnector = true, isIn = false;
  // rzQueryFirstRow keeps the sort row, when there is one, out of the condition.
  for (int32_t r = rzQueryFirstRow(in); r < rzQueryRowCount(in); ++r) {
    bool rowStart = true;
    for (int16_t c = 1; c < store->cellCount; ++c) {
      RZ_QUERY_CELL** cells = table->rows[c];
      if (!shownColumn(in, c) || !cells || !cells[r])
        continue;
      const RZ_COLUMN& column = store->column[c];
      std::string expression = w.expression(c);
      if (w.internal)
        expression = w.escaped(expression.empty() && column.dbName ? column.dbName : expression.c_str());
      const RZ_QUERY_CELL* cell = cells[r];
      for (int16_t e = 0; e < cell->count; ++e) {
        const RZ_QUERY_ENTRY& entry = cell->entries[e];
        if (entry.kind == RZ_QE_OPERATOR) {
          // Without a typed connector, criteria within a row are joined by "and" and rows by "or",
          // which also closes the group of the row before.
          if (!afterConnector) {
            if (rowStart) {
              if (w.internal) {
                if (!atStart)
                  w.closeRowGroup();
                w.out += " LOGIC = \"or\") ";
              } else {
                w.out += ") or ";
              }
            } else {
              w.out += w.internal ? " LOGIC = \"and\") " : " and ";
            }
          }
          // The very first criterion opens three parentheses, the first of a later row two, any
          // other just one.
          std::string opening = std::string(atStart ? "(" : "") + (rowStart ? "(" : "") + "(";
          if (w.internal) {
            w.out += " WHERE(EXP1 = \"" + opening + expression + "\" ";
          } else {
            w.out += opening;
            if (expression.empty())
              w.dbNameAppend(column);
            else
              w.out += expression;
          }
          atStart = rowStart = afterConnector = false;
          isIn = strcasecmp(entry.text, "in") == 0;
          w.out += w.internal ? " OP = \"" + std::string(entry.text) + "\" " : " " + std::string(entry.text) + " ";
        } else if (entry.kind == RZ_QE_VALUE) {
          appendValue(w, column, entry.text, isIn);
        } else if (entry.kind == RZ_QE_CONNECTOR) {
          // A typed connector replaces the default one. rowStart stays true, so the next operator
          // still opens a row group: "and 7" in the second row gives "(a = 'x')) and ((n =  7)".
          afterConnector = true;
          if (w.internal) {
            if (rowStart && !atStart)
              w.closeRowGroup();
            w.out += " LOGIC = \"" + std::string(entry.text) + "\")";
          } else {
            w.out += (rowStart && !atStart ? ") " : " ") + std::string(entry.text) + " ";
          }
        }
      }
    }
  }
  // The last value closed its own criterion, but the row and the whole condition are still open.
  // In the internal syntax both closings go inside the last quoted text, "7)" becoming "7)))", and
  // the final ")" ends WHERE(.
  if (!w.out.empty()) {
    if (w.internal) {
      w.closeRowGroup();
      w.closeRowGroup();
    } else {
      w.out += ")";
    }
    w.out += ")";
  }
  return w.result();
}

// Null without a table, a transaction or the sort flag; an empty string when the sort row is there
// but no column is sorted.
extern "C" char* rzQueryOrderBuild(RZ_INSTANCE* in) {
  RZ_ROW_STORE* store = in->row_store;
  if (!store || !store->criteria || !(in->state2 & RZ_SF2_QUERY_SORT) || !store->transaction)
    return nullptr;
  Work w(in);
  const std::string none = resource(in, RZ_QUERY_NO_SORT), ascending = resource(in, RZ_QUERY_ASCENDING);
  bool first = true;
  // A grid sorts by its columns as they are shown, left to right.
  if (const auto* grid = static_cast<const RZ_GRID_COLUMNS*>(in->grid_columns); grid && grid->entries) {
    // Grid entries that are not column objects are skipped. The place in the grid decides only the
    // sequence; the number written is still the column's own.
    for (int16_t i = 0; i < grid->column_count; ++i)
      if (const RZ_OBJECT* o = grid->entries[i].object; o && o->kind == RZ_OBJ_COLUMN)
        orderColumn(w, static_cast<int16_t>(reinterpret_cast<const RZ_COLUMN_OBJ*>(o)->column), &first, none,
                    ascending);
    return w.result();
  }
  for (int16_t c = 1; c < store->cellCount; ++c)
    orderColumn(w, c, &first, none, ascending);
  return w.result();
}

// The row store must exist, since its transaction is read even when no condition was built. A null
// condition is handed on as it is; one that was built is freed here.
extern "C" char* rzQueryAddWhere(RZ_INSTANCE* in, const char* select) {
  char* where = rzQueryWhereBuild(in);
  char* out = rzQueryPlaceWhere(in, in->row_store->transaction, select, where);
  if (where)
    kvstg_fee(in->pool, where);
  return out;
}

extern "C" char* rzQueryAddOrderBy(RZ_INSTANCE* in, const char* select) {
  char* order = rzQueryOrderBuild(in);
  char* out = rzQueryPlaceOrderBy(in, in->row_store->transaction, select, order);
  if (order)
    kvstg_fee(in->pool, order);
  return out;
}
