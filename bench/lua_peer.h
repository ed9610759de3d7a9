// The Lua peer of the event benchmarks: a Lua 5.4 state whose function
// clicked counts its calls, and a bare window procedure that calls it
// through lua_pcall for one message.
#pragma once

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include "windows.h"

struct LuaPeer {
  static lua_State*& state() {
    static lua_State* lua = nullptr;
    return lua;
  }
  static UINT& message() {
    static UINT m = 0;
    return m;
  }
  // The notification code the message's wParam carries in its high word,
  // -1 for any.
  static int& code() {
    static int c = -1;
    return c;
  }
  // The state with the counting function; false when it did not load.
  static bool open() {
    state() = luaL_newstate();
    luaL_openlibs(state());
    return luaL_dostring(state(), "clicks = 0\nfunction clicked() clicks = clicks + 1 return 0 end") == LUA_OK;
  }
  static long long clicks() {
    lua_getglobal(state(), "clicks");
    const long long n = (long long)lua_tointeger(state(), -1);
    lua_pop(state(), 1);
    return n;
  }
  static void close() {
    lua_close(state());
    state() = nullptr;
  }
  // A window of a class whose procedure calls clicked for the message (with
  // that code in the high word of wParam, unless -1).
  static HWND window(const char* class_name, UINT for_message, int for_code = -1) {
    message() = for_message;
    code() = for_code;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = proc;
    wc.lpszClassName = class_name;
    RegisterClassA(&wc);
    return CreateWindowExA(0, class_name, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  }
  static LRESULT CALLBACK proc(HWND window, UINT msg, WPARAM wparam, LPARAM lparam) {
    if (msg != message() || (code() >= 0 && HIWORD(wparam) != code()))
      return DefWindowProcA(window, msg, wparam, lparam);
    lua_getglobal(state(), "clicked");
    if (lua_pcall(state(), 0, 1, 0) != LUA_OK) {
      lua_pop(state(), 1);
      return 0;
    }
    const LRESULT result = (LRESULT)lua_tointeger(state(), -1);
    lua_pop(state(), 1);
    return result;
  }
};
