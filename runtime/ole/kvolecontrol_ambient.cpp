// What an ActiveX control inside an OLE control learns of its container and
// what the container learns of the control: ambient properties and their
// changes, the extended control's properties, the control's keyboard
// information and miscellaneous status, and the scan of its bindable
// properties.
#include <string.h>

#include "core/api/obclass.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/otvalue.h"
#include "core/api/rtexec.h"
#include "ole/api/kvoleambient.h"
#include "ole/api/kvoledispatcher.h"
#include "ole/api/kvolevariant.h"
#include "foundation/api/rtentry.h"
#include "ole/api/kvroiapp.h"
#include "ole/kvoleobject_local.h"

namespace {

constexpr int32_t kNoDispatch = -6146, kNoTypeInfo = -6147, kNoTypeAttr = -6148, kNoTableMemory = -6217,
                  kNoRoutineText = -6218;
constexpr DISPID kAutoClip = -715, kSupportsMnemonics = -714, kDisplayAsDefault = -713, kShowHatching = -712,
                 kShowGrabHandles = -711, kUIDead = -710, kUserMode = -709, kTextAlign = -708, kScaleUnits = -707,
                 kMessageReflect = -706, kLocale = -705, kForeColor = -704, kFont = -703, kDisplayName = -702,
                 kBackColor = -701;
constexpr uint32_t kRefusedColour = 0x40000000u;

// {6650430B-...} and {6650430A-BE0F-101A-8BBB-00AA00300CAB}.
constexpr GUID kOptExclusive = {0x6650430B, 0xBE0F, 0x101A, {0x8B, 0xBB, 0x00, 0xAA, 0x00, 0x30, 0x0C, 0xAB}};
constexpr GUID kTriState = {0x6650430A, 0xBE0F, 0x101A, {0x8B, 0xBB, 0x00, 0xAA, 0x00, 0x30, 0x0C, 0xAB}};

void ambient_change(KVOLECONTROL* c, DISPID id) {
  if (c->control != nullptr) c->control->lpVtbl->OnAmbientPropertyChange(c->control, id);
}

void put_bool(VARIANT* v, bool value) {
  v->vt = VT_BOOL;
  v->boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}

// The host's colour through a site operation, a refusal counting as the
// window colour.
uint32_t host_colour(KVOLECONTROL* c, KvOleSiteValueOp op) {
  uint32_t value = kRefusedColour;
  int32_t refused = 0;
  if (c->site == nullptr || FAILED(op(c->site, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&value)), &refused)) ||
      refused)
    value = kRefusedColour;
  return KvOleHostColor(value);
}

// The script object's routine of a property event: its name from the
// string table, one text argument and for "propertyrequestedit" a boolean
// by reference.
uint32_t property_routine(KVOLECONTROL* c, UINT name_id, bool with_flag, int32_t* code) {
  char name[64] = "";
  if (LoadStringA(rt_lib_instance(), name_id, name, sizeof name) <= 0) {
    *code = kNoRoutineText;
    return KVOLE_NO_EVENT_ROUTINE;
  }
  OT_DATA_NODE items[2] = {{0, 0x0D00, OT_STRING}, {}};
  OT_DATA_NODE flag{0, 0x0500, OT_BOOLEAN};
  if (with_flag && rtReferenceArgCreate(c->session, &items[1], &flag) != 1) return KVOLE_NO_EVENT_ROUTINE;
  uint32_t routine = RT_NO_ROUTINE;
  const int32_t found = rtRoutineSearch(c->session, 0, KVOLECONTROL_ScriptObject(c), RT_MODE_OBJECT, 0, name, items,
                                        with_flag ? 2 : 1, 1, &routine);
  if (with_flag) rtReferenceArgFree(c->session, &items[1]);
  return found == 1 ? (routine & 0xFFFFu) : KVOLE_NO_EVENT_ROUTINE;
}

bool is_guid(ITypeInfo* info, HREFTYPE ref, const GUID& wanted) {
  ITypeInfo* referenced = nullptr;
  if (FAILED(info->lpVtbl->GetRefTypeInfo(info, ref, &referenced))) return false;
  TYPEATTR* attr = nullptr;
  bool same = false;
  if (SUCCEEDED(referenced->lpVtbl->GetTypeAttr(referenced, &attr))) {
    same = IsEqualGUID(&attr->guid, &wanted);
    referenced->lpVtbl->ReleaseTypeAttr(referenced, attr);
  }
  referenced->lpVtbl->Release(referenced);
  return same;
}

// One more (DISPID, name) pair at the end of the control's table.
int32_t append_property(KVOLECONTROL* c, DISPID id, BSTR name) {
  if (c->properties == nullptr) {
    c->properties = static_cast<KvOlePropertyTable*>(kvstg_alc(c->pool, sizeof(KvOlePropertyTable), c->sub));
    if (c->properties == nullptr) return kNoTableMemory;
    *c->properties = KvOlePropertyTable{0, nullptr};
  }
  KvOlePropertyTable* table = c->properties;
  const DWORD size = static_cast<DWORD>((table->count + 1) * sizeof(KvOlePropertyEntry));
  void* grown = table->entries != nullptr ? kvstg_realc(c->pool, table->entries, size, c->sub)
                                          : kvstg_alc(c->pool, size, c->sub);
  if (grown == nullptr) return kNoTableMemory;
  table->entries = static_cast<KvOlePropertyEntry*>(grown);
  table->entries[table->count++] =
      KvOlePropertyEntry{id, kvstg_unicodetostrdup(c->pool, reinterpret_cast<const WCHAR*>(name != nullptr ? name : u""),
                                                   c->sub)};
  return 0;
}

// Whether a key message is one of the table's keys: a virtual key with the
// same Shift, Control and Alt state, or a character.
bool is_accelerator(HACCEL table, int count, const MSG* message) {
  if (table == nullptr || count <= 0) return false;
  const bool key = message->message == WM_KEYDOWN || message->message == WM_SYSKEYDOWN;
  const bool character = message->message == WM_CHAR || message->message == WM_SYSCHAR;
  if (!key && !character) return false;
  ACCEL entries[64];
  const int n = CopyAcceleratorTableA(table, entries, count < 64 ? count : 64);
  const BYTE state = static_cast<BYTE>(((GetKeyState(VK_SHIFT) < 0) ? FSHIFT : 0) |
                                       ((GetKeyState(VK_CONTROL) < 0) ? FCONTROL : 0) |
                                       ((GetKeyState(VK_MENU) < 0 || message->message == WM_SYSKEYDOWN) ? FALT : 0));
  for (int i = 0; i < n; ++i) {
    const ACCEL& a = entries[i];
    if (a.fVirt & FVIRTKEY) {
      if (key && a.key == static_cast<WORD>(message->wParam) && (a.fVirt & (FSHIFT | FCONTROL | FALT)) == state)
        return true;
    } else if (character && a.key == static_cast<WORD>(message->wParam)) {
      return true;
    }
  }
  return false;
}

}  // namespace

int32_t KVOLECONTROL_AttributeChanged(KVOLECONTROL* c, uint32_t code) {
  if (code == 16) ambient_change(c, kBackColor);
  else if (code >= 25 && code <= 32) ambient_change(c, kFont);
  else if (code == 33) ambient_change(c, kForeColor);
  else if (code == 34) ambient_change(c, kTextAlign);
  return 0;
}

int32_t KVOLECONTROL_WindowAttributeChanged(KVOLECONTROL* c, uint32_t code) {
  if (code == 9) ambient_change(c, kDisplayName);
  else if (code == 22) ambient_change(c, kBackColor);
  else if (code >= 25 && code <= 28) ambient_change(c, kScaleUnits);
  return 0;
}

int32_t KVOLECONTROL_DisplayAsDefault(KVOLECONTROL* c, int32_t flag) {
  if (!c->ocx) return 0;
  c->default_button = flag != 0;
  ambient_change(c, kDisplayAsDefault);
  return 0;
}

int32_t KVOLECONTROL_FreezeEvents(KVOLECONTROL* c, int32_t freeze) {
  if (!c->ocx) return 0;
  if (freeze) {
    ++c->freeze_count;
  } else if (c->freeze_count > 0) {
    --c->freeze_count;
  }
  if (c->control != nullptr) c->control->lpVtbl->FreezeEvents(c->control, freeze ? TRUE : FALSE);
  return 0;
}

int32_t KVOLECONTROL_TranslateAccelerator(KVOLECONTROL* c, MSG* message) {
  if (!c->control_info_valid || c->control == nullptr || message == nullptr) return 0;
  if (!is_accelerator(c->control_info.hAccel, c->control_info.cAccel, message)) return 0;
  c->control->lpVtbl->OnMnemonic(c->control, message);
  return 1;
}

int32_t KVOLECONTROL_EatsEscape(KVOLECONTROL* c, uint32_t* out) {
  if (!c->ocx) *out = 0;
  else if (c->control_info_valid) *out = (c->control_info.dwFlags & CTRLINFO_EATS_ESCAPE) ? 1 : 0;
  return 0;
}

int32_t KVOLECONTROL_EatsReturn(KVOLECONTROL* c, uint32_t* out) {
  if (!c->ocx) *out = 0;
  else if (c->control_info_valid) *out = (c->control_info.dwFlags & CTRLINFO_EATS_RETURN) ? 1 : 0;
  return 0;
}

int32_t KVOLECONTROL_GetIsButton(KVOLECONTROL* c, uint32_t* out) {
  *out = (c->misc_status & OLEMISC_ACTSLIKEBUTTON) ? 1 : 0;
  return 0;
}

int32_t KVOLECONTROL_GetOKToSetFocus(KVOLECONTROL* c, uint32_t* out) {
  constexpr uint32_t kNoFocus =
      OLEMISC_INVISIBLEATRUNTIME | OLEMISC_ACTSLIKELABEL | OLEMISC_NOUIACTIVATE | OLEMISC_SIMPLEFRAME;
  *out = (c->misc_status & kNoFocus) ? 0 : 1;
  return 0;
}

int32_t KVOLECONTROL_GetInvisibleAtRuntime(KVOLECONTROL* c, uint32_t* out) {
  if (c->ocx) *out = c->misc_status & OLEMISC_INVISIBLEATRUNTIME;
  return 0;
}

int32_t KVOLECONTROL_GetIsExclusive(KVOLECONTROL* c, uint32_t* out) {
  *out = c->exclusive;
  return 0;
}

int32_t KVOLECONTROL_GetIsTriState(KVOLECONTROL* c, uint32_t* out) {
  *out = c->tristate;
  return 0;
}

HRESULT KVOLECONTROL_AmbientValue(KVOLECONTROL* c, DISPID id, VARIANT* out) {
  VariantInit(out);
  switch (id) {
    case kAutoClip:
    case kSupportsMnemonics:
    case kMessageReflect: put_bool(out, true); return S_OK;
    case kDisplayAsDefault: put_bool(out, c->default_button != 0); return S_OK;
    case kShowHatching:
    case kShowGrabHandles: put_bool(out, false); return S_OK;
    case kUIDead: put_bool(out, c->design_mode != 0); return S_OK;
    case kUserMode: put_bool(out, c->design_mode == 0); return S_OK;
    case kTextAlign: {
      uint32_t align = 0;
      int32_t refused = 0;
      if (c->site == nullptr ||
          FAILED(c->site->lpVtbl->GetTextAlign(c->site, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&align)),
                                               &refused)) ||
          refused)
        return DISP_E_MEMBERNOTFOUND;
      out->vt = VT_I2;
      out->iVal = static_cast<SHORT>(align == 1 ? 2 : align == 2 ? 3 : 1);
      return S_OK;
    }
    case kScaleUnits: return DISP_E_MEMBERNOTFOUND;
    case kLocale:
      out->vt = VT_I4;
      out->lVal = c->automation != nullptr ? static_cast<LONG>(c->automation->lcid) : 1024;
      return S_OK;
    case kForeColor:
    case kBackColor:
      // A control made without a host's site has no colours to give.
      if (c->site == nullptr) return DISP_E_MEMBERNOTFOUND;
      out->vt = VT_I4;
      out->lVal = static_cast<LONG>(
          host_colour(c, id == kForeColor ? c->site->lpVtbl->GetForeColor : c->site->lpVtbl->GetBackColor));
      return S_OK;
    case kDisplayName: {
      const char* name = KVOLECONTROL_Text(c->container_object_name);
      BSTR text = *name != 0 ? KVOLE_TextToBstr(name) : nullptr;
      if (text == nullptr) return DISP_E_MEMBERNOTFOUND;
      out->vt = VT_BSTR;
      out->bstrVal = text;
      return S_OK;
    }
    default: put_bool(out, false); return DISP_E_MEMBERNOTFOUND;
  }
}

HRESULT KVOLECONTROL_ExtendedInvoke(KVOLECONTROL* c, DISPID id, const IID* iid, WORD flags, DISPPARAMS* params,
                                    VARIANT* result) {
  if (iid != nullptr && !IsEqualGUID(iid, &IID_NULL)) return E_INVALIDARG;
  if (flags & DISPATCH_METHOD) return DISP_E_MEMBERNOTFOUND;
  const KVOLE_EXTENDED* entry = KvOleExtendedEntry(id);
  if (flags & DISPATCH_PROPERTYGET) {
    if (result == nullptr) return E_INVALIDARG;
    VariantClear(result);
    if (entry == nullptr) return KVOLECONTROL_AmbientValue(c, id, result);
    const int32_t field =
        entry->field >= 0 && c->script_object != 0 ? ob_get_long_field(c->session, KVOLECONTROL_ScriptObject(c), entry->field) : 0;
    switch (entry->get) {
      case VT_BSTR: {
        const char* name = c->script_object != 0
                               ? ob_class_name(c->session, ob_get_obinst_class_hndl(c->session, KVOLECONTROL_ScriptObject(c)))
                               : "";
        result->vt = VT_BSTR;
        result->bstrVal = KVOLE_TextToBstr(name != nullptr ? name : "");
        return S_OK;
      }
      case VT_BOOL: put_bool(result, field != 0); return S_OK;
      case VT_DISPATCH:
        result->vt = VT_DISPATCH;
        result->pdispVal = nullptr;
        return S_OK;
      case VT_R4:
        result->vt = VT_R4;
        result->fltVal = static_cast<float>(field);
        return S_OK;
      default:
        result->vt = VT_I4;
        result->lVal = field;
        return S_OK;
    }
  }
  if (!(flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF))) return DISP_E_MEMBERNOTFOUND;
  if (params == nullptr || params->cArgs != 1) return DISP_E_BADPARAMCOUNT;
  VARIANT value;
  VariantInit(&value);
  if (FAILED(VariantChangeType(&value, &params->rgvarg[0], 0, VT_I4))) return DISP_E_TYPEMISMATCH;
  if (entry == nullptr || entry->put == 2) return S_OK;
  if (entry->put == 0) return DISP_E_MEMBERNOTFOUND;
  if (c->script_object != 0) {
    ob_set_long_field(c->session, KVOLECONTROL_ScriptObject(c), entry->field, value.lVal);
    FN_FieldUpdate(c->session, KVOLECONTROL_ScriptObject(c), entry->field, 0);
  }
  return S_OK;
}

int32_t KVOLECONTROL_ScanProperties(KVOLECONTROL* c) {
  if (c->design_mode == 0 && c->script_object != 0) {
    int32_t code = 0;
    c->propertyrequestedit_routine = property_routine(c, 8017, true, &code);
    if (code == 0) c->propertychanged_routine = property_routine(c, 8018, false, &code);
    if (code != 0) return code;
  }
  IDispatch* dispatch = nullptr;
  if (c->object == nullptr ||
      FAILED(c->object->lpVtbl->QueryInterface(c->object, &IID_IDispatch, reinterpret_cast<void**>(&dispatch))))
    return kNoDispatch;
  ITypeInfo* info = nullptr;
  const HRESULT hr = dispatch->lpVtbl->GetTypeInfo(dispatch, 0, 0x400, reinterpret_cast<void**>(&info));
  if (FAILED(hr) || info == nullptr) {
    dispatch->lpVtbl->Release(dispatch);
    return hr == TYPE_E_LIBNOTREGISTERED ? 0 : kNoTypeInfo;
  }
  TYPEATTR* attr = nullptr;
  int32_t code = 0;
  if (FAILED(info->lpVtbl->GetTypeAttr(info, &attr))) {
    code = kNoTypeAttr;
  } else {
    const bool wanted = c->propertychanged_routine != KVOLE_NO_EVENT_ROUTINE ||
                        c->propertyrequestedit_routine != KVOLE_NO_EVENT_ROUTINE;
    for (UINT i = 0; code == 0 && i < attr->cVars; ++i) {
      VARDESC* var = nullptr;
      if (FAILED(info->lpVtbl->GetVarDesc(info, i, &var))) break;
      if (wanted) {
        BSTR name = nullptr;
        info->lpVtbl->GetDocumentation(info, var->memid, &name, nullptr, nullptr, nullptr);
        code = append_property(c, var->memid, name);
        SysFreeString(name);
      }
      if (var->memid == 0 && var->elemdescVar.tdesc.vt == VT_USERDEFINED) {
        if (is_guid(info, var->elemdescVar.tdesc.hreftype, kOptExclusive)) c->exclusive = 1;
        if (is_guid(info, var->elemdescVar.tdesc.hreftype, kTriState)) c->tristate = 1;
      }
      info->lpVtbl->ReleaseVarDesc(info, var);
    }
    info->lpVtbl->ReleaseTypeAttr(info, attr);
  }
  info->lpVtbl->Release(info);
  dispatch->lpVtbl->Release(dispatch);
  return code;
}
