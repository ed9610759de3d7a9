// What the Modify setters of the control share: token release, texts in
// the instance's pool, the fixed bands by attribute id and the crosstab
// data table.
#ifndef KV_MODIFY_LOCAL_H
#define KV_MODIFY_LOCAL_H

#include <stdint.h>

#include "api/api/rzmodify.h"
#include "core/api/rzobjects.h"

extern "C" {

// Gives a token value back when its last reference goes.
void rzModifyRelease(RZ_MODIFY_CONTEXT* context, SH_TOKEN_VALUE* value);

// The quoted string that follows as a copy in the target's pool; null
// (nothing taken) for another token.
char* rzModifyReadText(RZ_MODIFY_CONTEXT* context);

// Takes a name or quoted value that no reader took, for the attributes
// that ignore a value of the wrong form.
void rzModifySkipValue(RZ_MODIFY_CONTEXT* context);

// A copy of the text in the instance's pool, or null.
char* rzModifyCopy(RZ_INSTANCE* instance, const char* text);

// The slot takes the text (a null text leaves it), the old one freed.
void rzModifyReplaceText(RZ_INSTANCE* instance, char** slot, char* text);

// The band attribute of a fixed band's id ("height", "color", "pointer",
// "text", "autosize"), null for the ids of no fixed band; and that band
// of the instance (the page header, detail, footer, summary), or null.
const char* rzModifyFixedBandAttribute(uint16_t id);
RZ_BAND* rzModifyFixedBand(RZ_INSTANCE* instance, uint16_t id);

// One band's height (ignored: a value that cannot be read or is negative
// leaves it, the command succeeds), colour (kind 36), pointer (kind 43),
// height autosize or rich text; 0 or an error code.
int rzModifyBandAttribute(RZ_MODIFY_CONTEXT* context, RZ_BAND* band, const char* attribute, bool height_ignored,
                          int* relayout);

// table.select / table.procedure: the store's retrieve text of the type
// (RZ_SOURCE_SELECT, RZ_SOURCE_PROCEDURE), its ":name" references each an
// argument of the table; else the old text and references stay.
int rzModifyRetrieve(RZ_MODIFY_CONTEXT* context, uint8_t type);

// The argument list of an update method, "((name, column=(...)), ...)",
// its column names resolved to the table's columns; the old list freed.
struct RZ_METHOD_ARG_LIST;
int rzModifyMethodArgs(RZ_MODIFY_CONTEXT* context, struct RZ_METHOD_ARG_LIST** list);

// table.crosstabdata(index)='text': one text of the store's crosstab data.
int rzModifyCrosstabData(RZ_MODIFY_CONTEXT* context, int32_t index, int* relayout);

// One attribute by the row of the keyword id in the kind's reader rows:
// the value read into the record, the content width, grid, crosstab and
// relayout notes after it, a new statement stored (invalidated before and
// after, the expressions registered again) and the cursor set again after
// a pointer; 0, or 1 refused (no row, a value that cannot be read).
int rzModifyObjectRow(RZ_MODIFY_CONTEXT* context, RZ_OBJECT* object, const RZ_OBJECT_KIND_DESC* desc, uint16_t id,
                      const char* name);

// The keyword id of an attribute a setter may change: RZ_KEYWORD_NONE for
// a name the kind's table lacks, for the names no setter changes
// ("attributes", "name", "band", "type") and for the kind's own list of
// unchangeable names (count of them).
uint16_t rzModifyChangeableId(const RZ_OBJECT_KIND_DESC* desc, const char* name, const char* const* unchangeable,
                              int count);

// The statements and the block of a nested report's argument list.
void rzModifyFreeNestArgs(RZ_MODIFY_CONTEXT* context, struct RZ_NEST_ARGS* args);

}  // extern "C"

#endif
