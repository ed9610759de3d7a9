// The compiled routines of the context-information classes of the window
// plug-in and ActiveX hosts: getname and getshortname answer the host's own
// texts, the secure one when the object's issecuremode is 1.
#include "core/api/obfield.h"
#include "core/api/obgroup.h"
#include "core/api/obinst.h"
#include "core/api/obref.h"
#include "core/api/otarglist.h"
#include "core/api/otrefpak.h"
#include "core/api/rterror.h"
#include "sysbind_local.h"
#include "kvsysslots.h"

extern std::atomic<int32_t> sysbind_index_plugincontextinformation;
extern std::atomic<int32_t> sysbind_index_rtxcontextinformation;

namespace {

// The field that holds the host's secure-mode flag.
constexpr uint32_t kSecureModeField = KV_SYSFIELD_PLUGINCONTEXTINFORMATION_ISSECUREMODE;
static_assert(KV_SYSFIELD_PLUGINCONTEXTKEYWORD_ISSECUREMODE == kSecureModeField &&
              KV_SYSFIELD_RTXCONTEXTINFORMATION_ISSECUREMODE == kSecureModeField);

// Whether the current object's issecuremode is 1; false for a null flag.
// Without a current object the error handling decides: 0 when it stops,
// else the flag counts as not set.
int32_t secure_mode(obThis* ctx, bool* secure) {
  *secure = false;
  OB_OBJECT* inst = nullptr;
  if (const int32_t found = sysbind_current_object(ctx, &inst); found != 1) return found == 0 ? 0 : 1;
  SysbindHeld held(ctx, inst, __LINE__);
  const OT_DATA_NODE* flag = ob_instance_lv(ctx, inst, kSecureModeField);
  *secure = flag && !(flag->flags & OT_FLAG_NULL) && static_cast<int16_t>(flag->value) == 1;
  return 1;
}

// A host's text in its two forms.
struct HostText {
  const char* secure;
  const char* plain;
};

constexpr HostText kPluginName{"Korvanthemis Window Plug-in Secure", "Korvanthemis Window Plug-in"};
constexpr HostText kPluginShortName{"KVWinPluginScr", "KVWinPlugin"};
constexpr HostText kActiveXName{"Korvanthemis Window ActiveX Secure", "Korvanthemis Window ActiveX"};
constexpr HostText kActiveXShortName{"KVRXS70", "KVRX70"};

// Stores the secure or the plain text through the by-reference argument
// and answers the integer 1.
int32_t answer_text(obThis* ctx, void* data) {
  const HostText* text = static_cast<const HostText*>(data);
  bool secure = false;
  if (!secure_mode(ctx, &secure)) return 0;
  OT_DATA_NODE* arg = ot_get_next_lvalue_arg(ctx, nullptr);
  auto* packet = arg ? reinterpret_cast<OT_REFPAK*>(static_cast<uintptr_t>(arg->value)) : nullptr;
  if (packet) ot_assign_ref_string(ctx, packet, ob_dup_string(ctx, secure ? text->secure : text->plain), 0);
  const OT_DATA_NODE one{1, OB_FLD_FLAGS_INT, OT_INTEGER};
  ot_set_return_val(ctx, &one);
  return 1;
}

// The routine of a group: the text's answer in the group's frame.
int32_t host_text(obThis* ctx, const std::atomic<int32_t>* group_index, const HostText& text) {
  return sysbind_frame(ctx, group_index, answer_text, const_cast<HostText*>(&text));
}

}  // namespace

extern "C" {

KVEXPORT int32_t KVAPI pluginci_getname(obThis* ctx, uint32_t) {
  return host_text(ctx, &sysbind_index_plugincontextinformation, kPluginName);
}
KVEXPORT int32_t KVAPI pluginci_getshortname(obThis* ctx, uint32_t) {
  return host_text(ctx, &sysbind_index_plugincontextinformation, kPluginShortName);
}
KVEXPORT int32_t KVAPI rtxci_getname(obThis* ctx, uint32_t) {
  return host_text(ctx, &sysbind_index_rtxcontextinformation, kActiveXName);
}
KVEXPORT int32_t KVAPI rtxci_getshortname(obThis* ctx, uint32_t) {
  return host_text(ctx, &sysbind_index_rtxcontextinformation, kActiveXShortName);
}

}  // extern "C"
