// A custom control's member names made valid script identifiers: reserved
// words of the script compiler and the OLE control's own members get the
// prefix "OCX_", letter for letter followed by the name.
#include "ole/api/kvolecustomnames.h"

#include <string.h>

#include <kvcrt.h>

#include "foundation/api/rtentry.h"
#include "ole/api/kvroiapp.h"

namespace {

// The prefix is a string resource of the runtime library, looked up by this number.
constexpr UINT kPrefixText = 8042;
constexpr const char* kCompilerLibrary = "kvcmp70j.dll";

// The OLE control's own members, in the order they are compared.
constexpr const char* kControlProperties[] = {
    "TabOrder",    "DragIcon",     "DragAuto",     "BringToTop",     "HScrollBar",     "VScrollBar",
    "Border",      "ObjectType",   "Control",      "Pointer",        "ClassName",      "LibraryName",
    "Style",       "UnitsPerLine", "LinesPerPage", "UnitsPerColumn", "ColumnsPerPage", "BorderStyle"};
constexpr const char* kPlacementProperties[] = {"X", "Y", "Width", "Height", "Enabled", "Visible", "TabOrder"};
constexpr const char* kControlEvents[] = {"clicked",         "Error",
                                          "externalexception", "propertychanged",
                                          "propertyrequestedit", "datachange"};

// The size is deduced from the table, so entries can be added without a count. Whole names are
// compared without regard to case: "visible" matches "Visible", "Xpos" does not match "X".
template <size_t N>
bool listed(const char* const (&table)[N], const char* name) {
  for (const char* entry : table)
    if (_mbsicmp((const unsigned char*)entry, (const unsigned char*)name) == 0) return true;
  return false;
}

bool control_member(const char* name) {
  return listed(kControlProperties, name) || listed(kPlacementProperties, name) || listed(kControlEvents, name);
}

}  // namespace

// The new block is filled before the old text is freed, so `value` may point into the old text,
// and a failed allocation leaves that text untouched.
int32_t KvOleThreadTextSet(QMCPPSTRING* text, const char* value) {
  if (value == nullptr) value = "";
  void* block = nullptr;
  KVROI_Alloc(&block, (uint32_t)strlen(value) + 1, "QMCPPSTRING");
  if (block == nullptr) return -1;
  memcpy(block, value, strlen(value) + 1);
  KvOleThreadTextFree(text);
  text->text = (char*)block;
  return 0;
}

void KvOleThreadTextFree(QMCPPSTRING* text) {
  void* block = text->text;
  KVROI_Free(&block);
  text->text = nullptr;
}

// The outputs are written only once the library has loaded, and it stays loaded. An entry point
// that is not found comes back null, which KVROI_ConvertIfKeyWord treats as having no compiler.
void KvOleBindCompilerNames(HMODULE* module, KVOLE_CM_IS_WORD_RESERVED* reserved, KVOLE_CM_GET_CURR_THIS* context) {
  HMODULE library = LoadLibraryExA(kCompilerLibrary, nullptr, 0);
  if (library == nullptr) return;
  *module = library;
  *reserved = reinterpret_cast<KVOLE_CM_IS_WORD_RESERVED>(reinterpret_cast<void*>(GetProcAddress(library, "cm_is_word_reserved")));
  *context = reinterpret_cast<KVOLE_CM_GET_CURR_THIS>(reinterpret_cast<void*>(GetProcAddress(library, "cm_get_curr_this")));
}

void KVAPI KVROI_ConvertIfKeyWord(QMCPPSTRING* text, KVOLE_CM_IS_WORD_RESERVED reserved,
                                  KVOLE_CM_GET_CURR_THIS context, obThis* session) {
  if (text == nullptr) return;
  const char* name = text->text != nullptr ? text->text : "";
  char prefix[16] = "";
  // If the string cannot be loaded the prefix stays empty, and names come out unchanged.
  LoadStringA(rt_lib_instance(), kPrefixText, prefix, sizeof prefix);
  // The scratch block holds the answer: the prefix and the name, or the
  // name alone.
  void* scratch = nullptr;
  // Sized for the longer answer: "Visible" needs 4 + 7 + 1 = 12 bytes.
  KVROI_Alloc(&scratch, (uint32_t)(strlen(prefix) + strlen(name) + 1), "KVROI_ConvertIfKeyWord");
  if (scratch == nullptr) return;
  // Both entries are checked before either is called, because the word test needs the context the
  // other one returns.
  const bool reserved_word = reserved != nullptr && context != nullptr && reserved(context(session), name) != 0;
  char* answer = (char*)scratch;
  answer[0] = '\0';
  if (reserved_word || control_member(name)) strcpy(answer, prefix);
  strcat(answer, name);
  // `name` may point into the old text, which is freed here, so it must not be used afterwards.
  // The answer is copied, and the scratch block can go.
  KvOleThreadTextSet(text, answer);
  KVROI_Free(&scratch);
}
