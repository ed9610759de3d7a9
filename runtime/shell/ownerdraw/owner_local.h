// Inside the owner-drawn controls: the drawing of each kind and the helpers
// the kinds share.
#pragma once

#include "bgrsettings.h"
#include "shell/objcontrols/fnctlclass.h"
#include "shell/api/fnctldata.h"
#include "controls/api/ospicture.h"

// The graph creation record the engine library's business graphs read.
typedef BgrGraphSettings FN_GRAPHCREATE;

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
