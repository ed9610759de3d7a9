// SaveAs: the rows written in an export format, into a named file or, with
// no arguments, where and how the user chooses.
#include "api/api/rzscript.h"
#include "kvrzmsgs.h"
#include "script_local.h"

namespace {

// The script's save-as types 0 to 14 stand for the formats one above them;
// any other value is a format number already.
constexpr int32_t kLastShiftedType = 14;
// Without arguments: text with headings, the control asks for the file.
constexpr int32_t kDefaultType = 1;

}  // namespace

int32_t rzScriptSaveAs(obThis* ctx, uint32_t argc, const RzScriptWays& ways) {
  if (rzScriptRefuse(ctx, "SaveAs")) return 0;
  bool null = false;
  const HWND window = rzScriptWindow(ctx, &null);
  const char* file = nullptr;
  int32_t type = kDefaultType, headings = 1;
  if (argc >= 1) {
    int32_t n = 0;
    file = static_cast<const char*>(ot_get_valptr_arg(ctx, &n));
    null = null || n != 0;
    type = ot_get_simple_intarg(ctx, &n);
    null = null || n != 0;
    headings = ot_get_simple_intarg(ctx, &n);
    null = null || n != 0;
  }
  int32_t result = -1;
  if (window && !null) {
    int32_t format = type >= 0 && type <= kLastShiftedType ? type + 1 : type;
    if (headings) format = -format;
    const LRESULT answer =
        ways.send(window, RZ_PM_SAVEAS, static_cast<WPARAM>(format), reinterpret_cast<LPARAM>(file));
    result = answer >= 0 ? 1 : -1;
  }
  rzScriptResult(ctx, RzResultKind::Integer, result, null);
  return 1;
}

extern "C" int32_t KVAPI RZ_SaveAs(obThis* ctx, uint32_t argc) { return rzScriptSaveAs(ctx, argc, rzScriptLive); }
