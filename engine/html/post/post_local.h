// The records of a posted context while one call reads, checks and applies
// it; nothing of them outlives the call.
#ifndef RZ_HTML_POST_POST_LOCAL_H
#define RZ_HTML_POST_POST_LOCAL_H

#include <stdint.h>

#include <string>
#include <vector>

#include "core/api/rzinstance.h"

namespace rzpost {

// One posted value: the 1-based column and its text, none for a null.
struct RZ_POSTED_VALUE {
  int16_t column = 0;
  bool null = true;
  std::string text;
  // Left out when applied: a column of an inserted row that the form does
  // not let the user edit keeps the new row's initial value.
  mutable bool skip = false;
};

enum ChangeKind : int32_t { kInsert = 0, kModify = 1, kDelete = 2 };

struct RZ_POSTED_CHANGE {
  int32_t kind = -1;
  std::vector<RZ_POSTED_VALUE> keys;
  std::vector<RZ_POSTED_VALUE> values;
  int32_t row = -1;  // 0-based, -1 when not given
};

struct RZ_POSTED_CONTEXT {
  std::vector<RZ_POSTED_CHANGE> carried;
  std::vector<RZ_POSTED_CHANGE> page;
  int32_t first_row = -1;  // on the page; -1 when not given
  int32_t sequence = -1;   // of the carried list; -1 when none
  int32_t current_row = -1;
  bool has_sort = false;
  std::string sort;
};

// Reads the context text; false when it does not follow the grammar (an
// unknown action word in a list fails too: a posted form carries only what
// the page wrote).
bool rzPostedContextParse(RZ_INSTANCE* in, const char* text, RZ_POSTED_CONTEXT* out);

// The changes of a call in the order they are applied.
std::vector<const RZ_POSTED_CHANGE*> rzPostedChangesInOrder(RZ_INSTANCE* in, const RZ_POSTED_CONTEXT& context);

// Checks every change against the control before anything changes: known
// kinds, rows that exist when the change comes to be applied (key rows
// found by comparing typed values, through an index built once), values
// only for editable column objects of the form, each converting by type and
// passing the column's checks as typed input must. On success positions[i]
// is the 0-based row change i addresses at its turn (for an insert, the
// row it goes before; the row count appends).
bool rzPostedCheck(RZ_INSTANCE* in, const std::vector<const RZ_POSTED_CHANGE*>& changes,
                   std::vector<int32_t>* positions);

// Applies one checked change at its position: 0, or the first failing
// answer of the messages and setters used.
int16_t rzPostedChangeApply(RZ_INSTANCE* in, const RZ_POSTED_CHANGE& change, int32_t position);

}  // namespace rzpost

#endif
