// The eight connection fields a control keeps for its own log-on, read and
// set by the host. The two passwords are never handed out: their getters
// answer a mask while one is set. Only the engine's own copy into a
// transaction object reads them as they are.
#include <string.h>

#include "api/api/rzitems.h"
#include "items_local.h"
#include "kvrzentries.h"
#include "rows/api/rztrans.h"

namespace {

// What a set password reads as.
const char kPasswordMask[] = "********";

struct LogonField {
  char* RZ_ROW_STORE::* field;
  bool secret;
};

constexpr LogonField kVendor{&RZ_ROW_STORE::dbVendor, false};
constexpr LogonField kLogid{&RZ_ROW_STORE::dbLogid, false};
constexpr LogonField kLogpass{&RZ_ROW_STORE::dbLogpass, true};
constexpr LogonField kServer{&RZ_ROW_STORE::dbServer, false};
constexpr LogonField kDatabase{&RZ_ROW_STORE::dbDatabase, false};
constexpr LogonField kUserid{&RZ_ROW_STORE::dbUserid, false};
constexpr LogonField kDatabasepass{&RZ_ROW_STORE::dbDatabasepass, true};
constexpr LogonField kParm{&RZ_ROW_STORE::dbParm, false};

// The store whose connection fields the control may show: only a select
// or a procedure connects by itself. Null otherwise.
RZ_ROW_STORE* logon_store(RZ_INSTANCE* in) {
  RZ_ROW_STORE* s = in->row_store;
  if (!s || (s->sourceKind != RZ_SOURCE_SELECT && s->sourceKind != RZ_SOURCE_PROCEDURE)) return nullptr;
  return s;
}

// The field's text as the host may see it, or unmasked as it is kept.
const char* shown(const RZ_ROW_STORE* s, const LogonField& f, bool unmasked) {
  const char* text = s->*f.field;
  if (!text || !*text) return "";
  return f.secret && !unmasked ? kPasswordMask : text;
}

int32_t get(HWND window, char* buffer, int32_t size, const LogonField& f, bool unmasked = false) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in || size <= 0 || !buffer) return kNoInstance;
  RzNestedScope nested(in);
  if (!nested.ok()) return kNoInstance;
  const RZ_ROW_STORE* s = logon_store(in);
  if (!s) return kNoInstance;
  items_copy_padded(buffer, size, shown(s, f, unmasked));
  return 0;
}

int32_t length(HWND window, const LogonField& f, bool unmasked = false) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in) return kNoInstance;
  RzNestedScope nested(in);
  if (!nested.ok()) return kNoInstance;
  const RZ_ROW_STORE* s = logon_store(in);
  if (!s) return kNoInstance;
  return static_cast<int32_t>(strlen(shown(s, f, unmasked)));
}

int16_t set(HWND window, const char* text, const LogonField& f) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in || !text) return kNoInstance;
  RzNestedScope nested(in);
  if (!nested.ok()) return kNoInstance;
  RZ_ROW_STORE* s = logon_store(in);
  if (!s) return kNoInstance;
  rzStoreTextReplace(in, &(s->*f.field), text);
  return 0;
}

}  // namespace

#define KV_LOGON_FIELD(suffix, record)                                                                \
  extern "C" int16_t KVAPI rzGetDB##suffix(HWND window, char* buffer, int16_t size) {                 \
    return static_cast<int16_t>(get(window, buffer, size, record));                                   \
  }                                                                                                   \
  extern "C" int32_t KVAPI rzGetDB##suffix##Length(HWND window) { return length(window, record); }    \
  extern "C" int16_t KVAPI rzSetDB##suffix(HWND window, const char* text) { return set(window, text, record); }

KV_LOGON_FIELD(vendor, kVendor)
KV_LOGON_FIELD(logid, kLogid)
KV_LOGON_FIELD(logpass, kLogpass)
KV_LOGON_FIELD(server, kServer)
KV_LOGON_FIELD(database, kDatabase)
KV_LOGON_FIELD(userid, kUserid)
KV_LOGON_FIELD(databasepass, kDatabasepass)
KV_LOGON_FIELD(parm, kParm)

namespace {

// By RzLogonField.
constexpr const LogonField* kFields[] = {&kVendor, &kLogid,  &kLogpass,      &kServer,
                                         &kDatabase, &kUserid, &kDatabasepass, &kParm};

}  // namespace

int32_t rzLogonFieldLength(HWND window, RzLogonField field) { return length(window, *kFields[field], true); }

int32_t rzLogonFieldCopy(HWND window, RzLogonField field, char* buffer, int32_t size) {
  return get(window, buffer, size, *kFields[field], true);
}
