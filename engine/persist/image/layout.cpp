// The layout of a record and its size, from the generated tables.
#include "image_local.h"

#include "rows/api/rzcolumn.h"
#include "rzopcode_table.h"

namespace rzimage {

uint16_t edit_style_type(uint32_t flags) {
  if (flags & 0x10) return KRZ_REC_DDRZ;
  if (flags & 0x01) return KRZ_REC_EDITFIELD;
  if (flags & 0x20) return KRZ_REC_EDITMASK;
  if (flags & 0x04) return KRZ_REC_CHECKBOX;
  return KRZ_REC_COUNT;
}

uint32_t form_width(uint8_t form) {
  switch (form) {
    case KRZ_F_I16:
    case KRZ_F_KEEP16:
      return 2;
    case KRZ_F_F64:
      return 8;
    default:
      return 4;
  }
}

namespace {
constexpr uint32_t kDescriptors = 260, kDescriptorSize = 64, kDescriptorCompute = 20, kDescriptorType = 58;
const uint8_t* descriptor(const uint8_t* table, uint32_t column) {
  return table + kDescriptors + kDescriptorSize * column;
}
}  // namespace

uint32_t table_columns(const uint8_t* table, bool swap) { return rd16(table + kTableColumnCount, swap); }

uint16_t data_cell_type(const uint8_t* table, uint32_t column) {
  const uint8_t* d = descriptor(table, column);
  // A computed column's cells are computed again; its expression word is
  // only tested for being set, so either byte order answers alike.
  if (column == 0 || rd32(d + kDescriptorCompute, false)) return KRZ_REC_COUNT;
  switch (d[kDescriptorType]) {
    case RZ_TYPE_CHAR:
    case RZ_TYPE_TIMESTAMP:
      return KRZ_REC_TEXT;
    case RZ_TYPE_NUMBER:
      return KRZ_REC_CELLF64;
    case RZ_TYPE_DATETIME:
    case RZ_TYPE_DATE:
    case RZ_TYPE_TIME:
      return KRZ_REC_CELLTIME;
    case RZ_TYPE_DECIMAL:
      return KRZ_REC_CELLDEC;
    case RZ_TYPE_REAL:
    case RZ_TYPE_LONG:
    case RZ_TYPE_ULONG:
      return KRZ_REC_CELL32;
    default:
      return KRZ_REC_COUNT;
  }
}

bool data_cell_is_timestamp(const uint8_t* table, uint32_t column) {
  return data_cell_type(table, column) == KRZ_REC_TEXT && descriptor(table, column)[kDescriptorType] == RZ_TYPE_TIMESTAMP;
}

const KRZ_LAYOUT* layout_of(uint16_t type, const uint8_t* rec, uint32_t available, bool swap, bool* known) {
  *known = true;
  if (type == KRZ_REC_OBJECT) {
    if (available < kObjectHeaderSize) return *known = false, nullptr;
    const uint16_t kind = rd16(rec + kObjectKindOffset, swap);
    if (kind < KRZ_OBJECT_KINDS) return &krzObjectLayouts[kind];
    *known = false;
    return &krzObjectOther;
  }
  if (type == KRZ_REC_EXPR) {
    if (available < 2) return *known = false, nullptr;
    const uint16_t op = rd16(rec, swap);
    if (op < KRZ_EXPR_OPCODES) return &krzExprLayouts[op];
    *known = false;
    return nullptr;
  }
  if (type >= KRZ_REC_COUNT || type == KRZ_REC_EDITSTYLE) return *known = false, nullptr;
  return &krzLayouts[type];
}

uint32_t element_count(const KRZ_LAYOUT* layout, const uint8_t* rec, bool swap) {
  return layout->has_count ? rd16(rec + layout->count_offset, swap) : 0;
}

bool record_size(uint16_t type, const KRZ_LAYOUT* layout, const uint8_t* rec, uint32_t available, bool swap,
                 uint32_t* size) {
  switch (layout->rule) {
    case KRZ_SIZE_FIXED:
      *size = layout->base;
      return true;
    case KRZ_SIZE_TEXT:
    case KRZ_SIZE_LITERAL: {
      const uint32_t start = layout->rule == KRZ_SIZE_LITERAL ? 4 : 0;
      if (available <= start) return false;
      const void* nul = memchr(rec + start, 0, available - start);
      if (!nul) return false;
      *size = static_cast<uint32_t>(static_cast<const uint8_t*>(nul) - rec) + 1;
      return true;
    }
    case KRZ_SIZE_COUNTED:
      if (available < layout->count_offset + 2u) return false;
      *size = layout->base + layout->stride * element_count(layout, rec, swap);
      return true;
    case KRZ_SIZE_OPCODE: {
      (void)type;
      const uint16_t op = rd16(rec, swap);
      const RZ_OPCODE_INFO& info = rzOpcodeInfo[op];
      uint32_t s = info.size;
      for (uint8_t i = 0; i < info.operand_count; ++i) {
        const RZ_EXPR_OPERAND& o = info.operands[i];
        if (o.form != RZ_OPERAND_NODES) continue;
        if (available < o.count_offset + 2u) return false;
        s += 4u * o.stride * rd16(rec + o.count_offset, swap);
      }
      *size = s;
      return true;
    }
    default:
      return false;
  }
}

bool field_active(const KRZ_FIELD& f, const uint8_t* rec, bool swap) {
  switch (f.cond) {
    case KRZ_C_U16:
      return rd16(rec + f.cond_offset, swap) == f.cond_values[0];
    case KRZ_C_BYTE:
      return rec[f.cond_offset] == f.cond_values[0] || rec[f.cond_offset] == f.cond_values[1];
    default:
      return true;
  }
}

uint16_t target_type(const KRZ_FIELD& f, const uint8_t* rec, bool swap) {
  if (f.form == KRZ_F_EXPR) return KRZ_REC_EXPR;
  if (f.form == KRZ_F_TEXT) return KRZ_REC_TEXT;
  if (f.target == KRZ_REC_EDITSTYLE) return edit_style_type(rd32(rec + kColumnFlagsOffset, swap));
  return f.target;
}

}  // namespace rzimage
