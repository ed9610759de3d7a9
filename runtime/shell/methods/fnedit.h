/* The script methods of edits, of edit masks and of the edit field of
 * drop-down lists. */
#ifndef KV_FNEDIT_H
#define KV_FNEDIT_H

#include <stdint.h>

#include "core/api/obthis.h"
#include "core/api/obtypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The definitions leave argc unnamed and take their arguments from C in order. Each returns 1, and
   what the script sees is the value set in C. This one answers a boolean. */
OBEXPORT int32_t OBAPI fnEDITCanUndo(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnEDITClear(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnEDITCopy(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnEDITCut(struct obThis* C, uint32_t argc);
/* Takes a variable by reference and answers 1 once it is filled. It answers -1, leaving the
   variable alone, when its type does not fit the mask's data type or the field has no value. */
OBEXPORT int32_t OBAPI fnEDITGetData(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnEDITLineCount(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnEDITLineLength(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnEDITPaste(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnEDITPosition(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnEDITReplaceText(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnEDITScroll(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnEDITSelectedLength(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnEDITSelectedLine(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnEDITSelectedStart(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnEDITSelectedText(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnEDITSelectText(struct obThis* C, uint32_t argc);
/* Takes the data type first and the mask second. A null in either answers null before the field or
   the object is changed. */
OBEXPORT int32_t OBAPI fnEDITSetMask(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnEDITTextLine(struct obThis* C, uint32_t argc);
/* Answers an integer, 1 or -1, unlike the edit methods that answer longs. */
OBEXPORT int32_t OBAPI fnEDITUndo(struct obThis* C, uint32_t argc);
/* The drop-down methods with a number to give answer integers, where their edit counterparts
   answer longs. */
OBEXPORT int32_t OBAPI fnCOMBOClear(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnCOMBOCopy(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnCOMBOCut(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnCOMBOPaste(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnCOMBOPosition(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnCOMBOReplaceText(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnCOMBOSelectedLength(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnCOMBOSelectedStart(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnCOMBOSelectedText(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnCOMBOSelectText(struct obThis* C, uint32_t argc);

#ifdef __cplusplus
}
#endif

#endif
