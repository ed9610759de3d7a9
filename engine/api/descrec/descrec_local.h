// What the fillers of the description records share: a statement's source
// text, the blocks made for a record (zeroed, in the described instance's
// pool and entered in the cursor's allocation list), the shared blocks of
// the object records and the result column type of an expression.
#ifndef KV_ENGINE_API_DESCREC_LOCAL_H
#define KV_ENGINE_API_DESCREC_LOCAL_H

#include <stddef.h>
#include <stdint.h>

#include "core/api/rzinstance.h"
#include "core/api/rzobjects.h"
#include "core/api/rzstatement.h"
#include "kvrzinfo.h"

namespace descrec {

// The source text of a statement as written; null without one.
inline const char* text(const void* statement) {
  return statement ? static_cast<const RZ_STATEMENT*>(statement)->source : nullptr;
}
inline int32_t flag(bool condition) { return condition ? 1 : 0; }

// Copies at most limit bytes of the text into out (which the caller
// zeroed), cut before a double-byte character the limit would split.
void cut_copy(char* out, const char* text, size_t limit);

// A zeroed block of size bytes for a record, freed by rzInfoEnd; null
// without memory.
void* block(rzInfoCursor* cursor, size_t size);

// The sort block of the keys (null for none or without memory).
rzInfoSortBlock* sort_block(rzInfoCursor* cursor, const RZ_SORT_KEYS* keys);

void font_block(rzInfoFontBlock* out, const RZ_FONT* font);
void background_block(rzInfoBackgroundBlock* out, const RZ_BACKGROUND& background);
void pen_block(rzInfoPenBlock* out, const RZ_PEN& pen);
void brush_block(rzInfoBrushBlock* out, const RZ_BRUSH& brush);
void link_block(rzInfoHtmlLink* out, const RZ_HTML_LINK* link);
// One 32-bit flag word per bit of the table, in its order, from the object
// flags (a bit of 0 gives a word that is always 0).
void flag_words(void* out, uint16_t object_flags, const uint16_t* bits, size_t count);
void layout_flags(rzInfoLayoutFlags* out, uint16_t object_flags);
void layout_flags6(rzInfoLayoutFlags6* out, uint16_t object_flags);

// The column type code of a statement's result: 2 number, 3 date or
// date-time, 5 time, 1 any other.
uint16_t result_column_type(const RZ_STATEMENT* statement);

// The input-field and computed-field entry lists of a rich-text control
// into its record.
void richtext_entries(rzInfoCursor* cursor, RZ_INSTANCE* in, rzInfoRowscriberRecord* record);

// The object when it is of the kind, else null; with null the filler
// leaves the caller's record zeroed.
inline const RZ_OBJECT* of_kind(const RZ_OBJECT* object, uint16_t kind) {
  return object && object->kind == kind ? object : nullptr;
}

}  // namespace descrec

#endif
