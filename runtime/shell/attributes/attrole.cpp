// The attribute steps of OLE controls: the embedded control is told of
// what it shows itself (its verbs, display name and settings) and of the
// host's ambient attributes that changed.
#include "shell/api/fnactive.h"
#include "fnattr.h"
#include "ole/api/kvroicontrol.h"
#include "shell/ownerdraw/owner_local.h"
#include "rd_local.h"

namespace {

constexpr int32_t kVerbShow = -1, kVerbHide = -3;
// An OLE custom control's ambient attributes.
constexpr uint32_t kCustomDefault = FNF_OLECUSTOMCONTROL_DEFAULT, kCustomCancel = FNF_OLECUSTOMCONTROL_CANCEL,
                   kCustomFontFirst = FNF_OLECUSTOMCONTROL_TEXTSIZE, kCustomFontLast = FNF_OLECUSTOMCONTROL_UNDERLINE,
                   kCustomTextColor = FNF_OLECUSTOMCONTROL_TEXTCOLOR, kCustomAlignment = FNF_OLECUSTOMCONTROL_ALIGNMENT;
// Class data words of an OLE control's settings.
constexpr uint32_t kFocusWord = 1, kDisplayTypeWord = 4, kContentsWord = 5, kLinkWord = 6, kAlignmentWord = 12,
                   kSizeModeWord = 14;

void* control_of(const FN_CTLDATA* rec) { return fn_owner_ole_control(rec); }

bool custom(const FN_CTLDATA* rec) { return rec->class_id == KV_SYSCLASS_OLECUSTOMCONTROL; }

void visible(obThis* C, FN_CTLDATA* rec, uint32_t field) {
  void* control = control_of(rec);
  int32_t invisible = 0;
  if (custom(rec) && KVROI_ControlGetInvisibleAtRuntime(control, &invisible) == 0 && invisible) {
    // A control invisible at run time stays hidden.
    fn_attr_set_word(C, rec->object, field, 0);
    return;
  }
  FN_UpdVisible(C, rec, field);
  const bool shown = fn_rd_flag(C, rec->object, field);
  if (!shown)
    KVROI_ControlDoVerb(control, kVerbHide);
  else if (custom(rec))
    KVROI_ControlDoVerb(control, kVerbShow);
}

// A custom control's ambient attribute; true when the field is one.
bool ambient(obThis* C, FN_CTLDATA* rec, uint32_t field) {
  if (field == kCustomDefault)
    FN_UpdDefault(C, rec);
  else if (field == kCustomCancel)
    FN_UpdCancel(C, rec->window);
  else if (field >= kCustomFontFirst && field <= kCustomFontLast)
    FN_UpdFont(C, rec);
  else if (field == kCustomTextColor)
    FN_UpdTextColor(C, rec, field);
  else if (field == kCustomAlignment)
    fn_attr_class_word(C, rec, field, kAlignmentWord, FN_ATTR_LOOK_CODE, 0);
  else
    return false;
  KVROI_ControlAttributeChanged(control_of(rec), field);
  return true;
}

// An embedded object's setting, kept in its class data word and handed on.
void setting(obThis* C, FN_CTLDATA* rec, uint32_t field) {
  void* control = control_of(rec);
  const int32_t value = fn_rd_int(C, rec->object, field);
  uint32_t word = 0;
  int32_t(KVAPI * set)(void*, int32_t) = nullptr;
  switch (field) {
    case FNF_OLECONTROL_DISPLAYTYPE: word = kDisplayTypeWord, set = KVROI_ControlSetDisplayType; break;
    case FNF_OLECONTROL_CONTENTSALLOWED: word = kContentsWord, set = KVROI_ControlSetContentsAllowed; break;
    case FNF_OLECONTROL_LINKUPDATEOPTIONS: word = kLinkWord, set = KVROI_ControlSetLinkUpdateOptions; break;
    case FNF_OLECONTROL_SIZEMODE: word = kSizeModeWord, set = KVROI_ControlSetSizeMode; break;
    default: return;
  }
  fn_attr_class_word(C, rec, field, word, 0, 0);
  set(control, value);
}

}  // namespace

void fn_attr_ole(obThis* C, FN_CTLDATA* rec, uint32_t field) {
  switch (field) {
    case FNF_GRAPHICOBJECT_VISIBLE: visible(C, rec, field); return;
    case FNF_OMCONTROL_FOCUSRECTANGLE: fn_attr_class_word(C, rec, field, kFocusWord, FN_ATTR_LOOK_PAINT, 0); return;
    case FNF_OMCONTROL_DISPLAYNAME:
      KVROI_ControlSetDisplayName(control_of(rec), fn_rd_text(C, rec->object, field));
      return;
    default: break;
  }
  if (custom(rec))
    ambient(C, rec, field);
  else
    setting(C, rec, field);
}
