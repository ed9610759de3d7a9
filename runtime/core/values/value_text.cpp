// Text values: reading strings and characters, building strings from
// characters, concatenating strings and blobs, case mapping.
#include <string.h>

#include <winnls.h>

#include "fjstr.h"
#include "core/api/otvalue.h"
#include "value_data.h"

namespace {

// Tests flag and type together, since an array item carries its element type: a single character
// and a character array both say OT_CHARACTER.
bool is_chararray(const OT_DATA_NODE* item) { return (item->flags & OT_FLAG_ARRAY) && item->type == OT_CHARACTER; }

// A blob starts with its 32-bit data length. A null blob counts as empty, and memcpy reads the
// length without needing the pointer to be aligned.
uint32_t blob_length(const void* blob) {
  uint32_t length = 0;
  if (blob) memcpy(&length, blob, sizeof length);
  return length;
}

}  // namespace

// Reads the first byte only, so a double-byte character yields its lead byte. A null string gives
// 0, the same answer as an empty one.
OBEXPORT char OBAPI ot_get_char_value(obThis* ctx, const OT_DATA_NODE* item) {
  if (item->type == OT_STRING && !(item->flags & OT_FLAG_ARRAY)) {
    const char* text = static_cast<const char*>(ot_get_valptr(ctx, item));
    return text ? text[0] : 0;
  }
  if (item->type == OT_CHARACTER && !(item->flags & OT_FLAG_ARRAY)) return static_cast<char>(item->value & 0xFFu);
  ot_internal_error("Non string type in ot_get_char_value", __LINE__);
  return 0;
}

// Ownership differs by type: a string item gives back its own pointer, while characters and
// character arrays give a new block the caller has to free.
OBEXPORT char* OBAPI ot_get_string_value(obThis* ctx, const OT_DATA_NODE* item) {
  // Must come before the OT_CHARACTER test, or an array's address would have its low byte read as
  // a character.
  if (is_chararray(item)) return ot_get_string_from_chararray(ctx, item);
  if (item->type == OT_STRING) return static_cast<char*>(ot_get_valptr(ctx, item));
  if (item->type == OT_CHARACTER) return ot_get_string_from_char(ctx, static_cast<char>(item->value & 0xFFu));
  ot_internal_error("Non string type in ot_get_string_value", __LINE__);
  return nullptr;
}

OBEXPORT char* OBAPI ot_get_string_from_char(obThis* ctx, char c) {
  char* text = static_cast<char*>(ot_value_alloc(ctx, 2));
  if (!text) return nullptr;
  text[0] = c;
  text[1] = '\0';
  return text;
}

OBEXPORT char* OBAPI ot_string_cat(obThis* ctx, const char* a, const char* b) {
  // Only two nulls give null; one null counts as empty, and two empty strings give a new empty
  // string.
  if (!a && !b) return nullptr;
  const uint32_t la = a ? static_cast<uint32_t>(strlen(a)) : 0;
  const uint32_t lb = b ? static_cast<uint32_t>(strlen(b)) : 0;
  const uint32_t size = la + lb + 1;
  // Lengths 0xFFFFFFF0 and 0x20 wrap to size 0x11, which is below the first length. The test for 0
  // covers an empty first string, where no size could be smaller.
  if (size == 0 || size < la) return nullptr;  // the length wrapped
  char* text = static_cast<char*>(ot_value_alloc(ctx, size));
  if (!text) return nullptr;
  if (la) memcpy(text, a, la);
  if (lb) memcpy(text + la, b, lb);
  text[la + lb] = '\0';
  return text;
}

// The result is length, data, then a zero byte the length does not count. Blobs of 2 and 3 bytes
// take 10: length 5 at 0, data at 4 and 6, the zero at 9. Two null blobs give an empty blob, not
// null.
OBEXPORT void* OBAPI ot_binary_cat(obThis* ctx, const void* a, const void* b) {
  const uint32_t la = blob_length(a), lb = blob_length(b);
  const uint64_t total = static_cast<uint64_t>(la) + lb;
  // Summed in 64 bits, so the total cannot wrap before this check; the 5 leaves room for the
  // length and the closing zero.
  if (total > UINT32_MAX - 5u) return nullptr;
  const uint32_t length = static_cast<uint32_t>(total);
  uint8_t* blob = static_cast<uint8_t*>(ot_value_alloc(ctx, length + 5u));
  if (!blob) return nullptr;
  memcpy(blob, &length, sizeof length);
  if (la) memcpy(blob + 4, static_cast<const uint8_t*>(a) + 4, la);
  if (lb) memcpy(blob + 4 + la, static_cast<const uint8_t*>(b) + 4, lb);
  blob[4 + length] = 0;
  return blob;
}

// Maps the caller's buffer in place and allocates nothing, so the text must be writable; null is
// passed back.
OBEXPORT char* OBAPI ot_ansi_upper(obThis*, char* text) { return text ? fjstrupr(text) : text; }
OBEXPORT char* OBAPI ot_ansi_lower(obThis*, char* text) { return text ? fjstrlwr(text) : text; }
// lstrcmpA compares by the user's locale, so the order can differ from a byte comparison with
// strcmp.
OBEXPORT int OBAPI ot_ansi_strcmp(obThis*, const char* a, const char* b) { return lstrcmpA(a, b); }
