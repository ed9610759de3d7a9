// A posted context checked as a whole before any of it is applied. The
// rows each change addresses are followed through the changes before it
// (an insert moves the rows behind it down, a delete up), so that a change
// that would miss its row fails the post instead of touching another one.
#include <string.h>

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/api/rzattrs.h"
#include "core/api/rzeditstyle.h"
#include "core/api/rzobjects.h"
#include "core/api/rzservices.h"
#include "post_local.h"
#include "present/api/rzaccept.h"
#include "rows/api/rzitem.h"
#include "rows/api/rzrowstore.h"
#include "shdec.h"
#include "shdt.h"

namespace rzpost {
namespace {

// A row as the checks follow it: a row of the store (its record's
// address, a multiple of 4), or the n-th inserted row of this post
// (2 n + 1, odd).
using RowRef = uintptr_t;
bool is_inserted(RowRef ref) { return (ref & 1) != 0; }

// The bytes a typed value is compared by: "0" for a null, else "1" and the
// parts of the value its type compares (a decimal by its text without
// trailing zeros of the fraction).
std::string value_key(uint8_t type, const void* value) {
  if (!value) return std::string(1, '0');
  std::string key(1, '1');
  auto add = [&key](const void* p, size_t n) { key.append(static_cast<const char*>(p), n); };
  const auto* t = static_cast<const SH_TIME*>(value);
  switch (type) {
    case RZ_TYPE_CHAR:
    case RZ_TYPE_TIMESTAMP: key += static_cast<const char*>(value); break;
    case RZ_TYPE_NUMBER: {
      double d = *static_cast<const double*>(value);
      if (d == 0) d = 0;  // -0 equals 0
      add(&d, sizeof d);
      break;
    }
    case RZ_TYPE_REAL: {
      float f = *static_cast<const float*>(value);
      if (f == 0) f = 0;
      add(&f, sizeof f);
      break;
    }
    case RZ_TYPE_LONG:
    case RZ_TYPE_ULONG: add(value, 4); break;
    case RZ_TYPE_DECIMAL: {
      char text[SHDEC_TEXT_SIZE] = {};
      ConvDecimalToAscii(text, static_cast<const SH_DEC*>(value));
      std::string s(text);
      if (s.find('.') != std::string::npos) {
        while (!s.empty() && s.back() == '0') s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();
      }
      if (s == "-0") s = "0";
      key += s;
      break;
    }
    case RZ_TYPE_DATE: add(&t->year, 2), add(&t->month, 1), add(&t->day, 1); break;
    case RZ_TYPE_TIME: add(&t->hour, 3), add(&t->microsecond, 4); break;
    case RZ_TYPE_DATETIME:
      add(&t->year, 2), add(&t->month, 1), add(&t->day, 1), add(&t->hour, 3), add(&t->microsecond, 4);
      break;
    default: break;
  }
  key += '\0';
  return key;
}

class Checker {
 public:
  explicit Checker(RZ_INSTANCE* in) : in_(in), store_(in->row_store) {
    rows_.reserve(static_cast<size_t>(store_->primaryCount));
    for (int32_t r = 0; r < store_->primaryCount; ++r) rows_.push_back(reinterpret_cast<RowRef>(store_->primaryRows[r]));
    original_ = rows_;
  }

  bool check(const RZ_POSTED_CHANGE& change, int32_t* position) {
    const int32_t count = static_cast<int32_t>(rows_.size());
    switch (change.kind) {
      case kInsert: {
        if (change.row < 0 || change.row > count) return false;
        const RowRef inserted = 2 * ++inserts_ + 1;
        if (!values_pass(change.values, inserted, true)) return false;
        rows_.insert(rows_.begin() + change.row, inserted);
        moved_ = true;
        *position = change.row;
        return true;
      }
      case kModify: {
        int32_t at = -1;
        if (change.row != -1 && (change.keys.empty() || change.keys[0].null)) {
          if (change.row < 0 || change.row >= count) return false;
          at = change.row;
        } else if (!find(change.keys, &at)) {
          return false;
        }
        if (!values_pass(change.values, rows_[static_cast<size_t>(at)], false)) return false;
        *position = at;
        return true;
      }
      case kDelete: {
        int32_t at = -1;
        if (!find(change.keys, &at)) return false;
        deleted_.insert(rows_[static_cast<size_t>(at)]);
        rows_.erase(rows_.begin() + at);
        moved_ = true;
        *position = at;
        return true;
      }
      default: return false;
    }
  }

 private:
  // The row of the store the reference stands for now, or the row count
  // for a row this post inserts (its other columns then read as null).
  int32_t store_row(RowRef ref) {
    if (is_inserted(ref)) return store_->primaryCount;
    if (original_index_.empty())
      for (size_t i = 0; i < original_.size(); ++i) original_index_[original_[i]] = static_cast<int32_t>(i);
    return original_index_[ref];
  }

  // Every posted value names an editable column object of the form and
  // passes the column's checks for the row. An inserted row carries every
  // column: those the user can not edit are left out instead.
  bool values_pass(const std::vector<RZ_POSTED_VALUE>& values, RowRef ref, bool inserted) {
    const int32_t row = store_row(ref);
    for (const RZ_POSTED_VALUE& v : values) {
      if (v.column < 1 || v.column >= store_->cellCount) return false;
      v.skip = !editable(v.column, row);
      if (v.skip && !inserted) return false;
      if (!v.skip && !rzTextAcceptable(in_, v.null ? nullptr : v.text.c_str(), row, v.column)) return false;
    }
    return true;
  }

  // A column object of the column in the tab order that neither its
  // protect attribute nor a display-only edit style keeps from input.
  bool editable(int16_t column, int32_t row) {
    const int32_t saved = in_->eval_row;
    in_->eval_row = row;
    bool found = false;
    for (int16_t i = 0; i < store_->tabOrderCount && !found; ++i) {
      RZ_OBJECT* o = store_->tabOrder ? store_->tabOrder[i] : nullptr;
      if (!o || o->kind != RZ_OBJ_COLUMN) continue;
      auto* c = reinterpret_cast<RZ_COLUMN_OBJ*>(o);
      if (c->column != static_cast<uint16_t>(column) || c->tab_sequence == RZ_TAB_NONE) continue;
      const uint32_t kind = rzObjectEditKind(in_, o);
      const bool display_only = (kind & RZ_EDIT_DISPLAYONLY) && (kind & RZ_STYLE_CODE_MASK) != RZ_STYLE_DDRZ;
      found = !display_only && (!c->protect || rzEvalAttrLong(in_, c->protect) == 0);
    }
    in_->eval_row = saved;
    return found;
  }

  // The first row not deleted by this post whose items equal the key
  // values (a null key value matching a null item), found through an index
  // of the store's rows built once per set of key columns.
  bool find(const std::vector<RZ_POSTED_VALUE>& keys, int32_t* at) {
    if (keys.empty()) return false;
    std::string columns, wanted;
    for (const RZ_POSTED_VALUE& k : keys) {
      if (k.column < 1 || k.column >= store_->cellCount) return false;
      columns.append(reinterpret_cast<const char*>(&k.column), sizeof k.column);
      const RZ_COLUMN& c = store_->column[k.column];
      if (k.null) {
        wanted += value_key(c.type, nullptr);
        continue;
      }
      void* value = rzTextValue(in_, k.text.c_str(), k.column);
      if (!value) return false;  // no value of the type: no row holds it
      wanted += value_key(c.type, value);
      kvstg_fee(in_->pool, value);
    }
    Index& index = indexes_[columns];
    if (!index.built) build(keys, &index);
    auto hit = index.rows.find(wanted);
    if (hit == index.rows.end()) return false;
    for (RowRef ref : hit->second) {
      if (deleted_.count(ref)) continue;
      *at = position_of(ref);
      return *at >= 0;
    }
    return false;
  }

  struct Index {
    bool built = false;
    std::unordered_map<std::string, std::vector<RowRef>> rows;
  };

  void build(const std::vector<RZ_POSTED_VALUE>& keys, Index* index) {
    index->built = true;
    for (RowRef ref : original_) {
      RZ_ROW* row = reinterpret_cast<RZ_ROW*>(ref);
      std::string key;
      for (const RZ_POSTED_VALUE& k : keys) {
        const RZ_COLUMN& c = store_->column[k.column];
        void* value = rzItemLoad(store_, in_->pool, in_->sub, k.column, store_->storageMode, row[k.column]);
        key += value_key(c.type, value);
        if (value) rzItemRelease(store_, in_->pool, k.column, static_cast<int16_t>(store_->storageMode), value);
      }
      index->rows[key].push_back(ref);
    }
  }

  // Where the row stands after the changes checked so far.
  int32_t position_of(RowRef ref) {
    if (moved_ || position_.empty()) {
      position_.clear();
      for (size_t i = 0; i < rows_.size(); ++i) position_[rows_[i]] = static_cast<int32_t>(i);
      moved_ = false;
    }
    auto p = position_.find(ref);
    return p == position_.end() ? -1 : p->second;
  }

  RZ_INSTANCE* in_;
  RZ_ROW_STORE* store_;
  std::vector<RowRef> rows_;      // as the changes checked so far leave them
  std::vector<RowRef> original_;  // as the store holds them
  std::unordered_map<RowRef, int32_t> original_index_;
  std::unordered_map<RowRef, int32_t> position_;
  bool moved_ = false;
  RowRef inserts_ = 0;
  std::unordered_set<RowRef> deleted_;
  std::unordered_map<std::string, Index> indexes_;
};

}  // namespace

bool rzPostedCheck(RZ_INSTANCE* in, const std::vector<const RZ_POSTED_CHANGE*>& changes,
                   std::vector<int32_t>* positions) {
  positions->assign(changes.size(), -1);
  if (changes.empty()) return true;
  RZ_ROW_STORE* store = in->row_store;
  // Changes need an input form: a column in the tab order.
  if (!store || store->tabOrderCount <= 0) return false;
  Checker checker(in);
  for (size_t i = 0; i < changes.size(); ++i)
    if (!checker.check(*changes[i], &(*positions)[i])) return false;
  return true;
}

}  // namespace rzpost
