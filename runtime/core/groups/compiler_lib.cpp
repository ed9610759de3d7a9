// The calls into the script compiler library, bound by name on each use so
// that a library installed or removed while the process runs is seen: the
// error report entry, the compile context, the error list, the block
// compile, the code generation of builds, the debugger's expressions and the
// source scanner.
#include <string.h>

#include <libloaderapi.h>

#include "groupio_local.h"
#include "core/api/rtdebug.h"
#include "core/api/rterror.h"

using namespace obgroupio;

namespace {

constexpr const char* kCompilerLibrary = "kvcmp70j.dll";

// The entry of the compiler library, or null after raising runtime error
// 20514 (no library) or 20515 (no such entry). The library stays loaded
// while an entry of it is in use.
void* bind(obThis* ctx, const char* entry) {
  HMODULE module = LoadLibraryA(kCompilerLibrary);
  if (!module) {
    _rt_formatted_error(ctx, RT_ERR_DLL_OPEN, kCompilerLibrary);
    return nullptr;
  }
  void* fn = reinterpret_cast<void*>(GetProcAddress(module, entry));
  if (!fn) {
    FreeLibrary(module);
    _rt_formatted_error(ctx, RT_ERR_DLL_FUNCTION, entry);
  }
  return fn;
}

typedef void*(__attribute__((stdcall)) * CurrThisFn)(obThis* ctx);
typedef void(__attribute__((stdcall)) * FreeErrorsFn)(void* compile_context);
typedef int(__attribute__((stdcall)) * BlockCompileFn)(void* compile_context, const char* entry, char** texts,
                                                       uint32_t* kinds, uint32_t count, int scripts);
typedef int(__attribute__((stdcall)) * GenSetupFn)(obThis* ctx, OB_BUILD_REQUEST* request);
typedef int(__attribute__((stdcall)) * GenGroupFn)(obThis* ctx, OB_BUILD_REQUEST* request, uint16_t group_id);
typedef int(__attribute__((stdcall)) * GenFinishFn)(obThis* ctx, OB_BUILD_REQUEST* request, int failed);
typedef int(__attribute__((stdcall)) * EvaluateFn)(void* compile_context, const char* text, OT_DATA_NODE* result);
typedef void*(__attribute__((stdcall)) * ScanInitFn)(void* trace, void* pool);
typedef int(__attribute__((stdcall)) * ScanSourceFn)(void* scanner, int(__attribute__((stdcall)) * getch)(void));

// What the runtime reads of the compiler's scanner.
struct ScannerView {
  uint32_t words[3];
  uint32_t* records; /* three words per block */
  uint32_t count;
};

// The text being scanned; one scan at a time in the process.
const char* scan_text = nullptr;
uint32_t scan_length = 0;
uint32_t scan_pos = 0;

}  // namespace

OBEXPORT void OBAPI ob_cm_bind_compiler_error(obThis* ctx) {
  ctx->compiler_error_cb = reinterpret_cast<OB_CM_ERROR_FN>(bind(ctx, "_cm_compiler_error"));
}

OBEXPORT void* OBAPI ob_cm_get_curr_this(obThis* ctx) {
  CurrThisFn fn = reinterpret_cast<CurrThisFn>(bind(ctx, "cm_get_curr_this"));
  return fn ? fn(ctx) : nullptr;
}

OBEXPORT void OBAPI ob_cm_report(obThis* ctx, int message, const char* text) {
  OB_CM_ERROR_FN report = ctx->compiler_error_cb;
  if (report) report(ob_cm_get_curr_this(ctx), message, text);
}

OBEXPORT void OBAPI ob_cm_free_error_list(obThis* ctx) {
  FreeErrorsFn fn = reinterpret_cast<FreeErrorsFn>(bind(ctx, "cm_free_error_list"));
  if (fn) fn(ob_cm_get_curr_this(ctx));
}

OBEXPORT int OBAPI ob_cm_src_block_compile(obThis* ctx, uint16_t group_id, char** texts, uint32_t* kinds,
                                           uint32_t count, int pass) {
  BlockCompileFn fn = reinterpret_cast<BlockCompileFn>(bind(ctx, "cm_src_block_compile"));
  if (!fn) return 0;
  OB_GROUP_ENTRY* entry = ob_group_entry(ctx, group_id);
  return fn(ob_cm_get_curr_this(ctx), entry ? entry->entry_name : nullptr, texts, kinds, count,
            pass != OB_PASS_TYPEDEFS) == 1
             ? 1
             : 0;
}

OBEXPORT int OBAPI ob_cm_gen_exe_setup(obThis* ctx, OB_BUILD_REQUEST* request) {
  GenSetupFn fn = reinterpret_cast<GenSetupFn>(bind(ctx, "cm_gen_exe_setup"));
  return fn && fn(ctx, request) ? 1 : 0;
}

OBEXPORT int OBAPI ob_cm_gen_group_code(obThis* ctx, OB_BUILD_REQUEST* request, uint16_t group_id) {
  GenGroupFn fn = reinterpret_cast<GenGroupFn>(bind(ctx, "cm_gen_group_code"));
  return fn && fn(ctx, request, group_id) ? 1 : 0;
}

OBEXPORT int OBAPI ob_cm_gen_finish_up(obThis* ctx, OB_BUILD_REQUEST* request, int failed) {
  GenFinishFn fn = reinterpret_cast<GenFinishFn>(bind(ctx, "cm_gen_finish_up"));
  return fn && fn(ctx, request, failed) ? 1 : 0;
}

OBEXPORT int32_t OBAPI ob_cm_evaluate_expression(obThis* ctx, const char* text, OT_DATA_NODE* result) {
  EvaluateFn fn = reinterpret_cast<EvaluateFn>(bind(ctx, "cm_evaluate_expression"));
  return fn && fn(ob_cm_get_curr_this(ctx), text, result) == 1 ? 1 : 0;
}

OBEXPORT int OBAPI ob_source_getch(void) {
  if (!scan_text || scan_pos >= scan_length) return 0;
  return (unsigned char)scan_text[scan_pos++];
}

OBEXPORT char** OBAPI ob_scan_source_blocks(obThis* ctx, const char* text, uint32_t length, uint32_t** records,
                                            uint32_t* count, KVSTG_SUBPOOL* sub) {
  *records = nullptr;
  *count = 0;
  if (!ctx->source_scanner) {
    ScanInitFn init = reinterpret_cast<ScanInitFn>(bind(ctx, "scn_init"));
    if (!init) return nullptr;
    ctx->source_scanner = init(ctx->trace, ctx->pool);
    if (!ctx->source_scanner) return nullptr;
  }
  ScanSourceFn scan = reinterpret_cast<ScanSourceFn>(bind(ctx, "scn_source"));
  if (!scan) return nullptr;
  scan_text = text;
  scan_length = length + 1;  // the terminating NUL is the last character
  scan_pos = 0;
  int ok = scan(ctx->source_scanner, ob_source_getch);
  scan_text = nullptr;
  if (ok != 1) {
    OB_ENTRY_LINE(ctx, OB_TRACE_SOURCE, "Error scanning object source\n");
    return nullptr;
  }
  const ScannerView* view = static_cast<const ScannerView*>(ctx->source_scanner);
  uint32_t n = view->count;
  if (n == 0 || !view->records) return nullptr;
  KVSTG_POOL* pool = ob_pool(ctx);
  KVSTG_SUBPOOL* work = static_cast<KVSTG_SUBPOOL*>(ctx->work_subpool ? ctx->work_subpool : ctx->value_subpool);
  char** texts = static_cast<char**>(kvstg_alc(pool, n * sizeof(char*), work));
  uint32_t* recs = static_cast<uint32_t*>(kvstg_alc(pool, n * 12, work));
  if (!texts || !recs) {
    kvstg_fee(pool, texts);
    kvstg_fee(pool, recs);
    return nullptr;
  }
  memcpy(recs, view->records, n * 12);
  memset(texts, 0, n * sizeof(char*));
  // Cut the text by the records' line ranges (lines counted from 1; a line
  // ends at a line feed or at the end of the text).
  uint32_t block = 0, line = 1, start = 0;
  bool open = recs[1] == 1;
  for (uint32_t i = 0; i <= length && block < n; ++i) {
    bool eol = i == length || text[i] == '\n';
    if (!eol) continue;
    uint32_t end = i < length ? i + 1 : i;  // the line feed belongs to the line
    if (open && recs[block * 3 + 2] == line) {
      char* t = static_cast<char*>(kvstg_alc(pool, end - start + 1, sub));
      if (!t) break;
      memcpy(t, text + start, end - start);
      t[end - start] = 0;
      texts[block++] = t;
      open = false;
    }
    ++line;
    if (!open && block < n && recs[block * 3 + 1] == line) {
      open = true;
      start = i + 1;
    }
  }
  if (block < n) {
    for (uint32_t b = 0; b < block; ++b) kvstg_fee(pool, texts[b]);
    kvstg_fee(pool, texts);
    kvstg_fee(pool, recs);
    return nullptr;
  }
  *records = recs;
  *count = n;
  return texts;
}
