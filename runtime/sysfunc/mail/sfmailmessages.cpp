// The messages of a mail session: listing the inbox, reading, saving and
// deleting a message, and sending.
#include <string.h>

#include <optional>
#include <string>
#include <vector>

#include "core/api/otarglist.h"
#include "core/api/otrefpak.h"
#include "sysfunc/frame/sfargs.h"
#include "sysfunc/frame/sfassign.h"
#include "sysfunc/frame/sfframe.h"
#include "sysfunc/frame/sfhandlers.h"
#include "sfmail.h"
#include "kvsysslots.h"

using namespace sfmail;

namespace {

constexpr uint32_t kMessageIds = KV_SYSFIELD_MAILSESSION_MESSAGEID;
constexpr uint32_t kRecipientName = KV_SYSFIELD_MAILRECIPIENT_NAME;
constexpr size_t kFoundIdSize = 200, kSavedIdSize = 64;

// A structure passed by value: its object, null for a null argument.
OB_OBJECT* next_object(obThis* ctx) {
  uint32_t inst = 0;
  int32_t null = 0;
  ot_get_obinstarg(ctx, &inst, &null);
  return null ? nullptr : (OB_OBJECT*)(uintptr_t)inst;
}

}  // namespace

SF_HANDLER(fnmailGetMessages) {
  if (sf::refuse(ctx, "mailGetMessage")) return 1;
  Session session(ctx);
  std::string type;
  bool unread_only = false, null = false;
  for (uint32_t i = 0; i < argc && i < 2; ++i) {
    OT_DATA_NODE* arg = ot_get_next_evaled_arg(ctx);
    if (sf::is_null_item(arg)) {
      null = true;
      continue;
    }
    if (arg->type == OT_BOOLEAN) {
      unread_only = arg->value != 0;
    } else if (const char* text = (const char*)ot_get_valptr(ctx, arg)) {
      type = text;
    }
  }
  if (null) return answer(ctx, kFailure, true);
  if (!session.usable() || !session.library->find_next) return answer(ctx, kFailure);
  std::vector<std::string> ids;
  ULONG result;
  for (;;) {
    char id[kFoundIdSize] = "";
    result = session.library->find_next(session.handle, 0, (LPSTR)type.c_str(),
                                        ids.empty() ? nullptr : (LPSTR)ids.back().c_str(),
                                        unread_only ? MAPI_UNREAD_ONLY : 0, 0, id);
    if (result != SUCCESS_SUCCESS) break;
    id[kFoundIdSize - 1] = '\0';
    ids.push_back(id);
  }
  uint32_t code = kFailure;
  if (result == MAPI_E_NO_MESSAGES) code = ids.empty() ? kNoMessages : 0;
  else if (result == MAPI_USER_ABORT) code = 2;
  else if (result == MAPI_E_INSUFFICIENT_MEMORY) code = 5;
  set_texts_field(ctx, session.object, kMessageIds, ids);
  return answer(ctx, code);
}

SF_HANDLER(fnmailReadMessage) {
  (void)argc;
  if (sf::refuse(ctx, "mailReadMessage")) return 1;
  Session session(ctx);
  sf::TextArg id(ctx);
  OT_REFPAK* target = sf::next_ref(ctx);
  int32_t option_null = 0, mark_null = 0;
  const uint16_t option = (uint16_t)ot_get_simple_intarg(ctx, &option_null);
  const int16_t mark = ot_get_intarg(ctx, &mark_null);
  if (id.null() || !target || option_null || mark_null) return answer(ctx, kFailure, true);
  OB_OBJECT* message = referenced_object(ctx, target);
  if (!session.usable() || !message || !session.library->read_mail) return answer(ctx, kFailure);
  FLAGS flags = option == 1 ? MAPI_ENVELOPE_ONLY : option == 2 ? MAPI_SUPPRESS_ATTACH : option == 3 ? MAPI_BODY_AS_FILE : 0;
  if (!mark) flags |= MAPI_PEEK;
  MapiMessage* read = nullptr;
  const ULONG result = session.library->read_mail(session.handle, 0, (LPSTR)id.text(), flags, 0, &read);
  if (result == SUCCESS_SUCCESS && read) {
    store_message(ctx, message, read);
    if (session.library->free_buffer) session.library->free_buffer(read);
  }
  return answer(ctx, code_of(kRead, result));
}

SF_HANDLER(fnmailSaveMessage) {
  (void)argc;
  if (sf::refuse(ctx, "mailSaveMessage")) return 1;
  Session session(ctx);
  sf::TextArg id(ctx);
  OB_OBJECT* message = next_object(ctx);
  if (id.null() || !message) return answer(ctx, kFailure, true);
  if (!session.usable() || !session.library->save_mail) return answer(ctx, kFailure);
  BuiltMessage built;
  build_message(ctx, message, &built);
  char buffer[kSavedIdSize] = "";
  strncpy(buffer, id.text(), kSavedIdSize - 1);
  const ULONG result = session.library->save_mail(session.handle, 0, &built.message, 0, 0, buffer);
  return answer(ctx, code_of(kOther, result));
}

SF_HANDLER(fnmailDeleteMessage) {
  (void)argc;
  if (sf::refuse(ctx, "mailDeleteMessage")) return 1;
  Session session(ctx);
  sf::TextArg id(ctx);
  if (id.null()) return answer(ctx, kFailure, true);
  if (!session.usable() || !session.library->delete_mail) return answer(ctx, kFailure);
  return answer(ctx, code_of(kOther, session.library->delete_mail(session.handle, 0, (LPSTR)id.text(), 0, 0)));
}

SF_HANDLER(fnmailSend) {
  if (sf::refuse(ctx, "mailSend")) return 1;
  Session session(ctx);
  OB_OBJECT* message = argc >= 1 ? next_object(ctx) : nullptr;
  if (argc >= 1 && !message) return answer(ctx, kFailure, true);
  if (!session.usable()) return answer(ctx, kFailure);
  if (!message) {
    if (!session.library->send_documents) return answer(ctx, kFailure);
    return answer(ctx, code_of(kSend, session.library->send_documents(0, (LPSTR) "", (LPSTR) "", (LPSTR) "", 0)));
  }
  if (!session.library->send_mail) return answer(ctx, kFailure);
  BuiltMessage built;
  build_message(ctx, message, &built);
  // Without a named first recipient the mail client's send dialog opens.
  const MapiMessage& m = built.message;
  const bool named = m.nRecipCount > 0 && m.lpRecips[0].lpszName && *m.lpRecips[0].lpszName;
  const ULONG result = session.library->send_mail(session.handle, 0, &built.message, named ? 0 : MAPI_DIALOG, 0);
  return answer(ctx, code_of(kSend, result));
}

SF_HANDLER(fnmailAddress) {
  if (sf::refuse(ctx, "mailAddress")) return 1;
  Session session(ctx);
  OT_REFPAK* target = argc >= 1 ? sf::next_ref(ctx) : nullptr;
  if (argc >= 1 && !target) return answer(ctx, kFailure, true);
  OB_OBJECT* message = target ? referenced_object(ctx, target) : nullptr;
  if (!session.usable() || !session.library->address || (target && !message)) return answer(ctx, kFailure);
  BuiltRecipients recipients;
  if (message) build_recipients(ctx, message, &recipients);
  ULONG count = 0;
  MapiRecipDesc* chosen = nullptr;
  const ULONG result = session.library->address(
      session.handle, 0, nullptr, message ? 2 : 0, nullptr, (ULONG)recipients.list.size(),
      recipients.list.empty() ? nullptr : recipients.list.data(), 0, 0, &count, &chosen);
  if (result == SUCCESS_SUCCESS && chosen) {
    if (message && count > 0) store_recipients(ctx, message, nullptr, chosen, count);
    if (session.library->free_buffer) session.library->free_buffer(chosen);
  }
  return answer(ctx, code_of(kOther, result));
}

SF_HANDLER(fnmailRecipientDetails) {
  if (sf::refuse(ctx, "mailRecipientDetails")) return 1;
  Session session(ctx);
  OB_OBJECT* recipient = next_object(ctx);
  bool null = !recipient, updates = false;
  if (argc >= 2) {
    int32_t updates_null = 0;
    updates = ot_get_intarg(ctx, &updates_null) != 0;
    null = null || updates_null;
  }
  if (null) return answer(ctx, kFailure, true);
  if (!session.usable() || !session.library->details) return answer(ctx, kFailure);
  MapiRecipDesc record;
  build_recipient(ctx, recipient, &record);
  const ULONG result = session.library->details(session.handle, 0, &record, updates ? 0 : MAPI_AB_NOMODIFY, 0);
  return answer(ctx, code_of(kDetails, result));
}

SF_HANDLER(fnmailResolveRecipient) {
  if (sf::refuse(ctx, "mailResolveRecipient")) return 1;
  Session session(ctx);
  OT_REFPAK* target = sf::next_ref(ctx);
  bool null = !target, updates = false;
  if (argc >= 2) {
    int32_t updates_null = 0;
    updates = ot_get_intarg(ctx, &updates_null) != 0;
    null = null || updates_null;
  }
  if (null) return answer(ctx, kFailure, true);
  const OT_DATA_NODE* held = ot_refpak_target(ctx, target);
  const bool is_text = held && held->type == OT_STRING;
  OB_OBJECT* recipient = is_text ? nullptr : referenced_object(ctx, target);
  const char* name = is_text ? (held->flags & OT_FLAG_NULL ? nullptr : (const char*)ot_get_valptr(ctx, held))
                             : text_field(ctx, recipient, kRecipientName);
  if (is_text && !name) return answer(ctx, kFailure, true);
  if (!session.usable() || !session.library->resolve_name || (!is_text && !recipient))
    return answer(ctx, kFailure);
  MapiRecipDesc* resolved = nullptr;
  const FLAGS flags = MAPI_DIALOG | (updates ? 0 : MAPI_AB_NOMODIFY);
  const ULONG result = session.library->resolve_name(session.handle, 0, (LPSTR)(name ? name : ""), flags, 0, &resolved);
  if (result == SUCCESS_SUCCESS && resolved) {
    if (is_text) {
      const char* display = resolved->lpszName ? resolved->lpszName : "";
      sf::assign_text(ctx, target, display, strlen(display));
    } else {
      store_recipient(ctx, recipient, resolved);
    }
    if (session.library->free_buffer) session.library->free_buffer(resolved);
  }
  return answer(ctx, code_of(kOther, result));
}
