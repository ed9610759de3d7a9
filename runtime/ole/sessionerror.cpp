// How script errors of an automation session reach its client: the
// session runtime's error hook records the error and sets the thread's
// error object, the call that ran the script answers 0x80040200 + the
// error's number; and the OLE exceptions of the server's own failures.
#include <string.h>

#include <string>

#include "kvscriptevent.h"
#include "ole/api/kvoleserver.h"
#include "ole/server_local.h"

// Converts text between code page 932 and UTF-16 and carries errors to the client. A script error
// takes two steps through the application data: the hook stores its number and a pending flag
// while the script runs, then kvole_take_pending_error turns them into the call's HRESULT and
// clears them. The server's own failures fill an EXCEPINFO directly from resource texts.
std::string kvole_bstr_to_text(BSTR text) { return kvole_wide_to_text(text, (int)SysStringLen(text)); }

// A negative length means the text ends at its null; otherwise embedded nulls are converted too. A
// failed conversion gives an empty string.
std::string kvole_wide_to_text(const OLECHAR* text, int length) {
  if (text == nullptr) return std::string();
  if (length < 0) length = (int)std::char_traits<char16_t>::length(text);
  if (length == 0) return std::string();
  // The first call only measures, as one UTF-16 unit can take two bytes in this code page.
  const int size = WideCharToMultiByte(932, 0, text, length, nullptr, 0, nullptr, nullptr);
  std::string out((size_t)(size > 0 ? size : 0), '\0');
  if (size > 0) WideCharToMultiByte(932, 0, text, length, &out[0], size, nullptr, nullptr);
  return out;
}

std::u16string kvole_text_to_wide(const std::string& text) {
  const int size = text.empty() ? 0 : MultiByteToWideChar(932, 0, text.data(), (int)text.size(), nullptr, 0);
  std::u16string out((size_t)(size > 0 ? size : 0), u'\0');
  if (size > 0) MultiByteToWideChar(932, 0, text.data(), (int)text.size(), &out[0], size);
  return out;
}

// Empty text gives an empty string, not null, so null means a failed allocation.
BSTR kvole_text_to_bstr(const std::string& text) {
  const std::u16string wide = kvole_text_to_wide(text);
  return SysAllocStringLen(wide.data(), (UINT)wide.size());
}

int32_t KVAPI KVROI_PopulateOLEException(KVOLEAPPLICATIONDATA*, EXCEPINFO* info, const char* source, int32_t message) {
  if (info == nullptr) return 0;
  kvole_fill_exception(info, source, message);
  return 0;
}

void kvole_fill_exception(EXCEPINFO* info, const char* source, int message) {
  if (info == nullptr) return;
  memset(info, 0, sizeof *info);
  info->scode = DISP_E_EXCEPTION;
  // Message 1 gives code 1001 and resource text 18001.
  info->wCode = (WORD)(1000 + message);
  info->bstrDescription = kvole_text_to_bstr(kvole_resource_text((UINT)(18000 + message)));
  info->bstrSource = kvole_text_to_bstr(source != nullptr ? std::string(source) : kvole_resource_text(8070));
}

HRESULT kvole_take_pending_error(KVOLEAPPLICATIONDATA* app, HRESULT result) {
  if (app->error_pending && !FAILED(result)) {
    // Error number 5 gives 0x80040205. A result that had already failed is kept, but the pending
    // state is cleared either way, so it cannot reach the next call.
    result = (HRESULT)(0x80040000u | (uint16_t)(0x200 + (int16_t)app->error_number));
  }
  app->error_pending = 0;
  app->error_number = 0;
  return result;
}

// The session runtime's error hook: the error is the hook's, never shown;
// its text becomes the thread's error object.
void KVAPI kvole_session_error_hook(RT_ERROR_STRUCT* record, int32_t* show, int32_t* action) {
  *show = 0;
  *action = 1;
  KVOLEAPPLICATIONDATA* app = KVROI_GetOleState();
  if (app == nullptr) return;
  // Set before the error object is built, so the call still fails if that object cannot be made.
  app->error_pending = 1;
  app->error_number = 1;
  std::string description;
  if (record != nullptr && record->id != 0) {
    if (record->text != nullptr && *record->text) description += std::string(record->text) + " : ";
    description += std::to_string(record->id) + " : ";
    for (const char* part : {record->group, record->class_name, record->routine})
      if (part != nullptr && *part) description += std::string(part) + " : ";
    description += std::to_string(record->line);
    // Only the low twelve bits are kept: 4097 becomes 1.
    app->error_number = (uint16_t)(record->id & 0x0FFF);
  } else {
    description = kvole_resource_text(8086);
  }
  ICreateErrorInfo* create = nullptr;
  if (FAILED(CreateErrorInfo(&create)) || create == nullptr) return;
  BSTR text = kvole_text_to_bstr(description);
  create->lpVtbl->SetDescription(create, text);
  SysFreeString(text);
  create->lpVtbl->SetGUID(create, &IID_IDispatch);
  BSTR source = kvole_text_to_bstr(kvole_resource_text(8087));
  create->lpVtbl->SetSource(create, source);
  SysFreeString(source);
  IErrorInfo* error = nullptr;
  if (SUCCEEDED(create->lpVtbl->QueryInterface(create, &IID_IErrorInfo, (void**)&error)) && error != nullptr) {
    SetErrorInfo(0, error);
    error->lpVtbl->Release(error);
  }
  create->lpVtbl->Release(create);
}
