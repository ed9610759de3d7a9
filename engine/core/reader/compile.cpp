// rzCompile: a source syntax text into a new engine instance, or null with
// the message of the first error in the caller's buffer or in a box.
#include "present/api/rzlayout.h"
#include <string.h>

#include "core/api/rzcompile.h"
#include "core/api/rzinstance.h"
#include "core/api/rzmessage.h"
#include "core/api/rztext.h"
#include "core/api/rzunits.h"
#include "kvapi.h"
#include "reader.h"
#include "windows.h"

namespace {

// The statement hash is sized for this many statements.
constexpr int32_t kStatementHashFor = 500;
// Buckets of the compile-time name hash.
constexpr LONG kNameHashBuckets = 503;
// Style of the error box: exclamation icon, task modal.
constexpr UINT kErrorBoxStyle = 0x2030;
// Caption of the error box.
constexpr uint16_t kErrorCaption = 130;
// A bad release statement.
constexpr uint16_t kBadRelease = 104;

void* KVAPI statement_key(void* item) { return static_cast<RZ_STATEMENT*>(item)->source; }
void* KVAPI object_key(void* item) { return static_cast<RZ_OBJECT*>(item)->name; }

RZ_INSTANCE* new_instance(RZ_COMPILE_STATE* cs, struct obThis* context) {
  RZ_INSTANCE* in = static_cast<RZ_INSTANCE*>(kvstg_alc(cs->pool, sizeof(RZ_INSTANCE), nullptr));
  if (!in) return nullptr;
  memset(in, 0, sizeof *in);
  memcpy(in->tag, RZ_INSTANCE_TAG, sizeof in->tag);
  in->pool = cs->pool;
  in->background_color = 0x40000000;
  in->edit_state = 0xFFFF;
  // The runtime context's word that asks for no message boxes is not
  // among the runtime's shared headers: nothing of the context is read.
  in->runtime_context = context;
  in->rows_per_detail = 1;
  in->compute_number = 1000;
  in->page_last = -1;
  in->autosize_margin = -1;
  cs->instance = in;
  in->name_hash = shhash_new(kNameHashBuckets, object_key, 1, SHHASH_KEY_TEXT, cs->pool, cs->sub);
  rzScreenMetrics(in);
  in->detail_band = rzNewBand(in, 1);
  in->footer_band = rzNewBand(in, 0);
  in->header_bands = rzNewBand(in, 0);
  in->summary_band = rzNewBand(in, 1);
  if (!in->name_hash || !in->detail_band || !in->footer_band || !in->header_bands || !in->summary_band)
    return nullptr;
  return in;
}

// The pool, the compile sub-pool and what lives in it; false without memory.
bool begin(RZ_COMPILE_STATE* cs) {
  cs->whole_compile = 1;
  cs->deferred_step = 1;
  cs->pool = kvstg_begin_nofast(0);
  if (!cs->pool) return false;
  kvstg_set_pool_name(cs->pool, nullptr, "rzCompile");
  cs->sub = kvstg_new_pool(cs->pool);
  if (!cs->sub) return false;
  kvstg_set_pool_name(cs->pool, cs->sub, "rzCompile");
  cs->statements = shhash_new(rzHashSize(kStatementHashFor), statement_key, 0, SHHASH_KEY_TEXT, cs->pool, cs->sub);
  cs->fonts = shlist_new(cs->pool, cs->sub);
  cs->deferred = shlist_new(cs->pool, cs->sub);
  return cs->statements && cs->fonts && cs->deferred;
}

void report(const RZ_COMPILE_STATE* cs, char* error) {
  if (error) {
    strncpy(error, cs->error, RZ_COMPILE_ERROR_SIZE - 1);
    error[RZ_COMPILE_ERROR_SIZE - 1] = 0;
    return;
  }
  if (cs->instance && (cs->instance->state2 & RZ_SF2_NO_USER_INTERFACE)) return;
  char* caption = rzFormatMessage(cs->pool, cs->sub, kErrorCaption);
  MessageBoxA(nullptr, cs->error, caption, kErrorBoxStyle);
  if (caption) kvstg_fee(cs->pool, caption);
}

}  // namespace

KVEXPORT RZ_INSTANCE* KVAPI rzCompile(const char* syntax, char* error, struct obThis* context, int32_t) {
  if (!syntax || !*syntax) return nullptr;
  RZ_COMPILE_STATE cs;
  memset(&cs, 0, sizeof cs);
  if (!begin(&cs) || !new_instance(&cs, context) || !(cs.tokens = shtokenInit(cs.pool, cs.sub, syntax))) {
    if (cs.pool) kvstg_end(cs.pool);
    return nullptr;
  }
  int32_t release = rzReaderRelease(&cs);
  if (release < 2 || release > 7)
    rzReaderFail(&cs, kBadRelease);
  else
    rzCompileDispatch(&cs);
  shtokenEnd(cs.tokens);
  // The compile's object hash ends with its sub-pool: neither the instance
  // nor its parse context may keep it.
  cs.instance->name_hash = nullptr;
  if (cs.instance->parse_context) cs.instance->parse_context->object_hash = nullptr;
  if (cs.error[0]) {
    report(&cs, error);
    kvstg_end(cs.pool);
    return nullptr;
  }
  kvstg_free_pool(cs.pool, cs.sub);
  rzInstanceRegister(cs.instance);
  // The grid shows its columns in the order of their positions.
  rzGridColsBuild(cs.instance);
  return cs.instance;
}
