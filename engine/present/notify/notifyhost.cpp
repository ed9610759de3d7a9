// The notifier: a WM_COMMAND to the control's host window, or a call of
// its notification callback, made safe against a host that destroys the
// control meanwhile.
#include <string.h>

#include <algorithm>

#include "core/api/rzlibrary.h"
#include "core/api/rzwindow.h"
#include "kvobinst.h"
#include "present/api/rznotify.h"
#include "present/api/rzpresent.h"
#include "present/api/rzrecovery.h"

namespace {

// The argument words a notification carries, cleared after it.
constexpr int kArgumentWords = 6;
// The identifier a popup control's notifications carry to the window of
// its "rzprop" property.
constexpr int kPopupIdentifier = 10;
// The creation style's bit that sends notifications to the callback only.
constexpr uint32_t kNoDisplay = 0x00000400u;
// Where the counted reference to a notification's script object is
// registered from, for the object manager's diagnostics.
constexpr const char* kReferenceSource = "rzmsgs";
constexpr int kReferenceLine = 3077;

// The window and identifier the notification goes to; no window during a
// buffer switch.
struct Target {
  HWND window = nullptr;
  int identifier = 0;
};

Target target_of(const RZ_INSTANCE* in) {
  HWND control = in->window;
  Target t;
  if (in->state1 & RZ_SF1_QUERY_SWITCHING) {
    t.identifier = GetWindowLongA(control, GWL_ID);
  } else if (in->style & WS_POPUP) {
    t.window = static_cast<HWND>(GetPropA(control, MAKEINTATOM(rzLibrary()->prop_atom)));
    t.identifier = kPopupIdentifier;
  } else {
    t.window = GetParent(control);
    t.identifier = GetWindowLongA(control, GWL_ID);
  }
  return t;
}

// The script object of the arguments, held by a counted reference while the
// host runs, then let go of.
void release_object(obThis* context, uint32_t* held) {
  if (!*held) return;
  rzReleaseObjectInstance(context, reinterpret_cast<void*>(static_cast<uintptr_t>(*held)));
  ob_clear_instance_ref(context, held);
  *held = 0;
}

}  // namespace

extern "C" int32_t rzNotifyHost(RZ_INSTANCE* in, int16_t code) {
  HWND control = in->window;
  obThis* const context = in->runtime_context;
  uint32_t held = 0;
  if (OB_OBJECT* object = in->notify_object) {
    in->notify_object = nullptr;
    if (context) {
      held = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(object));
      ob_insert_inst_ref_dbg(context, object, &held, kReferenceSource, kReferenceLine);
    }
  }
  // An instance without a window (a compiled object not shown) has nobody
  // to tell and no window to check afterwards.
  const Target target = control ? target_of(in) : Target{};
  WNDPROC callback = control ? in->notify_callback : nullptr;
  int32_t answer = 0;
  if (target.window || callback) {
    // Read before the call: the instance may be gone after it.
    const int32_t armed = in->recovery_armed;
    in->host_answer = 0;
    const WPARAM command = MAKEWPARAM(target.identifier, static_cast<uint16_t>(code));
    const LPARAM from = reinterpret_cast<LPARAM>(control);
    // The host answers through rzSetRC; what the call returns is no answer.
    if (target.window && !(in->style & kNoDisplay))
      SendMessageA(target.window, WM_COMMAND, command, from);
    else if (callback)
      callback(control, WM_COMMAND, command, from);
    if (!IsWindow(control) || rzInstanceFromWindow(control) != in) {
      // Destroyed meanwhile: nothing of the instance is touched again.
      release_object(context, &held);
      rzRecoveryCheck(control, in, armed);
      return -1;
    }
    // A message sent to the control meanwhile restored its own arming; this
    // operation's is put back.
    in->recovery_armed = armed;
    answer = in->host_answer;
    in->host_answer = 0;
    std::fill(in->notify_args.words, in->notify_args.words + kArgumentWords, 0);
  }
  release_object(context, &held);
  return answer;
}

extern "C" int rzNotifyWanted(const RZ_INSTANCE* in, int16_t code) {
  uint32_t bit = 0;
  const int word = rzNotifyGate(static_cast<uint16_t>(code), &bit);
  return word < 0 || (in->event_flags[word] & bit) != 0;
}

extern "C" void rzSetNotifyCallback(RZ_INSTANCE* in, WNDPROC callback) { in->notify_callback = callback; }
