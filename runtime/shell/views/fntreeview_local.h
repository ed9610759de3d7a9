// What the tree view's script methods and its notifications share: the
// extra record beside the class data, the item records and the handle
// table, the pictures per level applied to new items, the insertion of an
// item, and the sorts through the control's compare callback.
#ifndef KV_FNTREEVIEW_LOCAL_H
#define KV_FNTREEVIEW_LOCAL_H

#include "commctrl.h"
#include "shell/api/fnctldata.h"
#include "shell/events/fntreeview.h"
#include "core/api/obthis.h"

// The control's extra record, null when it has none.
FN_TVEXTRA* fn_tv_extra(const FN_CTLDATA* rec);

// A new record holding a null value of type any, or null; the record and
// its data value freed.
FN_TVITEMDATA* FN_TreeViewNewItemData(obThis* C);
void FN_TreeViewFreeItemData(obThis* C, FN_TVITEMDATA* record);

// The handle table: a new handle for the native item (0 when the table
// cannot grow), a handle given back, a handle's native item (0 for a
// handle in no use).
uint32_t FN_TreeViewNewHandle(obThis* C, FN_TVEXTRA* extra, uint32_t item);
void FN_TreeViewFreeHandle(FN_TVEXTRA* extra, uint32_t handle);
uint32_t FN_TreeViewHandleItem(const FN_TVEXTRA* extra, uint32_t handle);

// The native item's record, null when it has none.
FN_TVITEMDATA* fn_tv_record(HWND control, uint32_t item);

// Inserts an item under the parent (native item, 0 at the top) after the
// item or position given, from a label and a picture number or from a
// treeviewitem object; the new item's script handle, or -1.
int32_t FN_TreeViewInsertLabel(obThis* C, FN_CTLDATA* rec, uint32_t parent, uint32_t after, const char* label,
                               int32_t picture);
int32_t FN_TreeViewInsertObject(obThis* C, FN_CTLDATA* rec, uint32_t parent, uint32_t after, OB_OBJECT* object);
// Fills an item descriptor from a treeviewitem object; its data value
// becomes a copy in the record.
void FN_TreeViewObjectToItem(obThis* C, OB_OBJECT* object, TVITEMA* item, FN_TVITEMDATA* record);
// The parent's has-children flag from whether it has a first child.
void FN_TreeViewSetChildrenFlag(HWND control, uint32_t parent);

// The pictures of level (from 1), set with every item of that depth; 0
// for a level below 1 or a negative picture.
int32_t FN_TreeViewSetLevelPictures(obThis* C, FN_CTLDATA* rec, int32_t level, const int32_t pictures[4]);

// The children of the item (0: the top items) sorted by kind through the
// control's compare callback, recursively below them too when asked; the
// control's answer (of the first sort).
LRESULT fn_tv_sort(obThis* C, FN_CTLDATA* rec, uint32_t item, uint32_t kind, bool all);
// The control's sort type applied to one parent's children and to the
// whole tree.
void FN_TreeViewSortChildren(obThis* C, FN_CTLDATA* rec, uint32_t parent);
void FN_TreeViewSortAll(obThis* C, FN_CTLDATA* rec);

// Before the event of an expanding or expanded notification: the populate
// event of an item not expanded before, and the collapsing events in place
// of the expanding ones.
void FN_TreeViewExpandNotify(const NMTREEVIEWA* note, uint32_t* event_id);
// After a tree view's notification (and the event it fired, whether it ran
// and what it answered): pictures answered, deleted items' records freed,
// the Delete key's deletion, edited labels stored.
void fn_tv_notified(FN_CTLDATA* rec, const NMHDR* header, bool ran, LRESULT result);
// The script handle of the item under the position of the current message,
// or 0.
uint32_t FN_TreeViewHitItem(obThis* C, OB_OBJECT* object);

// At creation: the extra record, the pictures of the object's picture-name
// properties (the first state picture twice) and the control's sort; at
// destruction the extra record's tables and both picture lists freed.
void fn_tv_created(obThis* C, FN_CTLDATA* rec);
void fn_tv_destroyed(obThis* C, struct FN_TREEVIEWDATA* data);

#endif
