// Lists for a developer: the members of a connected server object as its
// type information describes them, and the ProgIDs of the registered
// classes, into a list box or combo box.
#include <string.h>

#include <string>

#include <objbase.h>
#include <windows.h>
#include <winctl.h>

#include "ole/api/kvolecall.h"
#include "ole/api/kvolevariant.h"
#include "ole/kvolevariant_local.h"
#include "ole/server_local.h"

namespace {

// Fills a list box or combo box with names for a developer to pick from.
// KvOleDispatcher_ListMembers walks the functions and variables in a connected object's type
// information, and member_text turns each function into a readable signature. KvOleListClassNames
// walks the keys under HKEY_CLASSES_ROOT and adds the ProgID of each class it can resolve. Both
// empty the list only once their source has been opened, so a failure before that leaves the old
// entries in place.
constexpr size_t kLongText = 1000;
const CLSID kNoClass = {};

void add_text(HWND list, int32_t combo, const std::string& text) {
  SendMessageA(list, combo ? CB_ADDSTRING : LB_ADDSTRING, 0, (LPARAM)text.c_str());
}

// "name(type name, ...)"; "..." in place of the parameters that follow
// once the text has grown beyond 1000 characters.
std::string member_text(ITypeInfo* info, const FUNCDESC* f) {
  // The member's own name comes first and the parameter names follow, so parameter p is named by
  // entry p + 1.
  BSTR names[64] = {};
  UINT got = 0;
  info->lpVtbl->GetNames(info, f->memid, names, 64, &got);
  std::string text = got > 0 ? kvole_bstr_to_text(names[0]) : std::string();
  if (f->cParams > 0) {
    text += "(";
    for (SHORT p = 0; p < f->cParams; ++p) {
      // Tested before a parameter is added, so the text can pass the limit by one parameter before
      // it is cut.
      if (text.size() > kLongText) {
        text += "...";
        break;
      }
      if (p > 0) text += ", ";
      char type[256];
      KVOLE_TYPENAME request{};
      request.info = info;
      request.desc = &f->lprgelemdescParam[p].tdesc;
      request.param_flags = f->lprgelemdescParam[p].paramdesc.wParamFlags;
      request.text = type;
      request.size = sizeof type;
      KVOLE_TypeDescText(&request);
      text += type;
      // Type information may name fewer parameters than the function has; an unnamed one shows its
      // type alone, as in "Name(long)".
      if ((UINT)p + 1 < got) text += " " + kvole_bstr_to_text(names[p + 1]);
    }
    text += ")";
  }
  // GetNames hands over each string it returned, so they are freed here.
  for (UINT i = 0; i < got; ++i) SysFreeString(names[i]);
  return text;
}

}  // namespace

// The connection is tested before the block, so an unconnected object reports that even for a null
// block. An object without type information counts as success and leaves the list untouched.
int32_t KvOleDispatcher_ListMembers(KvOleDispatcher* d, const KVOLE_LISTBOX* block) {
  if (d->unknown == nullptr || d->dispatch == nullptr) return KVOLE_E_LIST_NOTCONNECTED;
  if (block == nullptr) return KVOLE_E_CALL_NOBLOCK;
  if (block->window == nullptr) return KVOLE_E_LIST_NOWINDOW;
  ITypeInfo* info = nullptr;
  if (FAILED(d->dispatch->lpVtbl->GetTypeInfo(d->dispatch, 0, d->lcid, (void**)&info)) || info == nullptr) return 0;
  TYPEATTR* attr = nullptr;
  if (FAILED(info->lpVtbl->GetTypeAttr(info, &attr)) || attr == nullptr) {
    info->lpVtbl->Release(info);
    return 0;
  }
  SendMessageA(block->window, block->combo ? CB_RESETCONTENT : LB_RESETCONTENT, 0, 0);
  for (WORD i = 0; i < attr->cFuncs; ++i) {
    FUNCDESC* f = nullptr;
    if (FAILED(info->lpVtbl->GetFuncDesc(info, i, &f)) || f == nullptr) continue;
    // Any filter other than these two lets every function through.
    const bool listed = block->filter == KVOLE_LIST_METHODS      ? KVOLE_InvokeKind(f) == INVOKE_FUNC
                        : block->filter == KVOLE_LIST_PROPERTIES ? KVOLE_InvokeKind(f) == INVOKE_PROPERTYGET
                                                                 : true;
    if (listed) add_text(block->window, block->combo, member_text(info, f));
    info->lpVtbl->ReleaseFuncDesc(info, f);
  }
  // Type information keeps plain data members apart from functions, so a property listing has to
  // read this second table too.
  if (block->filter == KVOLE_LIST_PROPERTIES || block->filter == KVOLE_LIST_ALL_VARIABLES) {
    for (WORD i = 0; i < attr->cVars; ++i) {
      VARDESC* v = nullptr;
      if (FAILED(info->lpVtbl->GetVarDesc(info, i, &v)) || v == nullptr) continue;
      BSTR name = nullptr;
      if (SUCCEEDED(info->lpVtbl->GetDocumentation(info, v->memid, &name, nullptr, nullptr, nullptr)))
        add_text(block->window, block->combo, kvole_bstr_to_text(name));
      // Also reached when no name was returned; freeing a null string does nothing.
      SysFreeString(name);
      info->lpVtbl->ReleaseVarDesc(info, v);
    }
  }
  info->lpVtbl->ReleaseTypeAttr(info, attr);
  info->lpVtbl->Release(info);
  return 0;
}

int32_t KvOleListClassNames(HWND list, int32_t combo) {
  if (list == nullptr) return KVOLE_E_LIST_NOWINDOW;
  HKEY root = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, "", 0, KEY_READ, &root) != ERROR_SUCCESS) return KVOLE_E_LIST_NOREGISTRY;
  SendMessageA(list, combo ? CB_RESETCONTENT : LB_RESETCONTENT, 0, 0);
  char name[260];
  // The walk ends at the first index that does not yield a key, normally the one after the last.
  for (DWORD i = 0; RegEnumKeyA(root, i, name, 257) == ERROR_SUCCESS; ++i) {
    CLSID clsid;
    // A ProgID's key names its class as well as a class id's does.
    if (FAILED(CLSIDFromString(kvole_text_to_wide(name).c_str(), &clsid)) || IsEqualGUID(&clsid, &kNoClass)) continue;
    LPOLESTR progid = nullptr;
    // Going back from the class id to the ProgID gives the same text whichever key led to the
    // class, so the search below can recognise it.
    if (SUCCEEDED(ProgIDFromCLSID(&clsid, &progid)) && progid != nullptr) {
      const std::string text = kvole_wide_to_text(progid);
      // An index of -1 starts the search at the top of the list, and a negative answer means
      // nothing matched.
      if (!text.empty() &&
          SendMessageA(list, combo ? CB_FINDSTRING : LB_FINDSTRING, (WPARAM)-1, (LPARAM)text.c_str()) < 0)
        add_text(list, combo, text);
      // ProgIDFromCLSID allocates the string with the COM task allocator, and its caller has to
      // free it.
      CoTaskMemFree(progid);
    }
  }
  SendMessageA(list, combo ? CB_SETCURSEL : LB_SETCURSEL, 0, 0);
  RegCloseKey(root);
  return 0;
}
