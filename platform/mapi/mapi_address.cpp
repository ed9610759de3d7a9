// The address book of a profile (lines "name<TAB>address" in UTF-8), the
// resolution of names, and the mail client's dialogs, which the responder
// answers (Cancel unless it says otherwise).
#include <ctype.h>
#include <string.h>
#include <strings.h>

#include <fstream>

#include "mapi_local.h"
#include "winuser.h"

namespace kvmapi {

namespace {

std::vector<Address> book_of(const Profile& profile) {
  std::vector<Address> out;
  std::ifstream in(profile.address_book);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t tab = line.find('\t');
    if (tab == std::string::npos || tab == 0 || tab + 1 == line.size()) continue;
    out.push_back({line.substr(0, tab), line.substr(tab + 1)});
  }
  return out;
}

bool starts_without_case(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() && strncasecmp(text.c_str(), prefix.c_str(), prefix.size()) == 0;
}

}  // namespace

std::vector<Address> resolve(const Profile& profile, const std::string& text) {
  if (text.empty()) return {};
  const std::vector<Address> book = book_of(profile);
  for (const Address& a : book)
    if (strcasecmp(a.address.c_str(), text.c_str()) == 0) return {a};
  std::vector<Address> found;
  for (const Address& a : book)
    if (starts_without_case(a.name, text)) found.push_back(a);
  return found;
}

bool ask_dialog(const char* what) {
  return MessageBoxA(nullptr, what, "Mail", MB_OKCANCEL | MB_DEFBUTTON2 | MB_TASKMODAL) == IDOK;
}

}  // namespace kvmapi

using namespace kvmapi;

ULONG WINAPI MAPIResolveName(LHANDLE lhSession, ULONG_PTR, LPSTR lpszName, FLAGS flFlags, ULONG,
                             lpMapiRecipDesc* lppRecip) {
  const Profile* profile = session_profile(lhSession);
  if (profile == nullptr) return MAPI_E_INVALID_SESSION;
  if (lppRecip == nullptr) return MAPI_E_FAILURE;
  const std::vector<Address> found = resolve(*profile, to_utf8(lpszName));
  if (found.empty()) return MAPI_E_UNKNOWN_RECIPIENT;
  if (found.size() > 1) {
    // The dialog lets the user pick one; OK takes the first.
    if (!(flFlags & MAPI_DIALOG)) return MAPI_E_AMBIGUOUS_RECIPIENT;
    if (!ask_dialog("Choose a recipient")) return MAPI_USER_ABORT;
  }
  Arena arena;
  auto* r = static_cast<MapiRecipDesc*>(arena.zeroed(sizeof(MapiRecipDesc)));
  if (r == nullptr) return MAPI_E_INSUFFICIENT_MEMORY;
  const std::string entry = "SMTP:" + found.front().address;
  r->ulRecipClass = MAPI_TO;
  r->lpszName = arena.text(to_cp932(found.front().name));
  r->lpszAddress = arena.text(to_cp932(entry));
  r->ulEIDSize = (ULONG)entry.size();
  r->lpEntryID = arena.text(entry);
  *lppRecip = static_cast<MapiRecipDesc*>(arena.release());
  return SUCCESS_SUCCESS;
}

ULONG WINAPI MAPIAddress(LHANDLE lhSession, ULONG_PTR, LPSTR, ULONG, LPSTR, ULONG, lpMapiRecipDesc, FLAGS, ULONG,
                         ULONG* lpnNewRecips, lpMapiRecipDesc* lppNewRecips) {
  if (session_profile(lhSession) == nullptr) return MAPI_E_INVALID_SESSION;
  if (lpnNewRecips == nullptr || lppNewRecips == nullptr) return MAPI_E_FAILURE;
  *lpnNewRecips = 0;
  *lppNewRecips = nullptr;
  // Closed with OK, the address book has had nothing chosen.
  return ask_dialog("Address book") ? SUCCESS_SUCCESS : MAPI_USER_ABORT;
}

ULONG WINAPI MAPIDetails(LHANDLE lhSession, ULONG_PTR, lpMapiRecipDesc lpRecip, FLAGS, ULONG) {
  if (session_profile(lhSession) == nullptr) return MAPI_E_INVALID_SESSION;
  if (lpRecip == nullptr) return MAPI_E_FAILURE;
  return ask_dialog("Recipient details") ? SUCCESS_SUCCESS : MAPI_USER_ABORT;
}
