// The SQL text parser: FROM clauses as table lists and as outer joins, select
// lists, single items, GROUP BY and ORDER BY, WHERE and HAVING conditions,
// keyword searches, names and the squeezed copy. Each table gives a
// statement and what the parser must make of it, with a driver that refuses
// some names, names table hints and lists the columns of two tables.
#include <sys/mman.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "dbientry_testing.h"

namespace {

// Building a std::string from a null pointer is undefined, so null gets a visible text of its own.
std::string s(const char* p) { return p ? p : "(null)"; }

// Table entries as "owner.name alias [holdlock]".
std::string tables(SH_LIST* list) {
  // A null list and a list without entries are different answers: "select 1" gives the second,
  // which renders as an empty string.
  if (!list) return "(no list)";
  std::string out;
  for (auto* e = (DBI_TABLE_ENTRY*)shlist_get_first(list); e; e = (DBI_TABLE_ENTRY*)shlist_get_next(list)) {
    out += out.empty() ? "" : "; ";
    out += std::string(e->owner) + "." + e->name;
    if (e->correlation[0]) out += std::string(" ") + e->correlation;
    if (e->holdlock) out += " [holdlock]";
  }
  return out;
}

// Column entries as "owner.qualifier.text", "=text" for an expression, with
// "(correlation)" and " desc".
std::string columns(SH_LIST* list) {
  if (!list) return "(no list)";
  std::string out;
  for (auto* e = (DBI_COLUMN_ENTRY*)shlist_get_first(list); e; e = (DBI_COLUMN_ENTRY*)shlist_get_next(list)) {
    out += out.empty() ? "" : "; ";
    // The marks combine in a fixed order: owner "user", qualifier "t", text "a" and correlation
    // "x" render as "user.t.a(x)".
    if (e->expression) out += "=";
    if (e->owner[0]) out += std::string(e->owner) + ".";
    if (e->qualifier[0]) out += std::string(e->qualifier) + ".";
    out += s(e->text);
    if (e->correlation[0]) out += std::string("(") + e->correlation + ")";
    if (!e->ascending) out += " desc";
  }
  return out;
}

// Each join renders as left table, right table, condition and preserved column, set apart by bars.
// A missing alias is a null pointer here, not an empty array as in the table entries, so it is
// tested before use.
std::string joins(SH_LIST* list) {
  if (!list) return "(no list)";
  std::string out;
  for (auto* j = (DBI_OUTER_JOIN*)shlist_get_first(list); j; j = (DBI_OUTER_JOIN*)shlist_get_next(list)) {
    out += out.empty() ? "" : "; ";
    out += s(j->lefttable) + (j->leftalias ? " " + s(j->leftalias) : "") + " | " + s(j->righttable) +
           (j->rightalias ? " " + s(j->rightalias) : "") + " | " + s(j->left) + " " + s(j->op) + " " + s(j->right) +
           " | " + s(j->outer);
  }
  return out;
}

// Each condition renders as column, operator and value, then the connector to the next one if it
// has any: "a = 1 and; b = 2".
std::string conditions(SH_LIST* list) {
  if (!list) return "(no list)";
  std::string out;
  for (auto* c = (DBI_CONDITION*)shlist_get_first(list); c; c = (DBI_CONDITION*)shlist_get_next(list)) {
    out += out.empty() ? "" : "; ";
    out += s(c->column) + " " + s(c->op) + " " + s(c->value) + (c->connector[0] ? std::string(" ") + c->connector : "");
  }
  return out;
}

using DbiParse = ParserDriver;

// A table without an owner, or with an empty one as in "db..t", comes back under "user", and of
// "a.b.c.d" the last two parts stay. The same table with the same correlation name is listed once,
// without regard to case, so "t1 x, t1 y, T1 X" gives two entries. Hint words such as nolock are
// not taken for a correlation name, and tables of a subselect in the WHERE clause do not join the
// list.
TEST_F(DbiParse, FromClausesGiveTheirTables) {
  // A name field has 129 bytes with its closing NUL, so 128 characters are the longest name that
  // fits and 129 are refused.
  const std::string long_name(129, 'n'), longest(128, 'n');
  struct Case {
    std::string sql, want;
    int correlated;
  } cases[] = {
      {"select * from t1 x, owner2.t2 where a = 1", "user.t1 x; owner2.t2", 1},
      {"select * from t1 x, t1 x", "user.t1 x", 1},
      {"select * from t1 x, t1 y, T1 X", "user.t1 x; user.t1 y", 1},
      {"select * from db..t", "user.t", 0},
      {"select * from t1, t2", "user.t1; user.t2", 0},
      {"select * from a.b.c.d", "c.d", 0},
      {"select * from t1 as x holdlock, only t2 nolock", "user.t1 x [holdlock]; user.t2", 1},
      {"select * from \"my table\" \"the alias\" group by a", "user.my table the alias", 1},
      {"select * from t1 /* a note */ , t2 order by 1", "user.t1; user.t2", 0},
      {"select * from t1 left outer join t2 on t1.a = t2.a, t3 limit 5", "user.t1; user.t2; user.t3", 0},
      {"select * from {oj t1 left outer join t2 on (t1.a = t2.a and t1.b = t2.b)}, t3", "user.t1; user.t2; user.t3", 0},
      {"select * from t1 join t2 using (a, b), t3", "user.t1; user.t2; user.t3", 0},
      {"select * from (t1) x where y in (select b from t2)", "user.t1 x", 1},
      {"select * from t, where", "user.t", 0},
      {"select a, (select b from t2) from t1", "user.t1", 0},  // the first FROM outside parentheses
      {"select 1", "", 0},
      {"select * from " + longest, "user." + longest, 0},
  };
  for (const Case& c : cases) {
    SH_LIST* list = nullptr;
    // Starts at a value that is neither answer, so a call that leaves it unwritten fails the
    // comparison.
    int correlated = -1;
    DBI_ParseFrom(t_, c.sql.c_str(), &list, &correlated);
    EXPECT_EQ(tables(list), c.want) << c.sql;
    EXPECT_EQ(correlated, c.correlated) << c.sql;
    EXPECT_EQ(+t_->error, 0) << c.sql;
    EXPECT_EQ(+t_->result, (DWORD)(uintptr_t)list);
    // The call leaves the address of the caller's statement in argument A.
    EXPECT_EQ(+t_->arga, (DWORD)(uintptr_t)c.sql.c_str());
  }
  // A table where a name cannot be: refused by the driver, a name longer
  // than a name field, or a punctuation mark.
  for (const std::string& sql : {std::string("select * from bad"), std::string("select * from t1, select"),
                                  "select * from " + long_name, "select * from x." + long_name, std::string("select * from ,t")}) {
    // A non-null start value: the null expected below must have been written by the call.
    SH_LIST* list = (SH_LIST*)1;
    int correlated = -1;
    DBI_ParseFrom(t_, sql.c_str(), &list, &correlated);
    EXPECT_EQ(list, nullptr) << sql;
    EXPECT_EQ(correlated, 0) << sql;
    EXPECT_EQ(+t_->error, 999) << sql;
    EXPECT_EQ(+t_->result, 0u);
    EXPECT_STREQ(t_->message, "Error parsing command: Unexpected token in FROM clause, could not create table list.");
    // All cases share the block t_, so the error is cleared before the next statement is parsed.
    t_->error = 0;
  }
  SH_LIST* list = (SH_LIST*)1;
  // A null statement gives a null list, and the place for the correlated flag may be null as well.
  DBI_ParseFrom(t_, nullptr, &list, nullptr);
  EXPECT_EQ(list, nullptr);
}

TEST_F(DbiParse, WordListsAreAskedOncePerParse) {
  SH_LIST* list = nullptr;
  // Four tables with hints and correlation names give the parser several occasions to need each
  // word list.
  DBI_ParseFrom(t_, "select * from a x nolock, b y, c z holdlock, d where e = 1", &list, nullptr);
  EXPECT_EQ(tables(list), "user.a x; user.b y; user.c z [holdlock]; user.d");
  // Parse remembers in its asked array which lists it has fetched, so each of the three requests
  // goes out once, however many tables follow.
  for (int code : {184, 185, 186}) EXPECT_EQ(asked_[code], 1) << code;
  // Request 19, in contrast, is counted four times, as many as the clause has tables.
  EXPECT_EQ(asked_[19], 4);
}

// Each further join takes the right table of the join before it as its left table, and a comma
// starts a new chain, as with "t3 x". The last part names the preserved column: the left operand
// for a left join, the right operand for a right join. It follows the operand's place, not its
// table: in "right join t3 c on t3.z = T3.y" it is T3.y.
TEST_F(DbiParse, JoinModeChainsLeftAndRightOuterJoins) {
  struct Case {
    const char *sql, *want;
  } cases[] = {
      {"select * from t1 left outer join t2 on t1.a = t2.a left join t3 on t2.b = t3.b where x = 1",
       "user.t1 | user.t2 | user.t1.a = user.t2.a | user.t1.a; "
       "user.t2 | user.t3 | user.t2.b = user.t3.b | user.t2.b"},
      {"select * from t1 a right outer join o.t2 b on a.x = b.y right join t3 c on t3.z = T3.y",
       "user.t1 a | o.t2 b | user.a.x = user.b.y | user.b.y; "
       "o.t2 b | user.t3 c | user.t3.z = user.T3.y | user.T3.y"},
      {"select * from t1 left join t2 on t1.a = t2.a right join t3 on a = b",
       "user.t1 | user.t2 | user.t1.a = user.t2.a | user.t1.a; "
       "user.t2 | user.t3 | user.a = user.b | user.b"},
      {"select * from {oj t1 left outer join t2 on t1.a = t2.a}, t3 x left join t4 on x.k = t4.k",
       "user.t1 | user.t2 | user.t1.a = user.t2.a | user.t1.a; "
       "user.t3 x | user.t4 | user.x.k = user.t4.k | user.x.k"},
      {"select * from t1, t2", "(no list)"},
  };
  for (const Case& c : cases) {
    t_->error = 0;
    // A null place for the list selects join mode, and the join list comes back in the block's
    // result.
    DBI_ParseFrom(t_, c.sql, nullptr, nullptr);
    // The result is a 32-bit word, so turning it back into a pointer relies on the list's address
    // fitting in 32 bits.
    EXPECT_EQ(joins((SH_LIST*)(uintptr_t)t_->result), c.want) << c.sql;
    EXPECT_EQ(+t_->error, 0) << c.sql;
  }
  // Join mode refuses an inner join, a join without ON, a condition without an operator, text left
  // over after a condition, and a parenthesis after the table.
  for (const char* sql : {"select * from t1 inner join t2 on t1.a = t2.a", "select * from t1 left join t2",
                          "select * from t1 left join t2 on t1.a t2.a", "select * from t1 left join t2 x, t3",
                          "select * from t1 left join t2 on t1.a = t2.a t3", "select * from t1 (x)"}) {
    // Preset to 1 so that the 0 below proves that a failed parse clears the result.
    t_->result = 1;
    DBI_ParseFrom(t_, sql, nullptr, nullptr);
    EXPECT_EQ(+t_->result, 0u) << sql;
    EXPECT_EQ(+t_->error, 999) << sql;
    t_->error = 0;
  }
}

// A star is expanded through the driver, for the tables of the list passed in. A plain column
// loses its alias ("c d" gives "user.c"), while an expression keeps its whole text, "as twice"
// included. With resolve set, a correlation name gives way to its table and moves to the
// correlation field: "x.c1" becomes "user.t.c1(x)". A statement that is no select gives an empty
// list, not a null one.
TEST_F(DbiParse, SelectListsGiveTheirItems) {
  SH_LIST* from = nullptr;
  // One table list serves all the cases, whatever their own FROM clauses say; x stands for t in
  // it.
  DBI_ParseFrom(t_, "select * from t x, u", &from, nullptr);
  struct Case {
    const char *sql, *want;
    int resolve;
  } cases[] = {
      {"select t.*, a + b, c d from t", "user.t.c1; user.t.c2; =a + b; user.c", 0},
      {"select * from t x, u", "user.c1; user.c2; user.u1", 0},
      {"select x.*, x.c1 from t x, u", "user.t.c1(x); user.t.c2(x); user.t.c1(x)", 1},
      {"select distinct u.u1, 'lit', \"q\" from u", "user.u.u1; ='lit'; =\"q\"", 0},
      {"select all count(*), a || b, /* note */ o.q.c\r\n from t", "=count(*); =a || b; o.q.c", 0},
      {"select a * 2 as twice, -a into x from t", "=a * 2 as twice; =-a", 0},
      {"select other.* from t x", "", 0},  // no table of that name
      {"update t set a = 1", "", 0},
  };
  for (const Case& c : cases) {
    SH_LIST* list = nullptr;
    DBI_ParseColList(t_, c.sql, from, c.resolve, &list);
    EXPECT_EQ(columns(list), c.want) << c.sql;
    EXPECT_EQ(+t_->result, (DWORD)(uintptr_t)list);
  }
  // The driver that builds the list itself is asked first.
  own_columns_ = 77;
  // Preset to a non-null value: when the driver answers, its 77 goes through to the result and the
  // list is set to null.
  SH_LIST* list = (SH_LIST*)1;
  DBI_ParseColList(t_, "select a from t", from, 0, &list);
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(+t_->result, 77u);
  // The tables whose columns the driver was asked for, in order: t for "t.*", t and u for "*", and
  // t for "x.*". The unknown "other.*" and the call the driver answered itself add nothing.
  EXPECT_EQ(exploded_, (std::vector<std::string>{"user.t", "user.t", "user.u", "user.t"}));
}

// Items count from 1, and commas inside parentheses or quotes do not separate them. An item with
// an alias answers with the alias, as "twice" shows. The count runs on through a union: a is 1, b
// is 2, c is 3. A star item, a number past the last item or a statement that does not begin with
// select gives null.
TEST_F(DbiParse, SelectItemsAreFoundByNumber) {
  struct Case {
    const char* sql;
    short number;
    const char* want;
  } cases[] = {
      {"select a, b * 2 as twice from t", 1, "a"},
      {"select a, b * 2 as twice from t", 2, "twice"},
      {"select a, b * 2 as twice from t", 3, "(null)"},
      {"select * from t", 1, "(null)"},
      {"select * from t", 2, "(null)"},
      {"select f(a, b)  , 'x,y'  from t", 2, "'x,y'"},
      {"select a from t union select b, c from u", 3, "c"},
      {"insert into t select a from u", 1, "(null)"},
      {"select a", 1, "a"},
  };
  for (const Case& c : cases) {
    char* out = (char*)1;
    DBI_GetColumnExpression(t_, c.sql, c.number, &out);
    EXPECT_EQ(s(out), c.want) << c.sql << " #" << c.number;
    EXPECT_EQ(+t_->result, (DWORD)(uintptr_t)out);
  }
}

// Kind 1 reads the GROUP BY items and kind 2 the ORDER BY items. Here x.a resolves to its table as
// "user.t.a(x)", and the comma inside "f(a, b)" does not split the item. Keywords inside a literal
// are passed over, so 'order by c' yields no list.
TEST_F(DbiParse, GroupAndOrderItems) {
  SH_LIST* from = nullptr;
  DBI_ParseFrom(t_, "select * from t x", &from, nullptr);
  // The sort direction may also be given in Japanese: the first word after a column means
  // descending, the second ascending. The text is turned into code page 932 because the parser
  // works on bytes.
  const std::string japanese = cp932("select a from t order by a 降順, b 昇順, c");
  struct Case {
    std::string sql;
    int kind;
    std::string want;
  } cases[] = {
      {"select a from t x group by x.a, 2, all having count(*) > 1", 1, "user.t.a(x); 2; all"},
      {"select a from t group by a, b order by a", 1, "user.a; user.b"},
      {"select a from t group by f(a, b), 12345", 1, "f(a, b); user.12345"},
      {"select a from t order by a desc, b, c asc, 3 desc", 2, "user.a desc; user.b; user.c; 3 desc"},
      {japanese, 2, "user.a desc; user.b; user.c"},
      {"select a from t order by 'x' desc", 2, "'x' desc"},
      {"select a from t", 2, "(no list)"},
      {"select a from t where b = 'order by c'", 2, "(no list)"},
  };
  for (const Case& c : cases) {
    SH_LIST* list = nullptr;
    DBI_ParseColSubset(t_, c.sql.c_str(), from, c.kind, 1, &list);
    EXPECT_EQ(columns(list), c.want) << c.sql;
  }
  // With argument F set, a HAVING or ORDER met first means no list.
  t_->argf = 1;
  // ORDER BY comes before GROUP BY in this statement, so the search for the group items ends
  // without a list.
  SH_LIST* list = (SH_LIST*)1;
  DBI_ParseColSubset(t_, "select a from t order by a group by b", from, 1, 0, &list);
  EXPECT_EQ(list, nullptr);
}

// Kind 3 reads WHERE, kind 4 HAVING. On failure the offset counts bytes from 0 and the length
// covers the text that was refused: in "select * from t where not a = 1" these are 22 and 5, for
// "not a". A length of 0 means the text ended too early, as with the open parenthesis at 37.
// Conditions read before the failure stay in the list, and the last of them has no connector,
// because nothing complete follows it.
TEST_F(DbiParse, WhereConditionsAndTheirFailures) {
  struct Case {
    const char* sql;
    int kind;
    const char* want;
    int error;
    DWORD offset, length;
  } cases[] = {
      {"select * from t where a = 1 and (b <> 'x y' or c in (1, 2)) order by a", 3,
       "a = 1 and; b <> 'x y' or; c in (1, 2)", 0, 0, 0},
      {"select * from t where a >= all (select b from u) and c is not null", 3,
       "a >= all (select b from u) and; c is not null", 0, 0, 0},
      {"select * from t where a not like 'x%' or b<=2", 3, "a not like 'x%' or; b <= 2", 0, 0, 0},
      {"select a from t group by a having count(a) > 1", 4, "", 999, 34, 8},
      {"select a from t group by a having sum > 1 and c = 2", 4, "sum > 1 and; c = 2", 0, 0, 0},
      {"select * from t where not a = 1", 3, "", 999, 22, 5},
      {"select * from t where a = 1 and exists (select 1)", 3, "a = 1", 999, 32, 6},
      {"select * from t where a = 1 and b ~ 2", 3, "a = 1", 999, 34, 1},
      {"select * from t where (a = 1 or b = 2", 3, "a = 1 or; b = 2", 999, 37, 0},
      {"select * from t where a = 1 and () ", 3, "a = 1", 999, 32, 2},
      {"select * from t where a = /* x */ 1", 3, "", 999, 26, 2},
      {"select * from t where a =", 3, "", 999, 25, 0},
      {"select * from t", 3, "(no list)", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SH_LIST* list = nullptr;
    // Preset to 77 so that the zeros expected after a successful parse must have been written.
    DWORD offset = 77, length = 77;
    t_->error = 0;
    DBI_ParseWhere(t_, c.sql, c.kind, &list, &offset, &length);
    EXPECT_EQ(conditions(list), c.want) << c.sql;
    EXPECT_EQ(+t_->error, c.error) << c.sql;
    EXPECT_EQ(offset, c.offset) << c.sql;
    EXPECT_EQ(length, c.length) << c.sql;
    // A failed parse also leaves the offset in argument C.
    if (c.error) {
      EXPECT_EQ(+t_->argc, c.offset);
    }
  }
  // A driver that parses the clause itself answers for it.
  own_where_ = 1;
  SH_LIST* list = (SH_LIST*)1;
  DWORD offset = 0, length = 0;
  DBI_ParseWhere(t_, "select * from t where a = 1", 3, &list, &offset, &length);
  EXPECT_EQ(list, nullptr);
  // The parser itself would report 0 and 0 for this valid clause, so 9 and 4 can come from the
  // driver's answer alone.
  EXPECT_EQ(offset, 9u);
  EXPECT_EQ(length, 4u);
}

// DBI_LookForKeyWord ignores case, skips quotes and comments but looks inside parentheses, so the
// "where" of the subselect is found at 31. The keyword needs a blank behind it: "where(1=1)" does
// not count.
TEST_F(DbiParse, KeywordSearches) {
  struct Look {
    const char *keyword, *sql;
    int found;
    DWORD offset;
  } looks[] = {
      {"where", "select a from t where b = 1", 1, 16},
      {"where", "select 'where' from t /* where */", 0, 0},
      {"where", "select a from t x where(1=1)", 0, 0},
      {"WHERE", "select a from (select b from u where c = 1) x", 1, 31},
      {"select", "select a from t", 0, 0},  // nothing before the start separates it
      {"from", "select \"a from\" from t", 1, 16},
  };
  for (const Look& l : looks) {
    int found = -1;
    DWORD offset = 1, length = 1;
    DBI_LookForKeyWord(t_, l.keyword, l.sql, &found, &offset, &length);
    EXPECT_EQ(found, l.found) << l.sql;
    EXPECT_EQ(offset, l.offset) << l.sql;
    // When nothing is found, both offset and length are set to 0.
    EXPECT_EQ(length, l.found ? strlen(l.keyword) : 0u) << l.sql;
  }
  // DBI_ParseBasicSelect answers where the first clause after the FROM tables begins, whichever of
  // WHERE, GROUP BY, HAVING or ORDER BY that is.
  struct Basic {
    const char* sql;
    long at;
  } basics[] = {
      {"select a from t", -1},
      {"select a from t where b = 1 order by a", 16},
      {"select a from t having x > 1 group by a", 16},
      {"select a from t group by a having x > 1", 16},
      {"select a from t order by a", 16},
      {"select a from t x having y = 1", 18},
  };
  for (const Basic& b : basics) {
    const char* at = (const char*)1;
    DBI_ParseBasicSelect(t_, b.sql, &at);
    // The answer points into the caller's own text, so the difference is the offset; -1 stands for
    // a null answer.
    EXPECT_EQ(at ? at - b.sql : -1, b.at) << b.sql;
    EXPECT_EQ(+t_->result, (DWORD)(uintptr_t)at);
  }
  // DBI_ParseKeyWords looks for an aggregate, DISTINCT, GROUP BY or UNION. A select list that
  // begins with a plain column settles the answer as 0, while after a star the search goes on.
  // "group" counts when "by" follows, with any number of blanks between them.
  struct Keys {
    const char* sql;
    int found;
  } keys[] = {
      {"select count(*) from t", 1},
      {"select sum (a) from t", 1},
      {"select * from t group  by a", 1},
      {"select distinct a from t", 1},
      {"select * from t union select b from u", 1},
      {"select a, count(*) from t", 0},  // the first word of the list decides
      {"select a from t group by a", 0},
      {"select * from t where x = 'group by'", 0},
      {"select * from t group a", 0},
  };
  for (const Keys& k : keys) {
    int found = -1;
    DBI_ParseKeyWords(t_, k.sql, &found);
    EXPECT_EQ(found, k.found) << k.sql;
  }
}

// The last part is the name, the one before it the qualifier, then the owner. At most five parts
// are read, so "a.b.c.d.e.f" gives e, d and c and leaves ".f", 2 bytes. In table mode the last
// part goes to the qualifier and the name stays empty. Blanks around the points and after the name
// are skipped, and a doubled quote inside quotes becomes one.
TEST_F(DbiParse, NamesOfUpToFiveParts) {
  const std::string long_part(129, 'p');
  struct Case {
    std::string text;
    int tablemode;
    const char *name, *qualifier, *owner;
    int stop;
    size_t rest;  // bytes of the text left after the name
  } cases[] = {
      {"a.b.c.d.e.f", 0, "e", "d", "c", 0, 2},
      {"o . t . c , x", 0, "c", "t", "o", 0, 3},
      {"\"my \"\"odd\"\" name\" x", 0, "my \"odd\" name", "", "user", 0, 1},
      {"o.\"t\"", 1, "", "t", "o", 0, 0},
      {"db..t", 1, "", "t", "user", 0, 0},
      {"t.bad", 0, "", "", "", 1, 0},
      {"", 0, "", "", "", 1, 0},
      {long_part, 0, "", "", "", 1, 0},
  };
  for (const Case& c : cases) {
    // Starts out zeroed, so the fields that a refused name leaves empty compare as empty strings.
    DBI_NAME_RECORD r{};
    r.position = c.text.c_str();
    r.tablemode = (DWORD)c.tablemode;
    const char* after = nullptr;
    DBI_ParseIdentifier(t_, &r, &after);
    EXPECT_STREQ(r.name, c.name) << c.text;
    EXPECT_STREQ(r.qualifier, c.qualifier) << c.text;
    EXPECT_STREQ(r.owner, c.owner) << c.text;
    EXPECT_EQ(+r.stop, (DWORD)c.stop) << c.text;
    EXPECT_EQ(after, +r.position);
    // After a refused name the place where reading stopped is not checked.
    if (!c.stop) {
      EXPECT_EQ(strlen(after), c.rest) << c.text;
    }
  }
}

// Spaces alone are squeezed; tabs and line ends stay as they are. A doubled quote does not end the
// quoted text, so the spaces after it in 'it''s   ' are kept.
TEST(DbiSquish, RunsOfSpacesOutsideQuotesBecomeOne) {
  struct Case {
    const char *in, *want;
  } cases[] = {
      {"select   a  from t", "select a from t"},
      {"select 'a   b'   from \"x   y\"", "select 'a   b' from \"x   y\""},
      {"select 'it''s   '   ,\"a\"\"  \"   x", "select 'it''s   ' ,\"a\"\"  \" x"},
      {"a\t\t\tb\r\n\r\n  c", "a\t\t\tb\r\n\r\n c"},
      {"   lead", " lead"},
  };
  KVSTG_POOL* pool = kvstg_begin(0);
  for (const Case& c : cases) {
    char* out = nullptr;
    DBI_SquishSyntax(pool, nullptr, c.in, &out);
    EXPECT_EQ(s(out), c.want);
  }
  const char* empty = "";
  char* out = (char*)1;
  DBI_SquishSyntax(pool, nullptr, empty, &out);
  // An empty text comes back as the caller's own pointer, not as a copy, so the output is not in
  // every case a text of the pool.
  EXPECT_EQ(out, empty);
  DBI_SquishSyntax(pool, nullptr, nullptr, &out);
  EXPECT_EQ(out, nullptr);
  // An "a", 69998 spaces and a "b": a run longer than a 16-bit count can hold.
  std::string big(70000, ' ');
  big.replace(0, 1, "a");
  big.back() = 'b';
  DBI_SquishSyntax(pool, nullptr, big.c_str(), &out);
  EXPECT_STREQ(out, "a b");
  // The pool ends last, after the final comparison of an output.
  kvstg_end(pool);
}

// Parsing reads the caller's text only, and nothing before its start: the
// text lies read-only at the start of a page whose predecessor is not
// readable, so a write or a look before the start stops the program.
TEST_F(DbiParse, TextsAreReadOnlyAndNotReadBeforeTheirStart) {
  const long page = sysconf(_SC_PAGESIZE);
  // Two adjacent pages: the first becomes the unreadable one, and the text begins on the first
  // byte of the second, because protection applies to whole pages.
  auto* area = (char*)mmap(nullptr, (size_t)page * 2, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(area, MAP_FAILED);
  char* text = area + page;
  const char sql[] =
      "select t.*, a from t x left join u on x.c1 = u.u1 where a = 1 group by a having b > 2 order by a desc";
  // The copy must come before the second page is made read-only.
  memcpy(text, sql, sizeof sql);
  // Asserted rather than expected: without the protection the calls below would prove nothing.
  ASSERT_EQ(mprotect(area, (size_t)page, PROT_NONE), 0);
  ASSERT_EQ(mprotect(text, (size_t)page, PROT_READ), 0);
  SH_LIST *from = nullptr, *list = nullptr;
  int flag = 0;
  DBI_ParseFrom(t_, text, &from, &flag);
  EXPECT_EQ(tables(from), "user.t x; user.u");
  DBI_ParseFrom(t_, text, nullptr, nullptr);
  EXPECT_EQ(joins((SH_LIST*)(uintptr_t)t_->result), "user.t x | user.u | user.x.c1 = user.u.u1 | user.x.c1");
  DBI_ParseColList(t_, text, from, 1, &list);
  // "t.*" names the table itself and not its correlation name x, so no "(x)" appears even with
  // resolve set.
  EXPECT_EQ(columns(list), "user.t.c1; user.t.c2; user.a");
  DBI_ParseColSubset(t_, text, from, 2, 1, &list);
  EXPECT_EQ(columns(list), "user.a desc");
  DWORD offset = 0, length = 0;
  DBI_ParseWhere(t_, text, 3, &list, &offset, &length);
  EXPECT_EQ(conditions(list), "a = 1");
  DBI_ParseWhere(t_, text, 4, &list, &offset, &length);
  EXPECT_EQ(conditions(list), "b > 2");
  char* item = nullptr;
  DBI_GetColumnExpression(t_, text, 2, &item);
  EXPECT_EQ(item, nullptr);  // the star item ends the search
  int found = 0;
  // The places for offset and length may be null when just the flag is wanted.
  DBI_LookForKeyWord(t_, "select", text, &found, nullptr, nullptr);
  // The word does stand at the start, but it does not count there, and the parser must decide this
  // without reading the byte before it.
  EXPECT_EQ(found, 0);
  // The answer is not checked; the call is here to show that it keeps within the readable page.
  DBI_ParseKeyWords(t_, text, &found);
  DBI_NAME_RECORD r{};
  r.position = text;
  r.tablemode = 1;
  DBI_ParseIdentifier(t_, &r, nullptr);
  EXPECT_EQ(+r.stop, 1u);  // the driver refuses "select" as a name
  // The comparison answers 0 at the very start of the text, where no separator comes before the
  // word.
  EXPECT_EQ(DBI_DoCompare(text, text, "select"), 0);
  // Releases both pages, after the last call that reads the text.
  munmap(area, (size_t)page * 2);
}

}  // namespace
