// Window classes and registered window messages.
#include "wm_fixture.h"

#include "errhandlingapi.h"
#include "winerror.h"

namespace {

using ClassTest = WmTest;

TEST_F(ClassTest, RegistrationLookupAndRemoval) {
  WNDCLASSEXA wc = {};
  wc.cbSize = sizeof wc;
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = Recorder::proc;
  wc.cbClsExtra = 8;
  wc.cbWndExtra = 4;
  wc.hInstance = (HINSTANCE)0x1000;
  wc.lpszMenuName = "Menu";
  wc.lpszClassName = "KvSample";
  ATOM atom = RegisterClassExA(&wc);
  ASSERT_GE(atom, 0xC000);
  SetLastError(0);
  EXPECT_EQ(0, RegisterClassExA(&wc));
  EXPECT_EQ((DWORD)ERROR_CLASS_ALREADY_EXISTS, GetLastError());

  WNDCLASSA info = {};
  ASSERT_TRUE(GetClassInfoA((HINSTANCE)0x1000, "KVSAMPLE", &info));
  EXPECT_EQ(wc.style, info.style);
  EXPECT_EQ(wc.lpfnWndProc, info.lpfnWndProc);
  EXPECT_EQ(8, info.cbClsExtra);
  EXPECT_EQ(4, info.cbWndExtra);
  EXPECT_STREQ("Menu", info.lpszMenuName);
  EXPECT_TRUE(GetClassInfoA(nullptr, MAKEINTATOM(atom), &info)) << "by atom";
  EXPECT_FALSE(GetClassInfoA(nullptr, "KvNoSuchClass", &info));
  EXPECT_EQ((DWORD)ERROR_CANNOT_FIND_WND_CLASS, GetLastError());

  HWND h = CreateWindowExA(0, MAKEINTATOM(atom), "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, (HINSTANCE)0x1000,
                           nullptr);
  ASSERT_TRUE(h);
  EXPECT_EQ((DWORD)atom, GetClassLongA(h, GCW_ATOM));
  EXPECT_EQ(8u, GetClassLongA(h, GCL_CBCLSEXTRA));
  EXPECT_EQ(0u, SetClassLongA(h, 4, 55));
  EXPECT_EQ(55u, GetClassLongA(h, 4));
  EXPECT_EQ(0u, GetClassLongA(h, 8));
  EXPECT_EQ((DWORD)ERROR_INVALID_INDEX, GetLastError());
  EXPECT_EQ(wc.style, SetClassLongA(h, GCL_STYLE, CS_DBLCLKS));
  ASSERT_TRUE(GetClassInfoA((HINSTANCE)0x1000, "KvSample", &info));
  EXPECT_EQ((UINT)CS_DBLCLKS, info.style) << "class data are the class's";
  char name[4];
  EXPECT_EQ(3, GetClassNameA(h, name, sizeof name));
  EXPECT_STREQ("KvS", name);

  EXPECT_FALSE(UnregisterClassA("KvSample", (HINSTANCE)0x1000));
  EXPECT_EQ((DWORD)ERROR_CLASS_HAS_WINDOWS, GetLastError());
  DestroyWindow(h);
  EXPECT_FALSE(UnregisterClassA("KvSample", (HINSTANCE)0x2000)) << "another instance's class";
  EXPECT_EQ((DWORD)ERROR_CLASS_DOES_NOT_EXIST, GetLastError());
  EXPECT_TRUE(UnregisterClassA("kvsample", (HINSTANCE)0x1000));
  EXPECT_EQ(nullptr, CreateWindowExA(0, "KvSample", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr));
}

TEST_F(ClassTest, ClassesOfInstancesAreApart) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = Recorder::proc;
  wc.lpszClassName = "KvTwice";
  wc.hInstance = (HINSTANCE)0x1000;
  ASSERT_TRUE(RegisterClassA(&wc));
  wc.hInstance = (HINSTANCE)0x2000;
  wc.cbWndExtra = 12;
  ASSERT_TRUE(RegisterClassA(&wc)) << "the same name for another instance";
  WNDCLASSA info;
  ASSERT_TRUE(GetClassInfoA((HINSTANCE)0x2000, "KvTwice", &info));
  EXPECT_EQ(12, info.cbWndExtra);
  ASSERT_TRUE(GetClassInfoA((HINSTANCE)0x1000, "KvTwice", &info));
  EXPECT_EQ(0, info.cbWndExtra);
  EXPECT_TRUE(UnregisterClassA("KvTwice", (HINSTANCE)0x1000));
  EXPECT_TRUE(UnregisterClassA("KvTwice", (HINSTANCE)0x2000));
}

TEST(RegisteredMessage, SameNameSameIdWhateverTheCase) {
  UINT a = RegisterWindowMessageA("Kv Notify Message");
  EXPECT_GE(a, 0xC000u);
  EXPECT_LE(a, 0xFFFFu);
  EXPECT_EQ(a, RegisterWindowMessageA("KV NOTIFY message"));
  UINT b = RegisterWindowMessageA("Kv Other Message");
  EXPECT_NE(a, b);
  EXPECT_GE(b, 0xC000u);
  EXPECT_EQ(0u, RegisterWindowMessageA(""));
  EXPECT_EQ((DWORD)ERROR_INVALID_PARAMETER, GetLastError());
}

}  // namespace
