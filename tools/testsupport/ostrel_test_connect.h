// Test support of the application-server client: a connect object
// with the property, option and error slots of a script connection's connect
// object (properties by name, the "ORB..." properties as the ORB options,
// errors worded by the distributed-object layer's code table) and nothing
// of its own behind the connection slots.
#pragma once

#include <stdlib.h>

#include "dob/api/dkvconnect.h"
#include "dob/api/ostrel.h"
#include "dob/api/smi.h"

class TestConnect final : public CONNECT_OBJECT {
 public:
  int32_t KVAPI QueryInterface(const void*, void** out) override {
    if (out) *out = nullptr;
    return DKV_E_NOINTERFACE;
  }
  uint32_t KVAPI AddRef() override { return ++refs; }
  uint32_t KVAPI Release() override {
    const uint32_t left = --refs;
    if (left == 0) delete this;
    return left;
  }
  int32_t KVAPI SetProperty(const char* name, const char* value) override {
    properties.SetString(name, value);
    return 0;
  }
  int32_t KVAPI SetCompoundProperty(const char* name, const char* value) override {
    properties.SetCompound(name, value);
    return 0;
  }
  int32_t KVAPI GetProperty(const char* name, const char** value) override {
    *value = properties.GetString(name, nullptr);
    return 0;
  }
  int32_t KVAPI GetLongProperty(const char* name, int32_t* value) override {
    *value = properties.GetLong(name, 0);
    return 0;
  }
  int32_t KVAPI GetLongPropertyDefault(const char* name, int32_t default_value, int32_t* value) override {
    *value = properties.GetLong(name, default_value);
    return 0;
  }
  int32_t KVAPI GetOptionVector(int32_t* count, char*** texts) override {
    return properties.MakeOrbArguments(count, texts);
  }
  int32_t KVAPI FreeOptionVector(char** texts) override {
    properties.FreeOrbArguments(texts);
    return 0;
  }
  int32_t KVAPI SetTraceOptions(const char*) override { return 0; }
  const char* KVAPI GetTraceOptions() override { return nullptr; }
  int32_t KVAPI GetErrorCode() override { return error.code; }
  const char* KVAPI GetErrorText() override { return error.text; }
  int32_t SetError(int32_t code, ...) override {
    va_list args;
    va_start(args, code);
    const int32_t r = SetErrorV(code, args);
    va_end(args);
    return r;
  }
  int32_t KVAPI SetErrorV(int32_t code, va_list args) override { return error.Set(code, args); }
  int32_t KVAPI Connect() override { return DKV_E_NOTIMPL; }
  int32_t KVAPI Disconnect() override { return DKV_E_NOTIMPL; }
  int32_t KVAPI CreateInstance(const char*, const char*, OB_OBJECT**, uint32_t) override { return DKV_E_NOTIMPL; }
  int32_t KVAPI CreateInstanceFromProxy(OB_OBJECT*) override { return DKV_E_NOTIMPL; }
  int32_t KVAPI Lookup(const char*, char*, uint32_t, OB_OBJECT**) override { return DKV_E_NOTIMPL; }
  int32_t KVAPI IsConnected() override { return 0; }
  int32_t KVAPI PrepareDestroy() override { return DKV_E_NOTIMPL; }

  uint32_t refs = 0;
  SMI_PROPERTY_LIST properties;
  SMI_ERROR_INFO error;

 private:
  ~TestConnect() {
    properties.DeletingDestructor(0);
    error.DeletingDestructor(0);
  }
};

// The end of a test's connection over its connect object: the proxies go,
// the connection disconnects, both references are released (either may be
// null).
inline void end_test_connection(OST_CONNECTION* connection, TestConnect* connect) {
  if (connection) {
    if (connection->orb) connection->orb->DestroyProxies();
    connection->Disconnect();
    connection->Release();
  }
  if (connect) connect->Release();
}
