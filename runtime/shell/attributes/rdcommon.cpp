// The shared steps of the field readers.
#include <string.h>

#include "shell/api/fnrtctx.h"
#include "shell/api/fnwindow.h"
#include "controls/api/kvshr.h"
#include "core/api/obfield.h"
#include "core/api/obmgr.h"
#include "core/api/otvalue.h"
#include "rd_local.h"

namespace {

// Treats a missing item and one flagged null alike, which lets the readers below return 0 or null
// for both without testing the flag themselves.
const OT_DATA_NODE* item_of(obThis* C, OB_OBJECT* o, uint32_t index) {
  const OT_DATA_NODE* item = ob_get_field_data(C, o, index);
  return item && !(item->flags & OT_FLAG_NULL) ? item : nullptr;
}

// Zeroing matters to the callers: members a reader skips, and the terminator of a text list, rely
// on it. Returns null when the pool has no room.
void* pool_zeroed(obThis* C, size_t n) {
  void* block = kvstg_alc(ob_pool(C), (DWORD)n, nullptr);
  if (block) memset(block, 0, n);
  return block;
}

// The face a font of its own takes when its description names none: the
// Japanese Gothic face, in code page 932.
const char kDefaultFace[] = "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E";
constexpr BYTE kShiftJisCharset = 128;

}  // namespace

uint32_t fn_rd_word(obThis* C, OB_OBJECT* o, uint32_t index) {
  const OT_DATA_NODE* item = item_of(C, o, index);
  return item ? item->value : 0;
}

// An OT_INTEGER is 16 bits wide, so its low half is sign-extended: a stored 0xFFFF reads as -1.
// Other types keep their whole 32-bit word, where 0xFFFF is 65535.
int32_t fn_rd_int(obThis* C, OB_OBJECT* o, uint32_t index) {
  const uint32_t v = fn_rd_word(C, o, index);
  return ob_get_field_type(C, o, index) == OT_INTEGER ? (int16_t)v : (int32_t)v;
}

bool fn_rd_flag(obThis* C, OB_OBJECT* o, uint32_t index) { return fn_rd_word(C, o, index) != 0; }

// An empty text is reported as null, so callers have a single test for nothing given. The pointer
// is handed on as ot_get_valptr gives it; use fn_rd_copy where the record must own the text.
const char* fn_rd_text(obThis* C, OB_OBJECT* o, uint32_t index) {
  const OT_DATA_NODE* item = item_of(C, o, index);
  if (!item || !item->value) return nullptr;
  const char* t = (const char*)ot_get_valptr(C, item);
  return t && *t ? t : nullptr;
}

double fn_rd_double(obThis* C, OB_OBJECT* o, uint32_t index) {
  const OT_DATA_NODE* item = item_of(C, o, index);
  // A zero value word means there is no double to fetch, so the result is 0.0 without following
  // it.
  if (!item || !item->value) return 0.0;
  const double* d = (const double*)ot_get_valptr(C, item);
  return d ? *d : 0.0;
}

// Reads an enumerated field whose valid codes run from 0 to last. With last 2, a code of 2 is
// returned as it is, while 7 returns 0 and also resets the field.
uint32_t fn_rd_code(obThis* C, OB_OBJECT* o, uint32_t index, uint32_t last) {
  const uint32_t code = fn_rd_word(C, o, index) & 0xFFFF;
  if (code <= last) return code;
  OT_DATA_NODE zero{0, 0x0500, ob_get_field_type(C, o, index)};
  // Writing the 0 back keeps the field in step with the record, so a later read of the object sees
  // the value really used. The item keeps the field's own type.
  ob_set_field(C, o, index, &zero);
  return 0;
}

// Converts four consecutive fields, alternately horizontal and vertical, into four consecutive
// integers at out. The caller passes the address of rec->x, so the three members behind it must
// stay in this order.
void fn_rd_geometry(obThis* C, OB_OBJECT* o, uint32_t first, int32_t* out) {
  for (uint32_t k = 0; k < 4; ++k) {
    const bool horizontal = k % 2 == 0;
    const int32_t units = (int16_t)fn_rd_word(C, o, first + k);
    out[k] = FN_ConvertUnits(units, horizontal ? 3 : 4);
    const int32_t back = FN_ConvertUnits(out[k], horizontal ? 1 : 2);
    // Rounding in the conversion can lose part of a unit. The field then takes the value that the
    // converted size stands for, so object and window agree; an unchanged value causes no write.
    if (back != units) ob_set_int_field(C, o, first + k, (int16_t)back);
  }
}

// Expects eight consecutive fields in the order of the enum, starting at first. The description is
// cleared before reading, so a caller must set anything extra, such as an escapement, afterwards.
void fn_rd_font(obThis* C, OB_OBJECT* o, uint32_t first, LOGFONTA* font) {
  enum { kSize, kWeight, kCharset, kPitch, kFamily, kFace, kItalic, kUnderline };
  memset(font, 0, sizeof *font);
  font->lfHeight = fn_rd_int(C, o, first + kSize);
  font->lfWeight = fn_rd_int(C, o, first + kWeight);
  font->lfCharSet = (BYTE)fn_rd_word(C, o, first + kCharset);
  const uint32_t pitch = fn_rd_word(C, o, first + kPitch) & 0xFFFF;
  font->lfPitchAndFamily = pitch == 1 ? FIXED_PITCH : pitch == 2 ? VARIABLE_PITCH : DEFAULT_PITCH;
  const uint32_t family = fn_rd_word(C, o, first + kFamily) & 0xFFFF;
  // The family sits in the high four bits beside the pitch: family 2 with pitch 1 gives 0x21.
  // Values outside 1 to 5 leave it zero.
  if (family >= 1 && family <= 5) font->lfPitchAndFamily |= (BYTE)(family << 4);
  // At most 31 bytes are copied; the cleared structure supplies the terminating zero for longer
  // names.
  if (const char* face = fn_rd_text(C, o, first + kFace))
    strncpy(font->lfFaceName, face, sizeof font->lfFaceName - 1);
  font->lfItalic = fn_rd_flag(C, o, first + kItalic);
  font->lfUnderline = fn_rd_flag(C, o, first + kUnderline);
  static const LOGFONTA kNone{};
  // Comparing the whole structure works because it was cleared first and DEFAULT_PITCH is 0, so
  // eight empty fields leave it all zero. The height of -1 then marks that no font was given, the
  // same mark fn_rd_control sets.
  if (!memcmp(font, &kNone, sizeof *font)) {
    font->lfHeight = -1;
  } else if (!font->lfFaceName[0]) {
    // The character set read from the field is overridden, since the bytes of the default face
    // only make sense in this one. The copy includes the terminating zero.
    font->lfCharSet = kShiftJisCharset;
    memcpy(font->lfFaceName, kDefaultFace, sizeof kDefaultFace);
  }
}

void fn_rd_colours(obThis* C, OB_OBJECT* o, uint32_t first, FN_CTLDATA* rec) {
  rec->text_colour = fn_rd_word(C, o, first);
  rec->back_colour = fn_rd_word(C, o, first + 1);
}

void fn_rd_pointer(obThis* C, OB_OBJECT* o, uint32_t index, FN_CTLDATA* rec) { rec->pointer = fn_rd_text(C, o, index); }

const char* fn_rd_icon(obThis* C, OB_OBJECT* o, uint32_t index) {
  const char* name = fn_rd_text(C, o, index);
  return name ? name : "appicon!";
}

void fn_rd_border(obThis* C, OB_OBJECT* o, FN_CTLDATA* rec, uint32_t border_field, uint32_t style_field,
                  bool style_calls) {
  // A border_field of 0 means the class has no such flag and the style field alone decides.
  // Otherwise a cleared flag gives kind 0, whatever the style field holds.
  const uint32_t kind = border_field && !fn_rd_flag(C, o, border_field) ? 0 : fn_rd_word(C, o, style_field) & 0xFFFF;
  if (style_calls)
    fn_rd_set_border(rec, kind);
  else
    rec->border = kind;
}

void fn_rd_set_border(FN_CTLDATA* rec, uint32_t kind) {
  rec->border = kind;
  // Both calls derive the new bits from the current ones, so the base style must already be in
  // place.
  rec->style = KVC_Style(rec->style, kind);
  rec->ex_style = KVC_StyleEx(rec->ex_style, kind);
}

void fn_rd_resizable_border(obThis* C, OB_OBJECT* o, FN_CTLDATA* rec, uint32_t resizable_field,
                            uint32_t border_field, uint32_t style_field) {
  if (fn_rd_flag(C, o, resizable_field))
    fn_rd_set_border(rec, 3);
  else
    fn_rd_border(C, o, rec, border_field, style_field, true);
}

// The old name is released first, so class_name must be initialised on entry. A null name counts
// as success and leaves null; 0 is returned only when the copy could not be allocated.
int32_t fn_rd_class_name(obThis* C, FN_CTLDATA* rec, const char* name) {
  kvstg_fee(ob_pool(C), rec->class_name);
  rec->class_name = name ? fn_rd_copy(C, name) : nullptr;
  return !name || rec->class_name;
}

// The common first step of the control readers: window class, geometry, drag settings, tag and the
// basic style. It assigns style instead of adding to it, so a reader must call it before its own
// bits. An unknown class id leaves the class name null and is no failure.
int32_t fn_rd_control(obThis* C, OB_OBJECT* o, FN_CTLDATA* rec, uint32_t base_style, uint32_t enabled_field) {
  const FN_CTLCLASS* cls = fn_ctl_class(rec->class_id);
  if (!fn_rd_class_name(C, rec, cls ? cls->window_class : nullptr)) return 0;
  fn_rd_geometry(C, o, FNF_DRAGOBJECT_X, &rec->x);
  rec->drag_icon = fn_rd_text(C, o, FNF_DRAGOBJECT_DRAGICON);
  if (!rec->drag_icon) rec->drag_icon = "none!";
  rec->drag_auto = fn_rd_flag(C, o, FNF_DRAGOBJECT_DRAGAUTO);
  rec->bring_to_top = fn_rd_flag(C, o, FNF_DRAGOBJECT_BRINGTOTOP);
  rec->tab_order = fn_rd_int(C, o, FNF_DRAGOBJECT_TABORDER);
  rec->tag = fn_rd_text(C, o, FNF_GRAPHICOBJECT_TAG);
  rec->font_desc.lfHeight = -1;
  rec->style = base_style;
  if (fn_rd_flag(C, o, FNF_GRAPHICOBJECT_VISIBLE)) rec->style |= WS_VISIBLE;
  // An enabled_field of 0 stands for a class without that field; such a control never gets
  // WS_DISABLED here.
  if (enabled_field && !fn_rd_flag(C, o, enabled_field)) rec->style |= WS_DISABLED;
  return 1;
}

bool fn_rd_active(obThis* C) {
  const FN_RTCONTEXT* rt = fn_rt_context(C);
  return rt && rt->active;
}

void* fn_rd_class_data(obThis* C, FN_CTLDATA* rec, size_t size) { return rec->class_data = pool_zeroed(C, size); }

int32_t fn_rd_runtime_data(obThis* C, FN_CTLDATA* rec, uint32_t words) {
  return (rec->runtime_data = pool_zeroed(C, words * 4)) != nullptr;
}

char* fn_rd_copy(obThis* C, const char* text) {
  const size_t n = strlen(text) + 1;
  char* copy = (char*)kvstg_alc(ob_pool(C), (DWORD)n, nullptr);
  if (copy) memcpy(copy, text, n);
  return copy;
}

namespace {

// The items of an array field and their count; null when the array holds
// nothing or one empty element.
OB_NARRAY* array_of(obThis* C, OB_OBJECT* o, uint32_t index, uint32_t* count) {
  *count = 0;
  const OT_DATA_NODE* item = item_of(C, o, index);
  if (!item || !item->value) return nullptr;
  OB_NARRAY* array = ob_get_array_field(C, o, index, count);
  if (!array || !*count) return nullptr;
  // A single element counts as nothing when it is null, zero or an empty text. An integer array
  // holding just 0 thus gives no list, while one holding 0 and 0 gives a list of two.
  if (*count == 1) {
    const OT_DATA_NODE* only = ob_array_item(C, array, 1);
    const bool empty = !only || (only->flags & OT_FLAG_NULL) || !only->value ||
                       (only->type == OT_STRING && !*(const char*)ot_get_valptr(C, only));
    if (empty) return nullptr;
  }
  return array;
}

int32_t item_int(obThis* C, OB_NARRAY* array, uint32_t k) {
  const OT_DATA_NODE* item = ob_array_item(C, array, k);
  if (!item || (item->flags & OT_FLAG_NULL)) return 0;
  return item->type == OT_INTEGER ? (int16_t)item->value : (int32_t)item->value;
}

}  // namespace

// Returns null for nothing to list or no room, otherwise pool copies closed by a null pointer.
// Release it with fn_rd_free_list, which frees the copies and the list.
char** fn_rd_text_list(obThis* C, OB_OBJECT* o, uint32_t index) {
  uint32_t count = 0;
  OB_NARRAY* array = array_of(C, o, index, &count);
  if (!array) return nullptr;
  // One slot more than the items; being zeroed, the last slot is the terminator.
  auto** list = (char**)pool_zeroed(C, (count + 1) * sizeof(char*));
  if (!list) return nullptr;
  for (uint32_t k = 0; k < count; ++k) {
    const OT_DATA_NODE* item = ob_array_item(C, array, k + 1);
    const char* t = item && !(item->flags & OT_FLAG_NULL) && item->value ? (const char*)ot_get_valptr(C, item) : "";
    // Null items become empty texts, because a null pointer in the middle would end the list
    // early. Array items count from 1, list slots from 0.
    list[k] = fn_rd_copy(C, t ? t : "");
  }
  return list;
}

namespace {

// The integers of an array field into a list in the session pool, with a
// the count before them or the end value after them.
int32_t* int_list(obThis* C, OB_OBJECT* o, uint32_t index, bool count_first, int32_t end) {
  uint32_t count = 0;
  OB_NARRAY* array = array_of(C, o, index, &count);
  if (!array) return nullptr;
  // The extra word holds either the count or the end value. Items 4 and 8 become 2, 4, 8 with the
  // count first, or 4, 8, end without it.
  auto* list = (int32_t*)pool_zeroed(C, (count + 1) * sizeof(int32_t));
  if (!list) return nullptr;
  int32_t* values = count_first ? list + 1 : list;
  for (uint32_t k = 0; k < count; ++k) values[k] = item_int(C, array, k + 1);
  if (count_first)
    list[0] = (int32_t)count;
  else
    list[count] = end;
  return list;
}

}  // namespace

int32_t* fn_rd_picture_indexes(obThis* C, OB_OBJECT* o, uint32_t index) {
  return int_list(C, o, index, false, FN_PICTURE_END);
}

int32_t* fn_rd_tab_stops(obThis* C, OB_OBJECT* o, uint32_t index) { return int_list(C, o, index, true, 0); }

void fn_rd_free_list(obThis* C, char** list) {
  if (!list) return;
  for (char** p = list; *p; ++p) kvstg_fee(ob_pool(C), *p);
  kvstg_fee(ob_pool(C), list);
}

// Copies bytes instead of assigning, so the target may lie at an unaligned place in a packed
// record. It writes over count consecutive four-byte members, which must really follow each other.
void fn_rd_put_words(void* at, const uint32_t* words, uint32_t count) { memcpy(at, words, count * 4); }

uint32_t fn_rd_bits(obThis* C, OB_OBJECT* o, const FN_RD_BIT* bits, size_t count) {
  uint32_t style = 0;
  for (size_t k = 0; k < count; ++k)
    if (fn_rd_flag(C, o, bits[k].field) != bits[k].when_false) style |= bits[k].bit;
  return style;
}
