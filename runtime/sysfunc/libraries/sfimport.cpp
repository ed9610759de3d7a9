// LibraryImport: a Rowscriber's source compiled by the engine library and
// stored as its source entry (".srd") and its compiled entry (".rzo").
#include <string.h>

#include <string>

#include "kvrzentries.h"
#include "libloaderapi.h"
#include "lmi.h"
#include "core/api/otarglist.h"
#include "core/api/otrefpak.h"
#include "core/api/otvalue.h"
#include "foundation/api/rtentry.h"
#include "sysfunc/frame/sfargs.h"
#include "sysfunc/frame/sfframe.h"
#include "sysfunc/frame/sfhandlers.h"
#include "winuser.h"

namespace {

using sf::TextArg;

constexpr UINT kBadEntryName = 319;
constexpr int kImportRowscriber = 0;
constexpr int kModeUpdate = 2, kEntryWrite = 3;
constexpr size_t kErrorRoom = 255;

// The engine library's entries, bound by name on first use; a library not
// found is looked for again at the next call.
struct Engine {
  decltype(&rzCompile) compile;
  decltype(&rzSaveLibrary) save;
  decltype(&rzFree) release;
};

template <typename T>
bool bind(HMODULE lib, const char* name, T* out) {
  *out = reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(lib, name)));
  return *out != nullptr;
}

const Engine* engine() {
  static Engine bound;
  static bool ready = false;
  if (ready) return &bound;
  HMODULE lib = LoadLibraryA("kvrze70j.dll");
  if (!lib) return nullptr;
  Engine e{};
  if (!bind(lib, "rzCompile", &e.compile) || !bind(lib, "rzSaveLibrary", &e.save) || !bind(lib, "rzFree", &e.release)) {
    FreeLibrary(lib);
    return nullptr;
  }
  bound = e;
  ready = true;
  return &bound;
}

// The errors variable gets a copy of the text.
void set_errors(obThis* ctx, OT_REFPAK* errors, const char* text) {
  if (!errors) return;
  const size_t n = strlen(text);
  char* copy = (char*)kvstg_alc(ctx->pool, (DWORD)(n + 1), ctx->lvalue_subpool);
  if (!copy) return;
  memcpy(copy, text, n + 1);
  ot_assign_ref_string(ctx, errors, copy, 0);
}

// Writes the source entry; 0 or the library manager's failure (a short
// write counts as an I/O failure).
int write_source(obThis* ctx, const char* library, const std::string& entry, const char* syntax, const char* comment) {
  LMI_LIBRARY* lib = LMI_OpenLibrary(ctx->pool, library, kModeUpdate, 0);
  if (!lib) return LMI_E_IO;
  int rc = LMI_OpenEntry(lib, entry.c_str(), kEntryWrite, comment);
  if (rc == 0) {
    const DWORD n = (DWORD)strlen(syntax);
    if (n && LMI_WriteEntry(lib, syntax, n) != (int)n) rc = LMI_E_IO;
    int closed = LMI_CloseEntry(lib);
    if (rc == 0) rc = closed;
  }
  LMI_CloseLibrary(lib);
  return rc;
}

}  // namespace

SF_HANDLER(fnLibraryImport) {
  if (sf::refuse(ctx, "LibraryImport")) return 1;
  TextArg file(ctx), entry(ctx);
  int32_t type_null = 0;
  const int32_t type = ot_get_simple_intarg(ctx, &type_null);
  TextArg syntax(ctx);
  uint16_t* group = nullptr;
  OT_DATA_NODE* errors_arg = ot_get_next_lvalue_arg(ctx, &group);
  OT_REFPAK* errors = sf::is_null_item(errors_arg) || !errors_arg->value ? nullptr : (OT_REFPAK*)(uintptr_t)errors_arg->value;
  std::string comment;
  bool comment_null = false;
  if (argc >= 6) {
    TextArg c(ctx);
    comment_null = c.null();
    comment = c.text();
  }
  // The entry name is tested for null before a blank is looked for in it.
  if (!entry.null() && strchr(entry.text(), ' ')) {
    char message[256] = "";
    LoadStringA(rt_lib_instance(), kBadEntryName, message, sizeof message);
    set_errors(ctx, errors, message);
    sf::return_int(ctx, -1);
    return 1;
  }
  if (file.null() || entry.null() || type_null || syntax.null() || !errors || comment_null) {
    sf::return_int(ctx, -1, true);
    return 1;
  }
  if (type != kImportRowscriber) {
    set_errors(ctx, errors, "");
    sf::return_int(ctx, -1);
    return 1;
  }
  const Engine* rz = engine();
  char error_text[kErrorRoom + 1] = "";
  RZ_INSTANCE* compiled = rz ? rz->compile(syntax.text(), error_text, ctx, 0) : nullptr;
  if (!compiled) {
    set_errors(ctx, errors, error_text);
    sf::return_int(ctx, -1);
    return 1;
  }
  bool ok = write_source(ctx, file.text(), std::string(entry.text()) + ".srd", syntax.text(), comment.c_str()) == 0;
  if (ok) {
    ok = (rz->save(compiled, file.text(), (std::string(entry.text()) + ".rzo").c_str()) & 0xFFFF) != 0;
    LMI_RemoveLibraryHashEntry(ctx, file.text());
  }
  rz->release(compiled);
  set_errors(ctx, errors, error_text);
  sf::return_int(ctx, ok ? 1 : -1);
  return 1;
}
