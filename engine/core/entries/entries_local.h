// What the entry readers and writers of this folder share.
#ifndef KV_ENTRIES_LOCAL_H
#define KV_ENTRIES_LOCAL_H

#include <initializer_list>
#include <utility>

#include "core/api/rzentries.h"

// A quoted text's pool copy into the field, the text it replaces given
// back; without a quoted value the field keeps what it holds and the
// answer is 1 when the text is required, else 0.
uint16_t rzEntryText(RZ_COMPILE_STATE* cs, char** field, bool required);

// The slots as name="source" attributes, in the order given.
void rzEntryWriteAttrs(RZ_SYNTAX_WRITER* w, std::initializer_list<std::pair<const RZ_STATEMENT*, const char*>> attrs);

#endif
