// The nodes that read data besides the items: cached aggregate results of
// every range, running totals, retrieval arguments and computed fields.
#include <gtest/gtest.h>

#include <string>

#include "core/api/rzshapes.h"
#include "eval_fixture.h"
#include "eval_local.h"
#include "rows/api/rzresults.h"
#include "shhash.h"

namespace {

using evaltest::date;
using evaltest::datetime;
using evaltest::tod;

// Writes a date-time as text so that cases can compare it as a string. Years are stored from 1900
// and months from 0; a missing half shows as -1. The date 2001-02-03 becomes "2001-2-3 -1:0:0.0",
// and the time 23:59:01 with 5 microseconds becomes "-1-1-0 23:59:1.5". Only when both halves are
// missing is it "null".
std::string shown(const SH_TIME& t) {
  if (t.year == SH_NO_DATE && t.hour == SH_NO_TIME) return "null";
  char out[64];
  snprintf(out, sizeof out, "%d-%d-%d %d:%d:%d.%d", t.year == SH_NO_DATE ? -1 : t.year + 1900, t.month + 1, t.day,
           t.hour == SH_NO_TIME ? -1 : t.hour, t.minute, t.second, static_cast<int>(t.microsecond));
  return out;
}

// A null text becomes "<null>", which keeps it apart from an empty one.
std::string text_of(const void* node, const RZ_EVAL_CONTEXT* context) {
  RZ_COUNTED_TEXT* t = rzEvalString(node, context);
  const std::string out = t ? t->text : "<null>";
  // The characters are copied above, because this may give up the last reference to them.
  rzCountedTextRelease(context->instance, t);
  return out;
}

// The result is read through the returned pointer and turned into a string while t is still in
// scope.
std::string time_of(const void* node, const RZ_EVAL_CONTEXT* context) {
  SH_TIME t;
  return shown(*rzEvalDateTime(&t, node, context));
}

// A store of one number column with three rows, each row holding one
// aggregate-result pointer per level record for two group levels.
struct DataStore : evaltest::Store {
  DataStore() : Store({RZ_TYPE_NUMBER}) {
    // Set before the rows are appended, so that they are made for two group levels: 0 and 1 have a
    // slot, 2 has none.
    store->rowShape.groupLevels = 2;
    for (int i = 0; i < 3; ++i) append();
  }
  // Copies v into the pool, since result tables and arguments hold untyped pointers that must
  // outlive the call.
  template <typename T>
  T* value(const T& v) {
    T* p = static_cast<T*>(kvstg_alc(instance.pool, sizeof(T), nullptr));
    *p = v;
    return p;
  }
  // A 4-byte head and 4 bytes for each pointer, so three entries take 16 bytes; this too relies on
  // 32-bit pointers. A null entry stands for a result not computed.
  RZ_AGGR_RESULTS* results(std::initializer_list<void*> entries) {
    auto* r = static_cast<RZ_AGGR_RESULTS*>(kvstg_alc(instance.pool, 4 + 4 * static_cast<DWORD>(entries.size()), nullptr));
    r->count = static_cast<int16_t>(entries.size());
    int i = 0;
    for (void* e : entries) r->entry[i++] = e;
    return r;
  }
  // The new text starts with one reference, the one held by the result table it is put into.
  RZ_COUNTED_TEXT* text(const char* chars) {
    return rzCountedTextNew(&instance, chars, static_cast<uint32_t>(strlen(chars)));
  }
  // The range is passed signed and stored unsigned, so -4 is kept as 65532. Ranges from 0 up name
  // a group level.
  void* ref(uint16_t opcode, int16_t range, uint16_t index) {
    auto* n = node<RZ_AGGR_REF>(sizeof(RZ_AGGR_REF), opcode);
    n->range = static_cast<uint16_t>(range);
    n->index = index;
    return n;
  }
  // Hangs the results on one row, so rows of the same group do not share them unless a test sets
  // them on both.
  void set_group(int32_t row, int level, RZ_AGGR_RESULTS* r) {
    rzRowTrailer(store->primaryRows[row])->levels[0]->aggregates[level] = r;
  }
};

// Results live in four places: the store for the whole table, the instance for the page and for
// the object, and the row for its group levels. The table's results answer even for row 9 of a
// three-row store, because the row plays no part in finding them; a group level needs a row inside
// the buffer.
TEST(DataRefEval, CachedAggregatesOfEveryRange) {
  DataStore s;
  RZ_COUNTED_TEXT* page_text = s.text("page total");
  s.store->aggrResults = s.results({s.value(42.0), nullptr, s.value(date(2001, 2, 3))});
  s.instance.page_aggr_results = s.results({page_text});
  s.instance.object_aggr_results = s.results({s.value(7.5)});
  // Row 0 gets level 1 only, row 1 both levels and row 2 none, so a mix-up of row or level shows
  // as a wrong number or a null.
  s.set_group(0, 1, s.results({s.value(10.0)}));
  s.set_group(1, 1, s.results({s.value(11.0)}));
  s.set_group(1, 0, s.results({s.value(-1.0)}));

  const evaltest::Case<double> numbers[] = {
      {"the table's first result", s.ref(RZX_AGGREF, RZ_RANGE_ALL, 0), 0, 42},
      {"the table's results for any row", s.ref(RZX_AGGREF, RZ_RANGE_ALL, 0), 9, 42},
      {"an entry not computed", s.ref(RZX_AGGREF, RZ_RANGE_ALL, 1), 0, RZ_NULL_NUMBER},
      {"an index beyond the count", s.ref(RZX_AGGREF, RZ_RANGE_ALL, 3), 0, RZ_NULL_NUMBER},
      {"the object range", s.ref(RZX_AGGREF, RZ_RANGE_OBJECT, 0), 0, 7.5},
      {"group level 1 of row 0", s.ref(RZX_AGGREF, 1, 0), 0, 10},
      {"group level 1 of row 1", s.ref(RZX_AGGREF, 1, 0), 1, 11},
      {"group level 0 of row 1", s.ref(RZX_AGGREF, 0, 0), 1, -1},
      {"a row without results at its level", s.ref(RZX_AGGREF, 0, 0), 2, RZ_NULL_NUMBER},
      {"a group level for a row before the buffer", s.ref(RZX_AGGREF, 1, 0), -1, RZ_NULL_NUMBER},
      {"a group level for a row after the buffer", s.ref(RZX_AGGREF, 1, 0), 3, RZ_NULL_NUMBER},
      {"a level the level records have no slot for", s.ref(RZX_AGGREF, 2, 0), 0, RZ_NULL_NUMBER},
      {"an unknown negative range", s.ref(RZX_AGGREF, -4, 0), 0, RZ_NULL_NUMBER},
  };
  evaltest::expect_answers(s, numbers, rzEvalNumber);

  const evaltest::Case<std::string> others[] = {
      {"a cached date", s.ref(RZX_AGGREF, RZ_RANGE_ALL, 2), 0, "2001-2-3 -1:0:0.0"},
      {"a missing date entry", s.ref(RZX_AGGREF, RZ_RANGE_ALL, 1), 0, "null"},
  };
  evaltest::expect_answers(s, others, time_of);

  RZ_EVAL_CONTEXT context = s.at(0);
  // A cached text is not copied: the caller gets the same object with one more reference and has
  // to release it, which takes the count from 2 back to 1.
  RZ_COUNTED_TEXT* shared = rzEvalString(s.ref(RZX_AGGREF, RZ_RANGE_PAGE, 0), &context);
  EXPECT_EQ(shared, page_text) << "the cached text itself";
  EXPECT_EQ(page_text->count, 2u) << "with one more reference";
  rzCountedTextRelease(&s.instance, shared);
  EXPECT_EQ(page_text->count, 1u);
  EXPECT_EQ(rzEvalString(s.ref(RZX_AGGREF, RZ_RANGE_PAGE, 1), &context), nullptr);

  s.store->aggrResults = nullptr;
  EXPECT_EQ(rzEvalNumber(s.ref(RZX_AGGREF, RZ_RANGE_ALL, 0), &context), RZ_NULL_NUMBER) << "no table results";
}

// The totals cover rows 1 up to, but not including, 3. The entry is found by subtracting the first
// row: row 1 reads totals[0], which is 5, and row 2 reads totals[1], which is 12. Rows 0 and 3 are
// null.
TEST(DataRefEval, RunningTotalsOnlyInsideTheirRows) {
  DataStore s;
  // One block holds the struct and, right behind it, two 8-byte totals; the pointer set below
  // leads to that tail.
  auto* totals = static_cast<RZ_CUMSUM_ARRAY*>(kvstg_alc(s.instance.pool, sizeof(RZ_CUMSUM_ARRAY) + 2 * 8, nullptr));
  *totals = RZ_CUMSUM_ARRAY{1, 3, 1, reinterpret_cast<double*>(totals + 1)};
  totals->totals[0] = 5;
  totals->totals[1] = 12;
  // The totals stand at index 1, behind a plain number, so the cases also show that the index
  // selects the entry.
  s.store->aggrResults = s.results({s.value(1.0), totals});
  // The same array serves as a group result of row 2 alone; row 1 lies within its range but has no
  // pointer to it.
  s.set_group(2, 0, s.results({totals}));
  const evaltest::Case<double> cases[] = {
      {"before the first row", s.ref(RZX_CUMREF, RZ_RANGE_ALL, 1), 0, RZ_NULL_NUMBER},
      {"the first row", s.ref(RZX_CUMREF, RZ_RANGE_ALL, 1), 1, 5},
      {"the last row", s.ref(RZX_CUMREF, RZ_RANGE_ALL, 1), 2, 12},
      {"the end row", s.ref(RZX_CUMREF, RZ_RANGE_ALL, 1), 3, RZ_NULL_NUMBER},
      {"an index beyond the count", s.ref(RZX_CUMREF, RZ_RANGE_ALL, 2), 1, RZ_NULL_NUMBER},
      {"a group's totals", s.ref(RZX_CUMREF, 0, 0), 2, 12},
      {"a group's totals on a row without them", s.ref(RZX_CUMREF, 0, 0), 1, RZ_NULL_NUMBER},
      {"no page results", s.ref(RZX_CUMREF, RZ_RANGE_PAGE, 0), 1, RZ_NULL_NUMBER},
  };
  evaltest::expect_answers(s, cases, rzEvalNumber);
}

// A number or text node answers just for an argument of its own type and converts nothing. The
// date and time nodes are wider: a date node given a datetime argument returns it with its clock
// part.
TEST(DataRefEval, RetrievalArgumentsByIndexAndType) {
  DataStore s;
  struct Arg {
    uint8_t type;
    void* value;
  } args[] = {
      {RZ_ARG_NUMBER, s.value(7.5)},
      {RZ_ARG_STRING, kvstg_strdup(s.instance.pool, "north", nullptr)},
      {RZ_ARG_DATE, s.value(date(1999, 12, 31))},
      {RZ_ARG_NUMBER, nullptr},
      {RZ_ARG_TIME, s.value(tod(23, 59, 1, 5))},
      {RZ_ARG_DATETIME, s.value(datetime(2000, 1, 2, 3, 4, 5))},
  };
  const int n = sizeof args / sizeof args[0];
  // The table is packed: 2 bytes of count and 7 for each entry, 44 bytes for these six.
  auto* table = static_cast<RZ_RETRIEVE_ARGS*>(kvstg_alc(s.instance.pool, 2 + 7 * n, nullptr));
  table->count = n;
  for (int i = 0; i < n; ++i) table->entry[i] = RZ_RETRIEVE_ARG{args[i].type, -1, args[i].value};
  s.store->retrieveArgs = table;
  // Builds the 6-byte node with the argument index at byte 4. Indexes count from 0, so 6 is the
  // first one beyond the table.
  auto arg = [&](uint16_t opcode, uint16_t index) {
    auto* node = s.node<uint8_t>(6, opcode);
    memcpy(node + 4, &index, 2);
    return node;
  };
  const evaltest::Case<double> numbers[] = {
      {"a number", arg(RZX_ARG_NUM, 0), 0, 7.5},
      {"a text argument", arg(RZX_ARG_NUM, 1), 0, RZ_NULL_NUMBER},
      {"no value", arg(RZX_ARG_NUM, 3), 0, RZ_NULL_NUMBER},
      {"beyond the count", arg(RZX_ARG_NUM, 6), 0, RZ_NULL_NUMBER},
  };
  evaltest::expect_answers(s, numbers, rzEvalNumber);
  const evaltest::Case<std::string> texts[] = {
      {"a text", arg(RZX_ARG_STR, 1), 0, "north"},
      {"a number argument", arg(RZX_ARG_STR, 0), 0, "<null>"},
  };
  evaltest::expect_answers(s, texts, text_of);
  const evaltest::Case<std::string> times[] = {
      {"a date", arg(RZX_ARG_DATE, 2), 0, "1999-12-31 -1:0:0.0"},
      {"a time", arg(RZX_ARG_TIME, 4), 0, "-1-1-0 23:59:1.5"},
      {"a datetime", arg(RZX_ARG_DATE, 5), 0, "2000-1-2 3:4:5.0"},
      {"a number argument", arg(RZX_ARG_DATE, 0), 0, "null"},
      {"a text argument", arg(RZX_ARG_TIME, 1), 0, "null"},
  };
  evaltest::expect_answers(s, times, time_of);

  // The text is a fresh copy.
  RZ_EVAL_CONTEXT context = s.at(0);
  // Unlike a cached aggregate text, this one belongs to the caller alone: its count is 1, and
  // releasing it leaves the argument's own characters in place.
  RZ_COUNTED_TEXT* copy = rzEvalString(arg(RZX_ARG_STR, 1), &context);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->text, static_cast<char*>(args[1].value));
  EXPECT_EQ(copy->count, 1u);
  rzCountedTextRelease(&s.instance, copy);
  s.store->retrieveArgs = nullptr;
  EXPECT_EQ(rzEvalNumber(arg(RZX_ARG_NUM, 0), &context), RZ_NULL_NUMBER) << "no argument table";
}

// Objects by name, as the instance keeps them.
void* KVAPI object_name(void* item) { return static_cast<RZ_OBJECT*>(item)->name; }

// A reference holds a name, which is looked up in the instance's name hash; the expression of the
// compute found there is evaluated for the row of the context. That is why the same node kind
// gives 3 for row 0 and 4 for row 1.
TEST(DataRefEval, ComputedFieldsEvaluateTheirExpressionForTheRow) {
  DataStore s;
  const double values[] = {3, 4};
  s.set(0, 1, &values[0]);
  s.set(1, 1, &values[1]);
  // The hash gets its keys through object_name, so an object must have its name before it is
  // inserted.
  s.instance.name_hash = shhash_new(17, object_name, 1, SHHASH_KEY_TEXT, s.instance.pool, nullptr);
  // Allocates each object as a compute, whatever its kind. "picture" therefore does have an
  // expression, and its null answer must come from the kind check.
  auto object = [&](const char* name, uint16_t kind, RZ_STATEMENT* expression) {
    auto* o = static_cast<RZ_COMPUTE_OBJ*>(kvstg_alc(s.instance.pool, sizeof(RZ_COMPUTE_OBJ), nullptr));
    memset(o, 0, sizeof *o);
    o->h.name = kvstg_strdup(s.instance.pool, name, nullptr);
    o->h.kind = kind;
    o->expression = expression;
    shhash_insert(s.instance.name_hash, o);
  };
  auto cref = [&](uint16_t opcode, const char* name) {
    auto* n = s.node<RZ_CREF_NODE>(12, opcode);
    n->name = name ? kvstg_strdup(s.instance.pool, name, nullptr) : nullptr;
    return n;
  };
  auto number = [&](void* tree) {
    auto* st = s.statement<RZ_STMT_NUM_T>(RZX_STMT_NUM, tree);
    // With a null constant, a value can come only from the tree.
    st->constant = RZ_NULL_NUMBER;
    return &st->h;
  };
  object("amount", RZ_OBJ_COMPUTE, number(s.col(RZX_COL_NUM, 1)));
  object("label", RZ_OBJ_COMPUTE, &s.statement<RZ_STMT_STR_T>(RZX_STMT_STR, s.str("each row"))->h);
  object("stamp", RZ_OBJ_COMPUTE, &s.statement<RZ_STMT_TIME_T>(RZX_STMT_DATE, s.when(RZX_CONST_DATE, date(2020, 2, 29)))->h);
  object("blank", RZ_OBJ_COMPUTE, nullptr);
  object("picture", RZ_OBJ_TEXT, number(s.num(1)));
  // Two computes naming each other.
  object("ping", RZ_OBJ_COMPUTE, number(cref(RZX_CREF_NUM, "pong")));
  // Evaluating either of the two leads back to itself; the expected answer is null, so the
  // evaluation has to end by itself.
  object("pong", RZ_OBJ_COMPUTE, number(cref(RZX_CREF_NUM, "ping")));

  const evaltest::Case<double> numbers[] = {
      {"row 0", cref(RZX_CREF_NUM, "amount"), 0, 3},
      {"row 1", cref(RZX_CREF_NUM, "amount"), 1, 4},
      {"an unknown name", cref(RZX_CREF_NUM, "nothing"), 0, RZ_NULL_NUMBER},
      {"no name", cref(RZX_CREF_NUM, nullptr), 0, RZ_NULL_NUMBER},
      {"a compute without expression", cref(RZX_CREF_NUM, "blank"), 0, RZ_NULL_NUMBER},
      {"an object that is no compute", cref(RZX_CREF_NUM, "picture"), 0, RZ_NULL_NUMBER},
      {"a circle of computes", cref(RZX_CREF_NUM, "ping"), 0, RZ_NULL_NUMBER},
  };
  evaltest::expect_answers(s, numbers, rzEvalNumber);
  const evaltest::Case<std::string> texts[] = {{"a text field", cref(RZX_CREF_STR, "label"), 0, "each row"}};
  evaltest::expect_answers(s, texts, text_of);
  const evaltest::Case<std::string> times[] = {
      {"a date field", cref(RZX_CREF_DATE, "stamp"), 0, "2020-2-29 -1:0:0.0"},
      {"an unknown date field", cref(RZX_CREF_TIME, "nothing"), 0, "null"},
  };
  evaltest::expect_answers(s, times, time_of);
  // Deleted while the store, whose pool the hash was made from, still exists.
  shhash_delete(s.instance.name_hash);
}

}  // namespace
