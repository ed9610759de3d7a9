// The keyword tables of the style text, for checking their order.
#ifndef KV_STYLE_LOCAL_H
#define KV_STYLE_LOCAL_H

#include "core/api/rztext.h"

// The index-th keyword table and its count; 0 past the last.
int rzStyleKeywordTable(int index, const RZ_NAME_TOKEN** table);

#endif
