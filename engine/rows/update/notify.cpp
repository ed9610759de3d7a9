// The notifications the update raises and the host's preview of a
// statement.
#include <string.h>

#include "present/api/rzpresent.h"
#include "update_local.h"

namespace rzupdate {

// The record belongs to the target and is cleared whole first, so words the caller leaves out
// reach the host as zero.
int32_t raise(RZ_INSTANCE* target, int16_t code, std::initializer_list<int32_t> words) {
  RZ_NOTIFY_ARGS& args = target->notify_args;
  args = {};
  int i = 0;
  for (int32_t w : words) args.words[i++] = w;
  return rzNotifyHost(target, code);
}

// With the event flag off the answer stays 0, which rzUpdateExecute takes as leave to run the
// statement.
int32_t preview(RZ_UPDATE_CONTEXT* c, RZ_INSTANCE* target, int32_t kind) {
  RZ_INSTANCE* in = c->instance;
  target->sql_preview = c->text;
  target->sql_preview_length = static_cast<uint32_t>(c->capacity);
  int32_t answer = 0;
  if (target->event_flags[1] & RZ_EVENT_B_SQL)
    answer = raise(target, RZ_NOTIFY_SQL,
                   {3, kind, word_of(c->text), in->update_buffer, in->update_row});
  // The host may have put another pointer here, so text and capacity are taken back together and
  // the length is measured again.
  c->text = target->sql_preview;
  c->capacity = static_cast<int32_t>(target->sql_preview_length);
  c->length = c->text ? static_cast<int32_t>(strlen(c->text)) : 0;
  target->sql_preview = nullptr;
  target->sql_preview_length = 0;
  return answer;
}

}  // namespace rzupdate
