// Notifications the library raises and the argument words it fills for
// them. These callbacks may be given windows that are no engine controls:
// only an instance that carries the engine's tag is served.
#include <string.h>

#include "core/api/rzwindow.h"
#include "present/api/rznotify.h"
#include "present/api/rzpresent.h"
#include "richtext_local.h"

namespace {

// The argument words the host reads with a notification.
constexpr int32_t kArgumentWords = 6;
// The word of the current event object.
constexpr int kEventObject = 6;

// The engine instance of the window when it carries the engine's tag.
RZ_INSTANCE* tagged(HWND window) {
  RZ_INSTANCE* in = rzrte::instance(window);
  return in && memcmp(in->tag, RZ_INSTANCE_TAG, 4) == 0 ? in : nullptr;
}

}  // namespace

namespace rzrte {

void hold_argument_object(RZ_INSTANCE* in, void* script) {
  if (in->notify_object && in->notify_object != script) rzReleaseObjectInstance(in->runtime_context, in->notify_object);
  in->notify_object = static_cast<OB_OBJECT*>(script);
}

}  // namespace rzrte

extern "C" {

int32_t KVAPI rzrte_notify(HWND window, int32_t code) {
  RZ_INSTANCE* in = tagged(window);
  if (!in) return 0;
  return rzrte::guarded(in, window, 0, [&] { return rzNotifyHost(in, static_cast<int16_t>(code)); });
}

int32_t KVAPI rzrte_set_notifyarg(HWND window, int32_t index, int32_t value) {
  RZ_INSTANCE* in = tagged(window);
  if (!in || index < 0 || index >= kArgumentWords) return 0;
  in->notify_args.words[index] = value;
  return 1;
}

int32_t KVAPI rzrte_set_notifyarg_rzo(HWND window, int32_t index, RZ_OBJECT* first, int32_t column) {
  RZ_INSTANCE* in = tagged(window);
  if (!in || index < 0 || index >= kArgumentWords) return 0;
  RZ_OBJECT* object = rzrte::field_for_column(first, column);
  if (!object) return 1;
  void* script = rzCreateObjectInstance(in, object, static_cast<uint32_t>(column));
  const auto word = static_cast<int32_t>(reinterpret_cast<uintptr_t>(script));
  in->notify_args.words[index] = word;
  in->notify_args.words[kEventObject] = word;
  rzrte::hold_argument_object(in, script);
  return 1;
}

}  // extern "C"
