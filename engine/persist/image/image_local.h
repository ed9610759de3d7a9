// What the image's writer and reader share: the layout of a record of a
// type, its size, whether a field counts, and reading its numbers in either
// byte order.
#ifndef KV_IMAGE_LOCAL_H
#define KV_IMAGE_LOCAL_H

#include <stdint.h>
#include <string.h>

#include "imglayout_rows.h"
#include "kvrzimage.h"
#include "osfile.h"

namespace rzimage {

inline uint16_t bswap16(uint16_t v) { return static_cast<uint16_t>(v << 8 | v >> 8); }
inline uint32_t bswap32(uint32_t v) { return __builtin_bswap32(v); }

inline uint16_t rd16(const uint8_t* p, bool swap) {
  uint16_t v;
  memcpy(&v, p, 2);
  return swap ? bswap16(v) : v;
}
inline uint32_t rd32(const uint8_t* p, bool swap) {
  uint32_t v;
  memcpy(&v, p, 4);
  return swap ? bswap32(v) : v;
}
inline void wr32(uint8_t* p, uint32_t v) { memcpy(p, &v, 4); }
inline void wr16(uint8_t* p, uint16_t v) { memcpy(p, &v, 2); }

// The edit-style record a column's flag word chooses, KRZ_REC_COUNT for none.
uint16_t edit_style_type(uint32_t flags);
// Where a column part's flag word lies in the object record.
constexpr uint32_t kColumnFlagsOffset = 36 + 56;
constexpr uint32_t kObjectKindOffset = 32;
constexpr uint32_t kObjectHeaderSize = 36;

// Where a record's image bytes start in its engine structure: 0, or the
// row store's description part after its run-time fields.
uint32_t image_offset(uint16_t type);
// The bytes of the engine structure a record of the type becomes: its
// image bytes, or more where run-time fields precede or follow them.
uint32_t structure_size(uint16_t type, const uint8_t* rec, uint32_t length, bool swap);

// The layout of a record of the type whose first bytes are rec (an object's
// kind and an expression's opcode are read from them), or null for a kind
// or opcode without one (known is false then).
const KRZ_LAYOUT* layout_of(uint16_t type, const uint8_t* rec, uint32_t available, bool swap, bool* known);
// The size the layout gives the record; false when its count or opcode
// cannot be read from the available bytes.
bool record_size(uint16_t type, const KRZ_LAYOUT* layout, const uint8_t* rec, uint32_t available, bool swap,
                 uint32_t* size);
// The element count of a counted layout (0 without one).
uint32_t element_count(const KRZ_LAYOUT* layout, const uint8_t* rec, bool swap);
// Whether a field's condition holds for the record.
bool field_active(const KRZ_FIELD& f, const uint8_t* rec, bool swap);
// The record type a reference field names: the target, an expression, a
// text, or the edit style that the column's flags choose.
uint16_t target_type(const KRZ_FIELD& f, const uint8_t* rec, bool swap);
// The width in bytes of a field's form.
uint32_t form_width(uint8_t form);
inline bool is_reference(uint8_t form) { return form == KRZ_F_EXPR || form == KRZ_F_TEXT || form == KRZ_F_REC; }

// Calls fn(offset, field) for every place of every field of the layout: a
// repeated field once per element.
template <typename Fn>
void for_each_place(const KRZ_LAYOUT* layout, const uint8_t* rec, bool swap, Fn fn) {
  const uint32_t n = element_count(layout, rec, swap);
  for (uint32_t i = 0; i < layout->field_count; ++i) {
    const KRZ_FIELD& f = layout->fields[i];
    if (f.stride == 0)
      fn(static_cast<uint32_t>(f.offset), f);
    else
      for (uint32_t k = 0; k < n; ++k) fn(f.offset + k * f.stride, f);
  }
}

// The inline data rows of a table record (the one hand-walked part of the
// image): +200 the row count, +204 the row array, one row number per row;
// a row holds one word per column descriptor, cell 0 stored as 0 and
// cell c by descriptor c's type.
constexpr uint32_t kTableRowCount = 200;
constexpr uint32_t kTableRows = 204;
constexpr uint32_t kTableColumnCount = 230;
// The longest text a timestamp cell holds with its NUL: its buffer.
constexpr uint32_t kTimestampSize = 32;
// The column descriptors of a table record (cell 0's among them).
uint32_t table_columns(const uint8_t* table, bool swap);
// The record type that cell c of a data row names, KRZ_REC_COUNT for a
// cell stored as 0 (computed and blob columns, unknown types).
uint16_t data_cell_type(const uint8_t* table, uint32_t column);
// Whether cell c is a timestamp's text.
bool data_cell_is_timestamp(const uint8_t* table, uint32_t column);

// Writes the header and the records through the stream's buffer, releasing
// each record once written; false on a short write (the flush is the
// caller's).
bool write_records_to_stream(rzImageWriter* w, OS_STGFILE* out);

}  // namespace rzimage

#endif
