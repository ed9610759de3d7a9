// The system-class methods of remote debugging: set-up, the choice of
// components, and release, each calling the remote-debugging library's
// function and returning its answer as an integer.
#include <string.h>

#include <initializer_list>

#include "core/instructions/otarray.h"
#include "kvcrt.h"
#include "kvstg.h"
#include "core/api/otarglist.h"
#include "core/api/otrefpak.h"
#include "core/api/otvalue.h"
#include "remote_library.h"
#include "rtdbgremote.h"
#include "core/api/rtloop.h"

namespace {

// The answer as the call's integer return value; the method answers 1.
int32_t answer(obThis* ctx, int32_t value) {
  const OT_DATA_NODE result{static_cast<uint32_t>(value) & 0xFFFFu, RT_FLAGS_WORD16, OT_INTEGER};
  ot_set_return_val(ctx, &result);
  return 1;
}

KVSTG_POOL* pool_of(obThis* ctx) { return ctx->pool; }
KVSTG_SUBPOOL* values_of(obThis* ctx) { return ctx->value_subpool; }

// The text of the next argument, null for NULL.
const char* next_text(obThis* ctx) {
  int32_t null = 0;
  const char* text = static_cast<const char*>(ot_get_valptr_arg(ctx, &null));
  return null ? nullptr : text;
}

// Components named "first::second" (any run of colons separates), split
// into their first and second tokens. Each element is split in a copy of
// its own: the caller's array keeps its texts.
class Components {
 public:
  Components(obThis* ctx, OT_DATA_NODE* array_arg) : ctx_(ctx) {
    if (!array_arg || (array_arg->flags & OT_FLAG_NULL)) return;
    uint32_t count = 0;
    OB_NARRAY* array = ot_get_array_values(ctx, &array_arg->value, &count);
    if (!array || count == 0) return;
    const uint32_t bytes = count * static_cast<uint32_t>(sizeof(char*));
    copies_ = static_cast<char**>(kvstg_alc(pool_of(ctx), bytes, values_of(ctx)));
    first_ = static_cast<char**>(kvstg_alc(pool_of(ctx), bytes, values_of(ctx)));
    second_ = static_cast<char**>(kvstg_alc(pool_of(ctx), bytes, values_of(ctx)));
    if (!copies_ || !first_ || !second_) return;
    for (uint32_t i = 0; i < count; ++i) {
      OT_DATA_NODE* element = ot_array_index(ctx, array, i);
      const char* text = element && !(element->flags & OT_FLAG_NULL)
                             ? static_cast<const char*>(ot_get_valptr(ctx, element))
                             : nullptr;
      copies_[i] = kvstg_strdup(pool_of(ctx), text ? text : "", values_of(ctx));
      count_ = i + 1;
      if (!copies_[i]) {
        first_[i] = second_[i] = nullptr;
        continue;
      }
      unsigned char* start = reinterpret_cast<unsigned char*>(copies_[i]);
      const auto* separators = reinterpret_cast<const unsigned char*>("::");
      first_[i] = reinterpret_cast<char*>(_mbstok(start, separators));
      second_[i] = first_[i] ? reinterpret_cast<char*>(_mbstok(nullptr, separators)) : nullptr;
    }
  }
  ~Components() {
    for (uint32_t i = 0; i < count_; ++i)
      if (copies_[i]) kvstg_fee(pool_of(ctx_), copies_[i]);
    for (char** block : {copies_, first_, second_})
      if (block) kvstg_fee(pool_of(ctx_), block);
  }
  Components(const Components&) = delete;
  Components& operator=(const Components&) = delete;

  char** first() const { return count_ ? first_ : nullptr; }
  char** second() const { return count_ ? second_ : nullptr; }
  uint32_t count() const { return count_; }

 private:
  obThis* ctx_;
  char** copies_ = nullptr;
  char** first_ = nullptr;
  char** second_ = nullptr;
  uint32_t count_ = 0;
};

// The reference packet of a by-reference argument, else null.
OT_REFPAK* packet_of(OT_DATA_NODE* arg) {
  if (!arg || (arg->flags & OT_FLAG_REFMASK) != OT_PASS_REFPAK) return nullptr;
  return reinterpret_cast<OT_REFPAK*>(static_cast<uintptr_t>(arg->value));
}

}  // namespace

extern "C" {

OBEXPORT int32_t OBAPI rt_ostreldebugsetup(obThis* ctx, uint32_t) {
  const dbgremote::Use use(dbgremote::kInitDebug);
  RT_DBG_INIT_FN fn = use.as<RT_DBG_INIT_FN>();
  if (!fn) return 0;
  const char* arg1 = next_text(ctx);
  int32_t null = 0;
  const uint16_t arg2 = ot_get_uintarg(ctx, &null);
  const char* arg3 = next_text(ctx);
  const char* arg4 = next_text(ctx);
  const char* arg5 = next_text(ctx);
  return answer(ctx, fn(ctx, arg1, arg2, arg3, arg4, arg5));
}

OBEXPORT int32_t OBAPI rt_setselectedcomponents(obThis* ctx, uint32_t) {
  const dbgremote::Use use(dbgremote::kSetComponents);
  RT_DBG_SET_COMPONENTS_FN fn = use.as<RT_DBG_SET_COMPONENTS_FN>();
  if (!fn) return 0;
  OT_DATA_NODE* array_arg = ot_get_next_evaled_arg(ctx);
  OT_REFPAK* out = packet_of(ot_get_next_lvalue_arg(ctx, nullptr));
  char* text = nullptr;
  int32_t result;
  {
    Components components(ctx, array_arg);
    result = fn(ctx, components.first(), components.second(), components.count(), &text);
  }
  // The library keeps its text: the variable gets a copy of its own.
  if (text && out) {
    char* copy = kvstg_strdup(pool_of(ctx), text, ctx->lvalue_subpool);
    if (copy) ot_assign_ref_string(ctx, out, copy, 0);
  }
  return answer(ctx, result);
}

OBEXPORT int32_t OBAPI rt_ostreldebugrelease(obThis* ctx, uint32_t) {
  int32_t result = 0;
  bool found;
  {
    const dbgremote::Use use(dbgremote::kReleaseDebug);
    RT_DBG_RELEASE_FN fn = use.as<RT_DBG_RELEASE_FN>();
    found = fn != nullptr;
    if (fn) result = fn(ctx);
  }
  // Calls of other threads still in the library keep it until they return.
  dbgremote::unload();
  return found ? answer(ctx, result) : 0;
}

}  // extern "C"
