// Byte-order conversions of the stored records. Fixed layouts are described
// by tables of multi-byte fields; the value item and the descriptor record
// choose their layout by a steering field, which is converted before it is
// read when data come in and after it is read when data go out.
#include "core/api/obentryio.h"
#include "shflip.h"

namespace {

struct Field {
  uint8_t offset;
  uint8_t width;  // 2 or 4
};

struct Layout {
  uint8_t size;
  uint8_t count;
  Field fields[16];
};

uint8_t* bytes(void* record) { return static_cast<uint8_t*>(record); }

void flip_field(uint8_t* record, Field f) {
  if (f.width == 4)
    shFlipLong(record + f.offset);
  else
    shFlipShort(record + f.offset);
}

void* flip_layout(void* record, const Layout& layout) {
  for (uint8_t i = 0; i < layout.count; ++i) flip_field(bytes(record), layout.fields[i]);
  return bytes(record) + layout.size;
}

// Reads the 16-bit steering word at the offset, converting it first on the
// way in; on the way out it is read as it is and converted by finish().
class Steering {
 public:
  Steering(void* record, uint8_t offset, int direction)
      : at_(bytes(record) + offset), direction_(direction) {
    if (direction_ == OB_FLIP_READ) shFlipShort(at_);
    value_ = static_cast<uint16_t>(at_[0] | (at_[1] << 8));
  }
  uint16_t value() const { return value_; }
  void finish() {
    if (direction_ == OB_FLIP_WRITE) shFlipShort(at_);
  }

 private:
  uint8_t* at_;
  int direction_;
  uint16_t value_;
};

const Layout kGroupHeader = {16, 4, {{0, 4}, {4, 4}, {8, 4}, {12, 2}}};
const Layout kGroupHeader14 = {14, 4, {{0, 4}, {4, 4}, {8, 4}, {12, 2}}};
const Layout kGroupHeader12 = {12, 4, {{0, 2}, {2, 4}, {6, 4}, {10, 2}}};
const Layout kU16 = {2, 1, {{0, 2}}};
const Layout kTwoU16 = {4, 2, {{0, 2}, {2, 2}}};
const Layout kThreeU16 = {6, 3, {{0, 2}, {2, 2}, {4, 2}}};
const Layout kGlbsymEntry = {12, 5, {{0, 4}, {4, 2}, {6, 2}, {8, 2}, {10, 2}}};
const Layout kGlbsymEntryOld = {10, 5, {{0, 2}, {2, 2}, {4, 2}, {6, 2}, {8, 2}}};
const Layout kTwoU32 = {8, 2, {{0, 4}, {4, 4}}};
// The kind at 4 comes first.
const Layout kConpoolMap = {8, 3, {{4, 2}, {0, 4}, {6, 2}}};
const Layout kLookupEntryHead = {12, 3, {{0, 2}, {4, 4}, {8, 4}}};
const Layout kClassHeader = {
    32, 14, {{0, 2}, {2, 2}, {4, 2}, {6, 2}, {8, 2}, {12, 2}, {14, 2}, {16, 2}, {18, 2}, {20, 2}, {22, 2}, {24, 2}, {26, 2}, {28, 2}}};
const Layout kEnumValue = {8, 2, {{0, 4}, {4, 2}}};
const Layout kIndattrFunc = {16, 4, {{0, 4}, {4, 4}, {8, 2}, {10, 2}}};
const Layout kPrototype = {44, 15, {{0, 4}, {4, 4}, {8, 4}, {12, 4}, {16, 4}, {20, 2}, {22, 2}, {24, 2}, {26, 2},
                                    {28, 2}, {30, 2}, {32, 2}, {34, 2}, {36, 4}, {40, 4}}};

}  // namespace

OBEXPORT void* OBAPI ob_flip_group_header(void* r, int) { return flip_layout(r, kGroupHeader); }
OBEXPORT void* OBAPI ob_flip_group_header14(void* r, int) { return flip_layout(r, kGroupHeader14); }
OBEXPORT void* OBAPI ob_flip_group_header12(void* r, int) { return flip_layout(r, kGroupHeader12); }
OBEXPORT void* OBAPI ob_flip_glbsym_head(void* r, int) { return flip_layout(r, kU16); }
OBEXPORT void* OBAPI ob_flip_glbsym_entry(void* r, int) { return flip_layout(r, kGlbsymEntry); }
OBEXPORT void* OBAPI ob_flip_glbsym_entry_old(void* r, int) { return flip_layout(r, kGlbsymEntryOld); }
OBEXPORT void* OBAPI ob_flip_conpool_head(void* r, int) { return flip_layout(r, kTwoU32); }
OBEXPORT void* OBAPI ob_flip_conpool_map(void* r, int) { return flip_layout(r, kConpoolMap); }
OBEXPORT void* OBAPI ob_flip_looksym_head(void* r, int) { return flip_layout(r, kThreeU16); }
OBEXPORT void* OBAPI ob_flip_lookup_head(void* r, int) { return flip_layout(r, kU16); }
OBEXPORT void* OBAPI ob_flip_typedef_head(void* r, int) { return flip_layout(r, kTwoU16); }
OBEXPORT void* OBAPI ob_flip_class_header(void* r, int) { return flip_layout(r, kClassHeader); }
OBEXPORT void* OBAPI ob_flip_enum_value(void* r, int) { return flip_layout(r, kEnumValue); }
OBEXPORT void* OBAPI ob_flip_vtable_override(void* r, int) { return flip_layout(r, kThreeU16); }
OBEXPORT void* OBAPI ob_flip_event_pair(void* r, int) { return flip_layout(r, kTwoU16); }
OBEXPORT void* OBAPI ob_flip_indattr_func(void* r, int) { return flip_layout(r, kIndattrFunc); }
OBEXPORT void* OBAPI ob_flip_prototype(void* r, int) { return flip_layout(r, kPrototype); }
OBEXPORT void* OBAPI ob_flip_pcode_head(void* r, int) { return flip_layout(r, kThreeU16); }
OBEXPORT void* OBAPI ob_flip_pcode_word(void* r, int) { return flip_layout(r, kU16); }
OBEXPORT void* OBAPI ob_flip_pcode_line(void* r, int) { return flip_layout(r, kTwoU16); }
OBEXPORT void* OBAPI ob_flip_routlist_head(void* r, int) { return flip_layout(r, kU16); }
OBEXPORT void* OBAPI ob_flip_routine_header(void* r, int) { return flip_layout(r, kTwoU16); }

// The value at 0 by storage style: 16 bits for styles 1 and 5, 32 bits for
// 2, 4 and 7, left alone otherwise (a pointer, or nothing stored).
OBEXPORT void* OBAPI ob_flip_data_node(void* r, int direction) {
  Steering flags(r, 4, direction);
  switch (OT_STYLE(flags.value())) {
    case OT_STYLE_U16:
    case OT_STYLE_INDEX:
      shFlipShort(bytes(r));
      break;
    case OT_STYLE_U32:
    case OT_STYLE_CONST:
    case OT_STYLE_WORD:
      shFlipLong(bytes(r));
      break;
    default:
      break;
  }
  shFlipShort(bytes(r) + 6);
  flags.finish();
  return bytes(r) + sizeof(OT_DATA_NODE);
}

OBEXPORT void* OBAPI ob_flip_lookup_entry(void* r, int direction) {
  flip_layout(r, kLookupEntryHead);
  return ob_flip_data_node(bytes(r) + 12, direction);
}

// The descriptor kind is bits 1-3 of the flags' low byte: kinds 0 and 1 hold
// a 16-bit word at 4, kind 5 two of them at 4 and 6.
OBEXPORT void* OBAPI ob_flip_type_record(void* r, int direction) {
  Steering flags(r, 0, direction);
  unsigned kind = (flags.value() >> 1) & 7u;
  shFlipShort(bytes(r) + 2);
  shFlipLong(bytes(r) + 8);
  shFlipLong(bytes(r) + 12);
  if (kind == 0 || kind == 1 || kind == 5) shFlipShort(bytes(r) + 4);
  if (kind == 5) shFlipShort(bytes(r) + 6);
  flags.finish();
  return bytes(r) + 16;
}
