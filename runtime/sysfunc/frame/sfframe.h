// The frame every system function handler stands on: typed results with the
// flag words callers expect, null results with neutral values, and the
// refusal of protected sessions.
#ifndef KV_SFFRAME_H
#define KV_SFFRAME_H

#include <stdint.h>

#include "core/api/obthis.h"
#include "core/api/obtypes.h"

struct SH_DEC;
struct SH_TIME;

namespace sf {

// Flag words of results: inline 16-bit values, 32-bit values, a real's
// bits, and heap data (doubles, decimals, texts, blobs, dates and times,
// objects). Bit 0 marks null; enumerated values (OT_ENUM_FLAGS) carry bit 1.
constexpr uint16_t kFlags16 = 0x0500, kFlags32 = 0x1D00, kFlagsReal = 0x0900, kFlagsHeap = 0x0D00;

void return_int(obThis* ctx, int16_t v, bool null = false);
void return_uint(obThis* ctx, uint16_t v, bool null = false);
void return_long(obThis* ctx, int32_t v, bool null = false);
void return_ulong(obThis* ctx, uint32_t v, bool null = false);
void return_bool(obThis* ctx, bool v, bool null = false);
void return_char(obThis* ctx, uint8_t v, bool null = false);
void return_real(obThis* ctx, float v, bool null = false);
void return_double(obThis* ctx, double v, bool null = false);
// Takes a pool decimal (freed by the return slot); null decimal or null set: a null result.
void return_dec(obThis* ctx, SH_DEC* v, bool null = false);
// A fresh copy of text (n bytes, or up to its NUL for -1) in "lvalue_subpool".
// Null results of texts, blobs, dates and times carry no data.
void return_string(obThis* ctx, const char* text, int n = -1, bool null = false);
// A string result of length bytes, terminated, in "lvalue_subpool": the
// caller writes the bytes into the block returned.
char* return_new_string(obThis* ctx, size_t length);
// A text already allocated in "lvalue_subpool"; it becomes the result's.
void return_own_string(obThis* ctx, char* text);
// A fresh blob body {length, bytes} of the bytes.
void return_blob(obThis* ctx, const void* bytes, uint32_t length, bool null = false);
// A date, time or datetime (type OT_DATE, OT_TIME, OT_DATETIME), copied into the session pool.
void return_time(obThis* ctx, uint16_t type, const SH_TIME* t, bool null = false);
// An enumerated value of a system type: its code and class id.
void return_enum(obThis* ctx, uint16_t class_id, uint32_t value, bool null = false);
// An object instance of a class.
void return_object(obThis* ctx, uint16_t class_handle, uint32_t instance, bool null = false);
// A null result of the type with its neutral value.
void return_null(obThis* ctx, uint16_t type);

// What a protected function tests of the secure-mode word: the whole word,
// or the printing bit alone.
constexpr uint32_t kProtectAll = 0xFFFFFFFFu, kProtectPrinting = 0x40u;
// When the session is protected against what mask names: raises error
// 20569 naming the function (one of the protected script names) and answers
// true; the handler then returns at once without reading its arguments.
bool refuse(obThis* ctx, const char* script_name, uint32_t mask = kProtectAll);
// Whether the script name is one the protected functions carry.
bool is_protected_name(const char* script_name);

}  // namespace sf

#endif
