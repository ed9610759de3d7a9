// Test support: a control of the runtime holding an object of the test
// document server (kvtestdoc.dll, registered in the test's platform root)
// inserted by its class, made through the control entries as the engine
// and the window layer make theirs.
#pragma once
#include <gtest/gtest.h>
#include <string.h>

#include "kvroi.h"
#include "testdoc_server.h"

// *out becomes the new control holding a new document object; a fatal
// failure when either cannot be made.
inline void make_test_doc_control(void** out, const KVROI_CONTROLCREATE& record = KVROI_CONTROLCREATE{}) {
  *out = nullptr;
  ASSERT_NO_FATAL_FAILURE(register_test_doc());
  void* control = nullptr;
  ASSERT_EQ(0, KVROI_ControlCreate(&record, &control));
  KvOleInsertClassRecord insert{};
  strcpy(insert.class_name, KVTESTDOC_PROGID);
  const int32_t inserted = KVROI_ControlInsertClass(control, &insert);
  if (inserted != 0) KVROI_ControlDestroy(control);
  ASSERT_EQ(0, inserted);
  *out = control;
}
