// The mail provider's parts behind the Simple MAPI functions: profiles and
// their folders, sessions, the buffers handed to callers, the message file
// format (RFC 5322 with MIME) both ways, and the address book.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "mapi.h"

namespace kvmapi {

// A profile of the settings file; texts in UTF-8, folders as host paths.
struct Profile {
  std::string name, address;
  std::string inbox, outbox, address_book;
};

// The profile of that name (code page 932; empty: the default profile).
// False when the settings file has none.
bool load_profile(const char* name, Profile* profile);
// Whether the Maildir folder (with its cur, new and tmp, made when missing)
// belongs to the user and nobody else can write to it.
bool folder_is_private(const std::string& folder);

// The profile of an open session; null for an unknown handle. The
// attachments folder of the session is made (mode 0700) on first use.
const Profile* session_profile(LHANDLE session);
bool session_attachment_folder(LHANDLE session, std::string* folder);
LHANDLE open_session(const Profile& profile);
bool close_session(LHANDLE session);

// Buffers handed to a caller: every block of one arena is freed by one
// MAPIFreeBuffer of its first block.
class Arena {
 public:
  Arena() = default;
  ~Arena();
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;
  void* zeroed(size_t n);
  char* text(const std::string& s);
  // Hands the arena to the caller; its first block is what it frees.
  void* release();

 private:
  std::vector<void*> blocks_;
};

// A message as the files hold it, its texts in UTF-8.
struct Address {
  std::string name, address;
};
struct Attachment {
  std::string file_name;
  std::string bytes;
};
struct Message {
  std::string subject, body, message_type, conversation_id, date;
  Address from;
  std::vector<Address> to, cc, bcc;
  bool receipt_requested = false;
  std::vector<Attachment> attachments;
};

// The file text of the message (CRLF line ends).
std::string compose(const Message& message);
// The message of a file's text; every input gives some message.
Message parse(const std::string& text);
// The received date in the form "YYYY/MM/DD HH:MM" of an RFC 5322 date; empty
// when it cannot be read.
std::string received_date(const std::string& date);

// Text conversions between the caller's code page 932 and UTF-8.
std::string to_utf8(const char* cp932);
std::string to_cp932(const std::string& utf8);

// Address-book lookup: the entry of the exact address, or of the one name
// that begins with the text (ASCII case ignored). All candidates found.
std::vector<Address> resolve(const Profile& profile, const std::string& text);

// A dialog of the mail client, answered by the responder: true for OK.
bool ask_dialog(const char* what);

}  // namespace kvmapi
