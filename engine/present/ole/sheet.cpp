// Spreadsheet servers driven by automation: members called by name with
// the system default locale, the far corner marked or the cells filled,
// and the classes known by their programmatic identifiers.
#include <stdio.h>
#include <string.h>

#include <string>

#include "oleauto.h"
#include "ole_local.h"
#include "rows/api/rzaggr.h"

namespace rzole {

namespace {

constexpr int32_t kMaxRows = 1000, kMaxColumns = 256;

IDispatch* dispatch_of(void* unknown) {
  void* out = nullptr;
  auto* u = static_cast<IUnknown*>(unknown);
  if (!u || FAILED(u->lpVtbl->QueryInterface(u, &IID_IDispatch, &out))) return nullptr;
  return static_cast<IDispatch*>(out);
}

// Calls the member by name; args in call order (they are passed last
// first). A property put passes its one named argument.
bool invoke(IDispatch* d, const char16_t* name, WORD flags, std::initializer_list<VARIANT> args, VARIANT* result) {
  DISPID id = DISPID_UNKNOWN;
  LPOLESTR names[1] = {const_cast<LPOLESTR>(name)};
  if (FAILED(d->lpVtbl->GetIDsOfNames(d, &IID_NULL, names, 1, LOCALE_SYSTEM_DEFAULT, &id))) return false;
  VARIANT reversed[4];
  UINT n = 0;
  for (auto it = args.end(); it != args.begin() && n < 4;) reversed[n++] = *--it;
  DISPID put = DISPID_PROPERTYPUT;
  DISPPARAMS params{reversed, flags == DISPATCH_PROPERTYPUT ? &put : nullptr, n, flags == DISPATCH_PROPERTYPUT ? 1u : 0u};
  VARIANT ignored;
  VariantInit(&ignored);
  const HRESULT hr = d->lpVtbl->Invoke(d, id, &IID_NULL, LOCALE_SYSTEM_DEFAULT, flags, &params,
                                       result ? result : &ignored, nullptr, nullptr);
  VariantClear(&ignored);
  return SUCCEEDED(hr);
}

VARIANT i4(int32_t v) {
  VARIANT x;
  VariantInit(&x);
  x.vt = VT_I4;
  x.lVal = v;
  return x;
}

// Cells(row, column).Value := value (the value is cleared after).
bool set_cell(IDispatch* sheet, int32_t row, int32_t column, VARIANT value) {
  VARIANT range;
  VariantInit(&range);
  bool ok = invoke(sheet, u"Cells", DISPATCH_PROPERTYGET, {i4(row), i4(column)}, &range) && range.vt == VT_DISPATCH &&
            range.pdispVal;
  if (ok) ok = invoke(range.pdispVal, u"Value", DISPATCH_PROPERTYPUT, {value}, nullptr);
  VariantClear(&range);
  VariantClear(&value);
  return ok;
}

int32_t capped(int32_t n, int32_t most) { return n > most ? most : n; }

// The class's programmatic identifier (HKEY_CLASSES_ROOT\CLSID\{...}\ProgID)
// begins with the text.
bool prog_id_begins(const CLSID* c, const char* text) {
  char key[80];
  snprintf(key, sizeof key, "CLSID\\{%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}\\ProgID", (unsigned long)c->Data1,
           c->Data2, c->Data3, c->Data4[0], c->Data4[1], c->Data4[2], c->Data4[3], c->Data4[4], c->Data4[5],
           c->Data4[6], c->Data4[7]);
  char value[256] = "";
  LONG size = sizeof value;
  if (RegQueryValueA(HKEY_CLASSES_ROOT, key, value, &size) != ERROR_SUCCESS) return false;
  return strncmp(value, text, strlen(text)) == 0;
}

}  // namespace

bool rzOleIsSheetClass(const CLSID* clsid) { return prog_id_begins(clsid, "Excel.Sheet"); }
bool rzOleIsWordClass(const CLSID* clsid) { return prog_id_begins(clsid, "Word.Document"); }

bool rzOleSheetMark(RZ_INSTANCE*, IOleObject* server, RZ_OLE_OBJ* object, int32_t row_count) {
  IDispatch* d = dispatch_of(server);
  if (!d) return false;
  const RZ_STMT_LIST_T* list = targets(object);
  VARIANT corner;
  VariantInit(&corner);
  corner.vt = VT_R8;
  corner.dblVal = 99.0;
  const bool ok = set_cell(d, capped(row_count, kMaxRows), capped(list ? list->count : 0, kMaxColumns), corner);
  d->lpVtbl->Release(d);
  return ok;
}

bool rzOleSheetFill(IOleObject* server, const Transfer& t, int32_t start) {
  IDispatch* book = dispatch_of(server);
  if (!book) return false;
  const RZ_STMT_LIST_T* list = targets(t.object);
  VARIANT sheet;
  VariantInit(&sheet);
  bool ok = list && invoke(book, u"ActiveSheet", DISPATCH_PROPERTYGET, {}, &sheet) && sheet.vt == VT_DISPATCH &&
            sheet.pdispVal;
  book->lpVtbl->Release(book);
  if (ok) ok = set_cell(sheet.pdispVal, capped(t.count, kMaxRows), capped(list->count, kMaxColumns), i4(137));
  for (int32_t r = start; ok && r < t.count; ++r) {
    rzAggrEvalRange(t.in, &t.object->h, r, r + 1);
    t.in->eval_row = r;
    for (uint16_t i = 0; ok && i < list->count; ++i) {
      char* text = value_text(t.in, list->elements[i]);
      const char* s = text ? text : "";
      const int n = MultiByteToWideChar(CP_ACP, 0, s, -1, nullptr, 0);
      std::u16string wide(n > 0 ? n : 1, u'\0');
      if (n > 0) MultiByteToWideChar(CP_ACP, 0, s, -1, reinterpret_cast<LPWSTR>(&wide[0]), n);
      if (text) kvstg_fee(t.in->pool, text);
      VARIANT value;
      VariantInit(&value);
      value.vt = VT_BSTR;
      value.bstrVal = SysAllocString(reinterpret_cast<const OLECHAR*>(wide.c_str()));
      ok = value.bstrVal && set_cell(sheet.pdispVal, r + 1, i + 1, value);
    }
  }
  VariantClear(&sheet);
  return ok;
}

}  // namespace rzole
