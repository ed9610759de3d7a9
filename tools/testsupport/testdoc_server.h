// Test support: kvtestdoc.dll registered in the test's own platform root
// (its class with its library path and ProgID, insertable, an active
// document, ".kvd" files naming the ProgID), and the library's modes and
// count of live objects. The test program is built with
// KVTESTDOC_LIBRARY, the library's path.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "class_registry.h"
#include "kvtestdoc.h"

#ifndef KVTESTDOC_LIBRARY
#error "the test program is built without the path of kvtestdoc.dll"
#endif

inline void register_test_doc() {
  ASSERT_NO_FATAL_FAILURE(register_inproc_class(KVTESTDOC_CLSID_TEXT, KVTESTDOC_LIBRARY, KVTESTDOC_PROGID));
  const std::string key = std::string("CLSID\\") + KVTESTDOC_CLSID_TEXT;
  ASSERT_NO_FATAL_FAILURE(set_class_value(key, KVTESTDOC_USER_TYPE));
  ASSERT_NO_FATAL_FAILURE(set_class_value(key + "\\Insertable", ""));
  ASSERT_NO_FATAL_FAILURE(set_class_value(key + "\\DocObject", "0"));
  ASSERT_NO_FATAL_FAILURE(set_class_value(key + "\\AuxUserType\\2", KVTESTDOC_SHORT_TYPE));
  ASSERT_NO_FATAL_FAILURE(set_class_value(key + "\\Verb\\0", "&Edit,0,2"));
  ASSERT_NO_FATAL_FAILURE(set_class_value(key + "\\Verb\\1", "&Open,0,2"));
  ASSERT_NO_FATAL_FAILURE(set_class_value(std::string(KVTESTDOC_PROGID), KVTESTDOC_USER_TYPE));
  ASSERT_NO_FATAL_FAILURE(set_class_value(std::string(KVTESTDOC_PROGID) + "\\Insertable", ""));
  ASSERT_NO_FATAL_FAILURE(set_class_value(KVTESTDOC_EXTENSION, KVTESTDOC_PROGID));
}

// Sets one of the library's modes (kvtestdoc.h); answers the value it
// replaced.
inline DWORD test_doc_mode(DWORD mode, DWORD value) {
  auto set = server_entry<KvTestDocSetModeFn>(KVTESTDOC_LIBRARY, KVTESTDOC_SET_MODE);
  return set ? set(mode, value) : 0;
}

// The library's objects still alive (-1 when it cannot be loaded).
inline LONG test_doc_live_objects() {
  auto live = server_entry<KvTestDocLiveObjectsFn>(KVTESTDOC_LIBRARY, KVTESTDOC_LIVE_OBJECTS);
  return live ? live() : -1;
}

// A text the library hands out through one of its entries taking a buffer
// and its size (kvtestdoc.h); "?" when the library cannot be loaded.
inline std::string test_doc_text_entry(const char* entry) {
  auto read = server_entry<DWORD(WINAPI*)(char*, DWORD)>(KVTESTDOC_LIBRARY, entry);
  if (!read) return "?";
  char buffer[1024] = "";
  read(buffer, sizeof buffer);
  return buffer;
}

// The object name a container last gave one of the library's objects
// (SetHostNames).
inline std::string test_doc_host_object_name() { return test_doc_text_entry(KVTESTDOC_HOST_OBJECT_NAME); }
inline std::string test_doc_host_app_name() { return test_doc_text_entry(KVTESTDOC_HOST_APP_NAME); }

// The notices the library's active objects heard since the last call, one
// line each.
inline std::string test_doc_active_notices() { return test_doc_text_entry(KVTESTDOC_ACTIVE_NOTICES); }

// The verbs asked of the library's objects since the last call, one line
// each.
inline std::string test_doc_verbs_asked() { return test_doc_text_entry(KVTESTDOC_VERBS_ASKED); }

// The data containers set into the library's objects since the last call
// ("<format> <first line>", one a line).
inline std::string test_doc_data_set() { return test_doc_text_entry(KVTESTDOC_DATA_SET); }

// The cell values put through the worksheet surface since the last call,
// one a line.
inline std::string test_doc_cells_put() { return test_doc_text_entry(KVTESTDOC_CELLS_PUT); }

// One of the library's counts (KVTESTDOC_COUNT_*); -1 when it cannot be
// loaded.
inline LONG test_doc_count(DWORD which) {
  auto count = server_entry<KvTestDocCountFn>(KVTESTDOC_LIBRARY, KVTESTDOC_COUNT);
  return count ? count(which) : -1;
}

// The user type and class the library's objects answer (null: their own).
inline void test_doc_answer_as(const char* full_type, const CLSID* user_class) {
  if (auto set = server_entry<KvTestDocSetUserTypeFn>(KVTESTDOC_LIBRARY, KVTESTDOC_SET_USER_TYPE))
    set(full_type, user_class);
}
