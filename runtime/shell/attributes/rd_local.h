// The shared steps of the field readers: reading a field's value, the
// geometry, font, colour, drag, pointer and border steps, lists from array
// fields, and the class data and run-time records a reader allocates.
#ifndef KV_RD_LOCAL_H
#define KV_RD_LOCAL_H

#include <stddef.h>
#include <stdint.h>

#include "shell/objcontrols/fnctlclass.h"
#include "core/api/obthis.h"

struct OB_OBJECT;

// A field's value word, 0 when null; an integer field's value sign-extended
// from 16 bits; a string field's text, null when null or empty.
uint32_t fn_rd_word(obThis* C, OB_OBJECT* o, uint32_t index);
int32_t fn_rd_int(obThis* C, OB_OBJECT* o, uint32_t index);
bool fn_rd_flag(obThis* C, OB_OBJECT* o, uint32_t index);
const char* fn_rd_text(obThis* C, OB_OBJECT* o, uint32_t index);
double fn_rd_double(obThis* C, OB_OBJECT* o, uint32_t index);
// An enumeration's code: one of 0 .. last, else 0, written back into the
// field so that later reads agree with the control.
uint32_t fn_rd_code(obThis* C, OB_OBJECT* o, uint32_t index, uint32_t last);

// Four geometry fields from the first: pixels into out[0..3], each field
// whose pixels stand for other units rewritten with those units.
void fn_rd_geometry(obThis* C, OB_OBJECT* o, uint32_t first, int32_t* out);
// The eight fields of a font group into a font description.
void fn_rd_font(obThis* C, OB_OBJECT* o, uint32_t first, LOGFONTA* font);
// Text colour and background colour from two fields.
void fn_rd_colours(obThis* C, OB_OBJECT* o, uint32_t first, FN_CTLDATA* rec);
// The pointer field's text (null when empty).
void fn_rd_pointer(obThis* C, OB_OBJECT* o, uint32_t index, FN_CTLDATA* rec);
// The field's icon name, "appicon!" when empty.
const char* fn_rd_icon(obThis* C, OB_OBJECT* o, uint32_t index);
// The border kind (0 when the border flag field is false; no flag field:
// border_field 0) and, with style calls, the styles it gives.
void fn_rd_border(obThis* C, OB_OBJECT* o, FN_CTLDATA* rec, uint32_t border_field, uint32_t style_field,
                  bool style_calls);
// A border kind given directly, with the styles it gives; kind 3 for a
// resizable object (its resizable field true), else the border step.
void fn_rd_set_border(FN_CTLDATA* rec, uint32_t kind);
void fn_rd_resizable_border(obThis* C, OB_OBJECT* o, FN_CTLDATA* rec, uint32_t resizable_field,
                            uint32_t border_field, uint32_t style_field);

// What every control reader starts with: the window class of the class
// table, geometry, drag, tab order, tag, and the base style with the
// visible bit and, with an enabled field, the disabled bit. 0 when the
// class name cannot be copied.
int32_t fn_rd_control(obThis* C, OB_OBJECT* o, FN_CTLDATA* rec, uint32_t base_style, uint32_t enabled_field);

// Whether the session is active (its application object exists or is made).
bool fn_rd_active(obThis* C);

// Records owned by the control record, zero-filled in the session pool.
void* fn_rd_class_data(obThis* C, FN_CTLDATA* rec, size_t size);
int32_t fn_rd_runtime_data(obThis* C, FN_CTLDATA* rec, uint32_t words);
char* fn_rd_copy(obThis* C, const char* text);
// A drawing object's line and fill attributes read again into the class
// record it has.
void fn_rd_draw_attributes(obThis* C, OB_OBJECT* o, FN_CTLDATA* rec);
// The window class name, owned: the old one is freed.
int32_t fn_rd_class_name(obThis* C, FN_CTLDATA* rec, const char* name);

// Lists from array fields in the session pool, null when the array is
// empty or holds one empty element: texts (null-terminated, copies),
// picture indexes (ended by FN_PICTURE_END), tab stops (count first).
char** fn_rd_text_list(obThis* C, OB_OBJECT* o, uint32_t index);
int32_t* fn_rd_picture_indexes(obThis* C, OB_OBJECT* o, uint32_t index);
int32_t* fn_rd_tab_stops(obThis* C, OB_OBJECT* o, uint32_t index);
void fn_rd_free_list(obThis* C, char** list);

// Words of a packed record, which may stand at any byte: count words from
// the address, each written without an aligned store.
void fn_rd_put_words(void* at, const uint32_t* words, uint32_t count);

// Style bits taken from flag fields.
struct FN_RD_BIT {
  uint32_t field;
  uint32_t bit;
  bool when_false;  // the bit stands for the flag being false
};
uint32_t fn_rd_bits(obThis* C, OB_OBJECT* o, const FN_RD_BIT* bits, size_t count);
template <size_t N>
uint32_t fn_rd_bits(obThis* C, OB_OBJECT* o, const FN_RD_BIT (&bits)[N]) {
  return fn_rd_bits(C, o, bits, N);
}

#endif
