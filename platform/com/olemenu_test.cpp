// Menu descriptors: while one is set on a frame, the commands and popups of
// the object's groups of the shared menu go to the object's window, the
// container's stay with the frame; without it everything is the frame's.
#include <gtest/gtest.h>

#include <string>

#include "ole2.h"
#include "state_dir.h"

namespace {

std::string g_log;

LRESULT CALLBACK frame_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == WM_COMMAND) g_log += "frame" + std::to_string(LOWORD(wparam)) + " ";
  if (msg == WM_INITMENUPOPUP) g_log += "framepopup ";
  return DefWindowProcA(hwnd, msg, wparam, lparam);
}
LRESULT CALLBACK object_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == WM_COMMAND) g_log += "object" + std::to_string(LOWORD(wparam)) + " ";
  if (msg == WM_INITMENUPOPUP) g_log += "objectpopup ";
  return DefWindowProcA(hwnd, msg, wparam, lparam);
}

HWND window(const char* cls, WNDPROC proc) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = proc;
  wc.lpszClassName = cls;
  RegisterClassA(&wc);
  return CreateWindowExA(0, cls, "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
}

TEST(MenuDescriptor, TheObjectsGroupsGoToTheObjectWhileTheDescriptorIsSet) {
  std::string dir;
  ASSERT_NO_FATAL_FAILURE(test_state_dir(&dir));
  HWND frame = window("KvTestFrame", frame_proc);
  HWND object = window("KvTestObject", object_proc);
  // File (the container's), Edit and View (the object's), Window (the container's).
  HMENU shared = CreateMenu();
  const char* names[] = {"File", "Edit", "View", "Window"};
  HMENU popups[4];
  for (int i = 0; i < 4; ++i) {
    popups[i] = CreatePopupMenu();
    AppendMenuA(popups[i], MF_STRING, 10 * (i + 1), "item");
    AppendMenuA(shared, MF_POPUP, reinterpret_cast<UINT_PTR>(popups[i]), names[i]);
  }
  OLEMENUGROUPWIDTHS widths = {{1, 2, 0, 0, 1, 0}};
  HOLEMENU descriptor = OleCreateMenuDescriptor(shared, &widths);
  ASSERT_NE(nullptr, descriptor);
  ASSERT_EQ(S_OK, OleSetMenuDescriptor(descriptor, frame, object, nullptr, nullptr));
  for (UINT id : {10u, 20u, 30u, 40u, 99u}) SendMessageA(frame, WM_COMMAND, id, 0);
  SendMessageA(frame, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popups[1]), 1);
  SendMessageA(frame, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popups[3]), 3);
  EXPECT_EQ("frame10 object20 object30 frame40 frame99 objectpopup framepopup ", g_log);

  g_log.clear();
  ASSERT_EQ(S_OK, OleSetMenuDescriptor(nullptr, frame, nullptr, nullptr, nullptr));
  SendMessageA(frame, WM_COMMAND, 20, 0);
  EXPECT_EQ("frame20 ", g_log);
  EXPECT_EQ(E_INVALIDARG, OleSetMenuDescriptor(descriptor, frame, nullptr, nullptr, nullptr));
  EXPECT_EQ(E_INVALIDARG, OleSetMenuDescriptor(descriptor, nullptr, object, nullptr, nullptr));
  EXPECT_EQ(S_OK, OleDestroyMenuDescriptor(descriptor));
  DestroyMenu(shared);
  DestroyWindow(object);
  DestroyWindow(frame);
}

// A frame destroyed while a descriptor is still set lets its hook go with
// it (the sanitizer build sees a leak otherwise); its procedure ran to the
// end.
int g_frame_destroyed = 0;
LRESULT CALLBACK ending_frame(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == WM_NCDESTROY) ++g_frame_destroyed;
  return DefWindowProcA(hwnd, msg, wparam, lparam);
}

TEST(MenuDescriptor, AFrameDestroyedWithItsDescriptorSetTakesTheHookAlong) {
  HWND frame = window("KvTestEndingFrame", ending_frame);
  HWND object = window("KvTestObject", object_proc);
  HMENU shared = CreateMenu();
  AppendMenuA(shared, MF_POPUP, reinterpret_cast<UINT_PTR>(CreatePopupMenu()), "Edit");
  OLEMENUGROUPWIDTHS widths = {{0, 1, 0, 0, 0, 0}};
  HOLEMENU descriptor = OleCreateMenuDescriptor(shared, &widths);
  ASSERT_EQ(S_OK, OleSetMenuDescriptor(descriptor, frame, object, nullptr, nullptr));
  const LONG hooked = GetWindowLongA(frame, GWL_WNDPROC);
  EXPECT_NE(hooked, (LONG)(uintptr_t)ending_frame);
  g_frame_destroyed = 0;
  EXPECT_TRUE(DestroyWindow(frame));
  EXPECT_EQ(1, g_frame_destroyed) << "the frame's own procedure saw its end";
  EXPECT_EQ(S_OK, OleDestroyMenuDescriptor(descriptor));
  DestroyMenu(shared);
  DestroyWindow(object);
}

}  // namespace
