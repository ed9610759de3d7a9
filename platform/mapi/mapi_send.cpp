// Sending: the message is written into the outbox folder, from which a
// transport outside this system takes it; Bcc stays in this copy only.
#include "mapi_folder.h"

using namespace kvmapi;

ULONG WINAPI MAPISendMail(LHANDLE lhSession, ULONG_PTR, lpMapiMessage lpMessage, FLAGS flFlags, ULONG) {
  const Profile* profile = session_profile(lhSession);
  if (profile == nullptr) return MAPI_E_INVALID_SESSION;
  if (lpMessage == nullptr) return MAPI_E_FAILURE;
  if (flFlags & MAPI_DIALOG) {
    if (!ask_dialog("Send a message")) return MAPI_USER_ABORT;
  }
  Message m;
  if (const ULONG built = message_of(lpMessage, *profile, &m); built != SUCCESS_SUCCESS) return built;
  if (m.to.empty() && m.cc.empty() && m.bcc.empty()) return MAPI_E_UNKNOWN_RECIPIENT;
  return deliver(profile->outbox, new_id(), compose(m), false);
}

ULONG WINAPI MAPISendDocuments(ULONG_PTR, LPSTR, LPSTR, LPSTR, ULONG) {
  // The send dialog would take the recipients; without a person there are
  // none to send to.
  return ask_dialog("Send documents") ? MAPI_E_UNKNOWN_RECIPIENT : MAPI_USER_ABORT;
}
