// Test support of the mail tests: a profile "work" in the settings file of a
// root directory, with an inbox and an outbox Maildir (mode 0700) and an
// address book, and the Python email package's reading and writing of mail
// files (mail_read.py, mail_write.py beside this file).
#pragma once

#include <stdio.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace mailtest {

struct Folders {
  std::string root, inbox, outbox;

  // The profile in root's "mail.ini", its folders and its address book of
  // the entries ("name\taddress" lines).
  Folders(const std::string& root_dir, const std::string& book) : root(root_dir) {
    inbox = root + "/inbox";
    outbox = root + "/outbox";
    for (const std::string& dir : {inbox, outbox}) {
      for (const char* sub : {"", "/cur", "/new", "/tmp"}) {
        std::filesystem::create_directories(dir + sub);
        chmod((dir + sub).c_str(), 0700);
      }
    }
    std::ofstream(root + "/book.txt") << book;
    std::ofstream(root + "/mail.ini") << "[Mail]\nDefault=work\n[work]\nName=Jiro Sato\nAddress=jiro@example.jp\n"
                                      << "Inbox=" << inbox << "\nOutbox=" << outbox << "\nAddressBook=" << root
                                      << "/book.txt\n";
  }
  ~Folders() {
    std::error_code ignored;
    for (const std::string& p : {inbox, outbox, root + "/mail.ini", root + "/book.txt"})
      std::filesystem::remove_all(p, ignored);
  }
  Folders(const Folders&) = delete;
  Folders& operator=(const Folders&) = delete;

  std::vector<std::string> files_in(const std::string& dir) const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir)) out.push_back(e.path().string());
    return out;
  }
};

// The standard output of the command; its exit status appended when not 0.
inline std::string output_of(const std::string& command) {
  FILE* p = popen(command.c_str(), "r");
  if (p == nullptr) return "<not started>";
  std::string out;
  char buf[4096];
  while (fgets(buf, sizeof buf, p)) out += buf;
  const int status = pclose(p);
  return status == 0 ? out : out + "<exit " + std::to_string(status) + ">";
}

// The fields of a mail file as Python reads them (see mail_read.py).
inline std::string python_read(const std::string& file) {
  return output_of("/usr/bin/python3 " KV_TOOLS_DIR "/testsupport/mail_read.py '" + file + "'");
}

// Mail files written by Python into the folder (see mail_write.py); its
// output, empty on success.
inline std::string python_write(const std::string& folder, const std::vector<std::string>& entries) {
  std::string command = "/usr/bin/python3 " KV_TOOLS_DIR "/testsupport/mail_write.py '" + folder + "'";
  for (const std::string& s : entries) command += " '" + s + "'";
  return output_of(command);
}

}  // namespace mailtest
