// The graphical select syntax turned into SQL for one connection: the
// clauses read in their order, the FROM list cut out when the first column
// arrives and put back before the conditions, names delimited as the
// driver says, outer joins written by the driver (one at a time, or the
// whole list in the standard form), nested selects and unions in a state of
// their own. Any grammar fault hands back the input with message 140.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dbiint.h"
#include "dbikvsel_local.h"
#include "dbiparse.h"
#include "kvcrt.h"
#include "kvdbisql.h"
#include "shtoken.h"

using dbi::send;
using dbi::word;
namespace kv = dbi::kvsel;

namespace {

// String resources of the pieces the conversion writes.
constexpr int kMsgConversion = 140;
constexpr int kPoint = 141, kComma = 142, kNineBlanks = 143, kGroupBy = 144, kAll = 145, kAsc = 146, kWhere = 147,
              kOrderBy = 148, kDesc = 149, kDistinct = 150, kUnion = 151, kSelect = 152, kFrom = 153, kAnd = 157,
              kHaving = 159, kHoldlock = 160;
// The error code of a failed conversion.
constexpr int kConversionError = 140;
// Room of the table list entry's name and alias, terminator included.
constexpr size_t kTableRoom = 258, kAliasRoom = 129;
// Nested selects and unions one inside another: deeper is refused, so
// that no text can exhaust the stack.
constexpr int kMaxDepth = 32;

struct Fault {};

std::string piece(int id) { return DBI_LoadString(id); }

struct TableEntry {
  std::string name, alias;
  bool used = false, holdlock = false;
};

struct Position {
  std::string name;
  size_t offset;  // of the seven blanks before the table, in the FROM text
};

// What the states of one conversion share.
struct Shared {
  DBI_TRANSACTION* t;
  SH_TOKEN_STATE* tok;
  bool ansi;  // request 207, asked once
  int depth = 0;  // statements open, nested ones included
};

bool same_nocase(const std::string& a, const std::string& b) { return _stricmp(a.c_str(), b.c_str()) == 0; }


class Statement {
 public:
  Statement(Shared& sh, bool nested) : sh_(sh), t_(sh.t) {
    if (++sh_.depth > kMaxDepth) throw Fault{};
    outer_keyword_ = !nested && ask(DBI_REQ_SELECT_SYNTAX_272);
    owners_ = ask(DBI_REQ_SELECT_SYNTAX_239);
  }
  ~Statement() {
    for (DBI_OUTER_JOIN* j : joins_) free_join(j);
    --sh_.depth;
  }

  // KVSELECT, its clauses and its tail entries; false when an ARG entry
  // ended the statement.
  bool convert(std::string& out) {
    out_ = &out;
    if (!name_is(kv::kHeads, kv::kHeadSelect)) throw Fault{};
    const bool parens = shtokenCheck(sh_.tok, SH_TOKEN_LPAREN);
    put(piece(kSelect));
    while (SH_TOKEN_VALUE* v = shtoken(sh_.tok, SH_TOKEN_NAME)) {
      const int clause = kv::lookup(kv::kClauses, v->text);
      if (clause < 0 && !parens) {
        shtokenReject(sh_.tok, v, SH_TOKEN_NAME);  // a tail entry, or the enclosing reader's
        break;
      }
      taken(v);
      if (clause < 0) throw Fault{};
      this->clause(clause);
    }
    if (parens && !shtokenCheck(sh_.tok, SH_TOKEN_RPAREN)) throw Fault{};
    end_clauses();
    return tail();
  }

 private:
  // The answer of a yes-or-no request in the result word.
  bool ask(int request) {
    DWORD result = 0;
    return dbi::ask_quietly(t_, request, &result) == 0 && result != 0;
  }

  // A text of the tokenizer's value, released.
  std::string taken(SH_TOKEN_VALUE* v) {
    std::string s = v->text;
    if (--v->refs == 0) kvstg_fee(sh_.tok->pool, v);
    return s;
  }

  bool name_is(const kv::Table& table, int code) {
    SH_TOKEN_VALUE* v = shtoken(sh_.tok, SH_TOKEN_NAME);
    return v && kv::lookup(table, taken(v).c_str()) == code;
  }

  // Output: a text, blanks, and with a separator one blank and the
  // indentation.
  void put(const std::string& text, size_t blanks = 0, bool separator = false) {
    *out_ += text;
    out_->append(blanks, ' ');
    if (separator) out_->append(1 + indent_, ' ');
  }
  void separator() { put("", 0, true); }
  // ", ", a separator and nine blanks: the start of a further list item.
  void next_item() {
    put(piece(kComma), 0, true);
    put(piece(kNineBlanks));
  }

  std::string delimited(const std::string& part) {
    std::string room(2 * part.size() + 3, '\0');
    DBI_DelimitReservedWord(t_, part.c_str(), room.data());
    return room[0] ? std::string(room.c_str()) : part;
  }

  // A table name: owner and table delimited, the log-in user as owner when
  // owner qualification is on.
  std::string table_text(const std::string& name) {
    const size_t point = name.find('.');
    if (point != std::string::npos)
      return delimited(name.substr(0, point)) + piece(kPoint) + delimited(name.substr(point + 1));
    if (owners_) return delimited(t_->userid ? t_->userid : "") + piece(kPoint) + delimited(name);
    return delimited(name);
  }

  // A column name: unchanged when the driver does not take one of its
  // first three parts as a name, else delimited part by part.
  std::string column_text(const std::string& name, bool drop_owner) {
    std::vector<std::string> parts;
    for (size_t from = 0;;) {
      const size_t point = name.find('.', from);
      parts.push_back(name.substr(from, point == std::string::npos ? std::string::npos : point - from));
      if (point == std::string::npos) break;
      from = point + 1;
    }
    for (size_t i = 0; i < parts.size() && i < 3; ++i) {
      t_->argc = word(parts[i].c_str());
      if (dbi::ask_quietly(t_, DBI_REQ_SYNTAX_QUERY) != 0) return name + " ";
    }
    if (owners_ && drop_owner && parts.size() == 3) parts.erase(parts.begin());
    std::string text;
    for (size_t i = 0; i < parts.size(); ++i) text += (i ? piece(kPoint) : "") + delimited(parts[i]);
    return text + " ";
  }

  // One clause: keyword, "(", attributes, ")".
  void clause(int clause) {
    if (!shtokenCheck(sh_.tok, SH_TOKEN_LPAREN)) throw Fault{};
    switch (clause) {
      case kv::kVersion: version(); break;
      // The FROM text the tables write is cut out when the first column
      // comes: DISTINCT must stand before it, the tables before the columns.
      case kv::kDistinct:
        if (!first_from_) throw Fault{};
        put(piece(kDistinct));
        break;
      case kv::kTable:
        if (!first_column_) throw Fault{};
        table();
        break;
      case kv::kColumn: case kv::kCompute: column(); break;
      case kv::kWhere: where(); break;
      case kv::kGroup: group(); break;
      case kv::kHaving: having(); break;
      case kv::kJoin: join(); break;
    }
    if (!shtokenCheck(sh_.tok, SH_TOKEN_RPAREN)) throw Fault{};
  }

  // The attributes of a clause, each a keyword, an optional "=" and a
  // value of the kind the read function takes.
  template <typename F>
  void attributes(const kv::Table& table, F read) {
    while (SH_TOKEN_VALUE* v = shtoken(sh_.tok, SH_TOKEN_NAME)) {
      const int code = kv::lookup(table, taken(v).c_str());
      if (code < 0) throw Fault{};
      if (SH_TOKEN_VALUE* eq = shtoken(sh_.tok, SH_TOKEN_OTHER))
        if (taken(eq) != "=") throw Fault{};
      read(code);
    }
  }
  std::string string_value() {
    SH_TOKEN_VALUE* v = shtoken(sh_.tok, SH_TOKEN_STRING);
    if (!v) throw Fault{};
    return taken(v);
  }
  bool boolean_value() {
    SH_TOKEN_VALUE* v = shtoken(sh_.tok, SH_TOKEN_NAME);
    const int code = v ? kv::lookup(kv::kBooleans, taken(v).c_str()) : -1;
    if (code < 0) throw Fault{};
    return code != 0;
  }

  void version() {
    SH_TOKEN_VALUE* v = shtoken(sh_.tok, SH_TOKEN_INTEGER);
    if (!v) v = shtoken(sh_.tok, SH_TOKEN_REAL);
    if (v) version_ = atoi(taken(v).c_str());
  }

  void table() {
    std::string name, alias;
    bool has_name = false, holdlock = false;
    attributes(kv::kTableAttrs, [&](int code) {
      if (code == kv::kTableName) name = string_value(), has_name = true;
      else if (code == kv::kTableAlias) alias = string_value();
      else holdlock = boolean_value();
    });
    if (!has_name || name.size() >= kTableRoom || alias.size() >= kAliasRoom) throw Fault{};
    if (first_from_) {
      first_from_ = false;
      from_start_ = out_->size();
      separator();
      put(piece(kFrom));
    } else {
      next_item();
    }
    if (outer_keyword_) {
      positions_.push_back({alias.empty() ? name : alias, out_->size() - from_start_});
      put("", 7);
    }
    put(table_text(name) + " ");
    if (!alias.empty()) put(delimited(alias) + " ");
    if (holdlock) put(piece(kHoldlock));
    tables_.push_back({name, alias, false, holdlock});
  }

  void column() {
    std::string name;
    bool has_name = false;
    attributes(kv::kColumnAttrs, [&](int) { name = string_value(), has_name = true; });
    if (!has_name) throw Fault{};
    if (first_column_) {
      first_column_ = false;
      if (!first_from_ && !cut_) cut_from();
    } else {
      next_item();
    }
    put(column_text(name, true));
  }

  void cut_from() {
    pending_ = out_->substr(from_start_);
    out_->resize(from_start_);
    cut_ = true;
  }

  // The FROM text back in the output (once), in ANSI mode with the joins
  // and the tables no join uses.
  void put_back_from() {
    if (!cut_ || put_back_) return;
    put_back_ = true;
    put_back_at_ = out_->size();
    put(pending_);
    if (ansi_used_) {
      SH_LIST* list = shlist_new(t_->pool, nullptr);
      for (DBI_OUTER_JOIN* j : joins_) shlist_insert(list, j);
      char* text = nullptr;
      DBI_OuterJoinSyntax(t_, list, &text);
      shlist_delete(list);
      const bool joined = text && !dbi::failed(t_);
      if (joined) put(text);
      if (text) kvstg_fee(t_->pool, text);
      if (!joined) throw Fault{};
      for (const TableEntry& e : tables_) {
        if (e.used) continue;
        next_item();
        put(table_text(e.name) + " ");
        if (!e.alias.empty()) put(delimited(e.alias) + " ");
        if (e.holdlock) put(piece(kHoldlock));
      }
    }
    put("", 1);
  }

  // "   WHERE " when no WHERE part has begun, else "and" and nine blanks.
  void condition_start() {
    if (!where_begun_) {
      where_begun_ = true;
      separator();
      put(piece(kWhere));
    } else {
      put(piece(kAnd), 0, true);
      put(piece(kNineBlanks));
    }
  }

  void close_group_paren() {
    if (group_paren_open_) put(") "), group_paren_open_ = false;
  }

  static bool balanced(const std::string& s) {
    int depth = 0;
    for (char c : s) depth += c == '(' ? 1 : c == ')' ? -1 : 0;
    return depth == 0;
  }

  void where() {
    put_back_from();
    std::string exp1, op, exp2, logic, nested;
    bool has_nest = false;
    attributes(kv::kWhereAttrs, [&](int code) {
      switch (code) {
        case kv::kWhereExp1: exp1 = string_value(); break;
        case kv::kWhereExp2: exp2 = string_value(); break;
        case kv::kWhereOp: op = string_value(); break;
        case kv::kWhereLogic: logic = string_value(); break;
        case kv::kWhereNest: {
          Statement inner(sh_, true);
          inner.indent_ = indent_;
          if (!inner.convert(nested)) throw Fault{};  // an ARG inside a condition
          has_nest = true;
          break;
        }
      }
    });
    if (first_where_) {
      first_where_ = false;
      if (join_written_) {
        put(piece(kAnd), 0, true);
        put(piece(kNineBlanks));
        group_paren_needed_ = true;
      } else {
        where_begun_ = true;
        separator();
        put(piece(kWhere));
      }
    }
    bool paren = false;
    if (balanced(exp1)) {
      if (group_paren_needed_ && !group_paren_open_) put("( "), group_paren_open_ = true;
      put("( ");
      paren = true;
    }
    const char q = t_->aliasdelimiter ? (char)t_->aliasdelimiter : '"';
    const size_t lead = exp1.find_first_not_of(' ');
    if (t_->nodelimit && lead != std::string::npos && exp1[lead] == q)
      exp1.erase(std::remove(exp1.begin(), exp1.end(), q), exp1.end());
    put(exp1, 1);
    put(op, 1);
    if (has_nest) {
      const size_t line = out_->rfind('\n');
      put("(");
      indent_ += out_->size() - (line == std::string::npos ? 0 : line + 1);
      put(nested + " )");
    } else if (strstr(lowered(op).c_str(), "in") && exp2.find('(') == std::string::npos) {
      put("( " + exp2 + " ) ");
    } else {
      put(exp2, 1);
    }
    if (paren) put(") ");
    if (!logic.empty()) {
      put(logic, 0, true);
      put(piece(kNineBlanks));
    }
  }

  static std::string lowered(std::string s) {
    for (char& c : s) c = c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c;
    return s;
  }

  void group() {
    put_back_from();
    close_group_paren();
    std::string name;
    bool has_name = false, all = false;
    attributes(kv::kGroupAttrs, [&](int code) {
      if (code == kv::kGroupAll) all = boolean_value();
      else name = string_value(), has_name = true;
    });
    if (!has_name && !all) throw Fault{};
    if (first_group_) {
      first_group_ = false;
      separator();
      put(piece(kGroupBy));
    }
    if (all) {
      put(piece(kAll), 0, true);
      put(piece(kNineBlanks));
      group_all_ = true;
    }
    if (!has_name) return;
    if (!first_group_name_ && !group_all_) next_item();
    first_group_name_ = false;
    group_all_ = false;
    put(column_text(name, true));
  }

  void having() {
    put_back_from();
    close_group_paren();
    std::string exp1, op, exp2, logic;
    unsigned given = 0;
    attributes(kv::kHavingAttrs, [&](int code) {
      std::string value = string_value();
      given |= 1u << code;
      if (code == kv::kHavingExp1) exp1 = value;
      else if (code == kv::kHavingExp2) exp2 = value;
      else if (code == kv::kHavingOp) op = value;
      else logic = value;
    });
    const unsigned required = 1u << kv::kHavingExp1 | 1u << kv::kHavingExp2 | 1u << kv::kHavingOp;
    if ((given & required) != required) throw Fault{};
    if (first_having_) {
      first_having_ = false;
      separator();
      put(piece(kHaving));
    }
    const size_t lead = exp1.find_first_not_of(' ');
    const bool paren = lead == std::string::npos || exp1[lead] != '(';
    if (paren) put("( ");
    put(exp1, 1);
    put(op, 1);
    const size_t lead2 = exp2.find_first_not_of(' ');
    if (lead2 != std::string::npos && _strnicmp(exp2.c_str() + lead2, "select", 6) == 0)
      put("( " + exp2 + " ) ");
    else
      put(exp2, 1);
    if (paren) put(") ");
    if (!logic.empty()) {
      put(logic, 0, true);
      put(piece(kNineBlanks));
    }
  }

  // The table part of a join column: up to the first point, or up to the
  // second for a name of three parts; empty without a point.
  static std::string table_part(const std::string& column) {
    const size_t first = column.find('.');
    if (first == std::string::npos) return std::string();
    const size_t second = column.find('.', first + 1);
    return column.substr(0, second == std::string::npos ? first : second);
  }
  std::string delimited_parts(const std::string& dotted) {
    std::string text;
    for (size_t from = 0;;) {
      const size_t point = dotted.find('.', from);
      text += delimited(dotted.substr(from, point == std::string::npos ? std::string::npos : point - from));
      if (point == std::string::npos) return text;
      text += ".";
      from = point + 1;
    }
  }

  char* pool_text(const std::string& s) { return kvstg_strdup(t_->pool, s.c_str(), nullptr); }
  void free_join(DBI_OUTER_JOIN* j) {
    for (char* s : {j->left, j->right, j->op, j->outer, j->output, j->lefttable, j->righttable, j->leftalias,
                    j->rightalias})
      if (s) kvstg_fee(t_->pool, s);
    kvstg_fee(t_->pool, j);
  }

  void join() {
    std::string left, right, op, outer1, outer2;
    unsigned given = 0;
    attributes(kv::kJoinAttrs, [&](int code) {
      std::string value = string_value();
      given |= 1u << code;
      switch (code) {
        case kv::kJoinLeft: left = value; break;
        case kv::kJoinRight: right = value; break;
        case kv::kJoinOp: op = value; break;
        case kv::kJoinOuter1: outer1 = value; break;
        case kv::kJoinOuter2: outer2 = value; break;
      }
    });
    const unsigned required = 1u << kv::kJoinLeft | 1u << kv::kJoinRight | 1u << kv::kJoinOp;
    if ((given & required) != required) throw Fault{};
    const bool has_outer1 = given & (1u << kv::kJoinOuter1), has_outer2 = given & (1u << kv::kJoinOuter2);
    if (!has_outer1 && !has_outer2) {
      put_back_from();
      condition_start();
      put("( ");
      put(column_text(left, false));
      put(op, 1);
      put(column_text(right, false));
      put(") ");
      join_written_ = true;
      return;
    }
    auto* j = (DBI_OUTER_JOIN*)kvstg_alc(t_->pool, sizeof(DBI_OUTER_JOIN), nullptr);
    memset(j, 0, sizeof *j);
    j->left = pool_text(left);
    j->right = pool_text(right);
    j->op = pool_text(op);
    j->outer = pool_text(has_outer1 ? outer1 : outer2);
    j->version = (DWORD)version_;
    const size_t room = (left.size() + right.size() + op.size()) * 3 + 100;
    j->output = (char*)kvstg_alc(t_->pool, (DWORD)room, nullptr);
    memset(j->output, 0, room);
    joins_.push_back(j);
    if (outer_keyword_) mark_outer(table_part(has_outer1 ? right : left));
    if (sh_.ansi) {
      if (put_back_ || left.find('.') == std::string::npos || right.find('.') == std::string::npos) throw Fault{};
      const std::string lt = table_part(left), rt = table_part(right);
      j->lefttable = pool_text(delimited_parts(lt));
      j->righttable = pool_text(delimited_parts(rt));
      for (TableEntry& e : tables_) {
        if (!e.alias.empty() && e.alias == lt) {
          kvstg_fee(t_->pool, j->lefttable);
          j->lefttable = pool_text(table_text(e.name)), j->leftalias = pool_text(delimited(e.alias));
        }
        if (!e.alias.empty() && e.alias == rt) {
          kvstg_fee(t_->pool, j->righttable);
          j->righttable = pool_text(table_text(e.name)), j->rightalias = pool_text(delimited(e.alias));
        }
        if (e.name == lt || e.name == rt || (!e.alias.empty() && (e.alias == lt || e.alias == rt))) e.used = true;
      }
      if (!ansi_used_) {
        ansi_used_ = true;
        if (!cut_) cut_from();
        // " FROM ": the keyword with one blank before it.
        const std::string from = piece(kFrom);
        pending_ = " " + from.substr(std::min(from.size(), from.find_first_not_of(' ')));
      }
      return;
    }
    SH_LIST* list = shlist_new(t_->pool, nullptr);
    shlist_insert(list, j);
    char* ignored = nullptr;
    DBI_OuterJoinSyntax(t_, list, &ignored);
    shlist_delete(list);
    if (dbi::failed(t_)) throw Fault{};
    put_back_from();
    condition_start();
    put("( ");
    put(j->output);
    put(" ) ");
    join_written_ = true;
  }

  // "OUTER" over five of the seven blanks before the table, one blank
  // left on either side so that the keyword stands apart from the name.
  void mark_outer(const std::string& table) {
    for (const Position& p : positions_) {
      if (!same_nocase(p.name, table)) continue;
      std::string& from = cut_ && !put_back_ ? pending_ : *out_;
      const size_t at = (!cut_ ? from_start_ : put_back_ ? put_back_at_ : 0) + p.offset + 1;
      if (at + 5 > from.size() || from.compare(at, 5, "     ") != 0) throw Fault{};
      from.replace(at, 5, "OUTER");
      return;
    }
    throw Fault{};
  }

  void end_clauses() {
    put_back_from();
    close_group_paren();
  }

  // The tail entries: ORDER, UNION, and the first ARG, which ends the
  // statement (false). Another word is left to the enclosing reader.
  bool tail() {
    while (SH_TOKEN_VALUE* v = shtoken(sh_.tok, SH_TOKEN_NAME)) {
      const int entry = kv::lookup(kv::kTails, v->text);
      if (entry < 0) {
        shtokenReject(sh_.tok, v, SH_TOKEN_NAME);
        return true;
      }
      taken(v);
      if (entry == kv::kTailArg) return false;
      if (!shtokenCheck(sh_.tok, SH_TOKEN_LPAREN)) throw Fault{};
      if (entry == kv::kTailOrder) {
        order();
      } else {
        separator();
        put(piece(kUnion), 0, true);
        std::string nested;
        Statement inner(sh_, true);
        inner.indent_ = indent_;
        const bool more = inner.convert(nested);
        put(nested);
        if (!shtokenCheck(sh_.tok, SH_TOKEN_RPAREN)) throw Fault{};
        if (!more) return false;
        continue;
      }
      if (!shtokenCheck(sh_.tok, SH_TOKEN_RPAREN)) throw Fault{};
    }
    return true;
  }

  void order() {
    std::string name;
    bool has_name = false, asc = false;
    attributes(kv::kOrderAttrs, [&](int code) {
      if (code == kv::kOrderName) name = string_value(), has_name = true;
      else asc = boolean_value();
    });
    if (!has_name) throw Fault{};
    if (first_order_) {
      first_order_ = false;
      separator();
      put(piece(kOrderBy));
    } else {
      next_item();
    }
    put(column_text(name, true));
    put("", 9);
    put(piece(asc ? kAsc : kDesc));
  }

  Shared& sh_;
  DBI_TRANSACTION* t_;
  std::string* out_ = nullptr;
  bool outer_keyword_, owners_;
  bool first_from_ = true, first_column_ = true, first_group_ = true, first_group_name_ = true, first_having_ = true,
       first_order_ = true, first_where_ = true;
  bool group_all_ = false, ansi_used_ = false, join_written_ = false, where_begun_ = false;
  bool group_paren_needed_ = false, group_paren_open_ = false;
  int version_ = 0;
  size_t from_start_ = 0, put_back_at_ = 0, indent_ = 0;
  std::string pending_;
  bool cut_ = false, put_back_ = false;
  std::vector<TableEntry> tables_;
  std::vector<Position> positions_;
  std::vector<DBI_OUTER_JOIN*> joins_;
};

// Whether the text is SQL already: its first word is "select".
bool plain_select(const char* text) {
  if (_strnicmp(text, "select", 6) != 0) return false;
  const char c = text[6];
  return !c || c == ' ' || c == ',' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

int KVAPI DBI_KVToSQL(const char* text, KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, DBI_TRANSACTION* t, char** result) {
  if (!text) text = "";
  std::string sql;
  bool converted = false;
  if (!plain_select(text)) {
    Shared sh{t, shtokenInit(pool, sub, text), false, 0};
    if (sh.tok) {
      DWORD ansi = 0;
      sh.ansi = dbi::ask_quietly(t, DBI_REQ_SELECT_SYNTAX_207, &ansi) == 0 && ansi != 0;
      try {
        Statement statement(sh, false);
        statement.convert(sql);
        sql += "  ";
        converted = true;
      } catch (const Fault&) {
      }
      shtokenEnd(sh.tok);
    }
    if (!converted) {
      snprintf(t->message, sizeof t->message, "%s", DBI_LoadString(kMsgConversion));
      t->error = kConversionError;
    }
  }
  const char* out = converted ? sql.c_str() : text;
  *result = kvstg_strdup(pool, out, sub);
  return 0;
}
