// The retrieval arguments: checking them against the declared ones, keeping
// a copy as the store's current arguments, and freeing an array.
#include <string.h>

#include "core/api/rzinstance.h"
#include "core/api/rzmessage.h"
#include "rows/api/rzcolumn.h"
#include "rows/api/rzretrieveargs.h"
#include "rows/api/rzrowsmessage.h"
#include "rows/api/rzrowstore.h"
#include "shdt.h"

namespace {

// Matches the given retrieval arguments to the store's declared ones by position, type and
// single-or-list form. The copy is built apart and replaces the store's current set only after
// every entry has passed, so a refusal shows a message, returns 0 and leaves that set as it was.
constexpr uint16_t kMessageTooFew = 85;
constexpr uint16_t kMessageBadKind = 86;

DWORD arraySize(int16_t count) {
  return static_cast<DWORD>(offsetof(RZ_RETRIEVE_ARGS, entry) + sizeof(RZ_RETRIEVE_ARG) * count);
}

// A copy of a single value of the kind: a text, a double, an SH_TIME.
void* copyValue(RZ_INSTANCE* in, uint8_t kind, const void* value) {
  if (!value)
    return nullptr;
  if (kind == RZ_ARG_STRING)
    return kvstg_strdup(in->pool, static_cast<const char*>(value), in->sub);
  DWORD size = kind == RZ_ARG_NUMBER ? sizeof(double) : sizeof(SH_TIME);
  void* copy = kvstg_alc(in->pool, size, in->sub);
  if (copy)
    memcpy(copy, value, size);
  return copy;
}

int refuse(RZ_INSTANCE* in, RZ_RETRIEVE_ARGS* copy, char* text) {
  rzRetrieveArgsFree(in, copy);
  rzRowsMessageBox(in, text);
  kvstg_fee(in->pool, text);
  return 0;
}

}  // namespace

int rzRetrieveArgsCheck(RZ_INSTANCE* in, RZ_RETRIEVE_ARGS* args) {
  RZ_ROW_STORE* store = in->row_store;
  const RZ_ARG_DEF_LIST* declared = store ? store->argDefs : nullptr;
  // With nothing given or nothing declared the check passes, and the store's current arguments
  // stay unchanged.
  if (!args || !declared || declared->count == 0)
    return 1;
  int16_t count = static_cast<int16_t>(declared->count);
  if (args->count < count)
    return refuse(in, nullptr, rzFormatMessage(in->pool, in->sub, kMessageTooFew, (int32_t)count, (int32_t)args->count));
  // Surplus arguments are dropped by shortening the caller's own array: 5 given for 3 declared
  // leaves a count of 3.
  args->count = count;
  auto* copy = static_cast<RZ_RETRIEVE_ARGS*>(kvstg_alc(in->pool, arraySize(count), in->sub));
  if (!copy)
    return 0;
  // A refusal partway frees the copy over its full count, so entries not yet reached must hold
  // null, not stray pointers.
  memset(copy, 0, arraySize(count));
  copy->count = count;
  for (int16_t i = 0; i < count; ++i) {
    const RZ_RETRIEVE_ARG given = args->entry[i];
    RZ_RETRIEVE_ARG& kept = copy->entry[i];
    kept.type = given.type;
    kept.listCount = given.listCount;
    bool single = given.listCount == -1;
    // A listCount of -1 marks a single value. A count of 3 where the declared list is 0 gives
    // false == false and is refused, as is -1 for a declared list.
    if (given.type != declared->arg[i].type || single == (declared->arg[i].list != 0))
      return refuse(in, copy, rzFormatMessage(in->pool, in->sub, kMessageBadKind, (int32_t)(i + 1)));
    // For a list only the type and count are kept; its value stays null in the copy.
    if (single)
      kept.value = copyValue(in, given.type, given.value);
  }
  rzRetrieveArgsFree(in, store->retrieveArgs);
  store->retrieveArgs = copy;
  return 1;
}

void rzRetrieveArgsFree(RZ_INSTANCE* in, RZ_RETRIEVE_ARGS* args) {
  if (!args)
    return;
  for (int16_t i = 0; i < args->count; ++i)
    kvstg_fee(in->pool, args->entry[i].value);
  kvstg_fee(in->pool, args);
}
