/*
 * Keeps a printer and its settings together from the moment a print dialog starts until its
 * handles are handed back. start_choice comes first and fills a PrinterChoice through
 * choose_printer; while the dialog is up, switch_printer and edit_properties may change it;
 * end_choice then turns it into two global memory blocks with write_handles. Printer names and
 * ports come from the win.ini profile, settings from the driver through DocumentPropertiesA. The
 * chosen index and the settings must always belong to the same printer.
 */
#include "printer_choice.h"

#include <string.h>
#include <strings.h>

#include "comdlg_error.h"
#include "windows.h"
#include "winprofile.h"

namespace kvcomdlg {

namespace {

// The installed printers of win.ini's [devices] ("device=driver,port"), the
// default first.
std::vector<Printer> installed() {
  std::vector<Printer> out;
  char def[CCHDEVICENAME * 2] = {};
  DWORD size = sizeof def;
  // With an empty name no key matches below, so the list simply keeps the profile's order.
  if (!GetDefaultPrinterA(def, &size)) def[0] = '\0';
  std::vector<char> keys(4096);
  DWORD n = GetProfileStringA("devices", nullptr, "", keys.data(), (DWORD)keys.size());
  // A null key name makes the profile call return all the key names, each ended by a NUL, hence
  // the step of strlen + 1.
  for (const char* k = keys.data(); k < keys.data() + n && *k; k += strlen(k) + 1) {
    char value[MAX_PATH] = {};
    GetProfileStringA("devices", k, "", value, sizeof value);
    std::string v = value;
    size_t comma = v.find(',');
    // "PS=winspool,LPT1:" gives device "PS", driver "winspool" and port "LPT1:"; without a comma
    // the whole value is the driver and the port is empty.
    Printer p{k, v.substr(0, comma), comma == std::string::npos ? "" : v.substr(comma + 1)};
    if (strcasecmp(k, def) == 0)
      out.insert(out.begin(), p);
    else
      out.push_back(p);
  }
  return out;
}

// The printer's settings: its defaults, with the fields of `over` merged
// when given.
bool read_settings(const Printer& p, const DEVMODEA* over, std::vector<BYTE>* out) {
  // Called with mode 0 it returns the bytes needed, which include the driver's private data and so
  // can exceed sizeof(DEVMODEA).
  LONG size = DocumentPropertiesA(nullptr, nullptr, (LPSTR)p.device.c_str(), nullptr, nullptr, 0);
  if (size < (LONG)sizeof(DEVMODEA)) return false;
  out->assign(size, 0);
  DWORD mode = DM_OUT_BUFFER | (over ? DM_IN_BUFFER : 0);
  return DocumentPropertiesA(nullptr, nullptr, (LPSTR)p.device.c_str(), (DEVMODEA*)out->data(), (DEVMODEA*)over,
                             mode) == IDOK;
}

HGLOBAL block_of(const void* data, size_t size) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, size);
  if (!h) return nullptr;
  memcpy(GlobalLock(h), data, size);
  GlobalUnlock(h);
  return h;
}

}  // namespace

DWORD choose_printer(HGLOBAL devnames, HGLOBAL devmode, PrinterChoice* out) {
  out->printers = installed();
  if (out->printers.empty()) return PDERR_NODEFAULTPRN;
  if (devnames) {
    auto* dn = (const DEVNAMES*)GlobalLock(devnames);
    // The offset counts from the start of the block, so the name is compared before the unlock. A
    // block that can't be locked gives "", which matches no printer.
    const char* named = dn ? (const char*)dn + dn->wDeviceOffset : "";
    size_t i = 0;
    while (i < out->printers.size() && strcasecmp(out->printers[i].device.c_str(), named) != 0) ++i;
    GlobalUnlock(devnames);
    if (i == out->printers.size()) return PDERR_PRINTERNOTFOUND;
    out->chosen = i;
  }
  // Settings of another printer, or of another size, are not merged.
  const DEVMODEA* given = devmode ? (const DEVMODEA*)GlobalLock(devmode) : nullptr;
  bool same = given && GlobalSize(devmode) >= sizeof(DEVMODEA) &&
              strncasecmp((const char*)given->dmDeviceName, out->printer().device.c_str(), CCHDEVICENAME) == 0;
  std::vector<BYTE> defaults;
  bool ok = read_settings(out->printer(), nullptr, &defaults);
  // The driver reads its private bytes behind the public part, so both lengths must agree with its
  // own defaults before the block is passed in.
  if (ok && same && GlobalSize(devmode) >= defaults.size() && given->dmSize == ((DEVMODEA*)defaults.data())->dmSize &&
      given->dmDriverExtra == ((DEVMODEA*)defaults.data())->dmDriverExtra)
    ok = read_settings(out->printer(), given, &out->settings);
  else
    out->settings = defaults;
  if (devmode) GlobalUnlock(devmode);
  return ok ? 0 : PDERR_PRINTERNOTFOUND;
}

bool switch_printer(PrinterChoice* choice, size_t index) {
  // Read into a local first, so that a failure leaves the old printer and its settings paired.
  std::vector<BYTE> settings;
  if (index >= choice->printers.size() || !read_settings(choice->printers[index], nullptr, &settings)) return false;
  choice->chosen = index;
  choice->settings = settings;
  return true;
}

void edit_properties(HWND owner, PrinterChoice* choice) {
  std::vector<BYTE> edited(choice->settings.size());
  LONG r = DocumentPropertiesA(owner, nullptr, (LPSTR)choice->printer().device.c_str(), (DEVMODEA*)edited.data(),
                               choice->devmode(), DM_IN_PROMPT | DM_IN_BUFFER | DM_OUT_BUFFER);
  if (r == IDOK) choice->settings = edited;
}

bool write_handles(const PrinterChoice& choice, HGLOBAL* devnames, HGLOBAL* devmode) {
  const Printer& p = choice.printer();
  std::vector<char> names(sizeof(DEVNAMES));
  auto add = [&names](const std::string& s) {
    WORD at = (WORD)names.size();
    names.insert(names.end(), s.c_str(), s.c_str() + s.size() + 1);
    return at;
  };
  // Braced initialisers run left to right, so the strings are laid out in this order behind the
  // 8-byte header: "winspool" starts at 8, "PS" at 17, the port at 20.
  DEVNAMES head = {add(p.driver), add(p.device), add(p.port), (WORD)(choice.chosen == 0 ? DN_DEFAULTPRN : 0)};
  memcpy(names.data(), &head, sizeof head);
  HGLOBAL dn = block_of(names.data(), names.size());
  HGLOBAL dm = block_of(choice.settings.data(), choice.settings.size());
  if (!dn || !dm) {
    if (dn) GlobalFree(dn);
    if (dm) GlobalFree(dm);
    return false;
  }
  // The old blocks go only once both new ones exist; on failure the caller's handles stay valid.
  if (*devnames) GlobalFree(*devnames);
  if (*devmode) GlobalFree(*devmode);
  *devnames = dn;
  *devmode = dm;
  return true;
}

bool start_choice(bool size_ok, bool return_default, HGLOBAL devnames, HGLOBAL devmode, PrinterChoice* out) {
  DWORD error = !size_ok                                     ? CDERR_STRUCTSIZE
                : return_default && (devnames || devmode) ? PDERR_RETDEFFAILURE
                                                          : choose_printer(devnames, devmode, out);
  // Also set on success, where the 0 clears an earlier error and is what remains after Cancel.
  set_error(error);
  return error == 0;
}

bool end_choice(const DlgBuilder& dialog, bool return_default, HWND owner, DLGPROC proc, LPARAM param,
                const PrinterChoice& choice, HGLOBAL* devnames, HGLOBAL* devmode) {
  if (!return_default) {
    INT_PTR r = run_dialog(dialog, owner, proc, param);
    if (r == -1) set_error(CDERR_DIALOGFAILURE);
    if (r != IDOK) return false;
  }
  if (!write_handles(choice, devnames, devmode)) {
    set_error(CDERR_MEMALLOCFAILURE);
    return false;
  }
  return true;
}

}  // namespace kvcomdlg
