// The bodies of the session-management requests and replies: texts as the
// peer sends them, the connect body, the error record and the list of
// connection-information records.
#include <stdlib.h>
#include <string.h>

#include "dob/api/dkvmsg.h"
#include "dkvmsg_local.h"

namespace {

// Taking the pointer by reference lets it be set to null after the free, so a second call on the
// same field is harmless: free ignores null.
void free_text(char*& text) {
  free(text);
  text = nullptr;
}

// Wipes a secret before its memory goes back; the compiler may not drop
// the stores.
void wipe_text(char*& text) {
  if (text) {
    // The volatile pointer makes each zero store count as an effect the compiler must keep, even
    // though free follows at once. The loop ends at the terminator, so it covers the length of the
    // text.
    volatile char* p = text;
    while (*p) *p++ = 0;
  }
  free_text(text);
}

// A heap copy rather than a literal, because the records holding it are later released with free.
// It is null when memory runs out, which the caller has to test.
char* empty_text() { return strdup(""); }

// Bytes of a connection-information record at the least: three strings,
// the boolean, the count, two date-times, and two strings more in version 1.
uint32_t min_record_bytes(uint8_t version) { return 3 * 4 + 1 + 4 + 2 * 11 + (version >= 1 ? 2 * 4 : 0); }

}  // namespace

uint32_t dkvsess_bytes_left(DataIter* reader) {
  const uint32_t size = shmi_DataIter_GetSize(reader);
  const uint32_t at = shmi_DataIter_GetCurrentPosition(reader);
  // A position at or past the end gives 0, so the unsigned subtraction cannot wrap to a huge
  // count.
  return at < size ? size - at : 0;
}

// Looks ahead only: the position is put back whether the text passes or not, so dkvsess_read_text
// can read again from the length. The length 0xFFFFFFFF marks a null text, which passes with no
// bytes to check.
int32_t dkvsess_check_text(DataIter* reader) {
  const uint32_t at = shmi_DataIter_GetCurrentPosition(reader);
  uint32_t n = 0;
  int32_t result = shmi_DataIter_GetULong(reader, &n);
  if (result >= 0 && n != 0xFFFFFFFFu) {
    // The length counts the terminator, so even an empty text has length 1. Refusing 0 here also
    // keeps n - 1 below from wrapping.
    if (n == 0) {
      result = DKV_E_FORMAT;
    } else if (n > dkvsess_bytes_left(reader)) {
      result = SHMI_E_UNDERRUN;
    } else {
      // The length is known to fit by now, so the bytes may be touched. With n = 3, 'a' 'b' 0
      // passes, while 'a' 0 0 is refused because memchr finds a zero among the first two bytes.
      const uint8_t* bytes = shmi_DataIter_GetBlockPointer(reader);
      // One zero byte, the last: a text with one inside would read
      // shorter than the peer meant.
      if (bytes[n - 1] != 0 || memchr(bytes, 0, n - 1)) result = DKV_E_FORMAT;
    }
  }
  shmi_DataIter_MoveTo(reader, at);
  return result;
}

// The result is null until the checked read succeeds, so callers can free the field after any
// failure. They own the text and release it with free.
int32_t dkvsess_read_text(DataIter* reader, char** text) {
  *text = nullptr;
  const int32_t checked = dkvsess_check_text(reader);
  if (checked < 0) return checked;
  return shmi_DataIter_GetString(reader, nullptr, nullptr, text);
}

int32_t dkvsess_read_time(DataIter* reader, SH_TIME* value) {
  // Decoded into a local first, so the caller's value changes only when all checks pass.
  SH_TIME t{};
  const int32_t result = shmi_DataIter_GetDateTime(reader, &t);
  if (result < 0) return result;
  // Date and time can be absent independently, and the range checks apply only to the half that is
  // present. Months count from 0: 11 is accepted, 12 is refused.
  const bool date = t.year != SH_NO_DATE;
  const bool time = t.hour != SH_NO_TIME;
  if (date && (t.month > 11 || t.day < 1 || t.day > 31)) return DKV_E_FORMAT;
  if (time && (t.hour > 23 || t.minute > 59 || t.second > 59 || t.microsecond < 0 || t.microsecond > 999999))
    return DKV_E_FORMAT;
  *value = t;
  return 0;
}

void dkvsess_write_connect_body(DataBlob* blob, const DKV_CONNECT_BODY* body) {
  shmi_DataBlob_addString(blob, body->session);
  shmi_DataBlob_addString(blob, body->computer);
  shmi_DataBlob_addString(blob, body->user);
  shmi_DataBlob_addString(blob, body->userId);
  shmi_DataBlob_addString(blob, body->password);
  shmi_DataBlob_addString(blob, body->connectString);
  shmi_DataBlob_addULong(blob, body->sessionId);
}

int32_t dkvsess_read_connect_body(DataIter* reader, DKV_CONNECT_BODY* body) {
  *body = DKV_CONNECT_BODY{};
  // The fields stand in the order dkvsess_write_connect_body writes them; a change to one order
  // needs the same change in the other. After the first failure the loop reads nothing more.
  char** texts[] = {&body->session, &body->computer, &body->user, &body->userId, &body->password,
                    &body->connectString};
  int32_t result = 0;
  for (char** t : texts)
    if (result >= 0) result = dkvsess_read_text(reader, t);
  if (result >= 0) result = shmi_DataIter_GetULong(reader, &body->sessionId);
  // The body was cleared at the start, so the texts not reached are null and a half-read body can
  // be freed whole.
  if (result < 0) dkvsess_free_connect_body(body);
  return result;
}

void dkvsess_free_connect_body(DKV_CONNECT_BODY* body) {
  free_text(body->session);
  free_text(body->computer);
  free_text(body->user);
  free_text(body->userId);
  wipe_text(body->password);
  free_text(body->connectString);
}

void dkvsess_write_error_body(DataBlob* blob, const RT_ERROR_STRUCT* record) {
  shmi_DataBlob_addString(blob, record->text);
  // The number travels as a signed 16-bit value and the reader casts it back to unsigned: 40000
  // goes out as -25536 and returns as 40000.
  shmi_DataBlob_addShort(blob, static_cast<int16_t>(record->id));
  shmi_DataBlob_addUShort(blob, record->line);
  shmi_DataBlob_addString(blob, record->group);
  shmi_DataBlob_addString(blob, record->class_name);
  shmi_DataBlob_addString(blob, record->routine);
}

int32_t dkvsess_read_error_body(DataIter* reader, RT_ERROR_STRUCT* record) {
  *record = RT_ERROR_STRUCT{};
  int16_t number = 0;
  uint16_t line = 0;
  int32_t result = dkvsess_read_text(reader, &record->text);
  if (result >= 0) result = shmi_DataIter_GetShort(reader, &number);
  if (result >= 0) result = shmi_DataIter_GetUShort(reader, &line);
  if (result >= 0) result = dkvsess_read_text(reader, &record->group);
  if (result >= 0) result = dkvsess_read_text(reader, &record->class_name);
  if (result >= 0) result = dkvsess_read_text(reader, &record->routine);
  // Number and line are stored only after everything was read, so a failure leaves them zero and
  // the texts freed and null.
  if (result < 0) {
    dkvsess_free_error_body(record);
    return result;
  }
  record->id = static_cast<uint16_t>(number);
  record->line = line;
  return 0;
}

void dkvsess_free_error_body(RT_ERROR_STRUCT* record) {
  free_text(record->text);
  free_text(record->group);
  free_text(record->class_name);
  free_text(record->routine);
}

void dkvsess_write_connection_info(DataBlob* blob, const DKV_CONNECTION_INFO* records, uint32_t count) {
  shmi_DataBlob_addByte(blob, DKV_CONNECTION_INFO_VERSION);
  shmi_DataBlob_addULong(blob, count);
  for (uint32_t i = 0; i < count; i++) {
    const DKV_CONNECTION_INFO& r = records[i];
    shmi_DataBlob_addString(blob, r.clientId);
    shmi_DataBlob_addString(blob, r.location);
    shmi_DataBlob_addString(blob, r.userId);
    shmi_DataBlob_addBool(blob, r.busy);
    shmi_DataBlob_addLong(blob, r.callCount);
    shmi_DataBlob_addDateTime(blob, &r.connectTime);
    shmi_DataBlob_addDateTime(blob, &r.lastCallTime);
    shmi_DataBlob_addString(blob, r.connectUserId);
    shmi_DataBlob_addString(blob, r.connectString);
  }
}

int32_t dkvsess_read_connection_count(DataIter* reader, uint8_t version, uint32_t* count) {
  *count = 0;
  uint32_t n = 0;
  const int32_t result = shmi_DataIter_GetULong(reader, &n);
  if (result < 0) return result;
  // Dividing the bytes left by the smallest record bounds the count without a multiplication that
  // could overflow. A version 1 record takes at least 47 bytes, so with 100 left a count of 3 is
  // refused.
  if (n > dkvsess_bytes_left(reader) / min_record_bytes(version)) return DKV_E_FORMAT;
  *count = n;
  return 0;
}

// The record must come in zeroed: after a failure the later texts are untouched, and the caller
// frees them all.
int32_t dkvsess_read_connection_record(DataIter* reader, uint8_t version, DKV_CONNECTION_INFO* r) {
  int32_t result = dkvsess_read_text(reader, &r->clientId);
  if (result >= 0) result = dkvsess_read_text(reader, &r->location);
  if (result >= 0) result = dkvsess_read_text(reader, &r->userId);
  if (result >= 0) result = shmi_DataIter_GetBool(reader, &r->busy);
  if (result >= 0) result = shmi_DataIter_GetLong(reader, &r->callCount);
  if (result >= 0) result = dkvsess_read_time(reader, &r->connectTime);
  if (result >= 0) result = dkvsess_read_time(reader, &r->lastCallTime);
  if (version >= 1) {
    if (result >= 0) result = dkvsess_read_text(reader, &r->connectUserId);
    if (result >= 0) result = dkvsess_read_text(reader, &r->connectString);
  } else if (result >= 0) {
    // Version 0 records carry no connect user and string.
    r->connectUserId = empty_text();
    r->connectString = empty_text();
    if (!r->connectUserId || !r->connectString) result = SMI_E_NOMEMORY;
  }
  return result;
}

int32_t dkvsess_read_connection_info(DataIter* reader, DKV_CONNECTION_INFO** records, uint32_t* count,
                                     uint8_t* version) {
  *records = nullptr;
  *count = 0;
  uint8_t v = 0;
  uint32_t n = 0;
  int32_t result = shmi_DataIter_GetByte(reader, &v);
  if (result < 0) return result;
  *version = v;
  if (v > DKV_CONNECTION_INFO_VERSION) return DKV_E_VERSION;
  // A count the body cannot hold is refused before anything is allocated.
  if ((result = dkvsess_read_connection_count(reader, v, &n)) < 0) return result;
  // Zeroing matters for the cleanup, which frees every record, read or not. One record is
  // allocated for a count of 0, since calloc of nothing may return null and would pass for lack of
  // memory.
  auto* list = static_cast<DKV_CONNECTION_INFO*>(calloc(n ? n : 1, sizeof(DKV_CONNECTION_INFO)));
  if (!list) return SMI_E_NOMEMORY;
  for (uint32_t done = 0; result >= 0 && done < n; done++) result = dkvsess_read_connection_record(reader, v, &list[done]);
  if (result < 0) {
    // The full count is right even when reading stopped early, because the unread records hold
    // only null pointers.
    dkvsess_free_connection_info(list, n);
    return result;
  }
  *records = list;
  *count = n;
  return 0;
}

void dkvsess_free_connection_info(DKV_CONNECTION_INFO* records, uint32_t count) {
  if (!records) return;
  for (uint32_t i = 0; i < count; i++) {
    free_text(records[i].clientId);
    free_text(records[i].location);
    free_text(records[i].userId);
    free_text(records[i].connectUserId);
    free_text(records[i].connectString);
  }
  free(records);
}
