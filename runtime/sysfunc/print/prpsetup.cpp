// The printer setup dialog: the printers of the profile, one line for each
// of their ports; OK makes the chosen one the process's printer, Setup
// keeps the printer's settings for the session's later jobs.
#include <stdio.h>
#include <string.h>

#include <string>

#include "kvstg.h"
#include "core/api/obext.h"
#include "core/api/obthis.h"
#include "prpjob.h"
#include "foundation/api/rtentry.h"
#include "shwinui.h"
#include "winprofile.h"
#include "winspool.h"

namespace {

// Ids of string resources, loaded through text_of; the profile's section and key names come from
// there too.
constexpr UINT kOnText = 900, kDevicesSection = 901, kWindowsSection = 903, kDeviceKey = 904;
constexpr int kDialog = 1001, kList = 100, kSetup = 101;
constexpr char kProperty[] = "PSETUPDLG";
constexpr int kKeysRoom = 4000, kEntryRoom = 200, kDefaultRoom = 100;

// The session's printer settings, made by the Setup button.
struct Settings {
  // Allocated from the session's pool, so it must be freed to that same pool.
  DEVMODEA* mode;
};
const OB_EXT_KIND kSettingsKind = {sizeof(Settings), nullptr, nullptr};
const int g_settings_slot = ob_ext_register_fixed(OB_EXT_PRINT_SETTINGS, &kSettingsKind);

// Null without a session or when the slot could not be registered; callers then go on without
// stored settings.
Settings* settings_of(obThis* ctx) {
  return ctx && g_settings_slot >= 0 ? static_cast<Settings*>(ob_ext_block(ctx, g_settings_slot)) : nullptr;
}

std::string text_of(UINT id) {
  char text[64] = "";
  LoadStringA(rt_lib_instance(), id, text, (int)sizeof text);
  return text;
}

std::string entry_of(const std::string& device, int room) {
  std::string entry((size_t)room, '\0');
  // The profile call answers the length without the closing zero, and the string shrinks to that.
  entry.resize(GetProfileStringA(text_of(kDevicesSection).c_str(), device.c_str(), "", entry.data(), (DWORD)room));
  return entry;
}

// The device name of the selected list line, and its port; false without
// a selection.
bool selected(HWND dialog, std::string* device, std::string* port) {
  HWND list = GetDlgItem(dialog, kList);
  const LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
  if (at < 0) return false;
  // One byte more than the text, for the zero LB_GETTEXT writes; the next line trims it off.
  std::string line((size_t)SendMessageA(list, LB_GETTEXTLEN, (WPARAM)at, 0) + 1, '\0');
  line.resize((size_t)SendMessageA(list, LB_GETTEXT, (WPARAM)at, (LPARAM)line.data()));
  const std::string on = text_of(kOnText);
  const size_t split = line.find(on);
  *device = line.substr(0, split);
  *port = split == std::string::npos ? "" : line.substr(split + on.size());
  return true;
}

void fill(HWND dialog) {
  HWND list = GetDlgItem(dialog, kList);
  const std::string devices = text_of(kDevicesSection), on = text_of(kOnText);
  std::string keys(kKeysRoom, '\0');
  // A null key asks for all key names of the section, each closed by a zero, one after the other.
  keys.resize(GetProfileStringA(devices.c_str(), nullptr, "", keys.data(), kKeysRoom));
  for (size_t at = 0; at < keys.size() && keys[at];) {
    const std::string device = keys.c_str() + at;
    at += device.size() + 1;
    const std::string entry = entry_of(device, kEntryRoom);
    // What precedes the first comma is the driver. "kvpdf,FILE:,LPT1:" adds two lines, for FILE:
    // and LPT1:, and an entry without a comma adds none.
    for (size_t comma = entry.find(','); comma != std::string::npos;) {
      const size_t next = entry.find(',', comma + 1);
      const std::string port = entry.substr(comma + 1, next == std::string::npos ? std::string::npos : next - comma - 1);
      SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)(device + on + port).c_str());
      comma = next;
    }
  }
  char buffer[PRP_PRINTER_TEXT];
  std::string current;
  // The printer chosen in this process comes before the profile's default when the line to
  // preselect is sought.
  if (prp::current_printer(buffer)) {
    current = buffer;
  } else {
    char fallback[kDefaultRoom] = "";
    GetProfileStringA(text_of(kWindowsSection).c_str(), text_of(kDeviceKey).c_str(), "", fallback, kDefaultRoom);
    current = fallback;
  }
  const size_t first = current.find(',');
  if (first == std::string::npos) return;
  const size_t second = current.find(',', first + 1);
  std::string line = current.substr(0, first);
  // The port ends at a third comma if there is one: "KV PDF,kvpdf,FILE:,LPT1:" gives FILE:.
  // Without one the length is huge and substr stops at the end of the text.
  if (second != std::string::npos) line += on + current.substr(second + 1, current.find(',', second + 1) - second - 1);
  const LRESULT at = SendMessageA(list, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)line.c_str());
  if (at < 0) return;
  SendMessageA(list, LB_SETCURSEL, (WPARAM)at, 0);
  SetFocus(list);
}

// dmDeviceName has room for CCHDEVICENAME bytes with its zero, so longer names are compared only
// as far as they can be stored.
bool same_device(const DEVMODEA* mode, const std::string& device) {
  return mode && strncmp((const char*)mode->dmDeviceName, device.c_str(), CCHDEVICENAME - 1) == 0;
}

void choose(HWND dialog, obThis* ctx) {
  std::string device, port;
  if (!selected(dialog, &device, &port)) return;
  const std::string entry = entry_of(device, kEntryRoom);
  Settings* s = settings_of(ctx);
  // Settings of another device must not outlive the change of printer.
  if (s && s->mode && !same_device(s->mode, device)) {
    kvstg_fee(ctx->pool, s->mode);
    s->mode = nullptr;
  }
  prp::set_current_printer((device + "," + entry.substr(0, entry.find(',')) + "," + port).c_str());
}

void set_up(HWND dialog, obThis* ctx) {
  std::string device, port;
  Settings* s = settings_of(ctx);
  if (!s || !selected(dialog, &device, &port)) return;
  HANDLE printer = nullptr;
  if (!OpenPrinterA(device.data(), &printer, nullptr)) return;
  auto* pool = ctx->pool;
  // Without buffers the call answers the size needed, which includes the driver's private data
  // behind the public structure.
  const LONG size = DocumentPropertiesA(dialog, printer, device.data(), nullptr, nullptr, 0);
  auto* mode = size > 0 ? static_cast<DEVMODEA*>(kvstg_alc(pool, (DWORD)size, nullptr)) : nullptr;
  if (mode) {
    // Earlier settings fill the driver's dialog only if they belong to this device.
    DEVMODEA* given = same_device(s->mode, device) ? s->mode : nullptr;
    const DWORD how = DM_IN_PROMPT | DM_OUT_BUFFER | (given ? DM_IN_BUFFER : 0);
    const LONG answer = DocumentPropertiesA(dialog, printer, device.data(), mode, given, how);
    if (answer >= 0 && answer != IDCANCEL) {
      // The old block is freed only now, because the driver may have read it as input; after a
      // cancel or failure it stays in force and the new one is freed.
      if (s->mode) kvstg_fee(pool, s->mode);
      s->mode = mode;
    } else {
      kvstg_fee(pool, mode);
    }
  }
  ClosePrinter(printer);
}

}  // namespace

namespace prp {

// The block still belongs to the session: a later Setup or a change of device frees it, so callers
// must not keep the pointer.
const DEVMODEA* session_settings(obThis* ctx, const char* device) {
  const Settings* s = settings_of(ctx);
  return s && same_device(s->mode, device) ? s->mode : nullptr;
}

}  // namespace prp

INT_PTR KVAPI PRP_PrtSetDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  // Still null during WM_INITDIALOG, which is what stores the property; the commands afterwards
  // find the session here.
  auto* ctx = static_cast<obThis*>(GetPropA(dialog, kProperty));
  switch (message) {
    case WM_INITDIALOG:
      SetPropA(dialog, kProperty, (HANDLE)lparam);
      shCenterWindow(dialog);
      fill(dialog);
      // FALSE keeps the dialog manager from setting the focus itself, so the list keeps what fill
      // gave it.
      return FALSE;
    case WM_COMMAND:
      switch (LOWORD(wparam)) {
        case IDOK:
          choose(dialog, ctx);
          RemovePropA(dialog, kProperty);
          EndDialog(dialog, 1);
          return TRUE;
        case IDCANCEL:
          RemovePropA(dialog, kProperty);
          EndDialog(dialog, 0);
          return TRUE;
        case kSetup:
          // Settings are stored at once, so cancelling this dialog afterwards does not undo them.
          set_up(dialog, ctx);
          return TRUE;
      }
      return FALSE;
  }
  return FALSE;
}

int32_t KVAPI PRP_PrinterSetup(HWND parent, obThis* ctx) {
  DialogBoxParamA(rt_lib_instance(), MAKEINTRESOURCEA(kDialog), parent, PRP_PrtSetDlgProc, (LPARAM)ctx);
  // The answer is 0 for OK and cancel alike; the dialog's own result is dropped.
  return 0;
}
