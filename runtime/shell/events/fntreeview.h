/* The script methods of tree views over the runtime's tree-view window, the
 * records behind their items and the script handles that name them, and
 * what the control calls back: the pictures it asks for and the comparison
 * of its sorts. */
#ifndef KV_FNTREEVIEW_H
#define KV_FNTREEVIEW_H

#include <stdint.h>

#include "commctrl.h"
#include "core/api/obthis.h"
#include "core/api/obtypes.h"
#include "core/api/otvalue.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The record in every item's parameter word: its data value, its native
 * item, its script handle and the native item of its parent (0 at the
 * top), which the deletion notification no longer learns from the
 * control. */
typedef struct FN_TVITEMDATA {
  OT_DATA_NODE data;
  uint32_t item;
  uint32_t handle;
  uint32_t parent;
} FN_TVITEMDATA;

/* What a tree view keeps beside its class data: the pictures per level
 * (four words a level: picture, selected picture, state picture, overlay),
 * the table turning script handles into native items with its in-use
 * marks, and the two image lists. */
typedef struct FN_TVEXTRA {
  uint32_t level_count;
  uint32_t* levels;
  uint32_t handle_count;
  uint32_t* handles;
  void* normal;
  void* state;
  uint8_t* in_use;
} FN_TVEXTRA;

/* Answers a display-information request's pictures: none (-2). */
OBEXPORT void OBAPI FN_TreeViewGetDispInfo(NMTVDISPINFOA* info);
/* Two items' records compared by the sort parameter's type. */
OBEXPORT int CALLBACK FN_TreeViewCompare(LPARAM first, LPARAM second, LPARAM parm);

OBEXPORT int32_t OBAPI fnTVAddPicture(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnTVDeletePicture(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnTVDeletePictures(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnTVAddStatePicture(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnTVDeleteStatePicture(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnTVDeleteStatePictures(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnTVSetOverlayPicture(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnTVCollapseItem(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnTVDeleteItem(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnTVEditLabel(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnTVExpandItem(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnTVExpandAll(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnTVFindItem(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnTVGetItem(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnTVInsertItem(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnTVInsertItemFirst(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnTVInsertItemLast(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnTVInsertItemSort(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnTVSelectItem(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnTVSetDropHighlight(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnTVSetFirstVisible(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnTVSetItem(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnTVSetLevelPictures(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnTVSort(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnTVSortAll(struct obThis* C, uint32_t argc);
/* Handlers without a method slot: each answers -1. */
OBEXPORT int32_t OBAPI fnTVDataSource1(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnTVDataSource2(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnTVReexpandItem(struct obThis* C, uint32_t argc);

#ifdef __cplusplus
}
#endif

#endif
