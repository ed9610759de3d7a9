// The text object: a copy of a multibyte text on the general heap (or none:
// a null text), counted with plain arithmetic.
#include <kvcrt.h>
#include <stdlib.h>
#include <string.h>

#include "dob/api/kvi.h"

namespace {

// Implements the counted text object behind the KVIString interface. CreateKVIString copies the
// caller's text and hands out the object with one reference; calls then arrive through the kOps
// table, and of() turns the interface pointer back into the whole object, which works only while
// face is the first member. Append and insert replace the buffer, so a pointer from get_buffer
// lasts only until the next change or the last release. A null text is a state of its own,
// distinct from an empty one.
struct StringObject {
  KVIString face;
  char* text;
  uint32_t count;
};

StringObject* of(KVIString* s) { return reinterpret_cast<StringObject*>(s); }

// A new cleared buffer holding a and b one after the other, or null.
char* joined(const char* a, size_t a_length, const char* b, size_t b_length) {
  // calloc clears the extra byte too, and that byte is the terminator.
  char* buffer = (char*)calloc(a_length + b_length + 1, 1);
  if (!buffer) return nullptr;
  memcpy(buffer, a, a_length);
  memcpy(buffer + a_length, b, b_length);
  return buffer;
}

int32_t KVAPI query(KVIUnknown* self, const KVIID* iid, void** out) {
  if (!out || !iid || (!KVUtil_IsEqualKVIID(iid, &IID_KVIBase) && !KVUtil_IsEqualKVIID(iid, &IID_KVIString)))
    return KVRESULT_FAIL;
  *out = self;
  kvi_addref(self);
  return 0;
}

uint32_t KVAPI add_ref(KVIUnknown* self) { return ++of((KVIString*)self)->count; }

uint32_t KVAPI release(KVIUnknown* self) {
  KVIString* s = (KVIString*)self;
  uint32_t left = --of(s)->count;
  // Destroy frees the object, so the result is taken from the local copy of the count.
  if (left == 0) s->ops->Destroy(s);
  return left;
}

int32_t KVAPI get_buffer(KVIString* self, const char** out) {
  if (!out) return KVRESULT_FAIL;
  *out = of(self)->text;
  return 0;
}

int32_t KVAPI get_length(KVIString* self, uint32_t* out) {
  if (!out) return KVRESULT_FAIL;
  *out = of(self)->text ? (uint32_t)strlen(of(self)->text) : 0;
  return 0;
}

int32_t KVAPI get_char_at(KVIString* self, uint32_t index, uint8_t* out) {
  const char* text = of(self)->text;
  // For "abc", index 2 gives 'c' and index 3 fails; the terminator cannot be read this way.
  if (!out || !text || index >= strlen(text)) return KVRESULT_FAIL;
  *out = (uint8_t)text[index];
  return 0;
}

int32_t KVAPI append(KVIString* self, KVIString* other) {
  if (!other) return 0;
  const char* tail = nullptr;
  if (other->ops->GetBuffer(other, &tail) < 0) return KVRESULT_FAIL;
  const char* own = of(self)->text ? of(self)->text : "";
  size_t own_length = strlen(own), tail_length = tail ? strlen(tail) : 0;
  // With nothing to add on either side the object stays as it was, so a null text does not turn
  // into an empty one.
  if (own_length + tail_length == 0) return 0;
  char* buffer = joined(own, own_length, tail ? tail : "", tail_length);
  if (!buffer) return KVRESULT_FAIL;
  // Freed only after the copy: when an object is appended to itself, tail points into this same
  // buffer. A failed allocation also leaves the old text intact.
  free(of(self)->text);
  of(self)->text = buffer;
  return 0;
}

int32_t KVAPI insert(KVIString* self, uint32_t position, KVIString* other) {
  char* own = of(self)->text;
  if (!own) return KVRESULT_FAIL;
  const char* piece = nullptr;
  // Tested before the position, so inserting nothing succeeds at any position.
  if (!other || other->ops->GetBuffer(other, &piece) < 0 || !piece || !*piece) return 0;
  size_t own_length = strlen(own), piece_length = strlen(piece);
  // The position must lie before an existing byte: "XY" into "abcd" at 1 gives "aXYbcd", while 4
  // is refused; adding at the end is append's work.
  if (position >= own_length) return KVRESULT_FAIL;
  char* buffer = (char*)calloc(own_length + piece_length + 1, 1);
  if (!buffer) return KVRESULT_FAIL;
  memcpy(buffer, own, position);
  memcpy(buffer + position, piece, piece_length);
  memcpy(buffer + position + piece_length, own + position, own_length - position);
  free(own);
  of(self)->text = buffer;
  return 0;
}

// The end may equal the length, so that a substring can reach the last byte.
int32_t KVAPI get_substring(KVIString* self, uint32_t start, uint32_t end, KVIString** out) {
  const char* text = of(self)->text;
  if (!out || !text) return KVRESULT_FAIL;
  size_t length = strlen(text);
  // Offsets are in bytes and end is exclusive: "hello" from 1 to 3 gives "el". Empty ranges are
  // refused, and end - start below cannot wrap around.
  if (start >= length || end <= start || end > length) return KVRESULT_FAIL;
  char* piece = joined(text + start, end - start, "", 0);
  if (!piece) return KVRESULT_FAIL;
  int32_t status = CreateKVIString(piece, out);
  // CreateKVIString made its own copy, so the temporary piece is freed whether or not that
  // succeeded.
  free(piece);
  return status;
}

int32_t KVAPI clone(KVIString* self, KVIString** out) {
  if (!out) return KVRESULT_FAIL;
  // A null text is passed on as null, so its clone is a null text too.
  return CreateKVIString(of(self)->text, out);
}

int32_t KVAPI is_null(KVIString* self, uint32_t* out) {
  if (!out) return KVRESULT_FAIL;
  *out = of(self)->text ? 0 : 1;
  return 0;
}

int32_t KVAPI compare(KVIString* self, KVIString* other, int32_t* out) {
  if (!out || !other || !of(self)->text) return KVRESULT_FAIL;
  const char* theirs = nullptr;
  int32_t status = other->ops->GetBuffer(other, &theirs);
  if (status < 0) return status;
  if (!theirs) return KVRESULT_FAIL;
  *out = _mbscmp((const unsigned char*)of(self)->text, (const unsigned char*)theirs);
  return 0;
}

void KVAPI destroy(KVIString* self) {
  free(of(self)->text);
  free(of(self));
}

// The entries are positional and must keep the order of the members of KVIStringOps.
const KVIStringOps kOps = {query,  add_ref,       release, get_buffer, get_length, get_char_at, append,
                           insert, get_substring, clone,   is_null,    compare,    destroy};

}  // namespace

extern "C" {

int32_t KVAPI CreateKVIString(const char* text, KVIString** out) {
  if (!out) return KVRESULT_FAIL;
  *out = nullptr;
  StringObject* s = (StringObject*)malloc(sizeof(StringObject));
  if (!s) return KVRESULT_FAIL;
  *s = StringObject{{&kOps}, nullptr, 0};
  if (text && !(s->text = strdup(text))) {
    free(s);
    return KVRESULT_FAIL;
  }
  *out = &s->face;
  add_ref((KVIUnknown*)&s->face);
  return 0;
}

// The result is borrowed from the string and must not be freed. Null can mean no object, a failed
// call or a null text.
const char* kvi_string_text(KVIString* string) {
  const char* text = nullptr;
  if (!string || string->ops->GetBuffer(string, &text) < 0) return nullptr;
  return text;
}

}  // extern "C"
