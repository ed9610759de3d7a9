// The verb menu of an embedded object: one entry "<verb> <type> &Object" for
// an object of one verb, else a popup "<type> &Object" of its verbs, put at
// a position of the container's menu.
#include <string>
#include <vector>

#include "oledlg.h"
#include "ole2.h"
#include "ole_text.h"
#include "winnls.h"

namespace {

const char kObject[] = "&Object";
const char kConvert[] = "&Convert...";

// The verbs an object shows on a container's menu (number 0 and up), from
// the object or, when it leaves them to the registry, from its class.
std::vector<OLEVERB> menu_verbs(IOleObject* object) {
  std::vector<OLEVERB> out;
  IEnumOLEVERB* en = nullptr;
  HRESULT hr = object->lpVtbl->EnumVerbs(object, reinterpret_cast<void**>(&en));
  if (hr == OLE_S_USEREG || (SUCCEEDED(hr) && !en)) {
    CLSID clsid;
    if (SUCCEEDED(object->lpVtbl->GetUserClassID(object, &clsid))) hr = OleRegEnumVerbs(&clsid, &en);
  }
  if (FAILED(hr) || !en) return out;
  OLEVERB v;
  ULONG got = 0;
  while (en->lpVtbl->Next(en, 1, &v, &got) == S_OK && got == 1) {
    if (v.lVerb >= 0 && (v.grfAttribs & OLEVERBATTRIB_ONCONTAINERMENU))
      out.push_back(v);
    else
      CoTaskMemFree(v.lpszVerbName);
  }
  en->lpVtbl->Release(en);
  return out;
}

}  // namespace

BOOL WINAPI OleUIAddVerbMenuA(IOleObject* object, LPCSTR short_type, HMENU menu, UINT position, UINT first_id,
                              UINT last_id, BOOL add_convert, UINT convert_id, HMENU* popup) {
  if (popup) *popup = nullptr;
  if (!menu) return FALSE;
  // The entry at the position is replaced.
  DeleteMenu(menu, position, MF_BYPOSITION);
  std::vector<OLEVERB> verbs;
  if (object) verbs = menu_verbs(object);
  std::string type = short_type ? short_type : "";
  if (object && !short_type) {
    LPOLESTR name = nullptr;
    if (SUCCEEDED(object->lpVtbl->GetUserType(object, USERCLASSTYPE_SHORT, &name))) type = kvcom::narrow(name);
    CoTaskMemFree(name);
  }
  const std::string object_text = type.empty() ? kObject : type + " " + kObject;
  BOOL ok = TRUE;
  if (verbs.empty()) {
    InsertMenuA(menu, position, MF_BYPOSITION | MF_STRING | MF_GRAYED, first_id, object_text.c_str());
    ok = FALSE;
  } else if (verbs.size() == 1 && !add_convert) {
    const std::string text = kvcom::narrow(verbs[0].lpszVerbName) + " " + object_text;
    InsertMenuA(menu, position, MF_BYPOSITION | MF_STRING | (verbs[0].fuFlags & (MF_GRAYED | MF_DISABLED | MF_CHECKED)),
                first_id + static_cast<UINT>(verbs[0].lVerb), text.c_str());
  } else {
    HMENU sub = CreatePopupMenu();
    for (const OLEVERB& v : verbs) {
      const UINT id = first_id + static_cast<UINT>(v.lVerb);
      if (last_id && id > last_id) continue;
      AppendMenuA(sub, MF_STRING | (v.fuFlags & (MF_GRAYED | MF_DISABLED | MF_CHECKED)), id,
                  kvcom::narrow(v.lpszVerbName).c_str());
    }
    if (add_convert) {
      AppendMenuA(sub, MF_SEPARATOR, 0, nullptr);
      AppendMenuA(sub, MF_STRING, convert_id, kConvert);
    }
    InsertMenuA(menu, position, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(sub), object_text.c_str());
    if (popup) *popup = sub;
  }
  for (OLEVERB& v : verbs) CoTaskMemFree(v.lpszVerbName);
  return ok;
}
