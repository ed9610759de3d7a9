// The named-pipe message header, the transport's options and its error
// texts.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "foundation/api/rtentry.h"
#include "np_local.h"

namespace np {

// Stateless helpers: raw bytes become a Header, which classify turns into the reader's next
// action, while option texts become numbers and error ids become messages.
Header header_from_bytes(const uint8_t bytes[24]) {
  Header h;
  memcpy(&h, bytes, sizeof h);
  return h;
}

HeaderAction classify(const Header& h, uint32_t maxMessage) {
  // An empty message is judged by control alone; its kind is not looked at.
  if (h.length == 0) {
    if (h.control == kControlDisconnect) return HeaderAction::kPeerDisconnects;
    if (h.control == kControlAcknowledge) return HeaderAction::kAcknowledged;
    return HeaderAction::kIgnore;
  }
  if (h.kind != kKindData) return HeaderAction::kStop;
  // The limit itself still passes: with maxMessage 65536, a length of 65536 is kBody and 65537 is
  // kTooLarge.
  return h.length > maxMessage ? HeaderAction::kTooLarge : HeaderAction::kBody;
}

int32_t buffer_size(const char* option) {
  const long v = option ? atol(option) : 512;
  // Smaller pieces than this would keep a header from going out whole.
  return v < 64 ? 512 : (int32_t)v;
}

// Unlike buffer_size there is no lower bound: text without a leading number gives 0, not 1000.
int32_t time_out(const char* option) { return option ? (int32_t)atol(option) : 1000; }

bool error_text(int32_t id, uint32_t systemError, char* buffer, uint32_t size) {
  if (!buffer || size == 0 || id < (int32_t)kServerCreate || id > (int32_t)kNoListening) return false;
  char format[256] = "";
  if (LoadStringA(rt_lib_instance(), kTextBase + (UINT)id, format, sizeof format) <= 0) return false;
  // Only these ids have their text used as a format; the others are copied literally, cut to size.
  if (id == (int32_t)kReadFailed || id == (int32_t)kWriteFailed || id == (int32_t)kConnectFailed) {
    char text[256];
    snprintf(text, sizeof text, format, (int)systemError);
    snprintf(buffer, size, "%s", text);
  } else {
    snprintf(buffer, size, "%s", format);
  }
  return true;
}

}  // namespace np
