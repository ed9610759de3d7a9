// An in-process OLE control for tests: installed as the runtime's maker of
// controls, it makes controls that keep the contents they are given, fill
// their rectangle with one colour when shown, open a child window of the
// given window on activation, hand out the script object a test gives
// them as their automation object, answer one property of their own and the four script
// methods, and call their site's operations and their creation record's
// notification callback when a test asks.
#ifndef KV_TESTSUPPORT_FAKE_OLECONTROL_H
#define KV_TESTSUPPORT_FAKE_OLECONTROL_H

#include <stdint.h>

#include <deque>
#include <string>
#include <vector>

#include "kvroi.h"
#include "windows.h"

namespace fakeole {

// The colour a control fills its rectangle with.
constexpr COLORREF kShowColour = RGB(0x20, 0x80, 0xE0);
// The one property of its own a control's object answers, ClassShortName.
constexpr const char* kClassShortName = "FakeDoc";

struct Control {
  const KVROI_CONTROL_OPS* ops = nullptr;  // first word: the runtime answers through it
  KVROI_CONTROLCREATE record{};
  KvOleSiteCallbacks* site = nullptr;  // one reference held while kept
  std::vector<uint8_t> binary;
  bool has_binary = false;
  int32_t display_type = -1, contents_allowed = -1, link_update_options = -1, drop_target = -1;
  std::string display_name, inserted_file, inserted_class;
  int shows = 0;
  RECT shown{};
  HWND child = nullptr;  // the window opened by activation
  KVROI_ACTIVATE activated{};
  std::deque<int32_t> deactivate_answers;  // answered first, one per call
  int deactivations = 0;
  int saves = 0;
  int32_t ocx = 0;
  struct IDataObject* data_object = nullptr;  // handed out with a reference
  OB_OBJECT* dispatch = nullptr;              // the automation object's script object, or none
  int32_t resize_top_level = -1;
  RECT resize_border{};
  int32_t window_activated = -1;
  std::vector<std::string> calls;  // the requests in order, by name

  // The answer of the site's slot 3 and of a one-value notice slot (5-12),
  // and the notification callback's answer for a notice record, which the
  // callback may fill.
  HRESULT site_invalidate(int32_t* status = nullptr);
  HRESULT site_notice(int slot, uint32_t value = 0, int32_t* status = nullptr);
  int32_t notify(KVROI_NOTIFY& notice);
};

// Installs the maker while it lives and removes it after; every control it
// makes is kept here (destroyed ones too, until the installer ends).
class Installer {
 public:
  Installer();
  ~Installer();
  Installer(const Installer&) = delete;
  Installer& operator=(const Installer&) = delete;

  // The controls made so far, oldest first; null before the first.
  const std::vector<Control*>& made() const;
  Control* last() const;
  // Live controls (made and not destroyed).
  int live() const;
  // The next creation fails with this packed code (0: succeeds).
  void fail_next(int32_t code);
  // Every control made from now on holds a reference to this data object
  // (null: none).
  void hand_out(struct IDataObject* data);
};

}  // namespace fakeole

#endif
