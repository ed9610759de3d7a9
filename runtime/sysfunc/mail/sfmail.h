// What the mail session functions share: the session object and its
// Simple MAPI handle, the mail library record of the window-layer context,
// the answers as mailreturncode values, and the conversion between the
// script structures and the Simple MAPI records.
#ifndef KV_SFMAIL_H
#define KV_SFMAIL_H

#include <stdint.h>

#include <string>
#include <vector>

#include "shell/api/fnmaillib.h"
#include "core/api/obthis.h"
#include "core/api/otvalue.h"

namespace sfmail {

constexpr uint16_t kReturnCode = 16439;  // the type code of mailreturncode
constexpr uint32_t kFailure = 1, kNoMessages = 17;

// The column of the answer tables a method maps Simple MAPI answers with.
enum Mapping { kLogon, kLogoff, kSend, kRead, kDetails, kOther };
uint32_t code_of(Mapping mapping, ULONG answer);

// The method's answer: a mailreturncode, null for a null argument.
int32_t answer(obThis* ctx, uint32_t code, bool null = false);

// The called-on mailsession object, its Simple MAPI session handle and the
// session's mail library record (null before the first logon).
struct Session {
  OB_OBJECT* object = nullptr;
  LHANDLE handle = 0;
  FN_MAILLIB* library = nullptr;
  explicit Session(obThis* ctx);
  // A session to call the mail system through: logged on, with its library.
  bool usable() const { return object != nullptr && handle != 0 && library != nullptr; }
};

// The records built from script structures, pointing at the structures'
// own texts; valid while the structures are not changed.
struct BuiltRecipients {
  std::vector<MapiRecipDesc> list;
};
struct BuiltMessage {
  MapiMessage message{};
  BuiltRecipients recipients;
  std::vector<MapiFileDesc> files;
};
void build_recipient(obThis* ctx, OB_OBJECT* recipient, MapiRecipDesc* out);
void build_recipients(obThis* ctx, OB_OBJECT* message, BuiltRecipients* out);
void build_message(obThis* ctx, OB_OBJECT* message, BuiltMessage* out);

// The structures written from records handed back by the mail system.
void store_recipient(obThis* ctx, OB_OBJECT* recipient, const MapiRecipDesc* from);
// The message's recipient array replaced by the originator (when given)
// and the recipients in order.
bool store_recipients(obThis* ctx, OB_OBJECT* message, const MapiRecipDesc* originator, const MapiRecipDesc* list,
                      ULONG count);
bool store_message(obThis* ctx, OB_OBJECT* message, const MapiMessage* from);

// Field access of structure and session objects.
const char* text_field(obThis* ctx, OB_OBJECT* object, uint32_t field);
bool set_text_field(obThis* ctx, OB_OBJECT* object, uint32_t field, const char* text);
bool set_texts_field(obThis* ctx, OB_OBJECT* object, uint32_t field, const std::vector<std::string>& texts);

// The object a by-reference structure argument leads to; null when none.
OB_OBJECT* referenced_object(obThis* ctx, OT_REFPAK* packet);

}  // namespace sfmail

#endif
