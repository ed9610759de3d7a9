// The messages of a Maildir folder by id: the file name up to its flags,
// which only names of at most 63 bytes can be.
#pragma once

#include <string>
#include <vector>

#include "mapi.h"
#include "mapi_local.h"

namespace kvmapi {

constexpr size_t kMaxId = 63;

struct Entry {
  std::string id;    // unique part of the file name
  std::string path;  // host path of the file
  bool unread;       // in new/, or without the seen flag
};

// The folder's messages sorted by id.
std::vector<Entry> entries_of(const std::string& folder);
bool find_entry(const std::string& folder, const std::string& id, Entry* entry);
// A fresh unique id.
std::string new_id();
// Writes the text as the message of the id into the folder's sub-folder
// (cur with the seen flag, or new) through tmp/; an answer of Simple MAPI.
ULONG deliver(const std::string& folder, const std::string& id, const std::string& text, bool seen);
// The message with the seen flag set (moved into cur/).
void mark_seen(const std::string& folder, const Entry& entry);

// The message of a Simple MAPI record (texts from code page 932); the
// originator is the profile's user. An answer of Simple MAPI.
ULONG message_of(const MapiMessage* record, const Profile& profile, Message* message);

}  // namespace kvmapi
