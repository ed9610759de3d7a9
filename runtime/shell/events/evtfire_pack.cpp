// The arguments of an event, packed from its message by the event's
// signature kind: the halves of wParam and lParam as the declared types,
// coordinates in layout units, key flags, texts copied for the script, and
// the texts and rectangles of records at lParam, which the script may hand
// back through by-reference arguments.
#include <string.h>

#include "evtfire_local.h"
#include "shell/api/fnactive.h"
#include "shell/api/fnwindow.h"
#include "shell/api/fnrzbind.h"
#include "core/api/obref.h"
#include "kvstg.h"
#include "core/api/obfield.h"
#include "core/api/otvalue.h"
#include "core/api/rtexec.h"
#include "winctl.h"
#include "kvsysevents.h"

namespace {

// Where an argument's value comes from.
enum Source : uint8_t { kW, kWLow, kWHigh, kWByte, kL, kLLow, kLHigh, kX, kY, kKeyFlags, kText };

// The declared type of an argument.
enum Arg : uint8_t { kBool, kULong, kLong, kChar, kUInt, kInt, kKeyCode };

// For a kText source pack() ignores arg, so the kLong in the text rows of the table has no effect
// on the argument's type.
struct Slot {
  Arg arg;
  Source source;
};

struct Kind {
  uint8_t count;
  Slot slots[3];
};

constexpr uint16_t kFlags16 = 0x0500;
constexpr uint16_t kFlags32 = 0x1D00;
// The same number, 16426, is declared again in evtfire_notes.cpp for the key-down notifications;
// both must change together.
constexpr uint16_t kKeyCodeType = 0x4000 + 42;
// A text the routine reads as shared data: the call's own copy.
constexpr uint16_t kSharedText = 0x0D00 | OT_PASS_SHARED;

constexpr uint16_t kNullText = 0x0D01;

// Events of kind 23, whose buffer size the control knows.
constexpr uint32_t kCbGetLbText = KV_SYSEVT_CBGETLBTEXT, kEmGetLine = KV_SYSEVT_EMGETLINE,
                   kLbGetText = KV_SYSEVT_LBGETTEXT;

// The kinds whose arguments are numbers taken from the message.
struct SimpleKind {
  // Indexes SimpleKindIndex::row, so it must stay below kKindCount; a larger kind stops the build,
  // since the index is a constant expression.
  uint32_t kind;
  Kind shape;
};
constexpr SimpleKind kSimpleKinds[] = {
  {1, {1, {{kBool, kWLow}}}},
  {2, {1, {{kULong, kW}}}},
  {3, {1, {{kChar, kWByte}}}},
  {4, {1, {{kLong, kL}}}},
  {5, {1, {{kLong, kW}}}},
  {6, {2, {{kLong, kW}, {kLong, kL}}}},
  {7, {2, {{kULong, kW}, {kLong, kL}}}},
  {8, {2, {{kULong, kW}, {kBool, kLLow}}}},
  {9, {2, {{kBool, kWLow}, {kULong, kL}}}},
  {10, {2, {{kULong, kW}, {kUInt, kLLow}}}},
  {11, {2, {{kBool, kWLow}, {kBool, kLLow}}}},
  {12, {2, {{kUInt, kWLow}, {kBool, kLLow}}}},
  {13, {2, {{kUInt, kLLow}, {kUInt, kLHigh}}}},
  {14, {3, {{kLong, kW}, {kUInt, kLLow}, {kInt, kLHigh}}}},
  {15, {3, {{kLong, kW}, {kUInt, kLLow}, {kUInt, kLHigh}}}},
  {16, {3, {{kLong, kW}, {kUInt, kLLow}, {kBool, kLHigh}}}},
  {17, {3, {{kBool, kWLow}, {kUInt, kLLow}, {kUInt, kLHigh}}}},
  {18, {2, {{kBool, kWLow}, {kLong, kL}}}},
  {19, {2, {{kLong, kW}, {kBool, kLLow}}}},
  {20, {1, {{kLong, kText}}}},
  {21, {2, {{kULong, kW}, {kLong, kText}}}},
  {22, {2, {{kBool, kWLow}, {kLong, kText}}}},
  {25, {1, {{kChar, kWByte}}}},
  {26, {2, {{kKeyCode, kWLow}, {kULong, kKeyFlags}}}},
  {27, {3, {{kULong, kW}, {kInt, kX}, {kInt, kY}}}},
  {28, {2, {{kInt, kX}, {kInt, kY}}}},
  {32, {3, {{kUInt, kWLow}, {kUInt, kWHigh}, {kLong, kL}}}},
  {33, {3, {{kUInt, kWLow}, {kUInt, kWHigh}, {kLong, kL}}}},
  {34, {2, {{kLong, kW}, {kLong, kL}}}},
  {35, {2, {{kUInt, kWLow}, {kUInt, kWHigh}}}},
  {46, {3, {{kLong, kL}, {kUInt, kWLow}, {kUInt, kWHigh}}}},
};

// The row of each kind in the table (-1: none), so that every event finds
// its shape at once.
constexpr uint32_t kKindCount = 47;
// Built at compile time from kSimpleKinds, so the rows may stand in any order. If a kind were
// listed twice, the later row would win. Row numbers must fit int8_t.
struct SimpleKindIndex {
  int8_t row[kKindCount];
  constexpr SimpleKindIndex() : row{} {
    for (int8_t& r : row) r = -1;
    for (uint32_t i = 0; i < sizeof kSimpleKinds / sizeof kSimpleKinds[0]; ++i) row[kSimpleKinds[i].kind] = (int8_t)i;
  }
};
constexpr SimpleKindIndex kSimpleKindIndex{};

// Null for a kind without a row, such as 0, 23 or 36, and for numbers from kKindCount up; pack()
// then turns to pack_record_kind().
const Kind* simple_kind(uint32_t kind) {
  const int row = kind < kKindCount ? kSimpleKindIndex.row[kind] : -1;
  return row < 0 ? nullptr : &kSimpleKinds[row].shape;
}

// Halves come out zero-extended: with lParam 0xFFFE0384, kLLow gives 900 and kLHigh gives 0xFFFE.
// Only the coordinates are read as signed.
uint32_t value_of(Source source, WPARAM wparam, LPARAM lparam) {
  const uint32_t w = (uint32_t)wparam, l = (uint32_t)lparam;
  switch (source) {
    case kW: return w;
    case kWLow: return w & 0xFFFF;
    case kWHigh: return w >> 16;
    case kWByte: return w & 0xFF;
    case kL: return l;
    case kLLow: return l & 0xFFFF;
    case kLHigh: return l >> 16;
    // The int16_t cast keeps positions left of or above the origin negative: a low half of 0xFFF4
    // is -12, not 65524.
    case kX: return (uint32_t)FN_ConvertUnits((int16_t)(l & 0xFFFF), 1);
    case kY: return (uint32_t)FN_ConvertUnits((int16_t)(l >> 16), 2);
    case kKeyFlags: return fn_key_flags();
    case kText: return l;
  }
  return 0;
}

// The length a text copied into a buffer of that size may have: at most
// size - 1 bytes, without the lead byte of a double-byte character whose
// second byte would not fit.
size_t fitting_length(const char* text, size_t size) {
  // size must be at least 1, or size - 1 below would wrap around; write_record_back() returns
  // early on a capacity of 0.
  const size_t n = strlen(text);
  if (n < size) return n;
  // Lead bytes can only be told apart by walking from the start. For "ab\x82\xa0" and size 4, a
  // and b bring fit to 2; the pair would end at 4, past the 3 bytes allowed, so the result is 2.
  size_t fit = 0;
  while (fit < size - 1) {
    // A lead byte directly before the terminator counts as a single byte, so the walk never steps
    // over the end of the text.
    const size_t step = IsDBCSLeadByte((BYTE)text[fit]) && text[fit + 1] ? 2 : 1;
    if (fit + step > size - 1) break;
    fit += step;
  }
  return fit;
}

}  // namespace

// GetKeyState is negative while a key is down. Shift sets bit 0 and Ctrl bit 1, so both together
// give 3.
uint32_t fn_key_flags() { return (GetKeyState(VK_SHIFT) < 0 ? 1u : 0u) | (GetKeyState(VK_CONTROL) < 0 ? 2u : 0u); }

void FnPackedArgs::pack() {
  const uint32_t kind = kind_;
  const WPARAM wparam = wparam_;
  const LPARAM lparam = lparam_;
  // These kinds depend on the event and its control as well as on the message, so they leave
  // before the table is consulted.
  if (kind >= 37 && kind <= 45) {
    fn_pack_control_kind(*this, C_, kind, event_, object_, wparam, lparam);
    return;
  }
  const Kind* shape = simple_kind(kind);
  if (!shape) {
    pack_record_kind(kind);
    return;
  }
  for (uint8_t k = 0; k < shape->count; ++k) {
    const Slot& s = shape->slots[k];
    const uint32_t v = value_of(s.source, wparam, lparam);
    // Tested before the declared type, because a text needs its own copy and not the bare address.
    if (s.source == kText) {
      add_text((const char*)(uintptr_t)v);
      continue;
    }
    switch (s.arg) {
      // Any nonzero source counts as true, but only within the bits chosen: a wParam of 0x00010000
      // read through kWLow gives 0.
      case kBool: add(v ? 1 : 0, kFlags16, OT_BOOLEAN); break;
      case kULong: add(v, kFlags32, OT_ULONG); break;
      case kLong: add(v, kFlags32, OT_LONG); break;
      case kChar: add(v, kFlags16, OT_CHARACTER); break;
      case kUInt: add(v & 0xFFFF, kFlags16, OT_UINT); break;
      // A negative number stays in 16-bit two's complement, so -2 is stored as 0xFFFE.
      case kInt: add(v & 0xFFFF, kFlags16, OT_INTEGER); break;
      case kKeyCode: add(v, kFlags16, kKeyCodeType); break;
    }
  }
}

// Window positions and list view item changes pack six values, so items_ must have room for at
// least that many.
void FnPackedArgs::add(uint32_t value, uint16_t flags, uint16_t type) { items_[count_++] = {value, flags, type}; }

// A copy of the text in the interpreter's value sub-pool; a null string
// when there is none.
void FnPackedArgs::add_text(const char* text) {
  // Only a null address gives a null string; an empty text still gets a copy of one byte.
  if (!text) return add(0, 0x0D01, OT_STRING);
  const size_t n = strlen(text) + 1;
  char* copy = (char*)kvstg_alc(C_->pool, (DWORD)n, C_->value_subpool);
  if (copy) memcpy(copy, text, n);
  add((uint32_t)(uintptr_t)copy, copy ? kSharedText : 0x0D01, OT_STRING);
  // Only copies that were really allocated are recorded, for release() to free.
  if (copy) texts_[text_count_++] = copy;
}

void FnPackedArgs::add_ref(const OT_DATA_NODE& value) {
  // The value lives in vars_ and the argument refers to it there, so write_record_back() can read
  // what the script left. The entry must not move while the call lasts.
  OT_DATA_NODE& var = vars_[var_count_++];
  var = value;
  // If no reference can be made, the value itself is passed; vars_ still holds it, and release()
  // frees it from there.
  if (!rtReferenceArgCreate(C_, &items_[count_], &var)) items_[count_] = value;
  ++count_;
}

void FnPackedArgs::add_ref_text(const char* address, uint32_t capacity) {
  if (!address) return add_ref({0, kNullText, OT_STRING});
  size_t n = 0;
  // One byte is kept for the terminator, so a capacity of 5 reads at most 4 characters. The
  // capacity > 1 test also keeps 0 from wrapping. An unreadable buffer gives an empty string, not
  // a null one.
  if (capacity > 1 && fn_mem_readable(address, capacity - 1)) n = strnlen(address, capacity - 1);
  char* copy = (char*)kvstg_alc(C_->pool, (DWORD)n + 1, nullptr);
  if (!copy) return add_ref({0, kNullText, OT_STRING});
  memcpy(copy, address, n);
  copy[n] = 0;
  // This copy is not entered in texts_: it belongs to the variable, and the script may replace it.
  add_ref({(uint32_t)(uintptr_t)copy, OB_FLD_FLAGS_STRING, OT_STRING});
}

// The kinds that read a record at lParam: a text buffer, a rectangle or a
// window position, each read only where it can be read.
void FnPackedArgs::pack_record_kind(uint32_t kind) {
  const uint32_t w = (uint32_t)wparam_;
  void* at = (void*)lparam_;
  switch (kind) {
    case 23: {
      const FN_CTLDATA* rec = object_ ? FN_CtlFromObj(C_, object_) : nullptr;
      HWND control = rec ? rec->window : nullptr;
      if (event_ == kEmGetLine) {
        // EM_GETLINE carries the buffer's size in its first word. It has to be picked up here,
        // since the text written back overwrites it.
        if (fn_mem_readable(at, 2)) capacity_ = *(const uint16_t*)at;
      } else if (control && (event_ == kCbGetLbText || event_ == kLbGetText)) {
        const LRESULT n =
            SendMessageA(control, event_ == kCbGetLbText ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, wparam_, 0);
        // The control reports the length without the terminator, or a negative number on error: 3
        // characters need a capacity of 4.
        if (n >= 0) capacity_ = (uint32_t)n + 1;
      }
      add(w, kFlags32, OT_ULONG);
      first_ref_ = count_;
      return add_ref_text((const char*)at, capacity_);
    }
    case 24:
      // Here wParam is the buffer's size with the terminator included, and it is not passed as an
      // argument.
      capacity_ = w;
      first_ref_ = count_;
      return add_ref_text((const char*)at, capacity_);
    case 29:
    case 30:
    case 31: {
      int32_t r[4] = {0, 0, 0, 0};
      rect_read_ = fn_mem_readable(at, sizeof r);
      if (rect_read_) memcpy(r, at, sizeof r);
      // Codes 1 and 2 convert horizontal and vertical pixels to layout units; write_record_back()
      // uses 3 and 4 for the way back.
      const uint32_t units[4] = {(uint32_t)FN_ConvertUnits(r[0], 1), (uint32_t)FN_ConvertUnits(r[1], 2),
                                 (uint32_t)FN_ConvertUnits(r[2], 1), (uint32_t)FN_ConvertUnits(r[3], 2)};
      if (kind == 31) add(w, kFlags32, OT_ULONG);
      first_ref_ = count_;
      for (uint32_t v : units) {
        if (kind == 29)
          add(v, kFlags32, OT_LONG);
        else
          add_ref({v, kFlags32, OT_LONG});
      }
      return;
    }
    case 36: {
      WINDOWPOS pos{};
      if (fn_mem_readable(at, sizeof pos)) memcpy(&pos, at, sizeof pos);
      // The arguments start at hwndInsertAfter; the record's own hwnd is not passed on.
      add((uint32_t)(uintptr_t)pos.hwndInsertAfter, kFlags32, OT_LONG);
      add((uint32_t)FN_ConvertUnits(pos.x, 1), kFlags32, OT_LONG);
      add((uint32_t)FN_ConvertUnits(pos.y, 2), kFlags32, OT_LONG);
      add((uint32_t)FN_ConvertUnits(pos.cx, 1), kFlags32, OT_LONG);
      add((uint32_t)FN_ConvertUnits(pos.cy, 2), kFlags32, OT_LONG);
      return add(pos.flags, kFlags32, OT_ULONG);
    }
    default: return;
  }
}

void FnPackedArgs::write_record_back() {
  char* at = (char*)lparam_;
  switch (kind_) {
    case 23:
    case 24: {
      // The variable is read afresh because the script may have put another string there. A null
      // one leaves the buffer untouched.
      const char* text = var_count_ ? (const char*)(uintptr_t)vars_[0].value : nullptr;
      if (!text || (vars_[0].flags & OT_FLAG_NULL) || capacity_ == 0) return;
      // Kind 23 writes all or nothing: with a capacity of 5, "line" and its terminator fit, while
      // "longer" is dropped. Kind 24 below shortens the text instead.
      if (kind_ == 23) {
        const size_t n = strlen(text);
        if (n + 1 <= capacity_ && fn_mem_writable(at, n + 1)) memcpy(at, text, n + 1);
        return;
      }
      // The whole stated buffer must be writable, even when the text is shorter.
      if (!fn_mem_writable(at, capacity_)) return;
      const size_t n = fitting_length(text, capacity_);
      memcpy(at, text, n);
      at[n] = 0;
      return;
    }
    case 30:
    case 31: {
      int32_t r[4];
      if (var_count_ < 4 || !fn_mem_writable(at, sizeof r)) return;
      // The variables are in the order left, top, right, bottom, so odd indexes are vertical.
      for (int k = 0; k < 4; ++k) r[k] = FN_ConvertUnits((int32_t)vars_[k].value, k % 2 ? 4 : 3);
      memcpy(at, r, sizeof r);
      return;
    }
    default: return;
  }
}

// Keeps a reference to the object under the pointer for the time of the event, and the control
// that release_drag_object() hands to the destroy call.
void FnPackedArgs::hold_drag_object(void* object, HWND control) {
  if (!object) return;
  ob_insert_inst_ref_dbg(C_, (OB_OBJECT*)object, &drag_held_, "fnevents", 0);
  drag_control_ = control;
}

void FnPackedArgs::release_drag_object() {
  // Copied out before the reference is cleared, since the destroy call afterwards still needs the
  // pointer.
  void* object = (void*)(uintptr_t)drag_held_;
  ob_clear_instance_ref_no_del(C_, &drag_held_);
  if (auto destroy = FN_RZ(C_, rzDragObjectDestroy)) destroy(drag_control_, object);
}

void FnPackedArgs::release() {
  // References go first, while the variables they refer to still exist. Plain arguments need
  // nothing here, as their texts are freed through texts_.
  for (uint32_t k = 0; k < count_; ++k)
    if ((items_[k].flags & OT_FLAG_REFMASK) == OT_FLAG_BYREF) rtReferenceArgFree(C_, &items_[k]);
  // Frees whatever the variable holds now, be it the first copy or a string the script put in its
  // place.
  for (uint32_t k = 0; k < var_count_; ++k) rtDataFree(C_, &vars_[k]);
  for (uint32_t k = 0; k < text_count_; ++k) kvstg_fee(C_->pool, texts_[k]);
}
