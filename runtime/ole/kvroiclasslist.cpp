// The registered classes of a kind (controls, insertable classes,
// automation servers) and the OLE 1 servers, each accepted class handed to
// the enumeration's callback.
#include <string.h>

#include <string>

#include "ole/api/kvroiclasslist.h"
#include "osfile.h"

namespace {

// The wait cursor for the time of an enumeration.
struct WaitCursor {
  // SetCursor returns the cursor it replaces, so this one step shows the wait cursor and saves
  // what the destructor puts back on every way out of the function.
  HCURSOR previous = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  ~WaitCursor() { SetCursor(previous); }
};

// The default value of a subkey; false when it has none.
bool key_value(HKEY key, const std::string& sub, std::string* out) {
  char text[257] = {};
  // One byte is held back, so the zeroed buffer stays terminated. A value that does not fit makes
  // the query fail, and the callers then treat it as absent.
  LONG size = sizeof text - 1;
  if (RegQueryValueA(key, sub.c_str(), text, &size) != ERROR_SUCCESS) return false;
  out->assign(text, strnlen(text, sizeof text - 1));
  return true;
}

// Cuts text that is too long and always terminates: capacity 4 turns "Panel" into "Pan". Capacity
// must be at least 1, or the subtraction wraps.
void copy_text(char* to, size_t capacity, const std::string& from) {
  const size_t n = from.size() < capacity - 1 ? from.size() : capacity - 1;
  memcpy(to, from.data(), n);
  to[n] = '\0';
}

void widen(WCHAR* to, int capacity, const char* from) {
  // A text that does not fit fails the conversion and yields an empty string, not a shortened one.
  if (MultiByteToWideChar(CP_ACP, 0, from, -1, to, capacity) == 0) to[0] = 0;
  to[capacity - 1] = 0;
}

bool file_exists(const std::string& path) {
  OS_OFSTRUCT of{};
  return osOpenFile(path.c_str(), &of, OS_OF_EXIST) != INVALID_HANDLE_VALUE;
}

// The server file: the whole path, or else the longest text before a run of
// blanks that names an existing file; false when none does.
bool existing_server(const std::string& command, std::string* path) {
  // Tried whole first, then shortened from the right, so a path with blanks wins over its own
  // beginning. "C:\a b\s.exe /x" fails as a whole and is then found as "C:\a b\s.exe", before
  // "C:\a" is ever tried.
  if (file_exists(command)) {
    *path = command;
    return true;
  }
  for (size_t end = command.size(); end > 0;) {
    const size_t blank = command.find_last_of(' ', end - 1);
    if (blank == std::string::npos) break;
    size_t start = blank;
    while (start > 0 && command[start - 1] == ' ') --start;
    if (start > 0 && file_exists(command.substr(0, start))) {
      *path = command.substr(0, start);
      return true;
    }
    // Continues before the whole run of blanks, so several blanks in a row cost one file test and
    // not several.
    end = start;
  }
  return false;
}

// A local server's command line asks for automation when one of its "/"
// starts "/automation" or "/Automation".
bool automation_switch(const std::string& command) {
  for (size_t at = command.find('/'); at != std::string::npos; at = command.find('/', at + 1)) {
    // Compares 11 characters from the slash, so text may follow directly. Only these two spellings
    // count; "/AUTOMATION" does not.
    if (command.compare(at, 11, "/automation") == 0 || command.compare(at, 11, "/Automation") == 0) return true;
  }
  return false;
}

// A null list excludes nothing, whatever the count says.
bool excluded_id(const CLSID& id, uint32_t count, const CLSID* excluded) {
  for (uint32_t i = 0; excluded != nullptr && i < count; ++i)
    if (memcmp(&id, &excluded[i], sizeof id) == 0) return true;
  return false;
}

bool is_null(const CLSID& id) {
  static const CLSID none{};
  return memcmp(&id, &none, sizeof id) == 0;
}

// The class id of a key name; false when the text is no class id.
bool key_class_id(const char* name, CLSID* id) {
  WCHAR wide[KVROI_KEYNAME_OLE1 + 1];
  widen(wide, KVROI_KEYNAME_OLE1 + 1, name);
  return SUCCEEDED(CLSIDFromString(reinterpret_cast<LPCOLESTR>(wide), id));
}

// The marker subkey a class must have for the kind. Null for an unknown kind makes
// KvEnumRegisteredClasses return -1.
const char* kind_subkey(int32_t kind) {
  switch (kind) {
    case KVROI_CLASSES_CONTROLS: return "\\Control";
    case KVROI_CLASSES_INSERTABLE: return "\\Insertable";
    case KVROI_CLASSES_AUTOMATION: return "\\Programmable";
    default: return nullptr;
  }
}

// Hands the record to the callback; false when the enumeration ends.
bool hand_over(KVROI_ENUMCONTEXT* context, int32_t* largest) {
  // A negative answer stops the enumeration but is not reported, since largest starts at 0: the
  // answers 0, 5 and -1 make it return 5.
  const int32_t answer = context->callback(context->target, &context->record);
  if (answer > *largest) *largest = answer;
  return answer >= 0;
}

// A class of kind 3 without "\Programmable": a non-insertable class with a
// user type name whose local server is started with "/automation".
bool automation_by_command(HKEY clsid_key, const std::string& name) {
  std::string value;
  // Needed here because an insertable class is ruled out even when its command line has the
  // switch. The later tests reuse value, each filling it before reading it.
  if (key_value(clsid_key, name + "\\Insertable", &value)) return false;
  if (!key_value(clsid_key, name, &value) || value.empty()) return false;
  return key_value(clsid_key, name + "\\LocalServer32", &value) && !value.empty() && automation_switch(value);
}

}  // namespace

// The record's text pointers lead into the context's own buffers, so a context must not be copied
// or moved after this call. The clearing of the target is on by default; a caller whose target is
// not a list box has to reset it.
void KvInitEnumContext(KVROI_ENUMCONTEXT* c, HWND target, KVROI_CLASSCALLBACK callback, uint32_t kind) {
  memset(c, 0, sizeof *c);
  c->target = target;
  c->clears = 1;
  c->callback = callback;
  c->record.kind = kind;
  c->record.key_name = c->key_name;
  c->record.type_name = c->type_name;
  c->record.clsid_text = c->clsid_text;
  c->record.server_path = c->server_path;
}

// Walks the subkeys of CLSID and hands over those with the kind's marker, a type name and a server
// file that exists. Returns the largest callback answer, 0 when CLSID cannot be opened and -1 for
// an unknown kind. Excluded ids are skipped, and an iterator, if given, collects the accepted
// ones.
int32_t KvEnumRegisteredClasses(KVROI_ENUMCONTEXT* context, uint32_t excluded_count, const CLSID* excluded,
                                KVOLECLSIDITERATOR* iterator, int32_t kind) {
  const char* subkey = kind_subkey(kind);
  if (subkey == nullptr) return -1;
  WaitCursor cursor;
  HKEY clsid_key = nullptr;
  if (RegOpenKeyA(HKEY_CLASSES_ROOT, "CLSID", &clsid_key) != ERROR_SUCCESS) return 0;
  if (kind != KVROI_CLASSES_INSERTABLE && context->clears)
    SendMessageA(context->target, LB_RESETCONTENT, 0, 0);
  // Open only until the enumeration returns, so a callback must not keep the key.
  context->record.key = clsid_key;
  int32_t largest = 0;
  for (DWORD index = 0;; ++index) {
    char name[KVROI_KEYNAME_CLSID];
    const LONG read = RegEnumKeyA(clsid_key, index, name, sizeof name);
    // A name too long for the buffer skips that one key; any other failure, including the end of
    // the list, leaves the loop.
    if (read == ERROR_MORE_DATA) continue;
    if (read != ERROR_SUCCESS) break;
    std::string value, command;
    // Only the marker's presence counts, and its text is not used. Automation alone has a second
    // way in, through the server's command line.
    if (!key_value(clsid_key, name + std::string(subkey), &value) &&
        (kind != KVROI_CLASSES_AUTOMATION || !automation_by_command(clsid_key, name)))
      continue;
    std::string type_name;
    if (!key_value(clsid_key, name, &type_name)) continue;
    // A local server is preferred; the in-process one is read only when there is none.
    if (!key_value(clsid_key, name + std::string("\\LocalServer32"), &command) &&
        !key_value(clsid_key, name + std::string("\\InProcServer32"), &command))
      continue;
    std::string path;
    if (!existing_server(command, &path)) continue;
    CLSID id{};
    // The id is parsed only when someone needs it. A key name that is no class id cannot be
    // excluded or collected, but is still handed over.
    if ((excluded != nullptr || iterator != nullptr) && key_class_id(name, &id)) {
      if (excluded_id(id, excluded_count, excluded)) continue;
      if (iterator != nullptr) KVOLECLSIDITERATOR_AddCLSID(iterator, &id);
    }
    copy_text(context->key_name, sizeof context->key_name, name);
    copy_text(context->type_name, sizeof context->type_name, type_name);
    widen(context->clsid_text, 40, name);
    widen(context->server_path, 257, path.c_str());
    if (!hand_over(context, &largest)) break;
  }
  RegCloseKey(clsid_key);
  return largest;
}

// Walks the top-level keys for servers with the StdFileEditing protocol. The key name here is a
// ProgID, not a class id as in KvEnumRegisteredClasses, and the id is looked up from it. Keys
// marked NotInsertable are left out.
int32_t KvEnumOle1Servers(KVROI_ENUMCONTEXT* context, uint32_t excluded_count, const CLSID* excluded,
                          KVOLECLSIDITERATOR* iterator) {
  WaitCursor cursor;
  if (context->clears) SendMessageA(context->target, LB_RESETCONTENT, 0, 0);
  context->record.key = HKEY_CLASSES_ROOT;
  int32_t largest = 0;
  for (DWORD index = 0;; ++index) {
    char name[KVROI_KEYNAME_OLE1 + 1];
    const LONG read = RegEnumKeyA(HKEY_CLASSES_ROOT, index, name, sizeof name);
    if (read == ERROR_MORE_DATA) continue;
    if (read != ERROR_SUCCESS) break;
    std::string value, type_name;
    if (key_value(HKEY_CLASSES_ROOT, name + std::string("\\NotInsertable"), &value)) continue;
    if (!key_value(HKEY_CLASSES_ROOT, name + std::string("\\protocol\\StdFileEditing\\server"), &value)) continue;
    if (!key_value(HKEY_CLASSES_ROOT, name, &type_name)) continue;
    WCHAR wide[KVROI_KEYNAME_OLE1 + 1];
    widen(wide, KVROI_KEYNAME_OLE1 + 1, name);
    CLSID id{};
    // A name that leads to no class id, or to the null id, is dropped, because nothing could be
    // excluded or collected by it.
    if (FAILED(CLSIDFromProgID(reinterpret_cast<LPCOLESTR>(wide), &id)) || is_null(id)) continue;
    if (excluded_id(id, excluded_count, excluded)) continue;
    if (iterator != nullptr) KVOLECLSIDITERATOR_AddCLSID(iterator, &id);
    LPOLESTR text = nullptr;
    if (FAILED(StringFromCLSID(&id, &text))) continue;
    // The source text is 38 characters and a terminator, exactly the 39 wide characters copied;
    // the last element is then set to zero separately.
    memcpy(context->clsid_text, text, sizeof context->clsid_text - sizeof(WCHAR));
    context->clsid_text[39] = 0;
    CoTaskMemFree(text);
    copy_text(context->key_name, sizeof context->key_name, name);
    copy_text(context->type_name, sizeof context->type_name, type_name);
    // No server file is looked up for these. Clearing the field keeps the path of an earlier class
    // from showing through when a context is used for both enumerations.
    context->server_path[0] = 0;
    if (!hand_over(context, &largest)) break;
  }
  return largest;
}
