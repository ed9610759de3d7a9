// Logging on and off: a session holds its profile and, once a read message
// had attachments, a private folder for them that the logoff removes.
#include <stdlib.h>
#include <string.h>

#include <filesystem>
#include <map>
#include <mutex>

#include "kvplat_base.h"
#include "mapi_local.h"

namespace kvmapi {

namespace {

// Keeps the open sessions in one table from handle to profile, guarded by g_lock. MAPILogon loads
// a profile, checks both folders and only then opens a session; MAPILogoff ends it by its handle.
// The attachments path stays empty until a folder is first asked for, which tells close_session
// whether there is anything to remove.
struct Session {
  Profile profile;
  std::string attachments;
};

std::mutex g_lock;
std::map<LHANDLE, Session> g_sessions;
LHANDLE g_next = 1;

}  // namespace

LHANDLE open_session(const Profile& profile) {
  std::lock_guard<std::mutex> hold(g_lock);
  const LHANDLE handle = g_next++;
  g_sessions[handle].profile = profile;
  return handle;
}

// The pointer is used after the lock is released: std::map does not move its elements when others
// come or go, so it holds until this session is closed and must not be used after that.
const Profile* session_profile(LHANDLE session) {
  std::lock_guard<std::mutex> hold(g_lock);
  auto it = g_sessions.find(session);
  return it != g_sessions.end() ? &it->second.profile : nullptr;
}

bool session_attachment_folder(LHANDLE session, std::string* folder) {
  std::lock_guard<std::mutex> hold(g_lock);
  auto it = g_sessions.find(session);
  if (it == g_sessions.end()) return false;
  if (it->second.attachments.empty()) {
    std::string pattern = std::string(kvplat_root()) + "/mail-attachments-XXXXXX";
    // mkdtemp replaces the X's in place, so pattern then holds the real path. On failure
    // attachments stays empty and a later call tries again.
    if (mkdtemp(pattern.data()) == nullptr) return false;
    it->second.attachments = pattern;
  }
  *folder = it->second.attachments;
  return true;
}

bool close_session(LHANDLE session) {
  std::string attachments;
  {
    std::lock_guard<std::mutex> hold(g_lock);
    auto it = g_sessions.find(session);
    if (it == g_sessions.end()) return false;
    attachments = it->second.attachments;
    g_sessions.erase(it);
  }
  // The removal runs after the lock is released, so deleting files does not hold up other
  // sessions. Its failure does not fail the logoff.
  std::error_code ignored;
  if (!attachments.empty()) std::filesystem::remove_all(attachments, ignored);
  return true;
}

}  // namespace kvmapi

ULONG WINAPI MAPILogon(ULONG_PTR, LPSTR lpszProfileName, LPSTR, FLAGS, ULONG, LPLHANDLE lplhSession) {
  if (lplhSession == nullptr) return MAPI_E_FAILURE;
  kvmapi::Profile profile;
  if (!kvmapi::load_profile(lpszProfileName, &profile)) return MAPI_E_LOGIN_FAILURE;
  if (!kvmapi::folder_is_private(profile.inbox) || !kvmapi::folder_is_private(profile.outbox))
    return MAPI_E_LOGIN_FAILURE;
  *lplhSession = kvmapi::open_session(profile);
  return SUCCESS_SUCCESS;
}

ULONG WINAPI MAPILogoff(LHANDLE lhSession, ULONG_PTR, FLAGS, ULONG) {
  return kvmapi::close_session(lhSession) ? SUCCESS_SUCCESS : MAPI_E_INVALID_SESSION;
}
