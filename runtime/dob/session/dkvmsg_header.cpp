// The session header: 00 0C, "SESNSRVC", the stream version and the
// request or reply code, right after the message layer's own header.
#include <stdlib.h>
#include <string.h>

#include "core/api/obreqqueue.h"
#include "dob/api/dkvmsg.h"
#include "dkvmsg_local.h"
#include "dob/api/kvi.h"

namespace {

constexpr uint16_t kHeaderLength = 12;
constexpr char kTag[8] = {'S', 'E', 'S', 'N', 'S', 'R', 'V', 'C'};

void append_header(SMIMSG* message, uint8_t code) {
  DataBlob* blob = message->Blob();
  shmi_DataBlob_addUShort(blob, kHeaderLength);
  for (char c : kTag) shmi_DataBlob_addByte(blob, static_cast<uint8_t>(c));
  shmi_DataBlob_addByte(blob, 0);
  shmi_DataBlob_addByte(blob, code);
}

}  // namespace

int32_t dkvsess_write_request_header(SMIMSG* message, uint8_t code, uint32_t sequenceNumber) {
  const int32_t result = message->InitRequest(0, sequenceNumber);
  if (result < 0) return result;
  message->Reset();
  append_header(message, code);
  return result;
}

int32_t dkvsess_write_reply_header(SMIMSG* message, uint8_t code, int32_t serviceFlag, uint32_t sequenceNumber) {
  const int32_t result = message->InitReply(0, serviceFlag, sequenceNumber, 0);
  if (result < 0) return result;
  message->Reset();
  append_header(message, code);
  return result;
}

int32_t dkvsess_read_header(SMIMSG* message, uint8_t* code, uint8_t* version, DataIter** reader) {
  *code = 0xFF;
  *version = 0xFF;
  *reader = nullptr;
  uint8_t service = 0;
  message->GetServiceId(&service);
  DataIter* iter = nullptr;
  int32_t result = message->GetBodyIterator(&iter);
  if (result >= 0 && !iter) result = DKV_E_INTERNAL;
  if (result >= 0) result = shmi_DataIter_Reset(iter);
  uint16_t length = 0;
  if (result >= 0) result = shmi_DataIter_GetUShort(iter, &length);
  if (result >= 0 && length != kHeaderLength) result = DKV_E_HEADER_LENGTH;
  uint8_t tag[8] = {};
  for (int i = 0; result >= 0 && i < 8; i++) result = shmi_DataIter_GetByte(iter, &tag[i]);
  if (result >= 0 && memcmp(tag, kTag, sizeof kTag) != 0) result = DKV_E_HEADER_TAG;
  uint8_t v = 0, c = 0;
  if (result >= 0) result = shmi_DataIter_GetByte(iter, &v);
  if (result >= 0) result = shmi_DataIter_GetByte(iter, &c);
  if (result < 0) {
    if (iter) shmi_DataIter_Release(iter);
    return result;
  }
  *code = c;
  *version = v;
  *reader = iter;
  return 0;
}

const char* dkvsess_request_name(uint8_t code) {
  const char* name = dkvcodes_request_name(code);
  return name ? name : DKV_UNKNOWN_NAME;
}

int32_t dkvsess_body_failure(int32_t readerCode) {
  return readerCode == SHMI_E_UNDERRUN ? DKV_E_INCOMPLETE : DKV_E_FORMAT;
}

char* dkvsess_session_text(obThis* ctx) {
  KVIID id{};
  if (ob_get_session_guid(ctx, &id) < 0) return nullptr;
  KVIString* text = nullptr;
  if (KVUtil_StringForKVIID(&id, &text) < 0 || !text) return nullptr;
  const char* chars = kvi_string_text(text);
  // The text form of an identifier is 38 characters; anything longer is
  // not one.
  char* copy = chars && strlen(chars) < 255 ? strdup(chars) : nullptr;
  kvi_release(text);
  return copy;
}
