// What the OLE module's files share: the site classes' common slots, the
// control's OLE state, and the frame, rectangle, border and in-place rules
// that the object's site and its notification callback both follow.
#ifndef KV_PRESENT_OLE_LOCAL_H
#define KV_PRESENT_OLE_LOCAL_H

#include "core/api/rzentries.h"
#include "oleidl.h"
#include "present/api/rzole.h"

namespace rzole {

// The control's OLE state, made zeroed in the pool when missing (null only
// when the pool is exhausted).
RZ_OLE_INFO* info_of(RZ_INSTANCE* in);

// The slots every site class shares: query, add a reference, release, and
// the deleting destructor, for the class's own table.
HRESULT STDMETHODCALLTYPE site_query(KvOleSiteCallbacks* self, const IID* iid, void** out);
ULONG STDMETHODCALLTYPE site_add_ref(KvOleSiteCallbacks* self);
ULONG STDMETHODCALLTYPE site_release(KvOleSiteCallbacks* self);
// Fills the table with the shared slots and "not implemented" everywhere
// else; the class then sets its own operations.
void site_table_base(KvOleSiteCallbacksVtbl* table,
                     void*(STDMETHODCALLTYPE* destroy)(KvOleSiteCallbacks* self, uint32_t flags));
// The destructor: puts the class's own table back, frees the site when
// bit 0 of the flags is set, answers it.
void* site_destroy(KvOleSiteCallbacks* self, uint32_t flags, const KvOleSiteCallbacksVtbl* own);
// Builds a site of the table in the memory and hands it to the control.
RZ_OLE_SITE* site_build(void* memory, const KvOleSiteCallbacksVtbl* table, void* target, RZ_INSTANCE* in,
                        void* control);
inline RZ_OLE_SITE* site_of(KvOleSiteCallbacks* self) { return reinterpret_cast<RZ_OLE_SITE*>(self); }

// Invalidates the control window (with erasing) when it is visible and the
// object is not being painted.
void object_repaint(RZ_OLE_OBJ* object);
// The frame of the object's in-place work: the control window's parent
// with the top-level-frame flag, else rzOleFrameWindow.
HWND object_frame(RZ_INSTANCE* in);
// The object's position rectangle (its item's, converted into the frame's
// client coordinates while a sizetodisplay object that holds no ActiveX
// control is active in place) and clipping rectangle.
RECT object_position(RZ_OLE_OBJ* object);
RECT object_clip(RZ_OLE_OBJ* object);
// Border space for the four widths (left, top, right, bottom): 1 when they
// do not fit beside the control window, else 0; with the top-level-frame
// flag the in-place window is placed inside the frame instead.
int32_t object_border_space(RZ_OLE_OBJ* object, const RECT* widths);
// In-place activation began (host notice 0x926, then the object becomes
// the active one) and ended (0x927); the menu count (0x928, then the host's
// count) and the menu handle (stored, then 0x929).
void object_inplace_began(RZ_OLE_OBJ* object);
void object_inplace_ended(RZ_OLE_OBJ* object);
int32_t object_menu_count(RZ_OLE_OBJ* object);
void object_menu_handle(RZ_OLE_OBJ* object, uint32_t handle);
// The first item's control, or null.
void* object_control(const RZ_OLE_OBJ* object);

// What a transfer to a server sends: the object's target values over rows
// 0 to count - 1 of the primary buffer (the range put in place of it), one
// line per row or, with grouping, per run of rows that compare equal by
// the group-by expressions.
struct Transfer {
  RZ_INSTANCE* in;
  RZ_OLE_OBJ* object;
  int32_t count;
  bool grouping;
};
// The target expressions (a list; null without a target).
const RZ_STMT_LIST_T* targets(const RZ_OLE_OBJ* object);
// Calls line(first, end) for every line: with grouping the group's
// aggregates are evaluated first; the evaluation row is the line's first
// row. Stops early when line answers false.
template <class Line>
bool for_each_line(const Transfer& t, Line line);
// One target value as text (a pool copy the caller frees; null for null).
char* value_text(RZ_INSTANCE* in, RZ_STATEMENT* element);
// Whether the element's values are numbers (written without quotes).
bool numeric(const RZ_STATEMENT* element);

// A growing global memory block (moveable, zeroed, shared), 2000 bytes at
// first, grown by 1000 until the next piece fits with its margin.
class TextBlock {
 public:
  TextBlock();
  ~TextBlock();
  bool ok() const { return handle_ != nullptr; }
  // Room for n more bytes and the margin (rzOleTextReserve).
  bool reserve(size_t n, size_t margin);
  bool add(const char* text, size_t n, size_t margin);
  bool add(const char* text);
  // The block with its closing NUL; the caller owns it (GlobalFree).
  HGLOBAL release();
  const char* text() const { return base_; }
  size_t length() const { return used_; }

 private:
  HGLOBAL handle_ = nullptr;
  char* base_ = nullptr;
  size_t size_ = 0, used_ = 0;
};

// First line of a text table.
enum class Heading { none, empty_line, expressions };
// The tab-separated text table; the RTF table. Null when memory runs out.
HGLOBAL text_table(const Transfer& t, Heading heading);
HGLOBAL rtf_table(const Transfer& t);

// Spreadsheet automation by member names: the far corner of the rows
// marked with 99.0 (Cells of the server), or every row's target texts
// filled into the active sheet's cells after the corner is set to 137.
// False when a call failed.
bool rzOleSheetMark(RZ_INSTANCE* in, IOleObject* server, RZ_OLE_OBJ* object, int32_t row_count);
bool rzOleSheetFill(IOleObject* server, const Transfer& t, int32_t start);
// Whether the class's programmatic identifier begins with "Excel.Sheet" /
// "Word.Document".
bool rzOleIsSheetClass(const CLSID* clsid);
bool rzOleIsWordClass(const CLSID* clsid);

}  // namespace rzole

#include "lines_impl.h"

#endif
