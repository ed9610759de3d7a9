// The source syntax of a new crosstab control from a filled crosstab
// record: a column description (row columns, value columns, subtotal and
// grand-total computes) and a crosstab presentation style handed to the
// description generator, compiled into a hidden control that the crosstab
// data, sort and sparse texts then finish.
#include <stdio.h>
#include <string.h>
#include <windows.h>

#include <kvcrt.h>

#include <deque>
#include <string>
#include <vector>

#include "core/api/rzexpr.h"
#include "core/api/rzcrosstab.h"
#include "core/api/rzexprtree.h"
#include "core/api/rzinstance.h"
#include "core/api/rzparser.h"
#include "core/api/rzshapes.h"
#include "present/api/rzlayout.h"
#include "regen_local.h"
#include "core/api/rzunits.h"
#include "kvrzcoldesc.h"
#include "kvrzentries.h"
#include "kvrzinfo.h"
#include "persist/api/rzcrosstabcalc.h"
#include "rows/api/rzrowstore.h"
#include "xtab_local.h"

using namespace rzxtab;

namespace {

constexpr size_t kNameRoom = 40;

bool lead_byte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

bool starts_with(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

bool ends_with_nocase(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() && _strnicmp(text.c_str() + text.size() - suffix.size(), suffix.c_str(),
                                                   suffix.size()) == 0;
}

// The part of an aggregate value between "(" and the blank before "for
// crosstab)", or false when the value has no such suffix.
bool inner_text(const std::string& value, bool skip_blanks, std::string* inner) {
  const size_t open = value.find('(');
  if (open == std::string::npos) return false;
  size_t from = open + 1;
  if (skip_blanks)
    while (from < value.size() && value[from] == ' ') ++from;
  const std::string suffix = "for crosstab)";
  if (!ends_with_nocase(value, suffix)) return false;
  const size_t end = value.size() - suffix.size();
  if (end == 0 || value[end - 1] != ' ' || end - 1 < from) return false;
  *inner = value.substr(from, end - 1 - from);
  return true;
}

std::string word_capitalised(std::string text) {
  std::vector<char> buffer(text.begin(), text.end());
  buffer.push_back(0);
  kvstg_str_wordcap(buffer.data());
  return buffer.data();
}

std::string function_of(const std::string& value) {
  const size_t open = value.find('(');
  return open == std::string::npos ? std::string() : value.substr(0, open);
}

}  // namespace

namespace rzxtab {

// Tildes before double quotes and tildes, double-byte characters passed
// over whole (a trail byte may equal either).
std::string tilde_escaped(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (lead_byte(c) && i + 1 < text.size()) {
      out += text.substr(i, 2);
      ++i;
      continue;
    }
    if (c == '"' || c == '~') out += '~';
    out += static_cast<char>(c);
  }
  return out;
}

std::string value_base_name(const std::string& value) {
  if (value.find('(') == std::string::npos) return rzIsNotPlainName(value.c_str()) ? "val" : value;
  std::string inner;
  if (!inner_text(value, true, &inner) || rzIsNotPlainName(inner.c_str())) return "val";
  const size_t blank = inner.find(' ');
  return blank == std::string::npos ? inner : inner.substr(0, blank);
}

std::string value_heading(const std::string& value) {
  if (value.find('(') == std::string::npos) return " ";
  std::string inner;
  if (!inner_text(value, false, &inner) || rzIsNotPlainName(inner.c_str())) inner = "val";
  return word_capitalised(function_of(value) + " of " + inner);
}

}  // namespace rzxtab

extern "C" char* rzTildeEscape(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, const char* text) {
  return kvstg_strdup(pool, tilde_escaped(text ? text : "").c_str(), sub);
}

namespace {

// Cut to at most n bytes, ending on a whole character.
std::string cut(const std::string& text, size_t n) {
  size_t i = 0;
  while (i < text.size()) {
    const size_t step = lead_byte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
    if (i + step > n) break;
    i += step;
  }
  return text.substr(0, i);
}

struct Entry {
  std::string name, heading, expression;
  uint8_t type = RZ_TYPE_CHAR;
  uint32_t length = 20;
  // The column of the control's store whose display the output column
  // takes (0 for none), and whether it is a total written in bold.
  int16_t source = 0;
  bool total = false;
};

uint32_t length_of(uint8_t type) {
  switch (type) {
    case RZ_TYPE_NUMBER: case RZ_TYPE_DECIMAL: case RZ_TYPE_REAL: case RZ_TYPE_LONG: case RZ_TYPE_ULONG: return 15;
    default: return 20;
  }
}

// The function a subtotal or grand total applies to a value's columns.
std::string total_function(const std::string& value) {
  const std::string f = function_of(value);
  if (f.empty()) return "count";
  return f == "count" ? "sum" : f;
}

std::string prefix_of(const std::string& value) {
  const std::string f = function_of(value);
  return (f.empty() ? std::string("count") : f) + "_";
}

struct Description {
  const RZ_CROSSTAB_DEF* record;
  std::vector<Entry> entries;
  unsigned running = 0;  // the "comp%u" numbers of the totals

  const std::string value_text(int j) const { return list_item(record->object->values, j)->source; }

  int count_with_prefix(const std::string& prefix, bool computes, size_t from) const {
    int n = 0;
    for (size_t i = from; i < entries.size(); ++i)
      if ((!entries[i].expression.empty()) == computes && starts_with(entries[i].name, prefix)) ++n;
    return n;
  }

  void add_row(const RZ_CROSSTAB_LEVEL* level) {
    Entry e;
    e.name = level->name ? level->name : "row_column";
    // Row columns of one name stay apart.
    if (const int n = count_with_prefix(e.name, false, 0)) e.name = cut(e.name, 36) + "_" + std::to_string(n);
    const char* text = list_item(record->object->rows, level->index)->source;
    e.heading = level->named ? word_capitalised(level->name) : text;
    e.type = level->type;
    e.length = length_of(e.type);
    entries.push_back(e);
  }

  void add_value(const RZ_CROSSTAB_LEVEL* level, int values) {
    const std::string value = value_text(level->index - record->rowLevels - 1);
    const std::string base = value_base_name(value);
    Entry e;
    const int n = count_with_prefix(base, false, 0);
    e.name = n == 0 ? base : base.size() < 37 ? base + "_" + std::to_string(n) : "val_" + std::to_string(n);
    e.heading = values == 1 ? (level->name ? level->name : "") : value_heading(value);
    e.type = level->type;
    e.length = length_of(e.type);
    entries.push_back(e);
  }

  std::string total_name(const std::string& name0, size_t compare, bool numbered) {
    const int n = numbered ? count_with_prefix(name0.substr(0, compare), true, record->rowLevels) : 0;
    if (n == 0 && name0.size() < kNameRoom) return name0;
    if (n > 0 && name0.size() < 37) return name0 + "_" + std::to_string(n);
    return "comp" + std::to_string(running);
  }

  // The subtotals after a value level whose group closes outer groups.
  void add_subtotals(int number, const RZ_CROSSTAB_LEVEL* level, int values, int columns) {
    for (int d = 1; d <= level->closingLevels; ++d)
      for (int j = 0; j < values; ++j) {
        const std::string value = value_text(j);
        if (!rzCrosstabIsAggregateValue(value.c_str())) continue;
        ++running;
        const std::string base = value_base_name(value);
        Entry e;
        e.name = total_name(prefix_of(value) + base, base.size(), true);
        e.heading = " ";
        const int first = number - (values - 1);
        e.type = record->levels[first + j]->type;
        e.source = record->levels[first + j]->sourceColumn;
        e.total = true;
        e.length = 30;
        const int k = columns - d - 1;
        const RZ_CROSSTAB_LABEL& label = level->labels[k >= 0 ? k : 0];
        const std::string text = label.path && *label.path ? label.path : label.text ? label.text : "";
        char numbers[32];
        snprintf(numbers, sizeof numbers, "(%u, %u, ~\"", static_cast<unsigned>(j + 1), static_cast<unsigned>(d + 1));
        e.expression = "crosstab" + total_function(value) + numbers + tilde_escaped(tilde_escaped(text)) + "~\")";
        entries.push_back(e);
      }
  }

  void add_grand_totals(int values) {
    for (int j = 0; j < values; ++j) {
      const std::string value = value_text(j);
      if (!rzCrosstabIsAggregateValue(value.c_str())) continue;
      ++running;
      Entry e;
      const std::string name0 = "grand_" + prefix_of(value) + value_base_name(value);
      e.name = name0.size() < kNameRoom ? name0 : "comp" + std::to_string(running);
      e.heading = values == 1 ? "Grand Total " : " ";
      e.type = record->levels[record->rowLevels + j]->type;
      e.source = record->levels[record->rowLevels + j]->sourceColumn;
      e.total = true;
      e.length = 30;
      e.expression = "crosstab" + total_function(value) + "(" + std::to_string(j + 1) + ")";
      entries.push_back(e);
    }
  }
};

std::string computations_text(const RZ_CROSSTAB_DEF* record) {
  std::string text;
  bool aggregate = false;
  const int values = list_count(record->object->values);
  for (int j = 0; j < values; ++j) {
    const std::string value = list_item(record->object->values, j)->source;
    if (value.size() < 6) break;
    aggregate = aggregate || rzCrosstabIsAggregateValue(value.c_str());
    const std::string f = function_of(value);
    if (value.find('(') == std::string::npos) continue;
    if (f.size() >= 20) break;
    text += "\"" + f + "\" ";
  }
  return aggregate ? text : "\"\"";
}

std::string style_text(RZ_INSTANCE* in, const RZ_CROSSTAB_DEF* record, const char* sourceNames) {
  const RZ_CROSSTAB_OBJ* object = record->object;
  const int columns = list_count(object->columns), rows = list_count(object->rows),
            values = list_count(object->values);
  const long headers = columns + 1 + (values > 1 ? 1 : 0);
  char head[400];
  snprintf(head, sizeof head,
           " style(type=crosstab headers = %ld) rowscriber(crosstab.dynamic = %s units=%d)  crosstab(crosstabonly = "
           "yes numrows = %ld  numcolumns = %ld numvalues = %ld columns = \"",
           headers, object->dynamic ? "yes" : "no", in->units, static_cast<long>(rows), static_cast<long>(columns),
           static_cast<long>(values));
  return head + tilde_escaped(object->columns->source) + "\" rows = \"" + tilde_escaped(object->rows->source) +
         "\" values = \"" + tilde_escaped(object->values->source) + "\" sourcenames = \"" +
         tilde_escaped(sourceNames ? sourceNames : "") + "\" computations = " + computations_text(record) + ") ";
}

}  // namespace

namespace rzxtab {

// The generator's argument list from the store's declarations.
std::vector<unsigned char> argument_list(const RZ_ROW_STORE* store) {
  const RZ_ARG_DEF_LIST* defs = store ? store->argDefs : nullptr;
  const uint16_t count = defs ? static_cast<uint16_t>(defs->count) : 0;
  std::vector<unsigned char> bytes(4 + count * 42u, 0);
  memcpy(&bytes[0], &count, 2);
  memcpy(&bytes[2], &count, 2);
  for (uint16_t i = 0; i < count; ++i) {
    const RZ_ARG_DEF& d = defs->arg[i];
    strncpy(reinterpret_cast<char*>(&bytes[4 + i * 42u]), d.name ? d.name : "", 40);
    const unsigned char codes[][2] = {{3, 4}, {1, 2}, {5, 6}, {7, 8}, {9, 10}};
    const int t = d.type >= 1 && d.type <= 5 ? d.type - 1 : 0;
    bytes[4 + i * 42u + 41] = codes[t][d.list ? 1 : 0];
  }
  return bytes;
}

}  // namespace rzxtab

extern "C" void rzCrosstabSparseText(RZ_CROSSTAB_DEF* record, const char* const* names) {
  if (record->rowLevels < 2) return;
  std::string text = " rowscriber.sparse = \"";
  for (int i = 0; i < record->rowLevels - 1; ++i) text += (i ? "\t" : "") + std::string(names[i]);
  text += "\"";
  kvstg_str_build(record->pool, record->subPool, &record->text, reinterpret_cast<DWORD*>(&record->textCapacity),
                  reinterpret_cast<DWORD*>(&record->textLength), text.c_str());
}

extern "C" void rzCrosstabSortText(RZ_CROSSTAB_DEF* record, const char* const* names) {
  std::string text = " rowscriber.table.sort = \"";
  for (int i = 0; i < record->rowLevels; ++i) text += (i ? " " : "") + std::string(names[i]) + " A";
  text += "\"";
  kvstg_str_build(record->pool, record->subPool, &record->text, reinterpret_cast<DWORD*>(&record->textCapacity),
                  reinterpret_cast<DWORD*>(&record->textLength), text.c_str());
}

// The labels are tilde-escaped as they enter the text (double-byte
// characters whole), so that a label holding a double quote or a tilde
// comes back from the Modify as it was.
extern "C" void rzCrosstabDataText(RZ_CROSSTAB_DEF* record) {
  const int columns = list_count(record->object->columns);
  std::string text = "\r\n\trowscriber.table.crosstabdata=\"";
  bool first = true;
  for (int l = record->rowLevels; l < record->levelCount; ++l, first = false)
    text += (first ? "" : "\t") + tilde_escaped(record->levels[l]->name ? record->levels[l]->name : "");
  text += "\" ";
  for (int m = 0; m <= columns - 2; ++m) {
    char head[64];
    snprintf(head, sizeof head, "\r\n\trowscriber.table.crosstabdata(%u)=\"", static_cast<unsigned>(m + 1));
    std::string line;
    unsigned run = 0;
    for (int l = record->rowLevels; l < record->levelCount; ++l) {
      const RZ_CROSSTAB_LEVEL* level = record->levels[l];
      if (level->closingLevels != 0 && level->closingLevels >= m) {
        const int k = columns - m - 2;
        char count[24];
        snprintf(count, sizeof count, " %u\t", run + 1);
        line += tilde_escaped(level->labels[k].text ? level->labels[k].text : "") + count;
        run = 0;
      } else {
        ++run;
      }
    }
    if (!line.empty()) line.pop_back();
    text += head + line + "\" ";
  }
  kvstg_str_build(record->pool, record->subPool, &record->text, reinterpret_cast<DWORD*>(&record->textCapacity),
                  reinterpret_cast<DWORD*>(&record->textLength), text.c_str());
}

namespace {

bool numeric_type(uint8_t type) {
  return type == RZ_TYPE_NUMBER || type == RZ_TYPE_DECIMAL || type == RZ_TYPE_REAL || type == RZ_TYPE_LONG ||
         type == RZ_TYPE_ULONG;
}

}  // namespace

// The first column of the store the expression refers to whose type is the
// expression's column type (any numeric type for a number); 0 for a count
// and when there is none.
extern "C" int16_t rzCrosstabSourceColumn(RZ_INSTANCE* in, RZ_CROSSTAB_DEF* record, const RZ_STATEMENT* item,
                                          uint8_t type) {
  const RZ_ROW_STORE* store = in->row_store;
  if (!item || !item->tree || !store || (item->source && starts_with(item->source, "count("))) return 0;
  RZ_EXPR_COLLECTOR collector{record->pool, record->subPool, shlist_new(record->pool, record->subPool)};
  if (!collector.list) return 0;
  rzCollectColumnRefs(&collector, item->tree);
  int16_t found = 0;
  for (void* node = shlist_get_first(collector.list); node && !found; node = shlist_get_next(collector.list)) {
    // The list holds the tree's nodes and copies of script-function names;
    // a column reference is known by its opcode.
    const auto* ref = static_cast<const RZ_COLUMN_REF*>(node);
    if (ref->opcode < RZX_COL_NUM || ref->opcode > RZX_COL_DATETIME) continue;
    if (ref->column < 1 || ref->column >= store->cellCount) continue;
    const uint8_t t = store->column[ref->column].type;
    if (t == type || (type == RZ_TYPE_NUMBER && numeric_type(t))) found = static_cast<int16_t>(ref->column);
  }
  shlist_delete(collector.list);
  return found;
}

// Each output column whose level has a source column takes that column's
// code table text.
extern "C" void rzCrosstabCopyCodeTables(RZ_INSTANCE* in, RZ_INSTANCE* made, const RZ_CROSSTAB_DEF* record) {
  RZ_ROW_STORE* store = made->row_store;
  for (int16_t k = 1; k < store->cellCount && k <= record->levelCount; ++k) {
    const int16_t source = record->levels[k - 1]->sourceColumn;
    const char* values = source > 0 && source < in->row_store->cellCount ? in->row_store->column[source].values : nullptr;
    if (!values || !*values) continue;
    char* copy = kvstg_strdup(made->pool, values, made->sub);
    if (!copy) continue;
    if (store->column[k].values) kvstg_fee(made->pool, store->column[k].values);
    store->column[k].values = copy;
  }
}

namespace {

// The column of the control's store that showed the expression of the
// output entry at the position in the old definition: the one marked with
// the position, or for a value an old value column marked lower by a
// multiple of the value count; 0 for none.
int16_t surviving_column(const RZ_INSTANCE* in, const RZ_CROSSTAB_CHANGE* change, int position, bool value,
                         int values) {
  RZ_ROW_STORE* store = in->row_store;
  if (!store || change->oldValues == 0) return 0;
  const int wanted = position + 1;
  for (int16_t k = 1; k < store->cellCount; ++k) {
    const int mark = rzCrosstabMark(store->column[k]);
    if (mark == wanted) return k;
    if (value && values > 0 && k > change->oldRows && mark > 0 && mark < wanted && (wanted - mark) % values == 0)
      return k;
  }
  return 0;
}

// The label lists of a dynamic crosstab's placeholder group: per column
// expression "@" and its text, or "@col" for one that is no plain name.
void dynamic_labels(RZ_INSTANCE* made, const RZ_CROSSTAB_DEF* record) {
  RZ_ROW_STORE* store = made->row_store;
  const int columns = list_count(record->object->columns);
  if (made->crosstab_columns || !store || columns <= 0) return;
  const DWORD size = static_cast<DWORD>(sizeof(RZ_CROSSTAB_COLUMNS) + store->cellCount * sizeof(RZ_CROSSTAB_COLUMN));
  auto* map = static_cast<RZ_CROSSTAB_COLUMNS*>(kvstg_alc(made->pool, size, nullptr));
  if (!map) return;
  memset(map, 0, size);
  map->count = store->cellCount;
  made->crosstab_columns = map;
  for (int c = record->rowLevels + 1; c < store->cellCount; ++c) {
    const DWORD bytes = static_cast<DWORD>(sizeof(RZ_CROSSTAB_LABELS) + columns * sizeof(char*));
    auto* labels = static_cast<RZ_CROSSTAB_LABELS*>(kvstg_alc(made->pool, bytes, nullptr));
    if (!labels) return;
    memset(labels, 0, bytes);
    labels->count = static_cast<uint16_t>(columns);
    for (int i = 0; i < columns; ++i) {
      const char* text = list_item(record->object->columns, i)->source;
      const std::string label = text && !rzIsNotPlainName(text) ? std::string("@") + text : "@col";
      labels->text[i] = kvstg_strdup(made->pool, label.c_str(), nullptr);
    }
    map->column[c].labels = labels;
    map->column[c].group = static_cast<uint16_t>(rzCrosstabValueIndex(record, static_cast<int16_t>(c)));
  }
}

std::string trimmed(const std::string& text) {
  const size_t from = text.find_first_not_of(' ');
  if (from == std::string::npos) return std::string();
  return text.substr(from, text.find_last_not_of(' ') - from + 1);
}

RZ_BAND* header_band(RZ_INSTANCE* made, int index) {
  RZ_BAND* band = made->header_bands;
  for (int i = 0; band && i < index; ++i) band = band->next;
  return band;
}

// A heading text in the band over grid position g, made from the first
// text stacked over that grid column.
void heading_at(RZ_INSTANCE* made, int g, RZ_BAND* band, const std::string& text) {
  const auto* t = static_cast<const RZ_GRID_COLUMNS*>(made->grid_columns);
  if (!t || !band || g < 0 || g >= t->column_count) return;
  SH_LIST* objects = t->entries[g].objects;
  for (void* item = shlist_get_first(objects); item; item = shlist_get_next(objects)) {
    auto* o = static_cast<RZ_OBJECT*>(item);
    if (o->kind != RZ_OBJ_TEXT) continue;
    rzCrosstabHeadingText(made, o, band, text.c_str());
    return;
  }
}

// The headings of the placeholder group: the value heading (one value)
// and the column expressions' names in the first header band, the labels
// of each column level in the bands below it, and the subtotal and total
// headings in the second band.
void dynamic_headings(RZ_INSTANCE* made, const RZ_CROSSTAB_DEF* record) {
  if (!made->grid_columns) rzGridColsBuild(made);
  if (!made->parse_context) rzInitParseContext(made);
  const RZ_CROSSTAB_OBJ* object = record->object;
  const int columns = list_count(object->columns), values = list_count(object->values);
  RZ_BAND* first = header_band(made, 0);
  if (values == 1) heading_at(made, 0, first, value_heading(list_item(object->values, 0)->source));
  for (int k = 1; k <= columns; ++k) {
    const char* text = list_item(object->columns, k - 1)->source;
    heading_at(made, k, first, text && !rzIsNotPlainName(text) ? trimmed(word_capitalised(text)) : "obj_1");
  }
  const RZ_CROSSTAB_COLUMNS* map = made->crosstab_columns;
  const RZ_CROSSTAB_LABELS* labels =
      map && record->rowLevels + 1 < map->count ? map->column[record->rowLevels + 1].labels : nullptr;
  for (int b = 0; labels && b < columns && !(values == 1 && b == columns - 1); ++b)
    heading_at(made, record->rowLevels, header_band(made, b + 1), labels->text[b]);
  // The subtotals and totals follow the placeholder group's value columns.
  int g = record->rowLevels + values;
  RZ_BAND* second = header_band(made, 1);
  for (int d = 1; d <= columns - 1 && labels; ++d)
    for (int j = 0; j < values; ++j) {
      const std::string value = list_item(object->values, j)->source;
      if (!rzCrosstabIsAggregateValue(value.c_str())) continue;
      const int k = columns - d - 1;
      heading_at(made, g++, second,
                 trimmed(labels->text[k >= 0 ? k : 0]) + " " + trimmed(word_capitalised(value_heading(value))));
    }
  if (values > 1)
    for (int j = 0; j < values; ++j) {
      const std::string value = list_item(object->values, j)->source;
      if (!rzCrosstabIsAggregateValue(value.c_str())) continue;
      heading_at(made, g++, second, "Total " + trimmed(word_capitalised(value_heading(value))));
    }
}

// The blank headings of the last header band go.
void cleanup_headings(RZ_INSTANCE* made) {
  RZ_BAND* last = made->header_bands;
  while (last && last->next) last = last->next;
  std::string commands;
  for (RZ_OBJECT* o = last ? last->first_object : nullptr; o; o = o->next) {
    if (o->kind != RZ_OBJ_TEXT || !o->name) continue;
    const RZ_STATEMENT* text = reinterpret_cast<const RZ_TEXT_OBJ*>(o)->text;
    const char* shown = text && text->kind == RZX_STMT_STR ? reinterpret_cast<const RZ_STMT_STR_T*>(text)->constant
                                                           : nullptr;
    if (shown && strcmp(shown, " ") == 0) commands += std::string(" destroy ") + o->name;
  }
  if (!commands.empty() && made->window)
    if (char* error = rzModify(made->window, commands.c_str())) rzStgFree(made->window, error);
}

HWND build_model_syntax(RZ_INSTANCE* in, RZ_CROSSTAB_DEF* record, RZ_INSTANCE** out,
                        const RZ_CROSSTAB_CHANGE* change) {
  *out = nullptr;
  const int values = list_count(record->object->values);
  const int columns = list_count(record->object->columns);
  Description d{record, {}, 0};
  for (int l = 0; l < record->levelCount; ++l) {
    RZ_CROSSTAB_LEVEL* level = record->levels[l];
    const RZ_STATEMENT* item = l < record->rowLevels ? list_item(record->object->rows, level->index)
                                                     : list_item(record->object->values, level->index - record->rowLevels - 1);
    const int position = static_cast<int>(d.entries.size());
    const int16_t survivor =
        change ? surviving_column(in, change, position, l >= record->rowLevels, values) : 0;
    // A redefinition's output column takes what the old column of its
    // expression had; a new expression's column starts from the defaults.
    level->sourceColumn = change ? survivor : rzCrosstabSourceColumn(in, record, item, level->type);
    if (l < record->rowLevels) {
      d.add_row(level);
    } else {
      d.add_value(level, values);
    }
    d.entries[position].source = level->sourceColumn;
    // A dynamic crosstab's surviving column keeps its name.
    if (survivor && record->object->dynamic && in->row_store->column[survivor].name)
      d.entries[position].name = in->row_store->column[survivor].name;
    if (l >= record->rowLevels && level->closingLevels > 0) d.add_subtotals(l, level, values, columns);
  }
  if (record->aggregateValues) d.add_grand_totals(values);

  const size_t n = d.entries.size();
  std::vector<unsigned char> bytes(sizeof(RZ_COLDESC) + n * sizeof(RZ_COLDESC_ENTRY), 0);
  auto* desc = reinterpret_cast<RZ_COLDESC*>(bytes.data());
  RZ_DESCSOURCE source{};
  source.control = in;
  desc->source = &source;
  desc->count = static_cast<int16_t>(n);
  // An output column with a source column shown by a column object takes
  // its display: the object's record as the entry's cell, or for a total a
  // cell description of its font, colours, place, format, alignment and
  // border, written in bold. A redefinition's surviving column takes the
  // display of the column it survives from: the marks and their column
  // objects are the crosstab model's.
  RZ_INSTANCE* shows = change && change->model ? change->model : in;
  rzInfoCursor cursor{};
  rzInfoBegin(shows, &cursor);
  std::deque<rzInfoColumnRecord> records;
  std::deque<RZ_CELLDESC> cells;
  std::deque<void*> slots;
  std::vector<void**> cell_of(n, nullptr);
  for (size_t i = 0; i < n; ++i) {
    const int16_t c = d.entries[i].source;
    const RZ_ROW_STORE* store = shows->row_store;
    RZ_OBJECT* shown = c > 0 && store && c < store->cellCount ? store->column[c].displayObject : nullptr;
    if (!shown || shown->kind != RZ_OBJ_COLUMN) continue;
    records.emplace_back();
    rzInfoColumnRecord& r = records.back();
    memset(&r, 0, sizeof r);
    rzInfoColumn(&cursor, shown, &r);
    if (!d.entries[i].total) {
      slots.push_back(&r);
    } else {
      cells.emplace_back();
      RZ_CELLDESC& cell = cells.back();
      memset(&cell, 0, sizeof cell);
      cell.bold = 1;
      memcpy(&cell.font, &r.font, sizeof cell.font);
      memcpy(&cell.background, &r.background, sizeof cell.background);
      cell.color = r.color;
      cell.y = r.y;
      cell.height = r.height;
      cell.format = r.format;
      cell.alignment = r.alignment;
      cell.border = r.border;
      slots.push_back(&cell);
    }
    cell_of[i] = &slots.back();
  }
  for (size_t i = 0; i < n; ++i) {
    RZ_COLDESC_ENTRY& e = desc->entries[i];
    e.cellInfo = cell_of[i];
    const std::string name = cut(d.entries[i].name, kNameRoom);
    memcpy(e.name, name.c_str(), name.size());
    e.type = d.entries[i].type;
    e.length = d.entries[i].length;
    e.heading = d.entries[i].heading.c_str();
    e.expression = d.entries[i].expression.empty() ? nullptr : d.entries[i].expression.c_str();
  }
  const RZ_CROSSTAB_OBJ* object = record->object;
  const std::string style = style_text(in, record, object->source_names);
  const std::vector<unsigned char> arguments = argument_list(in->row_store);
  char errors[256] = {};
  const char* select = in->row_store ? in->row_store->select : nullptr;
  char* syntax = rzSyntaxFromDesc(in->pool, record->subPool, desc, select, arguments.data(), style.c_str(), errors);
  rzInfoEnd(&cursor);
  if (!syntax) return nullptr;
  RZ_INSTANCE* made = rzCompile(syntax, nullptr, nullptr, 0);
  rzSyntaxFree(in->pool, syntax);
  if (!made) return nullptr;
  HWND window = rzCreateWindow("kvrz70", nullptr, WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, made);
  if (!window) {
    rzFree(made);
    return nullptr;
  }
  made->state1 &= ~0x100u;
  made->state2 &= ~0x20000u;
  // The names the generator gave the row columns, for the sort and sparse
  // texts.
  std::deque<std::string> kept;
  std::vector<const char*> names;
  for (int r = 0; r < record->rowLevels && r + 1 < made->row_store->cellCount; ++r) {
    kept.push_back(made->row_store->column[r + 1].name ? made->row_store->column[r + 1].name : "");
    names.push_back(kept.back().c_str());
  }
  if (static_cast<int>(names.size()) == record->rowLevels) {
    rzCrosstabSparseText(record, names.data());
    rzCrosstabSortText(record, names.data());
  }
  if (!object->dynamic) {
    rzCrosstabDataText(record);
  } else if (!change) {
    kvstg_str_build(record->pool, record->subPool, &record->text, reinterpret_cast<DWORD*>(&record->textCapacity),
                    reinterpret_cast<DWORD*>(&record->textLength), " rowscriber.crosstab.dynamic = yes");
  }
  // A redefinition takes the code tables from the columns of the model
  // before its finishing Modify; a definition after its labels.
  if (change) rzCrosstabCopyCodeTables(change->model, made, record);
  if (record->text) {
    if (char* error = rzModify(window, record->text)) rzStgFree(window, error);
    kvstg_fee(record->pool, record->text);
    record->text = nullptr;
    record->textCapacity = record->textLength = 0;
  }
  if (!object->dynamic) {
    rzCrosstabLoadLabels(made, record->rowLevels, static_cast<int16_t>(values));
  } else {
    dynamic_labels(made, record);
    dynamic_headings(made, record);
    cleanup_headings(made);
  }
  if (!change) rzCrosstabCopyCodeTables(in, made, record);
  *out = made;
  return window;
}

}  // namespace

extern "C" HWND rzCrosstabBuildModelSyntax(RZ_INSTANCE* in, RZ_CROSSTAB_DEF* record, RZ_INSTANCE** out) {
  return build_model_syntax(in, record, out, nullptr);
}

extern "C" HWND rzCrosstabBuildModelSyntaxModify(RZ_INSTANCE* in, RZ_CROSSTAB_DEF* record, RZ_INSTANCE** out,
                                                 const RZ_CROSSTAB_CHANGE* change) {
  return build_model_syntax(in, record, out, change);
}
