// The regeneration of a dynamic crosstab after its data computation: the
// displayed control gets a row store with exactly the record's output
// columns, and its objects are cloned from the crosstab model (a hidden
// control compiled from the control's own design): the row part once, the
// value part once per column group with its references retargeted to the
// group, the trailing computes once. The computes' expressions are parsed
// and bound at the end, and the aggregates computed again.
#include <stdio.h>
#include <string.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/api/rzcrosstab.h"
#include "core/api/rzdrawing.h"
#include "core/api/rzexpr.h"
#include "core/api/rzexprtree.h"
#include "core/api/rzgeometry.h"
#include "core/api/rzobjects.h"
#include "core/api/rzparser.h"
#include "core/api/rzservices.h"
#include "core/api/rzshapes.h"
#include "core/api/rztext.h"
#include "core/api/rzunits.h"
#include "kvrzentries.h"
#include "persist/api/rzcrosstabcalc.h"
#include "persist/api/rzcrosstabregen.h"
#include "present/api/rzlayout.h"
#include "present/api/rzpaint.h"
#include "regen_local.h"
#include "rows/api/rzaggr.h"
#include "rows/api/rzrowstore.h"
#include "rows/api/rzsort.h"
#include "rows/api/rztrans.h"

using namespace rzxtab;

namespace {

constexpr int16_t kBuildNotice = 156;
// A generated name of up to 40 characters stands; a longer one gives way to a "col_" name.
constexpr size_t kNameRoom = 40;

// The record kept for one grid position. first is 1 where no earlier clone was found for the
// entry, so that later column groups copy from this one, and 0 on the copies. label is the column
// label a marked compute shows, null when there is none.
struct CloneEntry {
  char* label;
  uint16_t kind;
  uint16_t level;
  uint32_t first;
};

// What one grid position of the value part holds: its clone, the entry it
// was made from and its column group.
struct Placed {
  // Indexes grid, clones and stacked alike.
  int16_t g;
  size_t entry;
  int group;
};

// Null clones and unnamed objects are passed over, so callers may hand in a clone unchecked.
// Without a hash nothing is entered.
void insert_name(RZ_INSTANCE* in, RZ_OBJECT* o) {
  if (o && o->name && in->name_hash) shhash_insert(in->name_hash, o);
}

void* KVAPI object_name(void* item) { return static_cast<RZ_OBJECT*>(item)->name; }

// Asks for a fifth more room than there are names, plus 16: 100 names ask for 136, none for 16.
SH_HASH* new_name_hash(RZ_INSTANCE* in, int32_t count) {
  return shhash_new(rzHashSize(count + count / 5 + 16), object_name, 0, SHHASH_KEY_TEXT, in->pool, in->sub);
}

// The column name of output column c: the model's for the first group,
// "%s_%d" of the model column's name and the group after, "col_%d" when
// that is too long or taken.
std::string column_name(const RZ_ROW_STORE* m, const RZ_CROSSTAB_DEF* record, int16_t c, int values,
                        const std::vector<std::string>& taken) {
  // The last output column of the first group. With 2 row levels and 2 values, columns 1 to 4 have
  // the same number in the model; from column 5 on the record's level tells the model column. The
  // levels array counts from 0, hence c - 1.
  const int first = record->rowLevels + values;
  const int16_t from = c <= first ? c : record->levels[c - 1]->index;
  const char* base = from > 0 && from < m->cellCount && m->column[from].name ? m->column[from].name : "col";
  std::string name = base;
  if (c > first) {
    // With 2 row levels and 2 values, columns 5 and 6 get "_1" and column 7 gets "_2". values is
    // the divisor, so it must not be 0; rzCrosstabRegenerate tests that before the store is
    // replaced.
    name += "_" + std::to_string((c - record->rowLevels - 1) / values);
  }
  auto used = [&taken](const std::string& n) { return std::find(taken.begin(), taken.end(), n) != taken.end(); };
  if (name.size() > kNameRoom || used(name)) {
    // A model column may already bear the fallback name, so a counter is added until the name is
    // free: col_5, col_5_1, col_5_2.
    name = "col_" + std::to_string(c);
    for (int k = 1; used(name); ++k) name = "col_" + std::to_string(c) + "_" + std::to_string(k);
  }
  return name;
}

char* dup(RZ_INSTANCE* in, const char* text) { return text ? kvstg_strdup(in->pool, text, in->sub) : nullptr; }

// A row store with the record's output columns, named after the model's,
// in place of the control's.
bool replace_store(RZ_INSTANCE* in, RZ_INSTANCE* m, RZ_CROSSTAB_DEF* record, int values) {
  RZ_ROW_STORE* old = in->row_store;
  RZ_ROW_STORE* ms = m->row_store;
  RZ_ROW_STORE* s = rzRowStoreMake(in->pool, in->sub, record->levelCount);
  if (!s || !old || !ms) return false;
  // Copies the header alone, up to the column array. What counts or points at rows is then reset,
  // because those rows go with the old store.
  memcpy(s, old, offsetof(RZ_ROW_STORE, column));
  s->primaryCount = s->primaryCapacity = s->nestedRowCount = 0;
  s->primaryRows = nullptr;
  memset(&s->deleted, 0, sizeof s->deleted);
  memset(&s->filtered, 0, sizeof s->filtered);
  s->crosstabData = nullptr;
  s->aggrList = nullptr;
  s->aggrResults = nullptr;
  s->currentRow = -1;
  s->currentColumn = -1;
  // Slot 0 stands beside the output columns, so the count is one more than levelCount and output
  // columns are numbered 1 to levelCount.
  s->cellCount = static_cast<int16_t>(record->levelCount + 1);
  s->column[0] = ms->column[0];
  std::vector<std::string> taken;
  for (int16_t c = 1; c <= record->levelCount; ++c) {
    const int16_t from = c <= record->rowLevels + values ? c : record->levels[c - 1]->index;
    // An index outside the model's columns ends the work while in->row_store is still the old
    // store, and the caller then clones nothing.
    if (from < 1 || from >= ms->cellCount) return false;
    RZ_COLUMN d = ms->column[from];
    const std::string name = column_name(ms, record, c, values, taken);
    taken.push_back(name);
    // d is a memberwise copy whose strings still belong to the model. Each string kept gets its
    // own copy in the control's pool, with separate ones for name and dbName.
    d.name = dup(in, name.c_str());
    d.dbName = dup(in, name.c_str());
    d.initial = dup(in, d.initial);
    d.values = dup(in, d.values);
    // The generated columns have no computed text or validation of their
    // own: the model's statements stay the model's.
    d.compute = {};
    d.validation = {};
    d.validationMsg = {};
    d.codeTable = nullptr;
    d.runtime1[0] = d.runtime1[1] = 0;
    // Still the model's object at this point; row_part and value_columns set the clone that shows
    // the column.
    d.displayObject = nullptr;
    d.number = c;
    rzRowStoreSetColumn(s, c, &d);
  }
  // The old store goes with its rows and what it made; its header's
  // shared parts are the new store's now.
  in->row_store = old;
  // The call gets only the instance, so the old store has to be in place during it and the new one
  // may go in only afterwards.
  rzCrosstabFreeStore(in);
  in->row_store = s;
  return true;
}

// The working state of one regeneration. add_grid lengthens grid, clones and stacked together, so
// one index serves all three. row_part must come first, as its positions lead the grid;
// value_columns then fills placed, which stacked_objects walks. Expressions are only gathered in
// computes along the way and put into the clones by finish_computes.
struct Regen {
  RZ_INSTANCE* in;
  RZ_INSTANCE* model;
  RZ_CROSSTAB_DEF* record;
  ModelEntries entries;
  std::vector<CloneEntry> clones;  // one per grid position
  std::vector<RZ_OBJECT*> grid;    // the primary clone of each grid position
  std::vector<std::vector<RZ_OBJECT*>> stacked;  // the stacked clones of a first group's position
  std::vector<Placed> placed;
  RZ_CROSSTAB_COMPUTES computes;
  int values;

  // Returns the position that bears the mark first for the entry-th time, counting from 0 and
  // looking no further than position count. With marks 1, 1, 1, 0, 0 entry 2 gives position 2. A
  // negative count or too few marks give -1.
  int16_t first_clone(int16_t count, size_t entry) const {
    if (count < 0) return -1;
    size_t seen = 0;
    for (int16_t i = 0; i <= count && i < static_cast<int16_t>(clones.size()); ++i)
      if (clones[i].first && seen++ == entry) return i;
    return -1;
  }

  void add_grid(RZ_OBJECT* clone, const CloneEntry& entry) {
    grid.push_back(clone);
    clones.push_back(entry);
    stacked.emplace_back();
  }

  // A clone may be listed twice, once with an expression and once with a label text.
  // finish_computes goes through the list in order, so the later one wins.
  void add_compute(RZ_OBJECT* clone, char* text, RZ_STATEMENT* expression, uint16_t kind) {
    if (clone) computes.push_back({clone, text, expression, kind});
  }

  // A compute's expression of its own over the control's columns: the
  // model's text parsed again (a bound tree holds aggregate references no
  // copy can take), else a copy.
  RZ_STATEMENT* copy_expression(RZ_OBJECT* o) {
    RZ_STATEMENT* s = rzCrosstabComputeExpression(o);
    if (!s) return nullptr;
    // Needs the parse context that rzInitParseContext sets up. Without one, or when the text does
    // not parse, the statement is copied instead.
    if (s->source && in->parse_context) {
      char error[256] = "";
      in->parse_context->text = s->source;
      if (RZ_STATEMENT* parsed = rzParseStatement(in->parse_context, s->kind, 0, error)) return parsed;
    }
    return rzCloneStatement(in, s);
  }

  // The visible and pointer slots a later group's clone takes from its
  // first clone: shared constants, copies of expressions.
  void slots_from_first(RZ_OBJECT* clone, RZ_OBJECT* model, RZ_OBJECT* first) {
    rzCloneCommonSlots(in, clone, model, first);
    // The copy is taken from the model's statement, not from the first clone's, and only where
    // there is an expression tree.
    if (model->visible && model->visible->tree) clone->visible = rzCloneStatement(in, model->visible);
    if (model->pointer && model->pointer->tree) clone->pointer = rzCloneStatement(in, model->pointer);
  }

  // Serves the row and trailing parts, whose anchors are cloned once. The value part repeats by
  // group and needs counterparts and renaming, which stacked_objects does.
  void clone_stacked(RZ_OBJECT* anchor, const ModelEntry& e) {
    for (RZ_OBJECT* o : e.stacked) {
      RZ_OBJECT* clone = nullptr;
      switch (o->kind) {
        case RZ_OBJ_COLUMN:
          clone = rzCloneColumn(in, o, anchor, nullptr, record, rzObjectColumn(o), 1);
          if (clone) clone->name = dup(in, o->name);
          break;
        case RZ_OBJ_COMPUTE:
          clone = rzCloneCompute(in, o, anchor, nullptr, record, o->name, 0, 1);
          add_compute(clone, nullptr, copy_expression(o), rzCrosstabComputeExpression(o) ? rzCrosstabComputeExpression(o)->kind : 0);
          break;
        case RZ_OBJ_TEXT:
          clone = rzCloneText(in, o, anchor, nullptr, nullptr, 0);
          break;
        default:
          // A plain clone registers itself and takes its own slots.
          insert_name(in, rzCloneObject(in, record, &computes, o, 0));
          continue;
      }
      if (!clone) continue;
      rzCloneRegister(in, clone, o);
      rzCloneCommonSlots(in, clone, o, nullptr);
      insert_name(in, clone);
    }
  }

  void row_part() {
    int16_t n = 0;
    // Stops at the first entry of another part, so the row entries must lead the list. n counts
    // columns alone: a column, a compute and a column give output columns 1 and 2.
    for (const ModelEntry& e : entries) {
      if (e.part != kRow) break;
      RZ_OBJECT* clone = nullptr;
      if (e.object->kind == RZ_OBJ_COLUMN) {
        clone = rzCloneColumn(in, e.object, nullptr, nullptr, record, static_cast<uint16_t>(n + 1), 1);
        if (clone && n + 1 < in->row_store->cellCount) in->row_store->column[n + 1].displayObject = clone;
        ++n;
      } else {
        clone = rzCloneCompute(in, e.object, nullptr, nullptr, record, nullptr, 0, 1);
        if (clone) add_compute(clone, nullptr, copy_expression(e.object), e.kind);
      }
      if (clone) {
        rzCloneRegister(in, clone, e.object);
        rzCloneCommonSlots(in, clone, e.object, nullptr);
        if (!clone->name) clone->name = dup(in, e.object->name);
        insert_name(in, clone);
      }
      // The position is added even when no clone came about, with a null in grid. first_clone
      // counts marks, and a missing one would shift the entries after it.
      add_grid(clone, {nullptr, 0, 0, 1});
      if (clone) clone_stacked(clone, e);
    }
  }

  // The first walk: the value columns and marked computes of every column
  // group, in grid order.
  void value_columns() {
    // The number of output columns dealt with so far; the next one is n + 1. Each turn of the loop
    // over k makes one column group.
    int16_t n = record->rowLevels;
    size_t start = 0;
    while (start < entries.size() && entries[start].part == kRow) ++start;
    for (int k = 0; n < record->levelCount; ++k) {
      bool column_cloned = false;
      int16_t last_column = 0;
      const int16_t before = n;
      for (size_t ei = start; ei < entries.size() && entries[ei].part != kTrailing; ++ei) {
        ModelEntry& e = entries[ei];
        const int16_t g = static_cast<int16_t>(grid.size());
        if (e.part == kValueColumn) {
          // The output columns may run out within a group; the rest of its entries are then left
          // out.
          if (n >= record->levelCount) break;
          // g is the position about to be added, so the search sees earlier ones only, and -1
          // means that this clone will be the first.
          const int16_t t = first_clone(g, ei);
          RZ_OBJECT* first = t >= 0 ? grid[t] : nullptr;
          RZ_OBJECT* clone = rzCloneColumn(in, e.object, nullptr, first, record, static_cast<uint16_t>(n + 1), 1);
          CloneEntry entry{nullptr, 0, 0, first ? 0u : 1u};
          if (clone) {
            if (first) {
              slots_from_first(clone, e.object, first);
            } else {
              rzCloneCommonSlots(in, clone, e.object, nullptr);
            }
            rzCloneRegister(in, clone, e.object);
            // n does not count this column yet. With 1 row level and 2 values, n = 1 and 2 give
            // group 0 and n = 3 gives group 1, the same group that column_name puts into the store
            // column's name.
            const int group = (n - record->rowLevels) / values;
            clone->name = group == 0 ? dup(in, e.object->name) : rzCrosstabUniqueName(in, e.object->name, group);
            insert_name(in, clone);
            in->row_store->column[n + 1].displayObject = clone;
          }
          add_grid(clone, entry);
          placed.push_back({g, ei, k});
          // Advances without a clone too, because the store has the column either way.
          ++n;
          column_cloned = true;
          last_column = n;
          continue;
        }
        // A marked compute; one with a level only after a value column
        // that closes enough outer groups.
        if (e.level != 0) {
          const RZ_CROSSTAB_LEVEL* level = last_column > 0 ? record->levels[last_column - 1] : nullptr;
          // A compute of level 3 needs a column with closingLevels of at least 2; one of level 1
          // follows any value column of the group.
          if (!column_cloned || !level || level->closingLevels < e.level - 1) continue;
        }
        // clones counts the clones really made, so the first keeps the model's name and a group
        // where the compute was skipped uses up no number.
        char* name = e.clones == 0 ? dup(in, e.object->name) : rzCrosstabUniqueName(in, e.object->name, e.clones);
        const int16_t t = first_clone(g, ei);
        RZ_OBJECT* first = t >= 0 ? grid[t] : nullptr;
        // Kind and level carry over from the first clone. The label does not, since each column
        // group has its own.
        CloneEntry entry = first ? clones[t] : CloneEntry{nullptr, e.kind, e.level, 1};
        entry.first = first ? 0 : 1;
        entry.label = nullptr;
        RZ_OBJECT* clone = rzCloneCompute(in, e.object, nullptr, first, record, name, 0, 1);
        if (name) kvstg_fee(in->pool, name);
        if (clone) {
          if (first) {
            slots_from_first(clone, e.object, first);
          } else {
            rzCloneCommonSlots(in, clone, e.object, nullptr);
          }
          // The fresh copy replaces the clone's own expression in finish_computes. Both are
          // shifted to the group's last value column, so neither is left on the model's columns.
          RZ_STATEMENT* rebound = e.rebind ? copy_expression(e.object) : nullptr;
          rzCrosstabShiftColumnRefs(in, record, rzCrosstabComputeExpression(clone), last_column);
          if (rebound) {
            rzCrosstabShiftColumnRefs(in, record, rebound, last_column);
            add_compute(clone, nullptr, rebound, e.kind);
          }
          rzCloneRegister(in, clone, e.object);
          insert_name(in, clone);
          e.clones += 1;
          if (entry.level != 0) {
            // With two labels, level 1 gives the second and level 2 the first. With three, level 2
            // gives the first two joined and level 1 all three. The label is kept in the entry for
            // the texts stacked on this compute.
            if (char* label = rzCrosstabColumnLabel(record, in, last_column, static_cast<int16_t>(entry.level))) {
              add_compute(clone, rzCrosstabSubstituteLabel(in, record, e.object, label), nullptr, entry.kind);
              entry.label = label;
            }
          }
        }
        add_grid(clone, entry);
        placed.push_back({g, ei, k});
      }
      // A turn that placed no value column would repeat without end, as n would not grow.
      if (n == before) break;
    }
  }

  RZ_STATEMENT* record_expression(RZ_OBJECT* clone) const {
    // The last match is kept, as the last expression listed is the one that counts. Label texts
    // have no expression yet and are passed over.
    RZ_STATEMENT* found = nullptr;
    for (const RZ_CROSSTAB_COMPUTE& c : computes)
      if (c.clone == clone && c.expression) found = c.expression;
    return found;
  }

  // Compares with the model's bands because o is a model object. The first header band is 0; an
  // object outside the header bands gives -1.
  int header_level(const RZ_OBJECT* o) const {
    int level = 0;
    for (RZ_BAND* b = model->header_bands; b; b = b->next, ++level)
      if (b == o->band) return level;
    return -1;
  }

  // The number of output columns from the anchor on that show the same
  // label at the level; the clone widened over them.
  int widen(RZ_OBJECT* clone, RZ_OBJECT* anchor, int label_index) {
    const RZ_CROSSTAB_COLUMNS* map = in->crosstab_columns;
    const int16_t column = static_cast<int16_t>(rzObjectColumn(anchor));
    auto label_of = [map](int16_t c, int i) -> const char* {
      const RZ_CROSSTAB_LABELS* l = map && c > 0 && c < map->count ? map->column[c].labels : nullptr;
      return l && i < l->count ? l->text[i] : nullptr;
    };
    const char* label = label_of(column, label_index);
    if (!label) return 1;
    int16_t last = column;
    // Ends at the store's last column, at a column without a label or at a different label. Labels
    // A, A, A, B from column 3 on give last = 5 and a count of 3.
    while (last + 1 < in->row_store->cellCount && label_of(last + 1, label_index) &&
           lstrcmpA(label_of(last + 1, label_index), label) == 0)
      ++last;
    const int m = last - column + 1;
    auto* text = reinterpret_cast<RZ_TEXT_OBJ*>(clone);
    auto* a = reinterpret_cast<RZ_COLUMN_OBJ*>(anchor);
    auto* end = reinterpret_cast<RZ_COLUMN_OBJ*>(in->row_store->column[last].displayObject);
    // Only a constant width is changed; the count is returned in any case.
    if (m > 1 && end && text->width && text->width->kind == RZX_STMT_INT) {
      // From the left edge of the anchor to the right edge of the last column, plus one pixel:
      // with x 100 and an end column at 300 of width 80 that is 280 and the pixel. The constant,
      // the cached pixels and the source text are set together so that they agree.
      const int32_t units = rzSlotConstant(end->x) + rzSlotConstant(end->width) - rzSlotConstant(a->x) +
                            rzPixelsToUnitsX(in, 1);
      auto* w = reinterpret_cast<RZ_STMT_INT_T*>(text->width);
      w->constant = units;
      w->cached = rzUnitsToPixelsX(in, units);
      char digits[24];
      snprintf(digits, sizeof digits, "%ld", static_cast<long>(units));
      if (w->h.source) kvstg_fee(in->pool, w->h.source);
      w->h.source = dup(in, digits);
    }
    return m;
  }

  const char* anchor_label(RZ_OBJECT* anchor, int index) const {
    const RZ_CROSSTAB_COLUMNS* map = in->crosstab_columns;
    const int16_t c = static_cast<int16_t>(rzObjectColumn(anchor));
    const RZ_CROSSTAB_LABELS* l = map && c > 0 && c < map->count ? map->column[c].labels : nullptr;
    return l && index >= 0 && index < l->count ? l->text[index] : nullptr;
  }

  // The second walk: the stacked objects of every value-part position,
  // renamed within their column group.
  void stacked_objects() {
    const int columns = list_count(record->object->columns);
    RZ_REF_RENAMER renamer;
    rzRenamerInit(&renamer, in, record->pool, record->subPool);
    int group = placed.empty() ? 0 : placed.front().group;
    for (const Placed& p : placed) {
      // placed is in group order, so one renamer lasts for one group and starts empty for the
      // next. This keeps the names of one group out of another's expressions.
      if (p.group != group) {
        rzRenamerFree(&renamer);
        rzRenamerInit(&renamer, in, record->pool, record->subPool);
        group = p.group;
      }
      ModelEntry& e = entries[p.entry];
      RZ_OBJECT* anchor = grid[p.g];
      if (!anchor) continue;
      rzRenamerAdd(&renamer, anchor, record_expression(anchor), nullptr);
      // The search includes this position, so a first clone finds itself, and own is true.
      const int16_t t0 = first_clone(p.g, p.entry);
      const bool own = t0 < 0 || t0 == p.g;
      // The first group's stacked clones keep the model's positions (none
      // where a stacked object gave no clone), so that later groups find
      // their counterparts in step.
      if (own) stacked[p.g].assign(e.stacked.size(), nullptr);
      size_t walk = 0;
      for (RZ_OBJECT* o : e.stacked) {
        RZ_OBJECT* counterpart = nullptr;
        if (!own && walk < stacked[t0].size()) counterpart = stacked[t0][walk];
        // Taken before any of the skips below, so an object without a clone still uses up its
        // place and leaves a null there.
        const size_t at = walk++;
        RZ_OBJECT* clone = nullptr;
        if (o->kind == RZ_OBJ_COMPUTE) {
          clone = rzCloneCompute(in, o, anchor, counterpart, record, o->name, p.group, 0);
          if (!clone) continue;
          rzCloneRegister(in, clone, o);
          rzCloneCommonSlots(in, clone, o, counterpart);
          RZ_STATEMENT* expression = copy_expression(o);
          add_compute(clone, nullptr, expression, expression ? expression->kind : 0);
          rzRenamerAdd(&renamer, clone, expression, nullptr);
        } else if (o->kind == RZ_OBJ_TEXT) {
          const int level = header_level(o);
          if (level == 0) {
            // A text in the first header band is made once, with the first group, and not
            // repeated.
            if (!own) continue;
            clone = rzCloneText(in, o, anchor, nullptr, nullptr, p.group);
            if (!clone) continue;
            rzCloneCommonSlots(in, clone, o, nullptr);
          } else if (level >= 1 && static_cast<size_t>(level - 1) < e.spans.size() && e.spans[level - 1] != 0) {
            // An earlier text still covers this group. With 2 values and a text over 6 columns, 4
            // are left after its own group; the next two groups bring that to 2 and 0 and are
            // skipped, and the one after makes a new text.
            e.spans[level - 1] = e.spans[level - 1] > values ? static_cast<uint16_t>(e.spans[level - 1] - values) : 0;
            continue;
          } else {
            const char* label = clones[p.g].label;
            // The label of a marked compute goes first. Under a value column, header band 1 shows
            // label 0, band 2 label 1, up to the number of column levels.
            if (!label && e.part == kValueColumn && level >= 1 && level <= columns) label = anchor_label(anchor, level - 1);
            clone = rzCloneText(in, o, anchor, counterpart, label, p.group);
            if (!clone) continue;
            rzCloneCommonSlots(in, clone, o, counterpart);
            if (level >= 1 && anchor->kind == RZ_OBJ_COLUMN && static_cast<size_t>(level - 1) < e.spans.size()) {
              const int m = widen(clone, anchor, level - 1);
              e.spans[level - 1] = static_cast<uint16_t>(m >= values ? m - values : 0);
            }
          }
          rzCloneRegister(in, clone, o);
          rzRenamerAdd(&renamer, clone, nullptr, nullptr);
        } else {
          // Other kinds of object are cloned beside the first clone only.
          if (!clones[p.g].first) continue;
          clone = rzCloneObject(in, record, &computes, o, p.group);
          if (!clone) continue;
          rzRenamerAdd(&renamer, clone, nullptr, nullptr);
        }
        insert_name(in, clone);
        if (own) stacked[p.g][at] = clone;
      }
    }
    rzRenamerFree(&renamer);
  }

  void trailing_part() {
    for (ModelEntry& e : entries) {
      if (e.part != kTrailing) continue;
      // Only clones grows here. The two lists no longer match afterwards, so add_grid must not be
      // called again.
      clones.push_back({nullptr, e.kind, 0, 1});
      RZ_OBJECT* clone = rzCloneCompute(in, e.object, nullptr, nullptr, record, nullptr, 0, 1);
      if (!clone) continue;
      rzCloneRegister(in, clone, e.object);
      rzCloneCommonSlots(in, clone, e.object, nullptr);
      add_compute(clone, nullptr, copy_expression(e.object), e.kind);
      insert_name(in, clone);
      clone_stacked(clone, e);
    }
  }

  void bands() {
    for (RZ_BAND* band : {model->background_band, model->foreground_band})
      for (RZ_OBJECT* o = band ? band->first_object : nullptr; o; o = o->next)
        insert_name(in, rzCloneObject(in, record, &computes, o, 0));
  }

  // The computes take their expressions, parsed or copied, and bind them.
  void finish_computes() {
    rzInitParseContext(in);
    for (RZ_CROSSTAB_COMPUTE& c : computes) {
      auto* o = reinterpret_cast<RZ_COMPUTE_OBJ*>(c.clone);
      RZ_STATEMENT* s = c.expression;
      if (c.text) {
        char error[256] = "";
        s = in->parse_context ? (in->parse_context->text = c.text,
                                 rzParseStatement(in->parse_context, c.kind, 0, error))
                              : nullptr;
        kvstg_fee(in->pool, c.text);
        c.text = nullptr;
        // A label text that does not parse leaves the clone with the expression it already has.
        if (!s) continue;
      }
      if (!s) continue;
      // The old expression is freed unless it is the very one being put in.
      if (o->expression && o->expression != s) rzExprFree(in, o->expression);
      o->expression = s;
      // Binding may hand back another tree, so the result is stored.
      s->tree = rzBindExprIfAny(in, s->tree);
    }
    computes.clear();
  }
};

void store_value_numbers(RZ_INSTANCE* in, const RZ_CROSSTAB_DEF* record) {
  RZ_CROSSTAB_COLUMNS* map = in->crosstab_columns;
  // Starts after the row columns; without a map the loop does not run.
  for (int16_t c = static_cast<int16_t>(record->rowLevels + 1); map && c < map->count; ++c)
    map->column[c].group = static_cast<uint16_t>(rzCrosstabValueIndex(record, c));
}

}  // namespace

// Goes over the bands twice, since the hash is sized by the number of names: the first pass
// counts, the second enters them. The old hash goes first; if no new one can be made, the control
// is left without.
extern "C" void rzCrosstabRebuildNames(RZ_INSTANCE* in) {
  if (in->name_hash) shhash_delete(in->name_hash);
  int32_t named = 0;
  auto count = [&named](RZ_BAND* b) {
    for (RZ_OBJECT* o = b ? b->first_object : nullptr; o; o = o->next) named += o->name ? 1 : 0;
  };
  auto insert = [in](RZ_BAND* b) {
    for (RZ_OBJECT* o = b ? b->first_object : nullptr; o; o = o->next) insert_name(in, o);
  };
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1) {
      in->named_objects = named;
      in->name_hash = new_name_hash(in, named);
      if (!in->name_hash) return;
    }
    for (RZ_BAND* b = in->header_bands; b; b = b->next) pass ? insert(b) : count(b);
    for (RZ_BAND* b : {in->footer_band, in->detail_band, in->summary_band, in->background_band, in->foreground_band})
      pass ? insert(b) : count(b);
    for (RZ_GROUP* g = in->groups; g; g = g->next) {
      pass ? insert(g->header) : count(g->header);
      pass ? insert(g->trailer) : count(g->trailer);
    }
  }
}

extern "C" void rzCrosstabLoadDynamic(RZ_INSTANCE* in, RZ_CROSSTAB_DEF* record) {
  RZ_ROW_STORE* store = in->row_store;
  // Rows count from 0 and store columns from 1, while the levels array counts from 0. The loop
  // keeps within both the store and the record.
  for (int32_t r = 0; r < record->resultRows; ++r)
    for (int16_t c = 1; c < store->cellCount && c <= record->levelCount; ++c)
      rzCrosstabLoadCell(in, record, record->levels[c - 1], r, c, 1);
}

extern "C" int rzCrosstabRegenerate(RZ_INSTANCE* in, RZ_CROSSTAB_DEF* record) {
  in->state2 |= RZ_SF2_CROSSTAB_REGENERATED;
  rzCrosstabPrepareModel(in, record);
  RZ_INSTANCE* m = in->crosstab_definition;
  auto* entries = static_cast<ModelEntries*>(record->modelEntries);
  if (!m || !entries) {
    in->state2 &= ~RZ_SF2_CROSSTAB_REGENERATED;
    return 0;
  }
  const bool rebuild = (in->state2 & RZ_SF2_CROSSTAB_REBUILD) != 0;
  if (rebuild) rzResetAll(in, 0);
  // What the last regeneration built goes.
  rzGridColsAlloc(in, 0);
  rzCrosstabCleanupDynamic(in, record);
  rzBandsFreeGdi(in);
  rzGdiCacheFree(in, 1);
  if (in->name_hash) shhash_delete(in->name_hash);
  // Clones enter this hash as they are made. Four names per output column is an estimate;
  // rzCrosstabRebuildNames later counts them.
  in->name_hash = new_name_hash(in, record->levelCount * 4);
  const int values = list_count(record->object->values);
  // Takes a copy of the entries, so the clone counts and spans that the walks change last for this
  // run only. The record's list is freed at once and its pointer cleared.
  Regen r{in, m, record, *entries, {}, {}, {}, {}, {}, values};
  delete entries;
  record->modelEntries = nullptr;
  // values is tested first because replace_store divides by it. On failure the names are entered
  // again, as the hash has just been emptied.
  if (values <= 0 || !replace_store(in, m, record, values)) {
    rzCrosstabRebuildNames(in);
    return 0;
  }
  rzInitParseContext(in);
  // A rebuild has reset the control above, so its groups, header bands and sort keys come anew
  // before any object is cloned.
  if (rebuild) {
    in->sparse_names = dup(in, m->sparse_names);
    rzCloneGroups(in);
    rzCloneHeaderBands(in);
    rzCloneSortKeys(in);
  }
  rzNotifyResourceText(in, kLoadNotice);
  rzCrosstabLoadDynamic(in, record);
  if (record->text) kvstg_fee(record->pool, record->text);
  record->text = nullptr;
  record->textCapacity = record->textLength = 0;
  rzNotifyResourceText(in, kBuildNotice);
  rzCrosstabDataText(record);
  rzCrosstabEscapeData(record);
  // The state bit is up only while the Modify runs. A string it returns is freed here with the
  // window's storage.
  if (record->text && in->window) {
    in->state2 |= RZ_SF2_CROSSTAB_BUILDING;
    if (char* error = rzModify(in->window, record->text)) rzStgFree(in->window, error);
    in->state2 &= ~RZ_SF2_CROSSTAB_BUILDING;
  }
  if (record->text) kvstg_fee(record->pool, record->text);
  record->text = nullptr;
  record->textCapacity = record->textLength = 0;
  // Must precede the walks: value_columns and stacked_objects read the labels for computes,
  // headings and widths.
  rzCrosstabLoadLabels(in, record->rowLevels, static_cast<int16_t>(values));
  r.row_part();
  r.value_columns();
  r.stacked_objects();
  r.trailing_part();
  r.bands();
  store_value_numbers(in, record);
  // The hash is made again from the finished bands, before the computes are parsed and bound.
  rzCrosstabRebuildNames(in);
  r.finish_computes();
  rzObjectIndexBuild(in);
  in->state2 &= ~RZ_SF2_CROSSTAB_REBUILD;
  // The result rows in the order of the design's sort keys, whichever road
  // computed them.
  rzSortRows(in);
  // Runs after finish_computes and the sort, so the aggregates see bound expressions and the final
  // row order.
  rzAggrRecalc(in);
  rzAggrRecalcPage(in);
  rzDropdownRetrieveChildren(in, nullptr);
  return 0;
}

