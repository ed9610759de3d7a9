// The registry file that registers a user class as an automation server of
// its own, in the registry editor's REGEDIT4 syntax, and the type library
// entries appended to it.
#include <stdio.h>
#include <string.h>

#include <string>

#include "foundation/api/rtentry.h"
#include "osfile.h"
#include "server_local.h"

std::string kvole_resource_text(UINT id) {
  char text[1024] = {};
  int len = LoadStringA(rt_lib_instance(), id, text, (int)sizeof text);
  return std::string(text, len > 0 ? (size_t)len : 0);
}

namespace {

// Resources of the file's fixed texts.
enum : UINT {
  kHeadStart = 8045, kHeadClsid = 8046, kHeadEnd = 8047, kVersionSection = 8048, kClsidSection = 8049,
  kKeyStart = 8050, kWordClsid = 8051, kWordNotInsertable = 8052, kWordProgrammable = 8053, kWordCurVer = 8054,
  kWordProgId = 8056, kWordIndependentProgId = 8057, kWordInProc = 8058, kWordClassName = 8059,
  kWordLibraryList = 8060, kWordBinaryType = 8061, kPcode = 8062, kMcode = 8063, kWordAppId = 8064,
  kTypeLibSection = 8065, kWordTypeLib = 8066, kTypeLibFor = 8067, kWordWin32 = 8068,
};

std::string res(UINT id) { return kvole_resource_text(id); }

// A value text in double quotes: backslashes and quotes escaped.
std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out + "\"";
}

struct RegText {
  std::string text;
  void key(const std::string& path) { text += res(kKeyStart) + path + "]\r\n"; }
  void value(const std::string& name, const std::string& value) {
    text += (name.empty() ? std::string("@") : quoted(name)) + "=" + quoted(value) + "\r\n";
  }
};

bool is_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

bool braced_guid(const std::string& s) {
  static const char kForm[] = "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}";
  if (s.size() != sizeof kForm - 1) return false;
  for (size_t i = 0; i < s.size(); ++i)
    if (kForm[i] == 'X' ? !is_hex(s[i]) : s[i] != kForm[i]) return false;
  return true;
}

bool one_line(const std::string& s) { return s.find_first_of(std::string("\r\n\0", 3)) == std::string::npos; }

}  // namespace

bool kvole_reg_class_valid(const KvRegFileClass& c) {
  if (!braced_guid(c.clsid)) return false;
  if (c.progid.empty() || c.progid.size() > 39) return false;
  for (char ch : c.progid)
    if (!((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '.')) return false;
  return one_line(c.class_name) && one_line(c.description) && one_line(c.library_list);
}

int kvole_write_reg_file(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, const KvRegFileClass& c, const char* file) {
  if (!kvole_reg_class_valid(c) || file == nullptr) return -1;
  const std::string& C = c.clsid;
  const std::string& G = c.progid;
  const std::string& D = c.description;
  std::string V = std::to_string(c.major);
  if (c.minor > 0) V += "." + std::to_string(c.minor);
  const std::string GV = G + "." + V;
  const std::string clsid_key = res(kWordClsid) + "\\" + C;

  RegText r;
  r.text = res(kHeadStart) + G + res(kHeadClsid) + C + res(kHeadEnd);
  r.key(G), r.value("", D);
  r.key(G + "\\" + res(kWordClsid)), r.value("", C);
  r.key(G + "\\" + res(kWordCurVer)), r.value("", GV);
  r.key(G + "\\" + res(kWordNotInsertable)), r.value("", "");
  r.text += res(kVersionSection);
  r.key(res(kWordAppId) + "\\" + C), r.value("", D);
  r.key(GV), r.value("", D);
  r.key(GV + "\\" + res(kWordClsid)), r.value("", C);
  r.key(GV + "\\" + res(kWordNotInsertable)), r.value("", "");
  r.text += res(kClsidSection);
  r.key(clsid_key), r.value("", D), r.value(res(kWordAppId), C);
  r.key(clsid_key + "\\" + res(kWordProgId)), r.value("", GV);
  r.key(clsid_key + "\\" + res(kWordIndependentProgId)), r.value("", G);
  r.key(clsid_key + "\\" + res(kWordInProc)), r.value("", "kvvm70j.dll"), r.value("ThreadingModel", "Apartment");
  r.key(clsid_key + "\\" + res(kWordNotInsertable)), r.value("", "");
  r.key(clsid_key + "\\" + res(kWordProgrammable)), r.value("", "");
  r.key(clsid_key + "\\" + res(kWordClassName)), r.value("", c.class_name);
  r.key(clsid_key + "\\" + res(kWordLibraryList)), r.value("", c.library_list);
  r.key(clsid_key + "\\" + res(kWordBinaryType)), r.value("", res(c.machine_code ? kMcode : kPcode));

  OS_FILE f;
  if (osFileOpenNew(pool, sub, &f, file, 4096) == 0) return -3;
  // The last buffer is flushed only after every write went through.
  if (osFileWrite(&f, r.text.data(), (DWORD)r.text.size()) != (DWORD)r.text.size()) {
    osFileClose(&f, 0);
    return -4;
  }
  return osFileClose(&f, 1) ? 0 : -4;
}

int kvole_append_typelib_entries(const char* regfile, const std::string& clsid, const std::string& typelib_id,
                                 int major, int minor, unsigned long lcid, const std::string& description,
                                 const std::string& typelib_file) {
  const std::string version = res(kWordTypeLib) + "\\" + typelib_id + "\\" + std::to_string(major) + "." +
                              std::to_string(minor);
  char locale[16];
  snprintf(locale, sizeof locale, "%lX", lcid);
  RegText r;
  r.text = res(kTypeLibSection);
  r.key(res(kWordClsid) + "\\" + clsid + "\\" + res(kWordTypeLib)), r.value("", typelib_id);
  r.key(version), r.value("", res(kTypeLibFor) + description);
  r.key(version + "\\" + locale + "\\" + res(kWordWin32)), r.value("", typelib_file);

  OS_OFSTRUCT of = {};
  HANDLE h = osOpenFile(regfile, &of, OS_OF_READWRITE);
  if (h == INVALID_HANDLE_VALUE) return -36;
  DWORD done = 0;
  const bool ok = SetFilePointer(h, 0, nullptr, FILE_END) != INVALID_SET_FILE_POINTER &&
                  WriteFile(h, r.text.data(), (DWORD)r.text.size(), &done, nullptr) && done == r.text.size();
  CloseHandle(h);
  return ok ? 0 : -36;
}
