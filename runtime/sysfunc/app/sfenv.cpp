// GetEnvironment: the runtime's version, the operating system, the
// processor, the screen and the runtime's language and character set,
// stored in the fields of an environment object.
#include <strings.h>

#include "shell/api/fnrtctx.h"
#include "libloaderapi.h"
#include "core/api/obfield.h"
#include "core/api/otrefpak.h"
#include "core/api/otvalue.h"
#include "foundation/api/rtentry.h"
#include "sysfunc/frame/sfassign.h"
#include "sysfunc/frame/sfframe.h"
#include "sysfunc/frame/sfhandlers.h"
#include "sysinfoapi.h"
#include "windows.h"
#include "kvsysslots.h"

namespace {

// Fields of the environment object, by index.
enum EnvField {
  kKvType = KV_SYSFIELD_ENVIRONMENT_KVTYPE,
  kKvMajor,
  kKvMinor,
  kKvFixes,
  kOsType,
  kOsMajor,
  kOsMinor,
  kOsFixes,
  kCpuType,
  kWin16,
  kMachineCode,
  kScreenWidth,
  kScreenHeight,
  kNumberOfColors,
  kLanguage,
  kCharset
};

constexpr int16_t kVersion[] = {7, 0, 3};
constexpr int16_t kCharsetDbcsJapanese = 4;
constexpr UINT kLanguageName = 322;
constexpr int kLanguageRoom = 40;
// The run flag that selects the first value of kvtype.
constexpr uint32_t kKvTypeFlag = 2;

int16_t cpu_type(DWORD processor) {
  switch (processor) {
    case 386: return 1;
    case 486: return 2;
    case 586: return 3;
    case 21064: return 4;
    case 4000: return 5;
    default: return 0;
  }
}

// The languageid value of the runtime's language name; English for any
// name not listed.
int16_t language_id() {
  static const struct {
    const char* name;
    int16_t id;
  } names[] = {{"French", 1036},  {"Danish", 1030},    {"German", 1031}, {"Dutch", 1043},   {"Italian", 1040},
               {"Norwegian", 20}, {"Spanish", 10},     {"Swedish", 1053}, {"Japanese", 1041}};
  char name[kLanguageRoom + 1] = "";
  LoadStringA(rt_lib_instance(), kLanguageName, name, (int)sizeof name);
  for (const auto& n : names)
    if (strcasecmp(name, n.name) == 0) return n.id;
  return 9;
}

// 1 << bits × planes, the shift held at 24 so that deeper screens count
// all the colours they show.
int32_t number_of_colors() {
  HDC screen = GetDC(nullptr);
  const int bits = GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES);
  ReleaseDC(nullptr, screen);
  return (int32_t)(1u << (bits < 0 ? 0 : bits > 24 ? 24 : bits));
}

}  // namespace

SF_HANDLER(fnGetEnvironment) {
  OT_REFPAK* ref = sf::next_ref(ctx);
  OT_DATA_NODE* target = ref ? ot_refpak_target(ctx, ref) : nullptr;
  if (!target || (target->flags & OT_FLAG_NULL)) {
    sf::return_int(ctx, -1, true);
    return 1;
  }
  auto* env = (OB_OBJECT*)(uintptr_t)target->value;
  if (!env) {
    sf::return_int(ctx, -1);
    return 1;
  }
  const FN_RTCONTEXT* rt = fn_rt_context(ctx);
  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof info;
  const bool nt = GetVersionExA(&info) && info.dwPlatformId == VER_PLATFORM_WIN32_NT;
  const DWORD version = GetVersion();
  SYSTEM_INFO system{};
  GetSystemInfo(&system);
  ob_set_int_field(ctx, env, kKvType, rt && (rt->run_flags & kKvTypeFlag) ? 0 : 1);
  ob_set_int_field(ctx, env, kKvMajor, kVersion[0]);
  ob_set_int_field(ctx, env, kKvMinor, kVersion[1]);
  ob_set_int_field(ctx, env, kKvFixes, kVersion[2]);
  ob_set_int_field(ctx, env, kOsType, nt ? 1 : 0);
  ob_set_int_field(ctx, env, kOsMajor, (int16_t)(version & 0xFF));
  ob_set_int_field(ctx, env, kOsMinor, (int16_t)((version >> 8) & 0xFF));
  ob_set_int_field(ctx, env, kOsFixes, 0);
  ob_set_int_field(ctx, env, kCpuType, cpu_type(system.dwProcessorType));
  ob_set_int_field(ctx, env, kWin16, 0);
  ob_set_int_field(ctx, env, kMachineCode, ctx->native_binding ? 1 : 0);
  ob_set_long_field(ctx, env, kScreenWidth, GetSystemMetrics(SM_CXSCREEN));
  ob_set_long_field(ctx, env, kScreenHeight, GetSystemMetrics(SM_CYSCREEN));
  ob_set_long_field(ctx, env, kNumberOfColors, number_of_colors());
  ob_set_int_field(ctx, env, kLanguage, language_id());
  ob_set_int_field(ctx, env, kCharset, kCharsetDbcsJapanese);
  sf::return_int(ctx, 1);
  return 1;
}
