// The inbox of a session: finding, reading, saving and deleting messages,
// and the conversion between Simple MAPI records and messages.
#include <string.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "kvplat_base.h"
#include "mapi_folder.h"

namespace kvmapi {

namespace {

// A Message in UTF-8 stands between the two outside forms: saving fills one from the caller's
// CP932 record through message_of and composes it to text, and reading parses the stored text and
// lays it out as a record in one Arena. The four exported calls first turn the session handle into
// a Profile and then look for the message id in its inbox folder. Nothing is remembered here
// between calls, so the files in the inbox are the state, and an id stays usable for as long as
// find_entry can match it to a file.
std::string host_path(const char* path) {
  char host[4096];
  return path && *path && kvplat_path_to_host(path, host, sizeof host) > 0 ? std::string(host) : std::string();
}

// Binary mode keeps CR LF pairs and NUL bytes as they are. An empty file still counts as read,
// with bytes set to empty; a file that can't be opened leaves bytes untouched.
bool read_file(const std::string& path, std::string* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  *bytes = all.str();
  return true;
}

// Cuts at either kind of slash, so "C:\docs\a.txt" gives "a.txt" and a path ending in a slash
// gives an empty name. Pass UTF-8: in CP932 the second byte of a character can be 0x5C and would
// be taken for a backslash.
std::string base_name(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// An address without the "SMTP:" of an entry id.
std::string plain_address(std::string address) {
  if (strncasecmp(address.c_str(), "SMTP:", 5) == 0) address.erase(0, 5);
  return address;
}

// Expects r to be zeroed already, as the reserved field is not set. The entry id holds the address
// in UTF-8, without the CP932 conversion, and its size leaves out the terminator.
void fill_recipient(Arena& arena, MapiRecipDesc* r, ULONG kind, const Address& a) {
  r->ulRecipClass = kind;
  r->lpszName = arena.text(to_cp932(a.name));
  r->lpszAddress = arena.text(to_cp932("SMTP:" + a.address));
  const std::string entry = "SMTP:" + a.address;
  r->ulEIDSize = (ULONG)entry.size();
  r->lpEntryID = arena.text(entry);
}

}  // namespace

// Appends to the lists of m, so m must start out empty; after an error it is left partly filled.
ULONG message_of(const MapiMessage* record, const Profile& profile, Message* m) {
  m->subject = to_utf8(record->lpszSubject);
  m->body = to_utf8(record->lpszNoteText);
  m->message_type = to_utf8(record->lpszMessageType);
  m->conversation_id = to_utf8(record->lpszConversationID);
  m->receipt_requested = (record->flFlags & MAPI_RECEIPT_REQUESTED) != 0;
  m->from = {profile.name, profile.address};
  for (ULONG i = 0; i < record->nRecipCount && record->lpRecips; ++i) {
    const MapiRecipDesc& r = record->lpRecips[i];
    // The sender was set from the profile above, so an originator in the caller's list is dropped.
    if (r.ulRecipClass == MAPI_ORIG) continue;
    Address a{to_utf8(r.lpszName), plain_address(to_utf8(r.lpszAddress))};
    if (a.address.empty()) {
      const std::vector<Address> found = resolve(profile, a.name);
      // No match and several matches give the same error. With exactly one, the address book's
      // name replaces the one the caller typed.
      if (found.size() != 1) return MAPI_E_UNKNOWN_RECIPIENT;
      a = found.front();
    }
    if (a.name.empty()) a.name = a.address;
    (r.ulRecipClass == MAPI_CC ? m->cc : r.ulRecipClass == MAPI_BCC ? m->bcc : m->to).push_back(a);
  }
  for (ULONG i = 0; i < record->nFileCount && record->lpFiles; ++i) {
    const MapiFileDesc& f = record->lpFiles[i];
    const std::string path = host_path(f.lpszPathName);
    Attachment a;
    if (path.empty() || !read_file(path, &a.bytes)) return MAPI_E_ATTACHMENT_NOT_FOUND;
    a.file_name = f.lpszFileName && *f.lpszFileName ? to_utf8(f.lpszFileName) : base_name(to_utf8(f.lpszPathName));
    m->attachments.push_back(std::move(a));
  }
  return SUCCESS_SUCCESS;
}

}  // namespace kvmapi

using namespace kvmapi;

// The seed is the id the previous call returned, and the search starts behind it. The output
// buffer is filled without a length, so it needs room for the id and its terminator.
ULONG WINAPI MAPIFindNext(LHANDLE lhSession, ULONG_PTR, LPSTR lpszMessageType, LPSTR lpszSeedMessageID, FLAGS flFlags,
                          ULONG, LPSTR lpszMessageID) {
  const Profile* profile = session_profile(lhSession);
  if (profile == nullptr) return MAPI_E_INVALID_SESSION;
  if (lpszMessageID == nullptr) return MAPI_E_FAILURE;
  const std::string seed = lpszSeedMessageID ? lpszSeedMessageID : "";
  const std::string type = to_utf8(lpszMessageType);
  const std::vector<Entry> entries = entries_of(profile->inbox);
  size_t at = 0;
  if (!seed.empty()) {
    while (at < entries.size() && entries[at].id != seed) ++at;
    // The folder is listed anew in each call, so a seed deleted in the meantime ends the walk with
    // this error instead of starting it over.
    if (at == entries.size()) return MAPI_E_INVALID_MESSAGE;
    ++at;
  }
  for (; at < entries.size(); ++at) {
    const Entry& e = entries[at];
    if ((flFlags & MAPI_UNREAD_ONLY) && !e.unread) continue;
    if (!type.empty()) {
      std::string text;
      // The file is opened and parsed just when a type is asked for. One that can't be read is
      // passed over, not reported.
      if (!read_file(e.path, &text) || strcasecmp(parse(text).message_type.c_str(), type.c_str()) != 0) continue;
    }
    memcpy(lpszMessageID, e.id.c_str(), e.id.size() + 1);
    return SUCCESS_SUCCESS;
  }
  return MAPI_E_NO_MESSAGES;
}

// *lppMessage is written as the last step, so a caller sees either a complete record or its own
// old value.
ULONG WINAPI MAPIReadMail(LHANDLE lhSession, ULONG_PTR, LPSTR lpszMessageID, FLAGS flFlags, ULONG,
                          lpMapiMessage* lppMessage) {
  const Profile* profile = session_profile(lhSession);
  if (profile == nullptr) return MAPI_E_INVALID_SESSION;
  if (lppMessage == nullptr) return MAPI_E_FAILURE;
  Entry entry;
  std::string text;
  if (!find_entry(profile->inbox, lpszMessageID ? lpszMessageID : "", &entry) || !read_file(entry.path, &text))
    return MAPI_E_INVALID_MESSAGE;
  const Message m = parse(text);
  Arena arena;
  auto* out = static_cast<MapiMessage*>(arena.zeroed(sizeof(MapiMessage)));
  if (out == nullptr) return MAPI_E_INSUFFICIENT_MEMORY;
  out->lpszSubject = arena.text(to_cp932(m.subject));
  const bool envelope = (flFlags & MAPI_ENVELOPE_ONLY) != 0;
  // Asked as a file, the text is the first attachment and the note is empty.
  const bool body_file = !envelope && (flFlags & MAPI_BODY_AS_FILE);
  out->lpszNoteText = arena.text(envelope || body_file ? std::string() : to_cp932(m.body));
  out->lpszMessageType = arena.text(to_cp932(m.message_type));
  out->lpszDateReceived = arena.text(m.date);
  out->lpszConversationID = arena.text(to_cp932(m.conversation_id));
  // This is the state before the read: a message that the call itself marks as seen is still
  // reported as unread.
  out->flFlags = (entry.unread ? MAPI_UNREAD : 0) | (m.receipt_requested ? MAPI_RECEIPT_REQUESTED : 0);
  out->lpOriginator = static_cast<MapiRecipDesc*>(arena.zeroed(sizeof(MapiRecipDesc)));
  fill_recipient(arena, out->lpOriginator, MAPI_ORIG, m.from);
  const size_t count = m.to.size() + m.cc.size() + m.bcc.size();
  out->lpRecips = static_cast<MapiRecipDesc*>(arena.zeroed(count * sizeof(MapiRecipDesc)));
  // nRecipCount starts at zero in the zeroed record and serves as the write index, which gives the
  // order To, Cc, Bcc.
  for (const Address& a : m.to) fill_recipient(arena, &out->lpRecips[out->nRecipCount++], MAPI_TO, a);
  for (const Address& a : m.cc) fill_recipient(arena, &out->lpRecips[out->nRecipCount++], MAPI_CC, a);
  for (const Address& a : m.bcc) fill_recipient(arena, &out->lpRecips[out->nRecipCount++], MAPI_BCC, a);
  std::vector<Attachment> files;
  if (body_file) files.push_back(Attachment{"", to_cp932(m.body)});
  if (!envelope && !(flFlags & MAPI_SUPPRESS_ATTACH)) files.insert(files.end(), m.attachments.begin(), m.attachments.end());
  if (!files.empty()) {
    std::string folder;
    if (!session_attachment_folder(lhSession, &folder)) return MAPI_E_ATTACHMENT_WRITE_FAILURE;
    out->lpFiles = static_cast<MapiFileDesc*>(arena.zeroed(files.size() * sizeof(MapiFileDesc)));
    for (const Attachment& a : files) {
      const bool body = body_file && out->nFileCount == 0;
      // Directories in the name are cut off, and "." and ".." are replaced below, so the file
      // lands inside the session's folder whatever the message says.
      std::string name = body ? "body.txt" : base_name(a.file_name);
      if (name.empty() || name == "." || name == "..") name = "attachment";
      // The number keeps equal names apart: two attachments called a.png become 1-a.png and
      // 2-a.png.
      const std::string path = folder + "/" + std::to_string(out->nFileCount + 1) + "-" + name;
      std::ofstream file(path, std::ios::binary | std::ios::trunc);
      // The flush brings a full disk to light here; left to the destructor, the error would go
      // unnoticed.
      if (!(file << a.bytes) || !file.flush()) return MAPI_E_ATTACHMENT_WRITE_FAILURE;
      MapiFileDesc& f = out->lpFiles[out->nFileCount++];
      f.nPosition = (ULONG)-1;
      f.lpszPathName = arena.text(to_cp932(path));
      f.lpszFileName = arena.text(to_cp932(a.file_name));
    }
  }
  // Marked after the attachments are written, so a read that fails on them leaves the message
  // unread.
  if (!(flFlags & MAPI_PEEK) && entry.unread) mark_seen(profile->inbox, entry);
  *lppMessage = static_cast<MapiMessage*>(arena.release());
  return SUCCESS_SUCCESS;
}

// lpszMessageID is both input and output: an empty id adds a message and receives the new id,
// while any other id replaces the text of that message.
ULONG WINAPI MAPISaveMail(LHANDLE lhSession, ULONG_PTR, lpMapiMessage lpMessage, FLAGS, ULONG, LPSTR lpszMessageID) {
  const Profile* profile = session_profile(lhSession);
  if (profile == nullptr) return MAPI_E_INVALID_SESSION;
  if (lpMessage == nullptr || lpszMessageID == nullptr) return MAPI_E_FAILURE;
  Message m;
  if (const ULONG built = message_of(lpMessage, *profile, &m); built != SUCCESS_SUCCESS) return built;
  const std::string text = compose(m);
  if (*lpszMessageID == '\0') {
    const std::string id = new_id();
    const ULONG answer = deliver(profile->inbox, id, text, true);
    if (answer == SUCCESS_SUCCESS) memcpy(lpszMessageID, id.c_str(), id.size() + 1);
    return answer;
  }
  Entry entry;
  if (!find_entry(profile->inbox, lpszMessageID, &entry)) return MAPI_E_INVALID_MESSAGE;
  // The new text is written beside the message and renamed over it, so a reader finds the old text
  // or the new one, never half of it. Keeping entry.path also keeps the id and the state held in
  // the file name.
  const std::string temporary = profile->inbox + "/tmp/" + entry.id;
  std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
  if (!(file << text) || !file.flush()) {
    unlink(temporary.c_str());
    return MAPI_E_DISK_FULL;
  }
  file.close();
  return rename(temporary.c_str(), entry.path.c_str()) == 0 ? SUCCESS_SUCCESS : MAPI_E_FAILURE;
}

ULONG WINAPI MAPIDeleteMail(LHANDLE lhSession, ULONG_PTR, LPSTR lpszMessageID, FLAGS, ULONG) {
  const Profile* profile = session_profile(lhSession);
  if (profile == nullptr) return MAPI_E_INVALID_SESSION;
  Entry entry;
  if (!find_entry(profile->inbox, lpszMessageID ? lpszMessageID : "", &entry)) return MAPI_E_INVALID_MESSAGE;
  return unlink(entry.path.c_str()) == 0 ? SUCCESS_SUCCESS : MAPI_E_FAILURE;
}
