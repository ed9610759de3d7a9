// An OLE control's object chosen in the insert-object dialog: the dialog
// run for an insertion without a file name, and the creation from the
// accepted choice (a new object of a class, a file embedded or linked, or
// an ActiveX control).
#include <string.h>

#include "kvroi.h"
#include "ole/api/kvroiapp.h"
#include "ole/api/kvroiinsert.h"
#include "ole/api/kvroipictures.h"
#include "ole/kvoleobject_local.h"

namespace {

constexpr int32_t kCancelled = 1, kDialogFailed = -6004, kNoSourceName = -6082;

}  // namespace

namespace {

// The structure of the runtime's dialog runs: the inline file buffer, no
// exclusions, the create-new page first.
void prepare(KVROI_OLEUIINSERTOBJECT* s, HWND owner, HWND help_owner) {
  memset(s, 0, sizeof *s);
  s->size = sizeof *s;
  s->owner = owner;
  s->file_name = s->file_buffer;
  s->file_capacity = KVROI_INSERT_FILE_CHARS;
  s->create_new = 1;
  s->help_owner = (uint32_t)(uintptr_t)help_owner;
}

// 0 accepted, 1 cancelled, -6004 another answer.
int32_t run(KVROI_OLEUIINSERTOBJECT* s) {
  if (s->owner != nullptr) UpdateWindow(s->owner);
  const uint32_t answer = KVROI_UIInsertObject(s);
  if (s->owner != nullptr) UpdateWindow(s->owner);
  s->file_name = s->file_buffer;
  return answer == KVROI_OLEUI_OK ? 0 : answer == KVROI_OLEUI_CANCEL ? kCancelled : kDialogFailed;
}

}  // namespace

int32_t KvOleRunControlInsertDialog(KVOLECONTROL* c, KvOleInsertRecord* r, KVROI_OLEUIINSERTOBJECT* s) {
  prepare(s, r->owner, r->help_owner);
  s->display_as_icon = c->display_type == KVOLECONTROL_ICON ? 1 : 0;
  s->pages = ~r->excluded_pages;
  if (!KvRegisterDialogClasses()) return kCancelled;
  const int32_t answer = run(s);
  if (answer == 0 && !s->display_as_icon) {
    c->display_type = KVOLECONTROL_CONTENT;
    r->content = 1;
  }
  return answer;
}

int32_t KvOleRunInsertDialog(KvOleDialogRequest* r) {
  if (KVROI_GetOleState() == nullptr) {
    const int code = KVROI_Init();
    if (code < 0) return code;
  }
  KVROI_OLEUIINSERTOBJECT s;
  prepare(&s, r->owner, r->help_owner);
  s.reserved = 1;
  s.pages = 0xFFFFFFFFu;
  if (!KvRegisterDialogClasses()) return kCancelled;
  const int32_t answer = run(&s);
  if (answer != 0) return answer;
  r->insert_control = s.insert_control;
  if (!s.display_as_icon) r->content = 1;
  void* block = nullptr;
  KVROI_Alloc(&block, sizeof s, "insert-object choice");
  r->copy = static_cast<KVROI_OLEUIINSERTOBJECT*>(block);
  if (r->copy != nullptr) {
    *r->copy = s;
    r->copy->file_name = r->copy->file_buffer;
  }
  return 0;
}

int32_t KvOleCreateFromDialog(KVOLECONTROL* c, const KVROI_OLEUIINSERTOBJECT* s) {
  int32_t code;
  if (!s->create_new && !s->insert_control) {
    char file[KVROI_INSERT_FILE_CHARS * 2] = "";
    if (s->file_name != nullptr)
      WideCharToMultiByte(CP_ACP, 0, s->file_name, -1, file, sizeof file, nullptr, nullptr);
    if (file[0] == '\0') return kNoSourceName;
    code = KvOleCreateFromFile(c, file, nullptr, s->link != 0);
  } else if (s->insert_control) {
    QMCPPSTRING_Set(c, &c->source_file_name, "");
    code = KvOleMakeOwnStorage(c);
    if (code == 0) {
      c->ocx = 1;
      code = KVOLECONTROL_InsertOleControl(c, &s->clsid);
    }
  } else {
    code = KvOleCreateByClassId(c, &s->clsid);
  }
  // An object accepted to show as an icon draws the icon aspect with the
  // picture the dialog chose, which its cache keeps as its own copy; the
  // picture (the caller's) goes here in every case.
  if (code == 0 && s->icon_picture != nullptr && c->object != nullptr) {
    DWORD aspect = c->format.dwAspect;
    KvSwitchDisplayAspect(c->object, &aspect, DVASPECT_ICON, s->icon_picture, FALSE, FALSE, nullptr, nullptr);
    c->format.dwAspect = aspect;
  }
  KvFreeIconPicture(s->icon_picture);
  return code;
}
