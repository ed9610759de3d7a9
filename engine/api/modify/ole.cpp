// Modify of an OLE object: its position, border, flags and lists by the
// reader's rows, its range, its four settings of the server's document
// (each within its values) and its client name, which a live control takes
// at once.
#include <string.h>

#include "api/api/rzmodify.h"
#include "core/api/rzentries.h"
#include "core/api/rzkeyword.h"
#include "kvroi.h"
#include "modify_local.h"
#include "present/api/rzole.h"

namespace {

constexpr int kFail = 1;

// An integer setting and the largest value it takes (from 0); null for
// another name.
int32_t* setting(RZ_OLE_OBJ* ole, const char* name, int32_t* largest) {
  *largest = 1;
  if (!strcmp(name, "activation")) return &ole->activation;
  if (!strcmp(name, "displaytype")) return &ole->display_type;
  if (!strcmp(name, "linkupdateoptions")) return &ole->link_update_options;
  *largest = 2;
  if (!strcmp(name, "contentsallowed")) return &ole->contents_allowed;
  return nullptr;
}

int client_name(RZ_MODIFY_CONTEXT* c, RZ_OLE_OBJ* ole) {
  char* text = rzModifyReadText(c);
  if (!text) return kFail;
  rzModifyReplaceText(c->target, &ole->client_name, text);
  // The object's live control shows the new name at once.
  if (ole->item_count && ole->items && ole->items[0] && ole->items[0]->control)
    KVROI_ControlSetDisplayName(ole->items[0]->control, ole->client_name);
  return 0;
}

}  // namespace

extern "C" int rzModifyOle(RZ_MODIFY_CONTEXT* c, RZ_OBJECT* o, const char* name) {
  auto* ole = reinterpret_cast<RZ_OLE_OBJ*>(o);
  const RZ_OBJECT_KIND_DESC* d = rzOleKindDesc();
  static const char* const kUnchangeable[] = {"sizetodisplay", "binaryindex"};
  const uint16_t id = rzModifyChangeableId(d, name, kUnchangeable, 2);
  if (id == RZ_KEYWORD_NONE) return kFail;
  if (!strcmp(name, "clientname")) return client_name(c, ole);
  int32_t largest = 0;
  int32_t* field = setting(ole, name, &largest);
  if (field || !strcmp(name, "range")) {
    int32_t value = 0;
    if (!rzModifyReadInteger(c, &value)) return kFail;
    if (!field) {
      ole->range = static_cast<int16_t>(value);
      return 0;
    }
    // A value outside the setting's range keeps the old one.
    if (value < 0 || value > largest) return kFail;
    *field = value;
    return 0;
  }
  return rzModifyObjectRow(c, o, d, id, name);
}
