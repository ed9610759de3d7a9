/* The script methods of list views over the runtime's list view window,
 * and what the control calls back: the texts it asks for, the items it
 * deletes and the comparison of its sort by a column's text. */
#ifndef KV_FNLISTVIEW_H
#define KV_FNLISTVIEW_H

#include <stdint.h>

#include "commctrl.h"
#include "core/api/obthis.h"
#include "core/api/obtypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Fills a display-information request's text from the item's record. */
OBEXPORT void OBAPI FN_ListViewGetDispInfo(NMLVDISPINFOA* info);
/* Frees the record of a deleted item. */
OBEXPORT void OBAPI FN_ListViewDeleteItem(NMLISTVIEW* info);
/* Two items' records compared by the sort parameter's column and type. */
OBEXPORT int CALLBACK FN_ListViewCompare(LPARAM first, LPARAM second, LPARAM parm);
/* Two saved items compared by the object's sort event during a
 * user-defined sort. */
OBEXPORT int KVAPI FN_ListViewCompare2(void* parm, void* first, void* second);

OBEXPORT int32_t OBAPI fnLVAddLargePicture(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnLVDeleteLargePicture(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnLVDeleteLargePictures(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnLVAddSmallPicture(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnLVDeleteSmallPicture(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnLVDeleteSmallPictures(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnLVAddStatePicture(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnLVDeleteStatePicture(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnLVDeleteStatePictures(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnLVSetOverlayPicture(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnLVAddItem(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnLVInsertItem(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnLVDeleteItem(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnLVDeleteItems(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnLVGetItem1(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnLVSetItem1(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnLVGetItem2(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnLVSetItem2(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnLVEditLabel(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnLVFindItem1(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnLVFindItem2(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnLVSelectedIndex(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnLVArrange(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnLVGetOrigin(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnLVSort(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnLVTotalItems(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnLVTotalSelected(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnLVAddColumn(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnLVInsertColumn(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnLVDeleteColumn(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnLVDeleteColumns(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnLVGetColumn(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnLVSetColumn(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnLVTotalColumns(struct obThis* C, uint32_t argc);
/* A handler without a method slot: answers -1. */
OBEXPORT int32_t OBAPI fnLVDataSource(struct obThis* C, uint32_t argc);

#ifdef __cplusplus
}
#endif

#endif
