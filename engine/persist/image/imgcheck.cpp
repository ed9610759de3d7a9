// The checks an image passes before anything in it is resolved: every
// record reached from record 1 has one type and that type's length, every
// reference names a record of the type its field expects, chains end and
// agree with their back links, expression trees have no cycle, column
// numbers and group levels lie within the definition. Nothing recurses.
#include <stdarg.h>
#include <stdio.h>

#include <vector>

#include "image_check.h"
#include "image_local.h"
#include "windows.h"

namespace rzimage {

namespace {

constexpr uint16_t kUntyped = 0xFFFF;
constexpr uint32_t kTableColumnsOffset = 230;
constexpr uint32_t kInstanceTableOffset = 28;
constexpr uint32_t kInstanceGroupOffset = 56;
constexpr uint32_t kInstanceRowsPerDetailOffset = 336;
// Rows per detail beyond this are no definition the generators make, and
// the tab order of the control's window is sized by them.
constexpr int32_t kMaxRowsPerDetail = 1000;
constexpr uint32_t kBandFirstOffset = 16;
constexpr uint32_t kBandLastOffset = 20;
constexpr uint32_t kObjectBandOffset = 16;
// Column references (opcodes 24 to 28) name a column at +4; level nodes
// (228 to 238) a group level at +4.
constexpr uint16_t kFirstColumnOp = 24, kLastColumnOp = 28;
constexpr uint16_t kFirstLevelOp = 228, kLastLevelOp = 238;

struct Checker {
  rzImageReader* r;
  bool swap;
  std::vector<uint32_t> todo;
  // Edges of the expression trees and their lists (from, to), for the
  // cycle check.
  std::vector<std::pair<uint32_t, uint32_t>> tree_edges;
  char message[160] = "";
  // How many references name each record, and the cells of the data rows:
  // a row owns its cells, so nothing else may name them.
  std::vector<uint32_t> referrers = {};
  std::vector<uint32_t> cells = {};

  bool fail(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    va_list args;
    va_start(args, format);
    vsnprintf(message, sizeof message, format, args);
    va_end(args);
    return false;
  }
  uint8_t* rec(uint32_t n) const { return static_cast<uint8_t*>(r->table[n - 1].block); }
  uint32_t len(uint32_t n) const { return r->table[n - 1].length; }
  uint16_t type(uint32_t n) const { return r->table[n - 1].type; }
  uint32_t word(uint32_t n, uint32_t off) const { return len(n) >= off + 4 ? rd32(rec(n) + off, swap) : 0; }

  bool assign(uint32_t from, uint32_t number, uint16_t type) {
    if (number == 0) return true;
    if (number > r->count) return fail("record %u refers to record %u of %u", from, number, r->count);
    ++referrers[number];
    if (type >= KRZ_REC_COUNT) return fail("record %u refers to an edit style its flags do not name", from);
    rzImageEntry& e = r->table[number - 1];
    if (e.type == kUntyped) {
      e.type = type;
      todo.push_back(number);
      return true;
    }
    if (e.type != type)
      return fail("record %u is a %s and a %s", number, krzLayouts[e.type].name, krzLayouts[type].name);
    return true;
  }

  // A record met for the first time as the type, else the failure.
  bool first_as(uint32_t from, uint32_t number, uint16_t t, const char* what) {
    if (number == 0 || number > r->count) return fail("record %u names %s %u of %u", from, what, number, r->count);
    if (type(number) != kUntyped) return fail("record %u: %s %u is met twice", from, what, number);
    return assign(from, number, t);
  }

  // The table's inline data rows: the array holds the counted rows, each
  // row one cell per column descriptor, each row its own; the cells name
  // records of their columns' types. Rows are checked here, where their
  // sizes are known, and so before anything grows from the count.
  bool data_rows(uint32_t table) {
    const uint8_t* t = rec(table);
    const int32_t count = static_cast<int32_t>(rd32(t + kTableRowCount, swap));
    const uint32_t array = rd32(t + kTableRows, swap);
    if (count == 0 || array == 0) return true;  // no rows: the reader clears both
    if (count < 0) return fail("table %u: %d data rows", table, count);
    if (!first_as(table, array, KRZ_REC_DATAROWS, "row array")) return false;
    if (len(array) != 4ull * static_cast<uint32_t>(count))
      return fail("record %u: %u bytes for %d data rows", array, len(array), count);
    const uint32_t columns = table_columns(t, swap);
    for (int32_t i = 0; i < count; ++i) {
      const uint32_t row = rd32(rec(array) + 4u * i, swap);
      if (!first_as(array, row, KRZ_REC_DATAROW, "data row")) return false;
      if (len(row) != 4u * columns) return fail("record %u: %u bytes for %u cells", row, len(row), columns);
      for (uint32_t c = 1; c < columns; ++c) {
        const uint16_t cell_type = data_cell_type(t, c);
        if (cell_type == KRZ_REC_COUNT) continue;
        const uint32_t cell = rd32(rec(row) + 4u * c, swap);
        if (!assign(row, cell, cell_type)) return false;
        if (cell) cells.push_back(cell);
        if (cell && data_cell_is_timestamp(t, c) && len(cell) > kTimestampSize)
          return fail("record %u: a timestamp of %u bytes", cell, len(cell));
      }
    }
    return true;
  }

  bool record(uint32_t n) {
    const uint16_t t = type(n);
    const uint8_t* p = rec(n);
    // Row arrays and rows were checked with their table.
    if (t == KRZ_REC_DATAROWS || t == KRZ_REC_DATAROW) return true;
    bool known;
    const KRZ_LAYOUT* layout = layout_of(t, p, len(n), swap, &known);
    if (!layout || !known) {
      if (t == KRZ_REC_OBJECT && len(n) >= kObjectHeaderSize)
        return fail("record %u: object kind %u", n, rd16(p + kObjectKindOffset, swap));
      if (t == KRZ_REC_EXPR && len(n) >= 2) return fail("record %u: opcode %u", n, rd16(p, swap));
      return fail("record %u: %u bytes are no %s", n, len(n), krzLayouts[t].name);
    }
    uint32_t size = 0;
    if (!record_size(t, layout, p, len(n), swap, &size) || size != len(n))
      return fail("record %u: %u bytes, a %s of %u expected", n, len(n), layout->name, size);
    const bool tree = t == KRZ_REC_EXPR || t == KRZ_REC_EXPRLIST || t == KRZ_REC_NODELIST;
    bool ok = true;
    for_each_place(layout, p, swap, [&](uint32_t off, const KRZ_FIELD& f) {
      if (!ok) return;
      if (off + form_width(f.form) > len(n)) {
        ok = fail("record %u: field +%u beyond its %u bytes", n, off, len(n));
        return;
      }
      if (!is_reference(f.form) || !field_active(f, p, swap)) return;
      const uint32_t target = rd32(p + off, swap);
      ok = assign(n, target, target_type(f, p, swap));
      if (ok && tree && target) tree_edges.emplace_back(n, target);
    });
    return ok && (t != KRZ_REC_TABLE || data_rows(n));
  }

  // Records of a type linked through the word at +0: every chain ends.
  bool chains_end() {
    std::vector<uint8_t> state(r->count + 1, 0);  // 0 new, 1 on the walk, 2 ends
    for (uint32_t start = 1; start <= r->count; ++start) {
      const uint16_t t = type(start);
      if (t != KRZ_REC_OBJECT && t != KRZ_REC_BAND && t != KRZ_REC_GROUP && t != KRZ_REC_OBJCHAIN &&
          t != KRZ_REC_VALUECHAIN)
        continue;
      std::vector<uint32_t> walk;
      uint32_t n = start;
      while (n && state[n] == 0) {
        state[n] = 1;
        walk.push_back(n);
        n = word(n, 0);
      }
      if (n && state[n] == 1) return fail("the chain through record %u does not end", n);
      for (uint32_t m : walk) state[m] = 2;
    }
    return true;
  }

  // Objects, bands and groups: a next's previous is the record itself, and
  // a band's objects run from its first to its last and name the band.
  bool back_links() {
    for (uint32_t n = 1; n <= r->count; ++n) {
      const uint16_t t = type(n);
      if (t == KRZ_REC_OBJECT || t == KRZ_REC_GROUP || (t == KRZ_REC_BAND && word(n, 0))) {
        const uint32_t next = word(n, 0);
        if (next && word(next, 4) != n) return fail("record %u: its next record %u does not lead back", n, next);
      }
      if (t != KRZ_REC_BAND) continue;
      const uint32_t first = word(n, kBandFirstOffset), last = word(n, kBandLastOffset);
      uint32_t at = first, end = 0;
      for (uint32_t steps = 0; at && steps <= r->count; ++steps) {
        if (word(at, kObjectBandOffset) != n) return fail("band %u: object %u names band %u", n, at, word(at, 16));
        end = at;
        at = word(at, 0);
      }
      if (end != last) return fail("band %u: its objects end at %u, not at its last %u", n, end, last);
      if (first && word(first, 4)) return fail("band %u: its first object %u has a previous one", n, first);
    }
    return true;
  }

  bool trees_acyclic() {
    std::vector<uint32_t> start(r->count + 2, 0), to(tree_edges.size());
    for (auto& e : tree_edges) ++start[e.first + 1];
    for (uint32_t i = 1; i <= r->count + 1; ++i) start[i] += start[i - 1];
    std::vector<uint32_t> fill(start.begin(), start.end() - 1);
    for (auto& e : tree_edges) to[fill[e.first]++] = e.second;
    std::vector<uint8_t> colour(r->count + 1, 0);  // 0 new, 1 open, 2 done
    std::vector<std::pair<uint32_t, uint32_t>> stack;  // record, next edge
    for (uint32_t root = 1; root <= r->count; ++root) {
      if (colour[root] || start[root] == start[root + 1]) continue;
      stack.emplace_back(root, start[root]);
      colour[root] = 1;
      while (!stack.empty()) {
        auto& [n, edge] = stack.back();
        if (edge == start[n + 1]) {
          colour[n] = 2;
          stack.pop_back();
          continue;
        }
        const uint32_t m = to[edge++];
        if (colour[m] == 1) return fail("expression record %u lies inside itself", m);
        if (colour[m] == 0) {
          colour[m] = 1;
          stack.emplace_back(m, start[m]);
        }
      }
    }
    return true;
  }

  bool cells_owned() {
    for (uint32_t cell : cells)
      if (referrers[cell] != 1) return fail("record %u: a data row's cell is named %u times", cell, referrers[cell]);
    return true;
  }

  bool bounds() {
    const int32_t across = (int32_t)word(1, kInstanceRowsPerDetailOffset);
    if (across < 0 || across > kMaxRowsPerDetail) return fail("%d rows per detail", across);
    const uint32_t table = word(1, kInstanceTableOffset);
    const uint32_t columns = table ? rd16(rec(table) + kTableColumnsOffset, swap) : 0;
    uint32_t groups = 0;
    for (uint32_t g = word(1, kInstanceGroupOffset); g && groups <= r->count; g = word(g, 0)) ++groups;
    for (uint32_t n = 1; n <= r->count; ++n) {
      if (type(n) != KRZ_REC_EXPR) continue;
      const uint16_t op = rd16(rec(n), swap);
      if (op >= kFirstColumnOp && op <= kLastColumnOp && rd16(rec(n) + 4, swap) > columns)
        return fail("record %u: column %u of %u", n, rd16(rec(n) + 4, swap), columns);
      if (op >= kFirstLevelOp && op <= kLastLevelOp && rd16(rec(n) + 4, swap) > groups)
        return fail("record %u: level %u of %u groups", n, rd16(rec(n) + 4, swap), groups);
    }
    return true;
  }
};

}  // namespace

bool check_image(rzImageReader* r, char* message, size_t size) {
  Checker c{r, r->swap != 0, {}, {}};
  c.referrers.assign(r->count + 1u, 0);
  for (uint32_t i = 0; i < r->count; ++i) r->table[i].type = kUntyped;
  bool ok = r->count ? c.assign(0, 1, KRZ_REC_INSTANCE) : c.fail("no record 1");
  while (ok && !c.todo.empty()) {
    const uint32_t n = c.todo.back();
    c.todo.pop_back();
    ok = c.record(n);
  }
  ok = ok && c.chains_end() && c.back_links() && c.trees_acyclic() && c.bounds() && c.cells_owned();
  snprintf(message, size, "%s", c.message);
  return ok;
}

}  // namespace rzimage
