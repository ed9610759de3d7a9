// The steps every script method shares: refusal, object and window, the
// column argument and the result value.
#include <string.h>

#include "kvfunccall.h"
#include "kvrzentries.h"
#include "kvrzhandle.h"
#include "kvstg.h"
#include "script_local.h"

namespace {

// Runtime errors of the methods.
constexpr int kColumnNotFound = 20506, kRefusedInProtectedSession = 20569;

// Restriction bits a method tests: the database bit, the printing bit, any.
constexpr uint32_t kBitDatabase = 0x4, kBitPrinting = 0x40, kAnyBit = 0xFFFFFFFFu;

struct Refusal {
  const char* name;
  uint32_t bits;
};
constexpr Refusal kRefusals[] = {
    {"Retrieve", kBitDatabase},       {"Update", kBitDatabase},         {"Print", kBitDatabase},
    {"PrintCancel", kBitPrinting},    {"SaveAs", kAnyBit},              {"ImportFile", kAnyBit},
    {"SaveAsAscii", kAnyBit},         {"SetTrans", kBitDatabase},       {"SetTransObject", kBitDatabase},
    {"ResetTransObject", kBitDatabase},
};

struct KindWords {
  uint16_t type, flags;
};
// By RzResultKind.
constexpr KindWords kKindWords[] = {{1, 0x0500},      {2, 0x1D00},      {7, 0x0500},     {6, 0x0D00},
                                    {0x4004, 0x0502}, {0x4010, 0x0502}, {0x401F, 0x0502}};
// The flag word of a result held by pointer: a text, a date-time record.
constexpr uint16_t kHeldFlags = 0x0D00;

// From this size on an answer text is copied with the copy for large texts.
constexpr DWORD kLargeText = 64000;

}  // namespace

void rzScriptResult(obThis* ctx, RzResultKind kind, int32_t value, bool null, const char* text) {
  const KindWords& words = kKindWords[static_cast<int>(kind)];
  OT_DATA_NODE item{};
  item.type = words.type;
  item.flags = static_cast<uint16_t>(words.flags | (null ? OT_FLAG_NULL : 0));
  if (kind == RzResultKind::String)
    item.value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ob_dup_string_in_pool(ctx, text ? text : "", nullptr)));
  else if (kind == RzResultKind::Long)
    item.value = static_cast<uint32_t>(value);
  else
    item.value = static_cast<uint16_t>(value);
  ot_set_return_val(ctx, &item);
}

void rzScriptAnswerResult(obThis* ctx, HWND window, char* answer) {
  if (!answer) {
    rzScriptResult(ctx, RzResultKind::String, 0, false, "");
    return;
  }
  // The whole block of the engine's answer, copied into the session's pool;
  // texts from 64000 bytes on take the copy for large texts.
  const DWORD size = kvstg_sz(nullptr, answer);
  auto* copy = static_cast<char*>(ob_realloc_in_pool(ctx, nullptr, size, nullptr));
  if (copy) {
    if (size < kLargeText)
      strcpy(copy, answer);
    else
      kvstg_huge_strcpy(copy, answer);
  }
  rzStgFree(window, answer);
  rzScriptPoolTextResult(ctx, copy);
}

void rzScriptPoolTextResult(obThis* ctx, char* text) {
  if (!text) {
    rzScriptResult(ctx, RzResultKind::String, 0, false, "");
    return;
  }
  const KindWords& words = kKindWords[static_cast<int>(RzResultKind::String)];
  OT_DATA_NODE item{};
  item.type = words.type;
  item.flags = words.flags;
  item.value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(text));
  ot_set_return_val(ctx, &item);
}

void rzScriptTimeResult(obThis* ctx, uint16_t type, SH_TIME* record, bool null) {
  OT_DATA_NODE item{};
  item.type = type;
  item.flags = static_cast<uint16_t>(kHeldFlags | (null || !record ? OT_FLAG_NULL : 0));
  item.value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(record));
  ot_set_return_val(ctx, &item);
}

bool rzScriptRefuse(obThis* ctx, const char* name) {
  for (const Refusal& r : kRefusals) {
    if (strcmp(r.name, name) != 0) continue;
    if ((static_cast<uint32_t>(ob_get_protection(ctx)) & r.bits) == 0) return false;
    _rt_formatted_error(ctx, kRefusedInProtectedSession, name);
    return true;
  }
  return false;
}

HWND rzScriptWindow(obThis* ctx, bool* null) {
  OT_DATA_NODE item{};
  int32_t object_null = 0;
  ot_get_curr_obinst_expr(ctx, &item, &object_null);
  *null = object_null != 0;
  return FN_RZGetHandle(ctx, reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(item.value)));
}

int16_t rzScriptColumnArg(obThis* ctx, HWND window, bool* null, const RzScriptWays& ways, bool keep_text) {
  OT_DATA_NODE* arg = ot_get_next_evaled_arg(ctx);
  *null = !arg || (arg->flags & OT_FLAG_NULL) != 0;
  if (!window || *null) {
    *null = true;
    return 0;
  }
  if (arg->type != OT_STRING) return ot_convert_to_int(ctx, arg);
  const char* name = reinterpret_cast<const char*>(static_cast<uintptr_t>(arg->value));
  const int16_t column = ways.column_number(window, name ? name : "");
  if (!keep_text) ot_free_val_ptr(ctx, arg);
  if (column <= 0) {
    *null = true;
    rt_error(ctx, kColumnNotFound);
  }
  return column;
}
