// Profiles of the settings file "mail.ini" in the platform's root directory,
// and the ownership check of their folders.
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "kvplat_base.h"
#include "mapi_local.h"
#include "winprofile.h"

namespace kvmapi {

namespace {

// Builds a Profile from its section of mail.ini and checks who owns and can write to the mail
// folders. load_profile picks the section and reads each value through setting, which gives an
// empty string for a missing key; folder values are also turned into host paths. folder_is_private
// takes such a host path and makes the Maildir sub-folders it lacks.
std::string setting(const std::string& file, const char* section, const char* key) {
  char value[1024] = "";
  GetPrivateProfileStringA(section, key, "", value, sizeof value, file.c_str());
  return value;
}

// A folder setting as a host path; empty when unset.
std::string folder_setting(const std::string& file, const char* section, const char* key) {
  const std::string value = setting(file, section, key);
  if (value.empty()) return "";
  char host[4096];
  return kvplat_path_to_host(value.c_str(), host, sizeof host) > 0 ? std::string(host) : std::string();
}

bool private_directory(const std::string& path) {
  struct stat st{};
  // lstat does not follow links, so a symbolic link to a directory is refused.
  if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  // Read access for others does not matter here: mode 0755 passes, 0775 fails.
  return st.st_uid == geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace

bool load_profile(const char* name, Profile* profile) {
  const std::string file = std::string(kvplat_root()) + "/mail.ini";
  std::string section = name ? name : "";
  if (section.empty()) section = setting(file, "Mail", "Default");
  // The section "Mail" holds the Default key and is not a profile itself.
  if (section.empty() || section == "Mail") return false;
  Profile p;
  p.inbox = folder_setting(file, section.c_str(), "Inbox");
  p.outbox = folder_setting(file, section.c_str(), "Outbox");
  if (p.inbox.empty() || p.outbox.empty()) return false;
  p.address_book = folder_setting(file, section.c_str(), "AddressBook");
  p.name = to_utf8(setting(file, section.c_str(), "Name").c_str());
  p.address = to_utf8(setting(file, section.c_str(), "Address").c_str());
  *profile = std::move(p);
  return true;
}

bool folder_is_private(const std::string& folder) {
  if (!private_directory(folder)) return false;
  for (const char* sub : {"/cur", "/new", "/tmp"}) {
    const std::string path = folder + sub;
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    // An existing entry may be a file or belong to someone else, so it is checked like a new one.
    if (!private_directory(path)) return false;
  }
  return true;
}

}  // namespace kvmapi
