// DeviceCapabilitiesA: what the virtual printers can do.
#include <string.h>

#include "print.h"

namespace kvprint {
namespace {

// Callers lay out their buffers by the Win32 structure, so a change in its size must stop the
// build.
static_assert(sizeof(DEVMODEA) == 156, "DEVMODEA runs through dmPanningHeight");
// DocumentPropertiesA copies kDevModeSize bytes out of a Settings, which works only with no
// padding between or after its two parts.
static_assert(sizeof(Settings) == kDevModeSize, "the private bytes follow the standard part");

// Each name takes a slot of fixed width in the output, so callers allocate count * 64 bytes for
// paper names and count * 24 for bin names.
constexpr int kPaperName = 64, kBinName = 24;
constexpr short kMostCopies = 999;

// Copies count items of size bytes from each item's fill into out (when
// given) and answers count.
template <class F>
int list(char* out, size_t size, int count, F fill) {
  // A null out only asks for the count, so a caller can call once to size its buffer and again to
  // fill it. No buffer size is passed in, so the buffer must have room for all items.
  if (out)
    for (int i = 0; i < count; ++i) fill(out + i * size, i);
  return count;
}

}  // namespace
}  // namespace kvprint

using namespace kvprint;

int WINAPI DeviceCapabilitiesA(LPCSTR pDevice, LPCSTR, WORD fwCapability, LPSTR pOutput, const DEVMODEA* pDevMode) {
  const Printer* p = find_printer(pDevice);
  if (!p) {
    SetLastError(ERROR_INVALID_PRINTER_NAME);
    return -1;
  }
  Settings s = default_settings(*p);
  // The loose merge refuses a record that is too short and leaves the defaults standing; that is
  // no error here.
  if (pDevMode) merge_settings(s, *pDevMode, false);
  // Codes, sizes and names are all listed from this one vector, so entry i describes the same
  // paper in the three answers.
  const auto& paper = papers();
  const int n_papers = (int)paper.size();
  switch (fwCapability) {
    case DC_FIELDS: return (int)s.dm.dmFields;
    case DC_PAPERS:
      return list(pOutput, sizeof(WORD), n_papers, [&](char* o, int i) { *(WORD*)o = (WORD)paper[i].code; });
    case DC_PAPERSIZE:
      return list(pOutput, sizeof(POINT), n_papers,
                  [&](char* o, int i) { *(POINT*)o = POINT{paper[i].width, paper[i].height}; });
    case DC_PAPERNAMES:
      return list(pOutput, kPaperName, n_papers, [&](char* o, int i) {
        // Clearing the slot and copying at most 63 characters leaves a terminator even after a
        // long name.
        memset(o, 0, kPaperName);
        strncpy(o, paper[i].name, kPaperName - 1);
      });
    case DC_BINS: return list(pOutput, sizeof(WORD), 1, [](char* o, int) { *(WORD*)o = DMBIN_AUTO; });
    case DC_BINNAMES:
      return list(pOutput, kBinName, 1, [](char* o, int) {
        memset(o, 0, kBinName);
        strcpy(o, "Automatic");
      });
    case DC_ENUMRESOLUTIONS: {
      const auto& res = resolutions();
      // Each resolution is a pair of LONGs, across and down; both are the same here, so 600
      // becomes {600, 600}.
      return list(pOutput, 2 * sizeof(LONG), (int)res.size(), [&](char* o, int i) {
        ((LONG*)o)[0] = res[i];
        ((LONG*)o)[1] = res[i];
      });
    }
    case DC_DUPLEX: return 0;
    case DC_SIZE: return (int)sizeof(DEVMODEA);
    case DC_EXTRA: return kDriverExtra;
    case DC_VERSION: return DM_SPECVERSION;
    case DC_DRIVER: return s.dm.dmDriverVersion;
    // The angle in degrees between portrait and landscape.
    case DC_ORIENTATION: return 90;
    case DC_COPIES: return kMostCopies;
    case DC_COLLATE: return 0;
    case DC_COLORDEVICE: return 1;
  }
  SetLastError(ERROR_NOT_SUPPORTED);
  return -1;
}
