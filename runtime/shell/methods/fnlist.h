/* The script methods of list boxes and drop-down lists, DirList and
 * DirSelect among them. */
#ifndef KV_FNLIST_H
#define KV_FNLIST_H

#include <stdint.h>

#include "core/api/obthis.h"
#include "core/api/obtypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Entry points with one signature and C linkage for the script methods of lists. The directory and
   picture methods take their arguments from the session in call order, store the script's answer
   there and return 1, so the C result is not the answer. A null argument makes that answer null. */
OBEXPORT int32_t OBAPI fnLISTAddItem(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnCOMBOAddItem(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnLISTDeleteItem(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnCOMBODeleteItem(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnLISTFindItem(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnCOMBOFindItem(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnLISTInsertItem(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnCOMBOInsertItem(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnLISTReset(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnCOMBOReset(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnLISTSelectItem(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnCOMBOSelectItem(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnLISTText(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnCOMBOText(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnLISTTotalItems(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnCOMBOTotalItems(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnSelectedIndex(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnSelectedItem(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnSetState(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnSetTop(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnState(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnTop(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnTotalSelected(struct obThis* C, uint32_t argc);
/* An argc above 2 means that a static text follows the filespec and the type. An empty filespec,
   or one of 260 bytes or more, answers false before any window changes. */
OBEXPORT int32_t OBAPI fnDirList(struct obThis* C, uint32_t argc);
/* True means the selected entry is a directory or drive, false a file or no control. A null
   variable answers null and is not assigned. */
OBEXPORT int32_t OBAPI fnDirSelect(struct obThis* C, uint32_t argc);
/* The picture list box's (PLB) and the drop-down picture list box's (PDD)
 * own methods: AddPicture, DeletePicture, DeletePictures, AddItem with a
 * picture number and InsertItem. */
OBEXPORT int32_t OBAPI fnPLBAddPicture(struct obThis* C, uint32_t argc);
/* Picture numbers start at 1, so 3 removes image index 2; a number outside the list answers -1. */
OBEXPORT int32_t OBAPI fnPLBDeletePicture(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnPLBDeletePictures(struct obThis* C, uint32_t argc);
/* The answer counts from 1: an item placed at position 4 answers 5. */
OBEXPORT int32_t OBAPI fnPLBAddItem(struct obThis* C, uint32_t argc);
/* Index 3 inserts at position 2. With LBS_SORT the index is read but has no effect. */
OBEXPORT int32_t OBAPI fnPLBInsertItem(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnPDDAddPicture(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnPDDDeletePicture(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnPDDDeletePictures(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnPDDAddItem(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnPDDInsertItem(struct obThis* C, uint32_t argc);

#ifdef __cplusplus
}
#endif

#endif
