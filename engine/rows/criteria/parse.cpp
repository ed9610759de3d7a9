// Parsing the text of one query-mode cell into its criterion: an optional
// leading connector, one operator and one value.
#include <string.h>
#include <strings.h>

#include <string>

#include "kvdbisql.h"
#include "rows/api/rzcriteria.h"
#include "rows/api/rzqrydlg.h"
#include "shhash.h"
#include "shintl.h"
#include "shtoken.h"

namespace {

const char* const kOperators[] = {"<", "<=", "<>", "=", ">", ">="};

bool numericType(uint8_t type) {
  return type == RZ_TYPE_NUMBER || type == RZ_TYPE_DECIMAL || type == RZ_TYPE_REAL || type == RZ_TYPE_LONG ||
         type == RZ_TYPE_ULONG;
}

// A token value taken from the tokenizer, released when it goes.
struct Token {
  SH_TOKEN_VALUE* value = nullptr;
  explicit Token(SH_TOKEN_VALUE* v = nullptr) : value(v) {}
  Token(const Token&) = delete;
  Token& operator=(Token&& other) {
    release();
    value = other.value;
    other.value = nullptr;
    return *this;
  }
  ~Token() { release(); }
  void release() {
    if (value && --value->refs == 0)
      kvstg_fee(nullptr, value);
    value = nullptr;
  }
  explicit operator bool() const { return value != nullptr; }
  const char* text() const { return value->text; }
  bool is(const char* word) const { return value && strcasecmp(value->text, word) == 0; }
};

// The text with its single quotes doubled as the connection's DBMS wants
// them, for a text written between single quotes; without a connection by
// the rule of a zeroed block.
std::string doubledQuotes(RZ_INSTANCE* in, const char* text) {
  DBI_TRANSACTION scratch = {};
  DBI_TRANSACTION* t = in->row_store->transaction ? in->row_store->transaction : &scratch;
  char* doubled = nullptr;
  DBI_DoubleTheQuotes(t, text, &doubled);
  std::string out = doubled ? doubled : "";
  if (doubled)
    kvstg_fee(t->pool, doubled);
  return out;
}

// A numeric value the statement can take unquoted: a number, or (in a
// nested report) a reference to the outer control's column.
bool numericValue(const RZ_INSTANCE* in, const char* text) {
  if (text[0] == ':' && (in->state2 & RZ_SF2_NESTED))
    return true;
  return text[0] && shIsValidReal(text);
}

class Parser {
 public:
  Parser(RZ_QUERY_PARSE* p, RZ_QUERY_CELL* cell) : p_(p), in_(p->instance), cell_(cell) {}

  RZ_QUERY_CELL* cell() const { return cell_; }

  // false when the cell is rejected.
  bool run(bool numeric, bool hasPrevious) {
    Token word(next(SH_TOKEN_NAME));
    if (word.is("AND") || word.is("OR")) {
      add(RZ_QE_CONNECTOR, word.text());
      if (!hasPrevious)
        rejected_ = true;
      word = Token(next(SH_TOKEN_NAME));
    }
    bool opKnown = false, inList = false, fromRest = false;
    std::string prefix;
    if (word) {
      if (word.is("like")) {
        add(RZ_QE_OPERATOR, word.text());
        opKnown = true;
      } else if (word.is("not")) {
        Token after(next(SH_TOKEN_NAME));
        if (after.is("like")) {
          add(RZ_QE_OPERATOR, "not like");
          opKnown = true;
        } else {
          fromRest = true;
          prefix = "not ";
        }
      } else if (word.is("in")) {
        add(RZ_QE_OPERATOR, word.text());
        opKnown = inList = true;
      } else {
        fromRest = true;
      }
    } else if (SH_TOKEN_VALUE* other = next(SH_TOKEN_OTHER)) {
      Token op(other);
      bool comparison = false;
      for (const char* o : kOperators)
        comparison = comparison || strcmp(op.text(), o) == 0;
      if (comparison) {
        add(RZ_QE_OPERATOR, op.text());
        opKnown = true;
      } else if (strcmp(op.text(), "-") == 0 || strcmp(op.text(), "+") == 0) {
        shtokenReject(p_->tokens, op.value, SH_TOKEN_OTHER);
        op.value = nullptr;  // the tokenizer owns it again
      } else {
        return false;
      }
    }
    if (!opKnown)
      add(RZ_QE_OPERATOR, "=", 1);
    if (inList)
      return list(numeric);
    if (fromRest) {
      if (numeric)
        return false;
      Token rest(next(SH_TOKEN_REST));
      add(RZ_QE_VALUE, (prefix + (rest ? rest.text() : "")).c_str());
      return !rejected_;
    }
    Token value(numeric ? next(SH_TOKEN_INTEGER) : nullptr);
    if (!value && numeric)
      value = Token(next(SH_TOKEN_REAL));
    if (!value)
      value = Token(next(SH_TOKEN_STRING));
    if (value) {
      if (!shtokenCheck(p_->tokens, SH_TOKEN_END))
        return false;
      if (numeric && !numericValue(in_, value.text()))
        return false;
      add(RZ_QE_VALUE, value.text());
      return !rejected_;
    }
    Token rest(next(SH_TOKEN_REST));
    const char* text = rest ? rest.text() : "";
    if (numeric && !numericValue(in_, text))
      return false;
    // In the query dialog's grid a ":" value names one of the arguments
    // the host allows.
    if (text[0] == ':' && in_->nested_child && in_->nested_child->arg_names) {
      SH_HASH* names = in_->nested_child->arg_names->names;
      if (!names || !shhash_search(names, text + 1))
        return false;
    }
    add(RZ_QE_VALUE, text);
    return !rejected_;
  }

 private:
  SH_TOKEN_VALUE* next(SH_TOKEN_TYPE type) { return shtoken(p_->tokens, type); }

  void add(uint16_t kind, const char* text, uint16_t implied = 0) {
    if (RZ_QUERY_CELL* grown = rzQueryCritAddEntry(in_, kind, text, cell_, implied))
      cell_ = grown;
    else
      rejected_ = true;
  }

  // "(" item {"," item} ")" and the end of the input; text items quoted.
  bool list(bool numeric) {
    if (!shtokenCheck(p_->tokens, SH_TOKEN_LPAREN))
      return false;
    std::string text = "(";
    for (;;) {
      Token item(next(numeric ? SH_TOKEN_INTEGER : SH_TOKEN_NAME));
      if (!item)
        item = Token(next(numeric ? SH_TOKEN_REAL : SH_TOKEN_STRING));
      if (!item)
        return false;
      text += numeric ? std::string(item.text()) : "'" + doubledQuotes(in_, item.text()) + "'";
      Token separator(next(SH_TOKEN_OTHER));
      if (!separator)
        break;
      if (strcmp(separator.text(), ",") != 0)
        return false;
      text += ",";
    }
    if (!shtokenCheck(p_->tokens, SH_TOKEN_RPAREN) || !shtokenCheck(p_->tokens, SH_TOKEN_END))
      return false;
    add(RZ_QE_VALUE, (text + ")").c_str());
    return !rejected_;
  }

  RZ_QUERY_PARSE* p_;
  RZ_INSTANCE* in_;
  RZ_QUERY_CELL* cell_;
  bool rejected_ = false;
};

}  // namespace

extern "C" int rzQueryCritParse(RZ_QUERY_PARSE* parse, int16_t column, int32_t row) {
  RZ_INSTANCE* in = parse->instance;
  RZ_ROW_STORE* store = in->row_store;
  RZ_QUERY_CELL** cells = store->criteria->rows[column];
  const bool hasPrevious = rzQueryCritPrevious(store, column, row) != nullptr;
  Parser parser(parse, cells[row]);
  const bool accepted = parser.run(numericType(store->column[column].type), hasPrevious);
  cells[row] = parser.cell();
  if (!accepted) {
    rzQueryCritClear(in, cells[row]);
    return 1;
  }
  return 0;
}
