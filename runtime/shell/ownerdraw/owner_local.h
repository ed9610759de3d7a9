// Inside the owner-drawn controls: the drawing of each kind and the helpers
// the kinds share.
#pragma once

#include "shell/objcontrols/fnctlclass.h"
#include "shell/api/fnctldata.h"
#include "controls/api/ospicture.h"

// The graph creation record the engine library's business graphs read:
// packed, little-endian, 1372 bytes.
#pragma pack(push, 1)
struct FN_GRAPHCREATE {
  uint32_t spacing_was_unset; /* the spacing was 0xFFFF, passed as 0 */
  HWND window;
  uint32_t graph_type;
  int32_t width, height;
  const char* title;
  COLORREF text_colour;
  uint32_t shade_colour;
  COLORREF back_colour;
  uint8_t zero1[16];
  uint16_t overlap_percent, spacing, elevation, rotation, perspective, depth;
  FN_GRAXIS series, category, values;
  uint8_t zero2[94];
  FN_GRDISPATTR title_dispattr;
  uint8_t zero3[2];
  uint32_t legend;
  FN_GRDISPATTR legend_dispattr;
  uint32_t series_sort, category_sort;
  FN_GRDISPATTR pie_dispattr;
};
#pragma pack(pop)
static_assert(sizeof(FN_GRAPHCREATE) == 1372 && __builtin_offsetof(FN_GRAPHCREATE, overlap_percent) == 52 &&
                  __builtin_offsetof(FN_GRAPHCREATE, series) == 64 && __builtin_offsetof(FN_GRAPHCREATE, values) == 676 &&
                  __builtin_offsetof(FN_GRAPHCREATE, title_dispattr) == 1076 &&
                  __builtin_offsetof(FN_GRAPHCREATE, legend) == 1172 &&
                  __builtin_offsetof(FN_GRAPHCREATE, series_sort) == 1270 &&
                  __builtin_offsetof(FN_GRAPHCREATE, pie_dispattr) == 1278,
              "graph creation record of 1372 bytes");

// A graph control's creation record filled from its control record.
void fn_owner_graph_record(const FN_CTLDATA* rec, FN_GRAPHCREATE* out);
void fn_owner_graph_create(obThis* C, FN_CTLDATA* rec);
void fn_owner_graph_destroy(obThis* C, FN_CTLDATA* rec);
// The image list of a picture list freed.
void fn_owner_list_free(FN_CTLDATA* rec);
// The block at index (0 the first) of data made of blocks of a 32-bit
// length and that many bytes, its length word included; null when the index
// is negative or a length runs past the data.
const uint8_t* fn_ole_binary_block(const uint8_t* data, uint32_t size, int32_t index);
// The group's "<group>.bin" entry of the library read and its block at
// index handed to take (with arg); take's answer, 0 when nothing was handed.
int32_t fn_ole_binary_entry(obThis* C, const char* library, const char* group, int32_t index,
                            int32_t (*take)(void* arg, const void* block), void* arg);
// An OLE control's object made from its class data, and freed.
void fn_owner_ole_create(obThis* C, FN_CTLDATA* rec);
void fn_owner_ole_destroy(obThis* C, FN_CTLDATA* rec);

// A one-pixel dotted frame in the window-frame colour around r, the inside
// left as it is.
void fn_owner_dotted_frame(HDC dc, const RECT* r);
// A focus rectangle inset pixels inside r.
void fn_owner_focus(HDC dc, const RECT* r, int32_t inset);

// The first word of the control's run-time record: what it draws from.
inline void** fn_owner_slot(FN_CTLDATA* rec) { return (void**)rec->runtime_data; }
inline OS_IMAGE* fn_owner_picture(FN_CTLDATA* rec) {
  return rec->runtime_data ? (OS_IMAGE*)*fn_owner_slot(rec) : nullptr;
}
// The OLE layer's control object of an OLE control, none before it is made.
inline void* fn_owner_ole_control(const FN_CTLDATA* rec) {
  return rec->runtime_data ? *(void* const*)rec->runtime_data : nullptr;
}

// The animation of an animated picture restarted after a draw: stopped
// while pressed, else timed to its next frame.
void fn_owner_animate(obThis* C, FN_CTLDATA* rec, bool pressed);

void fn_owner_draw_picture(obThis* C, FN_CTLDATA* rec, const DRAWITEMSTRUCT* item);
void fn_owner_draw_button(obThis* C, FN_CTLDATA* rec, const DRAWITEMSTRUCT* item);
void fn_owner_draw_text(obThis* C, FN_CTLDATA* rec, const DRAWITEMSTRUCT* item);
void fn_owner_draw_list_item(obThis* C, FN_CTLDATA* rec, const DRAWITEMSTRUCT* item);
void fn_owner_draw_graph(obThis* C, FN_CTLDATA* rec, const DRAWITEMSTRUCT* item);
void fn_owner_draw_ole(obThis* C, FN_CTLDATA* rec, const DRAWITEMSTRUCT* item);
