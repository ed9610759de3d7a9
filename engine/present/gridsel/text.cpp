// The selection as text: "from/to/name/name;from/to/name", 1-based rows of
// the primary buffer and object names. Setting reads the whole text or
// refuses it, keeping the old selection; describing writes the records
// back, and the data description writes the selected cells' values.
#include <ctype.h>
#include <stdio.h>
#include <string.h>

#include "core/api/rzattrs.h"
#include "core/api/rzobjects.h"
#include "core/api/rzshapes.h"
#include "core/api/rztext.h"
#include "fjstr.h"
#include "gridsel_local.h"
#include "kvcrt.h"
#include "kvstg.h"
#include "present/api/rzpresent.h"
#include "rows/api/rzrowstore.h"
#include "shhash.h"

namespace {

// Twelve digits reach at most 999,999,999,999, so the int64_t sums cannot overflow before
// valid_row checks them.
constexpr int kMaxDigits = 12;
// The limit is in bytes, without the closing zero, so a double-byte character uses two of them.
constexpr int kMaxName = 41;

bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }
bool is_letter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool name_start(unsigned char c) { return is_letter(c) || c >= 0x80; }
bool trail_byte(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }

// Reads the text into a new list of records; false refuses it.
class Reader {
 public:
  Reader(RZ_INSTANCE* in, const char* text) : in_(in), p_(reinterpret_cast<const unsigned char*>(text)) {}
  // Frees whatever was read when the text is refused part way. After take() the list is null and
  // nothing is freed.
  ~Reader() { rzsel::free_records(in_, list_); }

  // Walks the text once, checking one character ahead. "1/3/a/b;5/5/a" gives rows 0 to 2 with a
  // and b, then row 4 with a. Records enter the list before their names are read, so a refusal can
  // leave unfinished ones for the destructor.
  bool read() {
    for (;;) {
      // The first row number; blanks in it are ignored, and the text may
      // end while it is read.
      int64_t from = 0;
      int digits = 0;
      for (; *p_ == ' ' || is_digit(*p_); ++p_) {
        // Blanks do not end the number: "1 2/" is read as row 12.
        if (*p_ == ' ') continue;
        if (++digits > kMaxDigits) return false;
        from = from * 10 + (*p_ - '0');
      }
      // Text that ends here is accepted, and digits without a "/" after them add no record. Blanks
      // alone therefore give no list, which rzGridSelectionSet treats as clearing.
      if (!*p_) return true;
      if (*p_ != '/' || !digits) return false;
      ++p_;
      int64_t to = 0;
      if (!read_number(&to)) return false;
      // Checked before the casts below: a row between 1 and primaryCount fits int32_t. A first row
      // greater than the second is allowed.
      if (!valid_row(from) || !valid_row(to)) return false;
      RZ_SELECTION* r = add_record(static_cast<int32_t>(from - 1), static_cast<int32_t>(to - 1));
      if (!r) return false;
      if (*p_ != '/' || !name_start(p_[1])) return false;
      ++p_;
      // Names, each after a "/".
      for (;;) {
        if (!read_name(r)) return false;
        // One closing ";" or "/" is tolerated, so "1/2/a;" reads the same as "1/2/a".
        if (!*p_ || (p_[1] == 0 && (*p_ == ';' || *p_ == '/'))) return true;
        if (*p_ == '/' && name_start(p_[1])) {
          ++p_;
          continue;
        }
        // The digit must follow the ";" directly. "1/2/a; 3/3/b" is refused, although blanks
        // inside the first number are skipped.
        if (*p_ == ';' && is_digit(p_[1])) {
          ++p_;
          break;
        }
        return false;
      }
    }
  }
  // The records read, handed over to the caller (null when there are none).
  SH_LIST* take() {
    SH_LIST* list = list_;
    list_ = nullptr;
    return list;
  }

 private:
  bool read_number(int64_t* value) {
    int digits = 0;
    int64_t n = 0;
    for (; is_digit(*p_); ++p_) {
      if (++digits > kMaxDigits) return false;
      n = n * 10 + (*p_ - '0');
    }
    *value = n;
    // At least one digit is needed, so "1//a" is refused. Unlike the first number, this one takes
    // no blanks.
    return digits > 0;
  }
  bool valid_row(int64_t row) const {
    // Without a row store the count is 0 and no row number is valid.
    const int32_t count = in_->row_store ? in_->row_store->primaryCount : 0;
    return row >= 1 && row <= count;
  }
  RZ_SELECTION* add_record(int32_t from, int32_t to) {
    if (!list_ && !(list_ = shlist_new(in_->pool, in_->sub))) return nullptr;
    RZ_SELECTION* r = rzsel::make_record(in_, true);
    if (!r) return nullptr;
    if (!shlist_insert(list_, r)) {
      // The record is not in list_ yet, so the destructor would not reach it; its object list and
      // the record are freed here.
      shlist_delete(r->objects);
      kvstg_fee(in_->pool, r);
      return nullptr;
    }
    r->from_row = from;
    r->to_row = to;
    return r;
  }
  bool read_name(RZ_SELECTION* r) {
    char name[kMaxName + 1];
    int n = 0;
    while (*p_) {
      const unsigned char c = *p_;
      int width = 1;
      if (_ismbblead(c)) {
        // A lead byte without a valid second byte ends the name. The second byte is tested before
        // both are copied, so the terminating zero is never taken as part of a character.
        if (!trail_byte(p_[1])) break;
        width = 2;
      } else if (n == 0 ? !name_start(c) : !(is_letter(c) || is_digit(c) || c == '_' || c == '$')) {
        break;
      }
      // A character is copied whole or not at all: after 40 bytes a double-byte one would make 42,
      // over the limit of 41, and the text is refused.
      if (n + width > kMaxName) return false;
      for (int k = 0; k < width; ++k) name[n++] = static_cast<char>(*p_++);
    }
    if (!n) return false;
    name[n] = 0;
    // The name is looked up in lower case, so "Total" and "total" find the same object. An unknown
    // name refuses the whole text.
    fjstrlwr(name);
    void* object = in_->name_hash ? shhash_search(in_->name_hash, name) : nullptr;
    return object && shlist_insert(r->objects, object);
  }

  RZ_INSTANCE* in_;
  const unsigned char* p_;
  SH_LIST* list_ = nullptr;
};

// The name Describe writes for an object of a record.
void object_name(RZ_OBJECT* o, char* out, size_t size) {
  if (o->name && *o->name) snprintf(out, size, "%s", o->name);
  else if (o->kind == RZ_OBJ_COLUMN) snprintf(out, size, "#%d", static_cast<int>(rzObjectColumn(o)));
  else snprintf(out, size, "no name");
}

struct Text {
  RZ_INSTANCE* in;
  char* text = nullptr;
  int32_t capacity = 0, length = 0;
  bool ok = true;
  // After one failed append ok stays false and later calls do nothing, so callers can add freely
  // and check once, in done().
  void add(const char* s) { ok = ok && rzTextAppend(in->pool, in->sub, &text, &capacity, &length, s); }
  // The text made so far, "" when nothing was added; null without memory.
  char* done() {
    add("");
    if (ok) return text;
    kvstg_fee(in->pool, text);
    return nullptr;
  }
};

}  // namespace

extern "C" int rzGridSelectionSet(RZ_INSTANCE* in, const char* text) {
  if (!text || !*text) {
    rzGridSelectionClear(in);
    return 1;
  }
  Reader reader(in, text);
  // The old selection has not been touched yet, so a refused text leaves it as it was.
  if (!reader.read()) return 0;
  SH_LIST* list = reader.take();
  if (!list) {
    rzGridSelectionClear(in);
    return 1;
  }
  rzsel::free_records(in, rzsel::selection(in));
  // Must be set before normalising, which works on the instance's selection and may set it to null
  // again.
  in->grid_selection = list;
  rzGridSelectionNormalize(in);
  rzInvalidate(in, nullptr, FALSE);
  return 1;
}

extern "C" char* rzGridSelectionDescribe(RZ_INSTANCE* in) {
  Text out{in};
  bool first = true;
  SH_LIST* list = rzsel::selection(in);
  for (void* item = list ? shlist_get_first(list) : nullptr; item; item = shlist_get_next(list)) {
    auto* r = static_cast<RZ_SELECTION*>(item);
    if (!r->objects || !shlist_get_count(r->objects)) continue;
    char part[64];
    // Rows go back to 1-based and keep their stored order, so a block from row 4 to row 2 is
    // written "5/3". The ";" depends on first, not on the list position, because skipped records
    // write nothing.
    snprintf(part, sizeof part, "%s%ld/%ld", first ? "" : ";", static_cast<long>(r->from_row + 1),
             static_cast<long>(r->to_row + 1));
    out.add(part);
    first = false;
    for (void* o = shlist_get_first(r->objects); o; o = shlist_get_next(r->objects)) {
      char name[kMaxName + 16];
      object_name(static_cast<RZ_OBJECT*>(o), name, sizeof name);
      out.add("/");
      out.add(name);
    }
  }
  return out.done();
}

extern "C" char* rzGridSelectionDataDescribe(RZ_INSTANCE* in) {
  Text out{in};
  bool first = true;
  const int32_t saved = in->eval_row;
  SH_LIST* list = rzsel::selection(in);
  for (void* item = list ? shlist_get_first(list) : nullptr; item; item = shlist_get_next(list)) {
    auto* r = static_cast<RZ_SELECTION*>(item);
    if (!r->objects || !shlist_get_count(r->objects)) continue;
    for (int32_t row = rzsel::low_row(r); row <= rzsel::high_row(r); ++row) {
      // The line break goes before every row but the first, so the text does not end with one. Two
      // rows of two cells give "1\t2\r\n3\t4". A row that lies in two records is written for each
      // of them.
      if (!first) out.add("\r\n");
      first = false;
      bool first_cell = true;
      for (void* item2 = shlist_get_first(r->objects); item2; item2 = shlist_get_next(r->objects)) {
        auto* o = static_cast<RZ_OBJECT*>(item2);
        // The tab is written even when the cell has no value, so later cells stay in their
        // columns.
        if (!first_cell) out.add("\t");
        first_cell = false;
        char* value = nullptr;
        if (o->kind == RZ_OBJ_COLUMN) {
          value = rzItemFormatForDisplay(in, row, o);
        } else if (o->kind == RZ_OBJ_COMPUTE) {
          // The expression is evaluated for eval_row, whereas a column gets its row as an
          // argument. The previous row is restored after the walk.
          in->eval_row = row;
          value = rzEvalToText(in, reinterpret_cast<RZ_COMPUTE_OBJ*>(o)->expression);
        }
        if (value) {
          out.add(value);
          // The text has been copied by the append, so each value is freed here rather than kept
          // until the end.
          kvstg_fee(in->pool, value);
        }
      }
    }
  }
  in->eval_row = saved;
  return out.done();
}
