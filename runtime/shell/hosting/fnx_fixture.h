// Test support of the external access: a session whose windows carry
// control records, the Rowscriber control's window made by the test
// engine (its private messages and entries recorded), and a rich-text
// stand-in that records the messages it gets, fills the records a few of
// them carry, and answers as told.
#pragma once

#include <stdlib.h>
#include <string.h>

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shell/api/fnactive.h"
#include "shell/api/fnrzbind.h"
#include "kvplat_base.h"
#include "libloaderapi.h"
#include "core/api/rtvmstate.h"
#include "shell/engine/engine_fixture.h"
#include "shell/windows/window_layer_fixture.h"

namespace fnxtest {

using enginetest::calls;
using enginetest::engine_export;

// The rich-text stand-in: the messages from 3000 on, recorded as
// "number(wparam,lparam)", answered from the table (0 unless told); the
// position request (message 3012) writes 1, 2, ... through the first
// addresses of its record when its count is 2 or 4.
inline std::string rte_seen;
inline std::map<UINT, LRESULT> rte_answers;
// The thread the stand-in last got one of its messages on.
inline DWORD rte_thread;

inline LRESULT CALLBACK rich_text(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message < 3000 || message > 3200) return DefWindowProcA(window, message, wparam, lparam);
  rte_thread = GetCurrentThreadId();
  if (message == 3012) {
    int32_t** record = (int32_t**)lparam;
    const intptr_t count = (intptr_t)record[4];
    if (count == 2 || count == 4)
      for (int k = 0; k < count; ++k) *record[k] = k + 1;
    rte_seen += "3012;";
  } else {
    // A line is "text"; a character format of 54 bytes gets the values 1 to
    // 4, the bytes 5 and 6 and the face "Gothic".
    if (message == 3028 && wparam >= 5) strcpy((char*)lparam, "text");
    uint8_t* format = (uint8_t*)lparam;
    uint32_t size = 0;
    if (message == 3119) memcpy(&size, format, 4);
    if (size == 54) {
      for (uint32_t k = 0; k < 4; ++k) {
        const uint32_t value = k + 1;
        memcpy(format + 4 + 4 * k, &value, 4);
      }
      format[20] = 5;
      format[21] = 6;
      strcpy((char*)format + 22, "Gothic");
    }
    rte_seen += std::to_string(message) + "(" + std::to_string((int32_t)wparam) + "," +
                std::to_string((int32_t)lparam) + ");";
  }
  auto it = rte_answers.find(message);
  return it == rte_answers.end() ? 0 : it->second;
}

class ExternalAccess : public WindowLayerTest {
 protected:
  void SetUp() override {
    WindowLayerTest::SetUp();
    if (HasFatalFailure()) return;
    rt_vm_state(C)->error_no_box = 1;
    FN_RZUnbindEngine();
    standin_.use(KV_ENGINE_DIR);
    WNDCLASSA wc{};
    wc.lpfnWndProc = rich_text;
    wc.lpszClassName = "KvTestRichText";
    RegisterClassA(&wc);
    rte_seen.clear();
    rte_answers.clear();
  }
  void TearDown() override {
    for (HWND w : windows_)
      if (IsWindow(w)) DestroyWindow(w);
    // The engine's window class goes with the library it was registered
    // from.
    UnregisterClassA("kvrz70", nullptr);
    FN_RZUnbindEngine();
    unsetenv("KVPATH");
    kvplat_reset_settings();
    WindowLayerTest::TearDown();
  }
  // The window with an active record of a new object of the class.
  HWND with_record(HWND window, uint16_t class_id) {
    FN_CTLDATA* rec = object_record(class_id, window);
    rec->owns_object = 1;
    FN_CtlActivate(C, rec, nullptr);
    windows_.push_back(window);
    return window;
  }
  HWND plain(const char* window_class) {
    HWND w = CreateWindowExA(0, window_class, "", WS_OVERLAPPED, 0, 0, 100, 80, nullptr, nullptr, nullptr, nullptr);
    windows_.push_back(w);
    return w;
  }
  // A Rowscriber control's window made by the test engine, with its record.
  HWND rowscriber() {
    auto create = FN_RZ(C, rzCreateWindowEx);
    if (!create) return nullptr;
    // The engine window owns its object and frees it at its end.
    char* object = strdup("rs");
    // The stand-in's engine object is its text.
    HWND w = create(0, "kvrz70", "", WS_OVERLAPPED, 0, 0, 100, 80, nullptr, nullptr, nullptr,
                    reinterpret_cast<RZ_INSTANCE*>(object));
    if (!w) free(object);
    calls();
    return w ? with_record(w, KV_SYSCLASS_ROWSCRIBER) : nullptr;
  }
  static void answer(UINT message, LRESULT value) {
    engine_export<void (*)(UINT, LRESULT)>("engine_message_answer")(message, value);
  }
  static void column_type(int32_t type) { engine_export<void (*)(int32_t)>("engine_column_type")(type); }
  static void item_answer(int32_t value) { engine_export<void (*)(int32_t)>("engine_item_answer")(value); }

  std::vector<HWND> windows_;
  enginetest::StandIn standin_;
};

}  // namespace fnxtest
