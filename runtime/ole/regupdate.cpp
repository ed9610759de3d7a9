// The registration rows of the in-process server: the Application object
// with its type library, or the report documents and their program.
#include <string.h>

#include <string>

#include <kvcrt.h>
#include <windows.h>

#include "kvoleguids.h"
#include "moduledir_local.h"
#include "ole/api/kvoleserver.h"

namespace {

struct RegistrationRow {
  HKEY root;
  const char* key;
  const char* name;  // "" for the default value
  const char* value;
};

#define KVOLE_APP "Korvanthemis.Application"
#define KVOLE_APP_CLSID "CLSID\\" KVOLE_GUIDTEXT_APPLICATION
#define KVOLE_APP_TYPELIB "TYPELIB\\" KVOLE_GUIDTEXT_TYPELIB "\\1.0"

// %1: the development environment's directory; %2: the runtime library's.
const RegistrationRow kApplicationRows[] = {
    {HKEY_CLASSES_ROOT, KVOLE_APP, "", "Korvanthemis Automation"},
    {HKEY_CLASSES_ROOT, KVOLE_APP "\\CLSID", "", KVOLE_GUIDTEXT_APPLICATION},
    {HKEY_CLASSES_ROOT, KVOLE_APP "\\CurVer", "", KVOLE_APP ".7"},
    {HKEY_CLASSES_ROOT, KVOLE_APP "\\NotInsertable", "", ""},
    {HKEY_CLASSES_ROOT, KVOLE_APP ".7", "", "Korvanthemis 7.0 Automation"},
    {HKEY_CLASSES_ROOT, KVOLE_APP ".7\\CLSID", "", KVOLE_GUIDTEXT_APPLICATION},
    {HKEY_CLASSES_ROOT, KVOLE_APP ".7\\NotInsertable", "", ""},
    {HKEY_CLASSES_ROOT, KVOLE_APP_CLSID, "", "Korvanthemis Automation"},
    {HKEY_CLASSES_ROOT, KVOLE_APP_CLSID "\\ProgID", "", KVOLE_APP ".7"},
    {HKEY_CLASSES_ROOT, KVOLE_APP_CLSID "\\VersionIndependentProgID", "", KVOLE_APP},
    {HKEY_CLASSES_ROOT, KVOLE_APP_CLSID "\\InProcServer32", "", "%2\\kvvm70j.dll"},
    {HKEY_CLASSES_ROOT, KVOLE_APP_CLSID "\\InProcServer32", "ThreadingModel", "Apartment"},
    {HKEY_CLASSES_ROOT, KVOLE_APP_CLSID "\\NotInsertable", "", ""},
    {HKEY_CLASSES_ROOT, KVOLE_APP_CLSID "\\Programmable", "", ""},
    {HKEY_CLASSES_ROOT, KVOLE_APP_CLSID "\\TypeLib", "", KVOLE_GUIDTEXT_TYPELIB},
    {HKEY_CLASSES_ROOT, KVOLE_APP_TYPELIB, "", "Korvanthemis Automation Type Library"},
    {HKEY_CLASSES_ROOT, KVOLE_APP_TYPELIB "\\0\\Win32", "", "%2\\KVAEN70.TLB"},
    {HKEY_CLASSES_ROOT, KVOLE_APP_TYPELIB "\\9\\Win32", "", "%2\\KVAEN70.TLB"},
    {HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\KV70J.EXE", "", "%1\\KV70J.EXE"},
};

// %1: the report writer's directory.
const RegistrationRow kReportRows[] = {
    {HKEY_CLASSES_ROOT, ".txr", "", "Quillmere.Report.7"},
    {HKEY_CLASSES_ROOT, "Quillmere.Report", "", "Quillmere Report"},
    {HKEY_CLASSES_ROOT, "Quillmere.Report\\CurVer", "", "Quillmere.Report.7"},
    {HKEY_CLASSES_ROOT, "Quillmere.Report.7", "", "Quillmere Report"},
    {HKEY_CLASSES_ROOT, "Quillmere.Report.7\\Shell\\Open\\command", "", "\"%1\\LQ70J.EXE\" %%1"},
    {HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\LQ70J.EXE", "", "%1\\LQ70J.EXE"},
};

// "%1" and "%2" become the directories, "%" before any other character
// that character.
std::string expand(const char* value, const std::string& first, const std::string& second) {
  std::string out;
  for (const char* p = value; *p; ++p) {
    if (*p != '%' || p[1] == '\0') {
      out += *p;
      continue;
    }
    ++p;
    if (*p == '1') out += first;
    else if (*p == '2') out += second;
    else out += *p;
  }
  return out;
}

void write_rows(const RegistrationRow* rows, size_t count, const std::string& first, const std::string& second) {
  for (size_t i = 0; i < count; ++i) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(rows[i].root, rows[i].key, 0, (LPSTR) "", REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr,
                        &key, nullptr) != ERROR_SUCCESS)
      continue;
    const std::string value = expand(rows[i].value, first, second);
    RegSetValueExA(key, rows[i].name, 0, REG_SZ, (const BYTE*)value.c_str(), (DWORD)value.size() + 1);
    RegCloseKey(key);
  }
}

}  // namespace

int KVAPI KVROI_OLEUpdateRegistry(const char* first_dir, const char* second_dir, HMODULE first_module,
                                  HMODULE second_module, int set) {
  std::string first, second;
  bool have_first = first_dir != nullptr, have_second = second_dir != nullptr;
  if (have_first) first = first_dir;
  else if (first_module != nullptr) have_first = module_directory(first_module, &first);
  if (have_second) second = second_dir;
  else if (second_module != nullptr) have_second = module_directory(second_module, &second);
  if (!have_first || !have_second) return -1;
  if (set == 0) write_rows(kApplicationRows, sizeof kApplicationRows / sizeof *kApplicationRows, first, second);
  else write_rows(kReportRows, sizeof kReportRows / sizeof *kReportRows, first, second);
  return 0;
}
