// What the list view's script methods and its notifications share: the item
// record kept in each item's parameter word (its data value and its column
// texts, one field per column separated by tabs), the operations on those
// fields, and the control's sort by a column's text.
#ifndef KV_FNLISTVIEW_LOCAL_H
#define KV_FNLISTVIEW_LOCAL_H

#include "commctrl.h"
#include "shell/api/fnctldata.h"
#include "core/api/obthis.h"
#include "core/api/otvalue.h"

// A method's integer answer; 1 for the handler.
int32_t fn_lv_answer(obThis* C, int32_t value, bool null = false);

struct FN_LVITEMDATA {
  OT_DATA_NODE data;
  char* text;  // null until the first text is stored
};
static_assert(sizeof(FN_LVITEMDATA) == 12, "item record: a value and a text pointer");

// A new record holding a null value of type any, or null.
FN_LVITEMDATA* FN_ListViewNewItemData(obThis* C);
// Frees the record's data value, its text and the record.
void FN_ListViewFreeItemData(obThis* C, FN_LVITEMDATA* record);

// The start of field n of text, null when text is null, n is negative or
// the text has fewer than n + 1 fields.
const char* FN_ListViewTextField(const char* text, int32_t n);
// The tab that ends the field starting at start, else its terminating NUL.
const char* FN_ListViewTextFieldEnd(const char* start);
// Tabs + 1; 0 for a null text.
int32_t FN_ListViewFieldCount(const char* text);
// Replaces field n of the record's text with value; 0 when there is no
// field n.
int32_t FN_ListViewSetTextField(obThis* C, FN_LVITEMDATA* record, int32_t n, const char* value);
// Appends tabs until the text has as many fields as the control columns.
void FN_ListViewPadText(obThis* C, FN_LVITEMDATA* record, int32_t columns);
// Inserts an empty field before field p (p equal to the field count
// appends one; a larger p changes nothing).
void FN_ListViewInsertTextField(obThis* C, FN_LVITEMDATA* record, int32_t p);
// Removes field p with the tab after it (the last field with the tab
// before it); a text of one field becomes empty.
void FN_ListViewRemoveTextField(obThis* C, FN_LVITEMDATA* record, int32_t p);
// Sets the record's text to a copy of text padded to the columns.
void fn_lv_set_text(obThis* C, FN_LVITEMDATA* record, const char* text, int32_t columns);

// A listviewitem written into an item descriptor (its states and picture,
// the callback text) and the pixel position beside it; the record's text
// becomes the label padded to the columns when it has none, else takes the
// label in the descriptor's sub-item field; the record's data becomes a copy
// of the object's.
void fn_lv_object_to_item(obThis* C, struct OB_OBJECT* object, LVITEMA* item, POINT* at, FN_LVITEMDATA* record,
                          int32_t columns);
// Inserts an item made from a listviewitem at position (0-based), placed
// where the object says when that is not (0, 0); its 0-based index or -1.
int32_t fn_lv_insert_object(obThis* C, FN_CTLDATA* rec, int32_t position, struct OB_OBJECT* object);

// The control's columns, counted by asking for them in turn.
int32_t FN_ListViewColumnCount(HWND control);
// The record in item index's parameter word, null when the item cannot be
// read.
FN_LVITEMDATA* fn_lv_record(HWND control, int32_t index);

// After a list view's notification (and the event it fired, whether it ran
// and what it answered): display texts from the records, deleted items'
// records freed, the Delete key's deletions, edited labels stored.
void fn_lv_notified(FN_CTLDATA* rec, const NMHDR* header, bool ran, LRESULT result);

// Appends an item of the control's own label text with a record holding a
// copy of it and the image of the picture number; its index or -1.
int32_t FN_ListViewInsertItem(obThis* C, FN_CTLDATA* rec, const char* label, int32_t picture);
// The pictures of the object's picture-name properties, then the items of
// its item property, in order with their picture numbers, then the
// control's sort type.
void fn_lv_initial_items(obThis* C, FN_CTLDATA* rec);

// The 1-based index of the item under the position of the current message,
// or -1.
int32_t FN_ListViewHitIndex(obThis* C, struct OB_OBJECT* object);
// After a drop of the list view on itself (unless its items keep their
// places): the selected items moved by the way the pointer went since the
// drag began.
void FN_ListViewMoveSelected(HWND window);

// Sorts the control by the texts of its records from column on, ascending
// (type 1) or descending (2); the control's answer.
LRESULT fn_lv_sort_by_text(obThis* C, FN_CTLDATA* rec, uint32_t type, uint32_t column);
// Applies the control's sort type after an insertion.
void FN_ListViewSortItems(obThis* C, FN_CTLDATA* rec);
// Sorts the items by the object's sort event, which is told the column
// (from 0 here); 1, or -1 for an empty list, one that cannot be read out,
// or one a script changed during the sort (which then stays as it is).
int32_t FN_ListViewUserSort(obThis* C, FN_CTLDATA* rec, uint32_t column);

#endif
