// The connect object behind a script connection, as its drivers see it:
// twenty-three operations in a fixed slot order, the interface of every
// connection object (DKV_IConnect). The connect object keeps the
// connection's properties, option vector, trace and last error; a driver
// connection (the application server's, for one) implements the same
// operations and passes the property and error slots on to the connect
// object that built it.
#ifndef KV_DOB_DKVCONNECT_H
#define KV_DOB_DKVCONNECT_H

#include <stdarg.h>
#include <stdint.h>

#include "kvapi.h"

// Result codes of connections (their texts are in the connect object's
// error table).
#define DKV_E_NOT_CONNECTED ((int32_t)0x80042007)
#define DKV_E_REQUEST_ABORTED ((int32_t)0x80042008)
#define DKV_E_PROPERTY_MISSING ((int32_t)0x80042017) /* argument: the property's name */
#define DKV_E_CANNOT_CREATE ((int32_t)0x80042067)    /* argument: the class name */
#define DKV_E_NOTIMPL ((int32_t)0x80004001)
#define DKV_E_NOINTERFACE ((int32_t)0x80004002)
#define DKV_E_FAIL ((int32_t)0x80004005)

class OB_OBJECT;

class CONNECT_OBJECT {
 public:
  virtual int32_t KVAPI QueryInterface(const void* iid, void** out) = 0;
  virtual uint32_t KVAPI AddRef() = 0;
  virtual uint32_t KVAPI Release() = 0;
  // 3 to 9: properties and options.
  virtual int32_t KVAPI SetProperty(const char* name, const char* value) = 0;
  virtual int32_t KVAPI SetCompoundProperty(const char* name, const char* value) = 0;
  // *value := the property's text (the object's own; null when it has
  // none); 0, or a negative code when it cannot be read.
  virtual int32_t KVAPI GetProperty(const char* name, const char** value) = 0;
  // The text read as a decimal number: 0 (the default) when absent.
  virtual int32_t KVAPI GetLongProperty(const char* name, int32_t* value) = 0;
  virtual int32_t KVAPI GetLongPropertyDefault(const char* name, int32_t default_value, int32_t* value) = 0;
  // The ORB options of the connection: *count texts in a new array, given
  // back with FreeOptionVector.
  virtual int32_t KVAPI GetOptionVector(int32_t* count, char*** texts) = 0;
  virtual int32_t KVAPI FreeOptionVector(char** texts) = 0;
  // 10, 11: trace options.
  virtual int32_t KVAPI SetTraceOptions(const char* options) = 0;
  // The option text as last set (the trace's own; null when none).
  virtual const char* KVAPI GetTraceOptions() = 0;
  // 12, 13: the last error.
  virtual int32_t KVAPI GetErrorCode() = 0;
  virtual const char* KVAPI GetErrorText() = 0;
  // 14, 15: records the code (0 clears) with its message's arguments.
  virtual int32_t SetError(int32_t code, ...) = 0;
  virtual int32_t KVAPI SetErrorV(int32_t code, va_list args) = 0;
  // 16 to 22: the connection.
  virtual int32_t KVAPI Connect() = 0;
  virtual int32_t KVAPI Disconnect() = 0;
  virtual int32_t KVAPI CreateInstance(const char* class_name, const char* proxy_class, OB_OBJECT** out,
                                       uint32_t word) = 0;
  // A proxy the script made itself becomes one of this connection's.
  virtual int32_t KVAPI CreateInstanceFromProxy(OB_OBJECT* proxy) = 0;
  // Without a component name a class name ending in "home" is cut there,
  // in the caller's text.
  virtual int32_t KVAPI Lookup(const char* component, char* class_name, uint32_t word, OB_OBJECT** out) = 0;
  virtual int32_t KVAPI IsConnected() = 0;
  // Called before the script object's last reference goes: a connection
  // with calls in progress defers its end to the last of them.
  virtual int32_t KVAPI PrepareDestroy() = 0;

 protected:
  ~CONNECT_OBJECT() = default;
};

typedef CONNECT_OBJECT DKV_IConnect;

class OB_LOCAL_SESSION;
extern "C" {
// A new connect object of the session (referenced) for the script instance
// or none, with one reference; null when no memory is left.
KVEXPORT CONNECT_OBJECT* KVAPI DKVCreateConnectObjectFor(OB_LOCAL_SESSION* session, OB_OBJECT* instance);
}

#endif
