// The grouping of a crosstab's source rows: sorted by the column
// expressions into column groups (one output column per value each), and,
// for a data computation, each column group sorted by the row expressions
// into result rows whose cells take the evaluated values.
#include <string.h>
#include <windows.h>

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/api/rzattrs.h"
#include "core/api/rzeval.h"
#include "core/api/rzservices.h"
#include "core/api/rztext.h"
#include "kvrzentries.h"
#include "rows/api/rzaggr.h"
#include "core/api/rzexpr.h"
#include "rows/api/rzcolumn.h"
#include "rows/api/rzitem.h"
#include "rows/api/rzrowstore.h"
#include "shdec.h"
#include "shgrwblk.h"
#include "shheapsort.h"
#include "xtab_local.h"

using namespace rzxtab;

namespace {

// Turns a crosstab's source rows into result columns and result rows. rzCrosstabGroupData has
// rzCrosstabGroupColumns sort the rows and cut them into runs of equal column values, which adds
// the value levels and notes the run sizes; for a computation rzCrosstabGroupRows then sorts and
// cuts each run by the row expressions and fills the cells. Both use sort_range and same, which
// work on keys read once from the cells where they can and on rzCrosstabSortCmp otherwise. They
// share record->groupStart, which must stand at a slice's first row before that slice is sorted.
constexpr int32_t kHugeSort = 16000;

// The values of an expression on two rows: the store's primary rows are
// pointed at each row in turn while it is evaluated.
template <class T, class F>
void on_rows(RZ_INSTANCE* in, RZ_ROW_STORE* store, RZ_ROW* a, RZ_ROW* b, T* values, F evaluate) {
  // Both evaluations ask for row 0, because the store shows a single slot that holds first a and
  // then b.
  const RZ_EVAL_CONTEXT context{in, 0, store};
  RZ_ONE_ROW one;
  rzRowStoreShowOne(store, &one, a);
  values[0] = evaluate(&context);
  one.slot[0] = b;
  values[1] = evaluate(&context);
  // Has to run before the return: the store must not go on pointing at the local slot once this
  // function has ended.
  rzRowStoreShowAll(store, &one);
}

int sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

bool no_date(const SH_TIME& t) { return t.year == SH_NO_DATE; }
bool no_time(const SH_TIME& t) { return t.hour == SH_NO_TIME; }

// The first field that differs decides, so callers list the fields from the most to the least
// significant.
int compare_fields(const int64_t* a, const int64_t* b, int n) {
  for (int i = 0; i < n; ++i)
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  return 0;
}

int compare_time_of_day(const SH_TIME& a, const SH_TIME& b) {
  const int64_t x[] = {a.hour, a.minute, a.second, a.microsecond};
  const int64_t y[] = {b.hour, b.minute, b.second, b.microsecond};
  return compare_fields(x, y, 4);
}

// Dates, times and date-times: values without date first, and among them
// those without time first.
int compare_times(const SH_TIME& a, const SH_TIME& b) {
  if (no_date(a)) {
    if (!no_date(b)) return -1;
    if (no_time(a)) return no_time(b) ? 0 : -1;
    return no_time(b) ? 1 : compare_time_of_day(a, b);
  }
  if (no_date(b)) return 1;
  const int64_t x[] = {a.year, a.month, a.day};
  const int64_t y[] = {b.year, b.month, b.day};
  if (no_time(a) && no_time(b)) return compare_fields(x, y, 3);
  if (const int d = compare_fields(x, y, 3)) return d;
  // The dates are equal here and at most one side lacks a time. That side comes first: 2020-01-01
  // without a time sorts before 2020-01-01 00:00.
  if (no_time(a) || no_time(b)) return no_time(a) ? (no_time(b) ? 0 : -1) : 1;
  return compare_time_of_day(a, b);
}

// Meant for the case that at least one side is null, which callers test first. With neither null
// it would answer 1 instead of comparing the values.
int null_order(bool a_null, bool b_null) { return a_null ? (b_null ? 0 : -1) : 1; }

// Texts in the locale's order; equal bytes are equal without asking it.
int collate(const char* a, const char* b) { return strcmp(a, b) == 0 ? 0 : sign(lstrcmpA(a, b)); }

// Fast kinds: while rows are compared, an expression that is nothing but a
// column of the current row reads the rows' item cells directly.
constexpr uint16_t kFastNumber = 219;
constexpr uint16_t kFastText = 220;
constexpr uint16_t kFastDateTime = 221;
constexpr uint16_t kFastDate = 222;
constexpr uint16_t kFastTime = 223;
constexpr uint16_t kFastDecimal = 224;
constexpr uint16_t kFastLong = 225;
constexpr uint16_t kFastReal = 226;
constexpr uint16_t kFastUlong = 227;

// Accepts only a tree whose root is a column reference to the current row's current value. An
// offset to another row or a reference to the original value has to be evaluated, since the row's
// own cell does not hold it.
const RZ_COLUMN_REF* plain_column(const RZ_STATEMENT* e) {
  const auto* ref = static_cast<const RZ_COLUMN_REF*>(e->tree);
  if (!ref || ref->original != 0 || ref->row_offset != 0) return nullptr;
  return ref->opcode >= RZX_COL_NUM && ref->opcode <= RZX_COL_DATETIME ? ref : nullptr;
}

uint16_t fast_kind(const RZ_ROW_STORE* store, const RZ_STATEMENT* e) {
  const RZ_COLUMN_REF* ref = plain_column(e);
  // A column number outside 1 to cellCount - 1 keeps the evaluated kind. compare_cells and
  // sort_on_keys rely on this and index the row with the number unchecked.
  if (!ref || ref->column < 1 || ref->column >= store->cellCount) return e->kind;
  const uint16_t op = ref->opcode;
  switch (e->kind) {
    case RZX_STMT_STR: return op == RZX_COL_STR ? kFastText : e->kind;
    case RZX_STMT_NUM:
      if (op != RZX_COL_NUM) return e->kind;
      // A numeric expression yields a double whatever the column holds, but a cell holds the
      // column's own type. The kind therefore records how the bytes behind the cell must be read.
      switch (store->column[ref->column].type) {
        case RZ_TYPE_DECIMAL: return kFastDecimal;
        case RZ_TYPE_REAL: return kFastReal;
        case RZ_TYPE_LONG: return kFastLong;
        case RZ_TYPE_ULONG: return kFastUlong;
        default: return kFastNumber;
      }
    // plain_column has already capped the opcode at RZX_COL_DATETIME, so the lower bound is enough
    // to accept the date and time columns.
    case RZX_STMT_DATETIME: return op >= RZX_COL_DATE ? kFastDateTime : e->kind;
    case RZX_STMT_DATE: return op >= RZX_COL_DATE ? kFastDate : e->kind;
    case RZX_STMT_TIME: return op >= RZX_COL_DATE ? kFastTime : e->kind;
    default: return e->kind;
  }
}

// The expression switched to its fast kind for the life of the guard.
struct FastSwitch {
  RZ_STATEMENT* e;
  uint16_t kind;
  // The old kind is saved in the initializer list, before the body overwrites it. The statement
  // itself is changed and not a copy, so the kind stays switched for all who read it until the
  // guard ends. A guard inside another does no harm: fast_kind returns a kind that is already fast
  // unchanged.
  FastSwitch(const RZ_ROW_STORE* store, RZ_STATEMENT* expression) : e(expression), kind(expression->kind) {
    e->kind = fast_kind(store, e);
  }
  ~FastSwitch() { e->kind = kind; }
};

// The items of the column of two rows, compared.
int compare_cells(RZ_INSTANCE* in, RZ_ROW_STORE* store, const RZ_STATEMENT* e, RZ_ROW* a, RZ_ROW* b) {
  const int16_t c = static_cast<int16_t>(static_cast<const RZ_COLUMN_REF*>(e->tree)->column);
  // In memory storage a cell is its value; on disk it is read back.
  const bool disk = store->storageMode == RZ_STORAGE_DISK;
  void* x = disk ? rzItemLoad(store, in->pool, in->sub, c, store->storageMode, a[c])
                 : reinterpret_cast<void*>(static_cast<uintptr_t>(a[c]));
  void* y = disk ? rzItemLoad(store, in->pool, in->sub, c, store->storageMode, b[c])
                 : reinterpret_cast<void*>(static_cast<uintptr_t>(b[c]));
  int answer = 0;
  switch (e->kind) {
    case kFastNumber:
    case kFastReal: {
      // Two forms of null end up the same here: a missing cell leaves the preset RZ_NULL_NUMBER,
      // and a cell may hold that value itself.
      double v[2] = {RZ_NULL_NUMBER, RZ_NULL_NUMBER};
      void* p[2] = {x, y};
      for (int i = 0; i < 2; ++i)
        if (p[i]) v[i] = e->kind == kFastReal ? *static_cast<float*>(p[i]) : *static_cast<double*>(p[i]);
      if (v[0] == RZ_NULL_NUMBER || v[1] == RZ_NULL_NUMBER)
        answer = null_order(v[0] == RZ_NULL_NUMBER, v[1] == RZ_NULL_NUMBER);
      else
        answer = v[0] < v[1] ? -1 : v[0] == v[1] ? 0 : 1;
      break;
    }
    case kFastText:
    case kFastDecimal:
    case kFastLong:
    case kFastUlong:
      if (!x || !y) {
        answer = null_order(!x, !y);
      } else if (e->kind == kFastText) {
        answer = collate(static_cast<char*>(x), static_cast<char*>(y));
      } else if (e->kind == kFastDecimal) {
        answer = sign(CompareDecimal(static_cast<SH_DEC*>(x), static_cast<SH_DEC*>(y)));
      } else {
        const int32_t p = *static_cast<int32_t*>(x), q = *static_cast<int32_t*>(y);
        answer = p < q ? -1 : p == q ? 0 : 1;
      }
      break;
    // The date and time kinds. A missing cell becomes a value with neither date nor time, which
    // compare_times puts before all others and treats as equal to another such value.
    default: {
      SH_TIME v[2];
      void* p[2] = {x, y};
      for (int i = 0; i < 2; ++i) {
        v[i] = SH_TIME{};
        v[i].year = SH_NO_DATE;
        v[i].hour = SH_NO_TIME;
        if (p[i]) memcpy(&v[i], p[i], sizeof(SH_TIME));
      }
      answer = compare_times(v[0], v[1]);
    }
  }
  // Only items loaded from disk are released. In memory storage x and y point at the store's own
  // values, which must stay.
  if (disk && x) rzItemRelease(store, in->pool, c, store->storageMode, x);
  if (disk && y) rzItemRelease(store, in->pool, c, store->storageMode, y);
  return answer;
}

}  // namespace

// Kinds the comparison does not order (integers among them) compare equal,
// so that such an expression makes one group.
extern "C" KVEXPORT int KVAPI rzCrosstabSortCmp(void* param, void* a, void* b) {
  // The key says which list the expression comes from and its place in it. A key with neither
  // direction set, or an index outside the list, answers 0, so all rows count as equal.
  const auto* key = static_cast<const RZ_CROSSTAB_SORTKEY*>(param);
  const RZ_STATEMENT* list = key->byColumn ? key->object->columns : key->byRow ? key->object->rows : nullptr;
  if (!list) return 0;
  const int16_t n = key->byColumn ? key->columnExpr : key->rowExpr;
  if (n < 0 || n >= list_count(list)) return 0;
  RZ_STATEMENT* e = list_item(list, n);
  RZ_INSTANCE* in = key->instance;
  RZ_ROW_STORE* store = key->store;
  RZ_ROW* x = static_cast<RZ_ROW*>(a);
  RZ_ROW* y = static_cast<RZ_ROW*>(b);
  switch (e->kind) {
    case RZX_STMT_BOOL:
    case RZX_STMT_STR:
    case RZX_STMT_FORMAT: {
      RZ_COUNTED_TEXT* t[2];
      on_rows(in, store, x, y, t, [&](const RZ_EVAL_CONTEXT* c) { return rzEvalAsText(e, c); });
      // Both texts are needed until the comparison is done, so they are released only after the
      // answer is known. A null text sorts before an empty one.
      const int answer = t[0] && t[1] ? collate(t[0]->text, t[1]->text) : null_order(!t[0], !t[1]);
      rzCountedTextRelease(in, t[0]);
      rzCountedTextRelease(in, t[1]);
      return answer;
    }
    case RZX_STMT_NUM: {
      double v[2];
      on_rows(in, store, x, y, v, [&](const RZ_EVAL_CONTEXT* c) { return rzEvalNumber(e, c); });
      if (v[0] == RZ_NULL_NUMBER || v[1] == RZ_NULL_NUMBER)
        return null_order(v[0] == RZ_NULL_NUMBER, v[1] == RZ_NULL_NUMBER);
      return v[0] < v[1] ? -1 : v[0] == v[1] ? 0 : 1;
    }
    case RZX_STMT_DATE:
    case RZX_STMT_TIME:
    case RZX_STMT_DATETIME: {
      SH_TIME v[2];
      on_rows(in, store, x, y, v, [&](const RZ_EVAL_CONTEXT* c) {
        SH_TIME t{};
        rzEvalDateTime(&t, e, c);
        return t;
      });
      return compare_times(v[0], v[1]);
    }
    // These kinds occur only while a FastSwitch is alive, as in sort_range and same. Otherwise the
    // same expression takes one of the evaluating branches above.
    case kFastNumber:
    case kFastText:
    case kFastDateTime:
    case kFastDate:
    case kFastTime:
    case kFastDecimal:
    case kFastLong:
    case kFastReal:
    case kFastUlong: return compare_cells(in, store, e, x, y);
    default: return 0;
  }
}

namespace {

RZ_STATEMENT* expression_of(const RZ_CROSSTAB_DEF* record, bool by_column, int16_t expr) {
  return list_item(by_column ? record->object->columns : record->object->rows, expr);
}

// A row's sort key taken out of its cell once, as one unsigned number that
// orders as the comparison does: 0 for a value without one (null, first),
// else the value's order-keeping image (texts by their rank in the
// locale's order). Equal keys exactly where the comparison answers 0.
struct KeyedRow {
  uint64_t key;
  RZ_ROW* row;
};

typedef std::vector<KeyedRow> Keys;

bool key_less(const KeyedRow& a, const KeyedRow& b) { return a.key < b.key; }

// A number's image: the bits of a positive double with the sign bit set, of
// a negative one inverted, so that unsigned order is numeric order; both
// zeros alike. Never 0.
uint64_t number_key(double v) {
  // Negative zero equals zero but has the sign bit set. Without this its image would be
  // 0x7FFFFFFFFFFFFFFF and that of zero 0x8000000000000000, and the two would fall into different
  // groups.
  if (v == 0) v = 0;
  uint64_t bits;
  memcpy(&bits, &v, sizeof bits);
  // For example -2 gives 0x3FFFFFFFFFFFFFFF, -1 gives 0x400FFFFFFFFFFFFF, 0 gives
  // 0x8000000000000000 and 1 gives 0xBFF0000000000000, which is their numeric order. Inverting a
  // negative value also turns round the order of magnitudes, which the raw bits have the wrong
  // way.
  return bits >> 63 ? ~bits : bits | (uint64_t{1} << 63);
}

// Texts ranked in the collating order: equal ranks exactly where the
// comparison answers 0.
void rank_texts(KeyedRow* keys, char** texts, int32_t n) {
  // Each distinct text once (its rank's slot kept for every row of it),
  // sorted, then ranked.
  std::unordered_map<std::string_view, int32_t> ranks;
  ranks.reserve(64);
  // Holds pointers to the ranks inside the map. Elements of an unordered_map stay where they are
  // when it grows, so the pointers remain valid while more texts are added.
  std::vector<std::pair<const char*, int32_t*>> distinct;
  std::vector<int32_t*> slot(static_cast<size_t>(n), nullptr);
  for (int32_t i = 0; i < n; ++i) {
    if (!texts[i]) continue;
    const auto [at, fresh] = ranks.try_emplace(texts[i], 0);
    if (fresh) distinct.emplace_back(texts[i], &at->second);
    slot[static_cast<size_t>(i)] = &at->second;
  }
  std::sort(distinct.begin(), distinct.end(), [](const auto& a, const auto& b) { return collate(a.first, b.first) < 0; });
  int32_t rank = 0;
  for (size_t i = 0; i < distinct.size(); ++i) {
    // The rank rises only where the collation sees a difference, so texts with different bytes
    // that collate as equal share a rank and later a group.
    if (i > 0 && collate(distinct[i - 1].first, distinct[i].first) != 0) ++rank;
    *distinct[i].second = rank;
  }
  // For the texts "b", null, "a", "b" the ranks are 1, none, 0, 1. number_key turns rank 0 into a
  // key above 0, so "a" stays apart from the null, whose key is 0.
  for (int32_t i = 0; i < n; ++i) keys[i].key = slot[static_cast<size_t>(i)] ? number_key(*slot[static_cast<size_t>(i)]) : 0;
}

// The rows sorted on keys read once from their cells, when the expression is
// a plain number, long or text column of rows held in memory: the same heap
// sort as the comparison's, so the rows end in the same order, without
// touching each row's cells at every comparison; the keys stay in sorted
// order for the grouping's look at neighbours. False leaves the rows as
// they are for the comparison's road.
bool sort_on_keys(RZ_ROW_STORE* store, const RZ_STATEMENT* e, RZ_ROW** rows, int32_t n, Keys* keys) {
  const uint16_t kind = e->kind;
  // On disk a cell is no pointer to its value, so it cannot be read directly here. Decimals, dates
  // and times also go the way of the comparison, having no key image.
  if (store->storageMode == RZ_STORAGE_DISK ||
      (kind != kFastNumber && kind != kFastReal && kind != kFastLong && kind != kFastUlong && kind != kFastText))
    return false;
  const int16_t c = static_cast<int16_t>(static_cast<const RZ_COLUMN_REF*>(e->tree)->column);
  keys->resize(static_cast<size_t>(n));
  std::vector<char*> texts(kind == kFastText ? static_cast<size_t>(n) : 0);
  for (int32_t i = 0; i < n; ++i) {
    void* cell = reinterpret_cast<void*>(static_cast<uintptr_t>(rows[i][c]));
    KeyedRow& k = (*keys)[static_cast<size_t>(i)];
    k.row = rows[i];
    k.key = 0;
    // The key is already 0, which puts a row without a value first and together with the other
    // nulls.
    if (!cell) continue;
    switch (kind) {
      case kFastText: texts[static_cast<size_t>(i)] = static_cast<char*>(cell); break;
      case kFastLong:
      // A double holds every 32-bit integer exactly, so different values cannot fall on one key.
      case kFastUlong: k.key = number_key(*static_cast<int32_t*>(cell)); break;
      default: {
        const double v = kind == kFastReal ? *static_cast<float*>(cell) : *static_cast<double*>(cell);
        k.key = v == RZ_NULL_NUMBER ? 0 : number_key(v);
      }
    }
  }
  // Ranks depend on the whole set of texts, so they can be given only after the loop has collected
  // them all.
  if (kind == kFastText) rank_texts(keys->data(), texts.data(), n);
  sh_heap_sort_values(keys->data(), n, key_less, [](const KeyedRow&) {});
  for (int32_t i = 0; i < n; ++i) rows[i] = (*keys)[static_cast<size_t>(i)].row;
  return true;
}

// The grouping's sort of n rows from the record's group start; the keys
// when they were read from the cells, else empty.
void sort_range(RZ_INSTANCE* in, RZ_CROSSTAB_DEF* record, RZ_ROW** rows, int32_t n, bool by_column, int16_t expr,
                Keys* keys) {
  RZ_CROSSTAB_SORTKEY key{record->object, in, in->row_store, by_column, by_column ? expr : int16_t(0), !by_column,
                          by_column ? int16_t(0) : expr};
  void** items = reinterpret_cast<void**>(rows + record->groupStart);
  RZ_STATEMENT* e = expression_of(record, by_column, expr);
  // Must stand before sort_on_keys, which looks at e->kind for a fast kind, and must live through
  // the comparison sort, which reads the same statement.
  const FastSwitch fast(in->row_store, e);
  // same() takes an empty vector as the sign that no keys were read, so nothing may be left from
  // an earlier sort.
  keys->clear();
  if (sort_on_keys(in->row_store, e, rows + record->groupStart, n, keys)) return;
  keys->clear();
  // The choice goes by the store's whole row count and not by n: with 20000 primary rows even a
  // group of 5 rows uses the huge sort.
  if (in->row_store->primaryCount > kHugeSort) sh_hugeheapsort_param(&key, items, n, rzCrosstabSortCmp);
  else sh_heapsort_param(&key, items, n, rzCrosstabSortCmp);
}

// Rows i and i + 1 of the sorted range from first alike in the
// expression: by their keys when the sort read them.
bool same(RZ_INSTANCE* in, RZ_CROSSTAB_DEF* record, RZ_ROW** rows, int32_t i, int32_t first, const Keys& keys,
          bool by_column, int16_t expr) {
  // i counts from the start of rows while the keys count from the start of the range. With first =
  // 40 and i = 42, keys 2 and 3 are compared. The caller makes sure that i + 1 is still inside the
  // range.
  if (!keys.empty()) return keys[static_cast<size_t>(i - first)].key == keys[static_cast<size_t>(i + 1 - first)].key;
  RZ_CROSSTAB_SORTKEY key{record->object, in, in->row_store, by_column, by_column ? expr : int16_t(0), !by_column,
                          by_column ? int16_t(0) : expr};
  const FastSwitch fast(in->row_store, expression_of(record, by_column, expr));
  return rzCrosstabSortCmp(&key, rows[i], rows[i + 1]) == 0;
}

// The value as text on the row, a copy in the record's sub-pool.
char* text_at(RZ_INSTANCE* in, RZ_CROSSTAB_DEF* record, RZ_STATEMENT* item, int32_t row) {
  // The evaluation takes its row from the instance, so the former row is put back for whatever
  // evaluation surrounds this one.
  const int32_t saved = in->eval_row;
  in->eval_row = row;
  char* text = rzEvalToText(in, item);
  in->eval_row = saved;
  char* copy = kvstg_strdup(record->pool, text ? text : "", record->subPool);
  // The evaluated text comes from the instance's pool and is freed there; the returned copy
  // belongs to the record's pool. A null text becomes an empty one.
  if (text) kvstg_fee(in->pool, text);
  return copy;
}

RZ_CROSSTAB_CELL* new_cell(RZ_CROSSTAB_DEF* record, const void* bytes, uint32_t size) {
  // Header and value share one allocation. The value is copied, so callers may pass a local
  // variable or a text they release right afterwards.
  auto* cell = static_cast<RZ_CROSSTAB_CELL*>(
      kvstg_alc(record->pool, static_cast<DWORD>(offsetof(RZ_CROSSTAB_CELL, bytes) + size), record->subPool));
  if (!cell) return nullptr;
  cell->size = size;
  memcpy(cell->bytes, bytes, size);
  return cell;
}

}  // namespace

extern "C" RZ_CROSSTAB_CELL* rzCrosstabEvalCell(RZ_INSTANCE* in, RZ_CROSSTAB_DEF* record, RZ_STATEMENT* item,
                                                int32_t row) {
  RZ_ROW_STORE* store = in->row_store;
  // A row past the end is answered by the last one: with 10 primary rows, row 12 is read as row 9.
  if (store && row >= store->primaryCount) row = store->primaryCount - 1;
  // Outside the crosstab style each value is stored as text with its terminating zero, whatever
  // its kind. In the crosstab style the cell keeps the binary value, and its size follows from the
  // kind.
  if (in->presentation_style != RZ_STYLE_CROSSTAB) {
    char* text = text_at(in, record, item, row);
    return new_cell(record, text, static_cast<uint32_t>(strlen(text) + 1));
  }
  const RZ_EVAL_CONTEXT context{in, row, store};
  switch (item->kind) {
    case RZX_STMT_BOOL: {
      const int32_t value = rzEvalBool(item, &context);
      return new_cell(record, &value, sizeof value);
    }
    case RZX_STMT_NUM:
    case RZX_STMT_INT: {
      const double value = rzEvalNumber(item, &context);
      return new_cell(record, &value, sizeof value);
    }
    case RZX_STMT_STR:
    case RZX_STMT_BITMAP: {
      RZ_COUNTED_TEXT* text = rzEvalString(item, &context);
      // A null string is stored as an empty text, a cell of one byte, so its cell cannot be told
      // from that of an empty string.
      const char* bytes = text ? text->text : "";
      RZ_CROSSTAB_CELL* cell = new_cell(record, bytes, static_cast<uint32_t>(strlen(bytes) + 1));
      rzCountedTextRelease(in, text);
      return cell;
    }
    case RZX_STMT_DATE:
    case RZX_STMT_TIME:
    case RZX_STMT_DATETIME: {
      SH_TIME value{};
      rzEvalDateTime(&value, item, &context);
      return new_cell(record, &value, sizeof value);
    }
    default: return new_cell(record, "", 1);
  }
}

namespace {

void pad_level(RZ_INSTANCE* in, RZ_CROSSTAB_DEF* record, int16_t level) {
  // A level added when result rows already exist needs a null cell for each of them, since cells
  // are addressed by result row number. The return ends the loop when no cell can be added, as the
  // count would then stop growing.
  while (record->levels[level]->cellCount < static_cast<uint32_t>(record->resultRows))
    if (!rzCrosstabAddCell(in, record, level, nullptr)) return;
}

}  // namespace

extern "C" void rzCrosstabAddColumnGroup(RZ_INSTANCE* in, RZ_CROSSTAB_DEF* record, int32_t row, int16_t innermost) {
  const RZ_CROSSTAB_OBJ* object = record->object;
  // When values are not evaluated, the labels are built from the source text of the expressions
  // with "@" in front, and the level keeps a null name.
  const bool evaluating = record->evaluate || record->purpose == rzxtab::kPurposeComputation;
  const uint16_t columns = list_count(object->columns);
  const uint16_t values = list_count(object->values);
  char* label = nullptr;
  if (evaluating) {
    RZ_STATEMENT* e = list_item(object->columns, innermost);
    // A date-time that is one date column is labelled as a date.
    const uint16_t kind = e->kind;
    if (kind == RZX_STMT_DATETIME && rzCrosstabLevelType(e, true) == RZ_TYPE_DATE) e->kind = RZX_STMT_DATE;
    label = text_at(in, record, e, row);
    // The statement belongs to the crosstab object and is used again for sorting and further
    // labels, so its kind is changed only for this one text.
    e->kind = kind;
  }
  for (uint16_t j = 0; j < values; ++j) {
    RZ_CROSSTAB_LEVEL* level = rzCrosstabAddLevel(in, record);
    if (!level) return;
    level->name = label ? kvstg_strdup(record->pool, label, record->subPool) : nullptr;
    // Numbers the value within its group, after the row levels and counted from one: with one row
    // level the first value gets 2 and the second 3, in every column group.
    level->index = static_cast<int16_t>(j + record->rowLevels + 1);
    level->type = rzCrosstabLevelType(list_item(object->values, j), false);
    level->labels = static_cast<RZ_CROSSTAB_LABEL*>(
        kvstg_alc(record->pool, columns * sizeof(RZ_CROSSTAB_LABEL), record->subPool));
    if (!level->labels) return;
    memset(level->labels, 0, columns * sizeof(RZ_CROSSTAB_LABEL));
    char* path = nullptr;
    DWORD capacity = 0, length = 0;
    for (uint16_t k = 0; k < columns; ++k) {
      RZ_CROSSTAB_LABEL& l = level->labels[k];
      RZ_STATEMENT* e = list_item(object->columns, k);
      if (evaluating) {
        // The innermost label reuses the text made above, which may have been written as a date.
        // The outer labels are evaluated on the same row, whose outer values are those of the
        // whole group.
        l.text = k == innermost ? kvstg_strdup(record->pool, label, record->subPool) : text_at(in, record, e, row);
      } else {
        DWORD c = 0, n = 0;
        l.text = nullptr;
        kvstg_str_build(record->pool, record->subPool, &l.text, &c, &n, "@");
        kvstg_str_build(record->pool, record->subPool, &l.text, &c, &n, e->source ? e->source : "");
      }
      // With more than two column expressions the path gathers the labels down to this one: "a",
      // "b", "c" give "a", "ab", "abc". With one or two it stays an empty text.
      if (columns > 2) {
        kvstg_str_build(record->pool, record->subPool, &path, &capacity, &length, l.text ? l.text : "");
        l.path = kvstg_strdup(record->pool, path ? path : "", record->subPool);
      } else {
        l.path = kvstg_strdup(record->pool, "", record->subPool);
      }
      l.column = k;
    }
    if (path) kvstg_fee(record->pool, path);
    if (evaluating) pad_level(in, record, static_cast<int16_t>(record->levelCount - 1));
  }
}

namespace {

int16_t innermost_column(const RZ_CROSSTAB_DEF* record) {
  return static_cast<int16_t>(list_count(record->object->columns) - 1);
}

bool full(RZ_CROSSTAB_DEF* record) {
  // Asks for more room than one group takes: columns times values on top of the levels in use.
  // With 2 columns, 3 values, 95 levels and a capacity of 100, 101 are needed and the grouping
  // stops with overflow set.
  const int needed = list_count(record->object->columns) * list_count(record->object->values) + record->levelCount;
  if (needed <= record->levelCapacity) return false;
  record->overflow = 1;
  return true;
}

}  // namespace

extern "C" void rzCrosstabGroupColumns(RZ_INSTANCE* in, RZ_CROSSTAB_DEF* record, RZ_ROW** rows, int32_t n,
                                       int16_t level) {
  if (n <= 0) return;
  Keys keys;
  // Sorts only the n rows from groupStart. In a recursive call these are the rows of one outer
  // group, so the outer order stays intact.
  sort_range(in, record, rows, n, true, level, &keys);
  const int32_t first = record->groupStart;
  const int32_t end = first + n;
  int32_t start = first;
  for (int32_t i = first; i < end; ++i) {
    if (full(record)) return;
    // Goes on while the next row has the same value, so the code below runs once per run, with i
    // on its last row. The values 2001, 2001, 2002 give runs of 2 and 1.
    if (i + 1 < end && same(in, record, rows, i, first, keys, true, level)) continue;
    const int32_t count = i - start + 1;
    if (level == innermost_column(record)) {
      // rzCrosstabGroupData later walks the sorted rows by these sizes, so they must be noted in
      // the order in which the groups are made.
      if (record->groupCount < rzxtab::kLevelCapacity) record->groupSizes[record->groupCount++] = static_cast<uint32_t>(count);
      rzCrosstabAddColumnGroup(in, record, i, level);
    } else {
      // The inner call sorts from groupStart, so it must be set back to the run's first row; the
      // loop has moved on to its last.
      record->groupStart = start;
      rzCrosstabGroupColumns(in, record, rows, count, static_cast<int16_t>(level + 1));
      if (record->overflow) return;
      // An outer group ends here. The last level added by the inner call is marked once for each
      // outer group that closes after it, so with three column expressions it can be counted
      // twice.
      if (record->levelCount > 0) record->levels[record->levelCount - 1]->closingLevels++;
      record->subtotalColumns = static_cast<int16_t>(record->subtotalColumns + record->aggregateValues);
    }
    start = i + 1;
    record->groupStart = start;
  }
}

namespace {

RZ_CROSSTAB_INDEX_ENTRY* find_result_row(RZ_INSTANCE* in, RZ_CROSSTAB_DEF* record, int32_t row, bool* created) {
  const RZ_CROSSTAB_OBJ* object = record->object;
  const uint16_t rows = list_count(object->rows);
  char* key = nullptr;
  DWORD capacity = 0, length = 0;
  const int32_t saved = in->eval_row;
  in->eval_row = row;
  for (uint16_t i = 0; i < rows; ++i) {
    char* text = rzEvalToText(in, list_item(object->rows, i));
    // The key joins the texts of all row expressions, so a result row is found again in a later
    // column group whatever its place in that group's order.
    rzCrosstabKeyAppend(&key, &capacity, &length, record->pool, record->subPool, text ? text : "");
    if (text) kvstg_fee(in->pool, text);
  }
  in->eval_row = saved;
  *created = false;
  if (!key) return nullptr;
  if (auto* found = static_cast<RZ_CROSSTAB_INDEX_ENTRY*>(shhash_search(record->rowIndex, key))) {
    // An existing entry has a key of its own and the new one is freed. On a miss the entry takes
    // the key over, so it must not be freed there.
    kvstg_fee(record->pool, key);
    return found;
  }
  auto* entry = static_cast<RZ_CROSSTAB_INDEX_ENTRY*>(
      kvstg_alc(record->pool, sizeof(RZ_CROSSTAB_INDEX_ENTRY), record->subPool));
  if (!entry) return nullptr;
  entry->key = key;
  entry->number = static_cast<uint32_t>(record->resultRows);
  shhash_insert(record->rowIndex, entry);
  record->resultRows++;
  // Adds only the innermost row level's cell. Those of the outer row levels are added by
  // rzCrosstabGroupRows after its inner call, once it knows how many rows are new.
  rzCrosstabAddCell(in, record, static_cast<int16_t>(rows - 1),
                    rzCrosstabEvalCell(in, record, list_item(object->rows, rows - 1), row));
  *created = true;
  return entry;
}

// The first value level of the column group being computed.
int16_t group_level(const RZ_CROSSTAB_DEF* record) {
  // groupCursor counts from one. With 2 values and 1 row level, group 2 starts at level (2 - 1) *
  // 2 + 1 = 3.
  return static_cast<int16_t>((record->groupCursor - 1) * list_count(record->object->values) + record->rowLevels);
}

void store_value_cells(RZ_INSTANCE* in, RZ_CROSSTAB_DEF* record, uint32_t result, int32_t row) {
  const uint16_t values = list_count(record->object->values);
  for (uint16_t j = 0; j < values; ++j) {
    const int16_t l = static_cast<int16_t>(group_level(record) + j);
    if (l >= record->levelCount) return;
    RZ_CROSSTAB_LEVEL* level = record->levels[l];
    // Replaces the null cell that append_value_cells or pad_level put there. A result number
    // beyond the level's cells is passed over.
    if (result < level->cellCount)
      level->cells[result] = rzCrosstabEvalCell(in, record, list_item(record->object->values, j), row);
  }
}

// A new result row: a null cell in every value level, then this group's
// values in its own levels.
void append_value_cells(RZ_INSTANCE* in, RZ_CROSSTAB_DEF* record, int32_t row) {
  // Every value level gets a cell, not just this group's, so that all of them stay as long as the
  // number of result rows. A combination without source rows keeps its null.
  for (int16_t l = record->rowLevels; l < record->levelCount; ++l) rzCrosstabAddCell(in, record, l, nullptr);
  store_value_cells(in, record, static_cast<uint32_t>(record->resultRows - 1), row);
}

}  // namespace

extern "C" int32_t rzCrosstabGroupRows(RZ_INSTANCE* in, RZ_CROSSTAB_DEF* record, RZ_ROW** rows, int32_t n,
                                       int16_t level) {
  if (n <= 0) return 0;
  Keys keys;
  sort_range(in, record, rows, n, false, level, &keys);
  const RZ_CROSSTAB_OBJ* object = record->object;
  const int16_t innermost = static_cast<int16_t>(list_count(object->rows) - 1);
  const int32_t first = record->groupStart;
  const int32_t end = first + n;
  int32_t start = first, created = 0;
  for (int32_t i = first; i < end; ++i) {
    if (i + 1 < end && same(in, record, rows, i, first, keys, false, level)) continue;
    if (level == innermost) {
      // The value expressions' crosstab aggregates see exactly this group.
      if (in->object_aggr_list) {
        RZ_EVAL_CONTEXT context{in, start, in->row_store};
        // Must come before the value cells are evaluated, which read these results. The range ends
        // before i + 1, so it covers exactly the rows start to i.
        in->object_aggr_results = rzAggrEvalList(&context, in->object_aggr_list, in->object_aggr_results, start, i + 1);
      }
      bool fresh = false;
      RZ_CROSSTAB_INDEX_ENTRY* entry = find_result_row(in, record, i, &fresh);
      if (entry && fresh) {
        append_value_cells(in, record, i);
        ++created;
      } else if (entry) {
        // The row was made by an earlier column group, so only this group's value levels are
        // filled and nothing is added to the count.
        store_value_cells(in, record, entry->number, i);
      }
    } else {
      record->groupStart = start;
      // k is the number of result rows that are new, not of rows seen. If an earlier column group
      // has already made them all, k is 0 and no outer cell is added.
      const int32_t k = rzCrosstabGroupRows(in, record, rows, i - start + 1, static_cast<int16_t>(level + 1));
      RZ_CROSSTAB_CELL* cell = rzCrosstabEvalCell(in, record, list_item(object->rows, level), i);
      // The new rows share one cell object for the outer value: with three new inner rows the same
      // pointer is added three times.
      for (int32_t m = 0; m < k; ++m) rzCrosstabAddCell(in, record, level, cell);
      created += k;
    }
    start = i + 1;
    record->groupStart = start;
  }
  return created;
}

extern "C" void rzCrosstabGroupData(RZ_INSTANCE* in, RZ_CROSSTAB_DEF* record, RZ_ROW** rows, int32_t count) {
  const RZ_CROSSTAB_OBJ* object = record->object;
  record->groupSizes = static_cast<uint32_t*>(
      kvstg_alc(record->pool, rzxtab::kLevelCapacity * sizeof(uint32_t), record->subPool));
  if (!record->groupSizes) return;
  memset(record->groupSizes, 0, rzxtab::kLevelCapacity * sizeof(uint32_t));
  record->groupCount = 0;
  record->groupStart = 0;
  const int32_t buckets = rzHashSize(list_count(object->rows) * count);
  // Finds a column group by the joined texts of its labels. It is filled below, after the grouping
  // has made the levels.
  record->columnIndex = shhash_new(buckets, rzCrosstabHashKey, 1, SHHASH_KEY_TEXT, record->pool, record->subPool);
  rzNotifyResourceText(in, kColumnsNotice);
  rzCrosstabGroupColumns(in, record, rows, count, 0);
  const uint16_t values = list_count(object->values);
  const uint16_t columns = list_count(object->columns);
  for (int16_t k = 0;; ++k) {
    // Steps from one group's first value level to the next: with 1 row level and 2 values it
    // visits levels 1, 3, 5 and so on.
    const int first = record->rowLevels + k * values;
    if (first >= record->levelCount || !record->columnIndex) break;
    char* key = nullptr;
    DWORD capacity = 0, length = 0;
    for (uint16_t c = 0; c < columns; ++c)
      rzCrosstabKeyAppend(&key, &capacity, &length, record->pool, record->subPool, record->levels[first]->labels[c].text);
    auto* entry = static_cast<RZ_CROSSTAB_INDEX_ENTRY*>(
        kvstg_alc(record->pool, sizeof(RZ_CROSSTAB_INDEX_ENTRY), record->subPool));
    if (!entry || !key) break;
    entry->key = key;
    entry->number = static_cast<uint32_t>(first);
    shhash_insert(record->columnIndex, entry);
  }
  // The column grouping has moved the cursor past the rows it worked through, while the row
  // grouping starts again at the first.
  record->groupStart = 0;
  if (record->purpose != rzxtab::kPurposeComputation) return;
  rzNotifyResourceText(in, kRowsNotice);
  for (int16_t g = 0; g < record->groupCount; ++g) {
    // Set before the call, because group_level works out from it which value levels receive the
    // cells.
    record->groupCursor = g + 1;
    const int32_t n = static_cast<int32_t>(record->groupSizes[g]);
    // rzCrosstabGroupRows moves groupStart while it works, so the group's start is kept here and
    // the next one reckoned from it. Sizes 2 and 1 give the starts 0 and 2.
    const int32_t at = record->groupStart;
    rzCrosstabGroupRows(in, record, rows, n, 0);
    record->groupStart = at + n;
  }
  kvstg_fee(record->pool, record->groupSizes);
  record->groupSizes = nullptr;
}
