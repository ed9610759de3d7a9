// Mail sessions: the mail library loaded at a session's first logon, logons
// and logoffs with the session list of the window-layer context, the end of
// every session with the application, and the answers of Simple MAPI as
// mailreturncode values.
#include <string.h>

#include <optional>

#include "shell/api/fnrtctx.h"
#include "shell/api/fnsessionend.h"
#include "kvstg.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/otarglist.h"
#include "sysfunc/frame/sfargs.h"
#include "sysfunc/frame/sfframe.h"
#include "sysfunc/frame/sfhandlers.h"
#include "sfmail.h"
#include "kvsysslots.h"

namespace sfmail {

namespace {

constexpr uint32_t kSessionId = KV_SYSFIELD_MAILSESSION_SESSIONID;

// A Simple MAPI answer and its code per mapping column; answers not listed
// give mailreturnfailure everywhere.
struct Row {
  ULONG answer;
  uint8_t codes[6];  // logon, logoff, send, read, details, other
};
const Row kRows[] = {
    {SUCCESS_SUCCESS, {0, 0, 0, 0, 0, 0}},
    {MAPI_USER_ABORT, {2, 1, 2, 1, 2, 2}},
    {MAPI_E_LOGIN_FAILURE, {3, 1, 3, 1, 1, 1}},
    {MAPI_E_DISK_FULL, {1, 1, 4, 4, 1, 1}},
    {MAPI_E_INSUFFICIENT_MEMORY, {5, 5, 5, 5, 5, 5}},
    {MAPI_E_TOO_MANY_SESSIONS, {7, 1, 7, 1, 1, 1}},
    {MAPI_E_TOO_MANY_FILES, {1, 1, 8, 8, 1, 1}},
    {MAPI_E_TOO_MANY_RECIPIENTS, {1, 1, 9, 9, 1, 1}},
    {MAPI_E_ATTACHMENT_NOT_FOUND, {1, 1, 10, 1, 1, 1}},
    {MAPI_E_ATTACHMENT_WRITE_FAILURE, {1, 1, 1, 12, 1, 1}},
    {MAPI_E_UNKNOWN_RECIPIENT, {1, 1, 13, 1, 13, 1}},
};

template <typename Fn>
Fn entry(HMODULE library, const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

// The session's mail library record, made when it does not exist yet; null
// when the library cannot be loaded.
FN_MAILLIB* load_library(obThis* ctx) {
  FN_RTCONTEXT* rt = fn_rt_context(ctx);
  if (!rt) return nullptr;
  if (rt->mail_library) return rt->mail_library;
  HMODULE library = LoadLibraryA("MAPI32.DLL");
  if (!library) return nullptr;
  auto* record = (FN_MAILLIB*)kvstg_alc(rt->pool, sizeof(FN_MAILLIB), nullptr);
  if (!record) {
    FreeLibrary(library);
    return nullptr;
  }
  memset(record, 0, sizeof *record);
  record->library = library;
  record->logon = entry<FN_MAPI_LOGON>(library, "MAPILogon");
  record->logoff = entry<FN_MAPI_LOGOFF>(library, "MAPILogoff");
  record->send_mail = entry<FN_MAPI_SEND_MAIL>(library, "MAPISendMail");
  record->send_documents = entry<FN_MAPI_SEND_DOCUMENTS>(library, "MAPISendDocuments");
  record->find_next = entry<FN_MAPI_FIND_NEXT>(library, "MAPIFindNext");
  record->read_mail = entry<FN_MAPI_READ_MAIL>(library, "MAPIReadMail");
  record->save_mail = entry<FN_MAPI_SAVE_MAIL>(library, "MAPISaveMail");
  record->delete_mail = entry<FN_MAPI_DELETE_MAIL>(library, "MAPIDeleteMail");
  record->free_buffer = entry<FN_MAPI_FREE_BUFFER>(library, "MAPIFreeBuffer");
  record->address = entry<FN_MAPI_ADDRESS>(library, "MAPIAddress");
  record->details = entry<FN_MAPI_DETAILS>(library, "MAPIDetails");
  record->resolve_name = entry<FN_MAPI_RESOLVE_NAME>(library, "MAPIResolveName");
  record->open_sessions = shlist_new(rt->pool, nullptr);
  rt->mail_library = record;
  return record;
}

void set_session_id(obThis* ctx, OB_OBJECT* object, LHANDLE handle) {
  if (OT_DATA_NODE* item = ob_instance_lv(ctx, object, kSessionId)) {
    item->value = handle;
    item->flags = (uint16_t)(item->flags & ~OT_FLAG_NULL);
  }
}

// Removes the handle (found by value) from the session list.
void forget(SH_LIST* sessions, LHANDLE handle) {
  for (void* item = shlist_get_first(sessions); item; item = shlist_get_next(sessions)) {
    if ((LHANDLE)(uintptr_t)item == handle) {
      shlist_remove(sessions);
      return;
    }
  }
}

FLAGS logon_flags(bool given, uint16_t option) {
  if (!given) return MAPI_LOGON_UI;
  switch (option) {
    case 0:  // maildownload
      return MAPI_LOGON_UI | MAPI_FORCE_DOWNLOAD;
    case 1:  // mailnewsession
      return MAPI_LOGON_UI | MAPI_NEW_SESSION;
    case 2:  // mailnewsessionwithdownload
      return MAPI_LOGON_UI | MAPI_NEW_SESSION | MAPI_FORCE_DOWNLOAD;
    default:
      return MAPI_LOGON_UI;
  }
}

}  // namespace

uint32_t code_of(Mapping mapping, ULONG answer) {
  for (const Row& row : kRows)
    if (row.answer == answer) return row.codes[mapping];
  return kFailure;
}

int32_t answer(obThis* ctx, uint32_t code, bool null) {
  sf::return_enum(ctx, kReturnCode, code, null);
  return 1;
}

Session::Session(obThis* ctx) {
  OT_DATA_NODE self{};
  int32_t null = 0;
  ot_get_curr_obinst_expr(ctx, &self, &null);
  object = null ? nullptr : (OB_OBJECT*)(uintptr_t)self.value;
  const OT_DATA_NODE* id = object ? ob_get_field_data(ctx, object, kSessionId) : nullptr;
  handle = id && !(id->flags & OT_FLAG_NULL) ? id->value : 0;
  const FN_RTCONTEXT* rt = fn_rt_context(ctx);
  library = rt ? rt->mail_library : nullptr;
}

}  // namespace sfmail

using namespace sfmail;

SF_HANDLER(fnmailLogon) {
  if (sf::refuse(ctx, "mailLogon")) return 1;
  Session session(ctx);
  FN_MAILLIB* library = load_library(ctx);
  if (!session.object || !library) return answer(ctx, kFailure);
  std::optional<sf::TextArg> profile, password;
  bool null = false, with_option = false;
  uint16_t option = 0;
  if (argc >= 2) {
    profile.emplace(ctx);
    password.emplace(ctx);
    null = profile->null() || password->null();
  }
  if (argc == 1 || argc >= 3) {
    int32_t option_null = 0;
    option = (uint16_t)ot_get_simple_intarg(ctx, &option_null);
    null = null || option_null;
    with_option = true;
  }
  if (null) return answer(ctx, kFailure, true);
  if (!library->logon) return answer(ctx, kFailure);
  LHANDLE handle = 0;
  const ULONG result = library->logon(0, (LPSTR)(profile ? profile->text() : ""),
                                      (LPSTR)(password ? password->text() : ""), logon_flags(with_option, option), 0,
                                      &handle);
  if (result == SUCCESS_SUCCESS) {
    set_session_id(ctx, session.object, handle);
    shlist_insert(library->open_sessions, (void*)(uintptr_t)handle);
  }
  return answer(ctx, code_of(kLogon, result));
}

SF_HANDLER(fnmailLogoff) {
  (void)argc;
  if (sf::refuse(ctx, "mailLogoff")) return 1;
  Session session(ctx);
  if (!session.usable() || !session.library->logoff) return answer(ctx, kFailure);
  const ULONG result = session.library->logoff(session.handle, 0, 0, 0);
  if (result == SUCCESS_SUCCESS) {
    set_session_id(ctx, session.object, 0);
    forget(session.library->open_sessions, session.handle);
  }
  return answer(ctx, code_of(kLogoff, result));
}

SF_HANDLER(fnmailHandle) {
  (void)argc;
  if (sf::refuse(ctx, "mailHandle")) return 1;
  Session session(ctx);
  sf::return_ulong(ctx, session.handle);
  return 1;
}

void OBAPI fnmailLogoffAll(FN_RTCONTEXT* rt) {
  FN_MAILLIB* library = rt ? rt->mail_library : nullptr;
  if (!library) return;
  for (void* item = shlist_get_first(library->open_sessions); item; item = shlist_get_first(library->open_sessions)) {
    if (library->logoff) library->logoff((LHANDLE)(uintptr_t)item, 0, 0, 0);
    shlist_remove(library->open_sessions);
  }
  shlist_delete(library->open_sessions);
  if (library->library) FreeLibrary(library->library);
  kvstg_fee(rt->pool, library);
  rt->mail_library = nullptr;
}

// The mail library is asked of the loader, which finds it through its
// alias table only, never as a file of the current directory.
OBEXPORT int32_t OBAPI FN_MailIsAvailable(uint32_t) {
  HMODULE library = LoadLibraryA("MAPI32.DLL");
  if (!library) return 0;
  const int32_t found = GetProcAddress(library, "MAPISendDocuments") != nullptr ? 1 : 0;
  FreeLibrary(library);
  return found;
}

OBEXPORT void OBAPI FN_MailWithAttachment(OB_OBJECT* object, HWND parent, const char* path) {
  // Only an object of a session with a window layer sends.
  obThis* session = object && object->local ? object->local->session : nullptr;
  if (!session || !fn_rt_context(session) || !path) return;
  HMODULE library = LoadLibraryA("MAPI32.DLL");
  if (!library) return;
  if (auto send = entry<FN_MAPI_SEND_DOCUMENTS>(library, "MAPISendDocuments")) {
    const char* slash = strrchr(path, '\\');
    send((ULONG_PTR)parent, (LPSTR) ";", (LPSTR)path, (LPSTR)(slash ? slash + 1 : path), 0);
  }
  FreeLibrary(library);
}
