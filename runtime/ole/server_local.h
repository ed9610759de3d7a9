// What the automation server's files share: resource texts, the registry
// file of a user class and its type library entries.
#ifndef KV_OLE_SERVER_LOCAL_H
#define KV_OLE_SERVER_LOCAL_H

#include <string>
#include <vector>

#include <windows.h>

#include <ole2.h>
#include <oleauto.h>
#include <typelib.h>

#include "kvstg.h"
#include "rtthread.h"
#include "ole/api/kvroiapp.h"

struct obThis;
struct OB_OBJECT;
struct KVOLEINBOUNDAUTOMATIONOBJECT;

// The string resource of the runtime library ("" when it has none).
std::string kvole_resource_text(UINT id);

// What a user class is registered with; texts in code page 932, lengths
// their own (an embedded NUL stays to be refused).
struct KvRegFileClass {
  std::string clsid;         // braced GUID
  std::string class_name;    // the script class to create
  std::string progid;        // letters, digits and dots, at most 39
  int major = 1, minor = 0;  // the version; the minor one written when above 0
  std::string description;
  std::string library_list;  // ";"-separated library files
  bool machine_code = false;
};

// Whether the class's texts can be written: a braced class id, a ProgID of
// letters, digits and dots (1 to 39), no CR, LF or NUL in any text.
bool kvole_reg_class_valid(const KvRegFileClass& c);
// The registry file of the class (REGEDIT4, CR LF lines): 0, -1 for texts
// that cannot be written (no file is made then), -3 when the file cannot be
// created, -4 when a write fails.
int kvole_write_reg_file(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, const KvRegFileClass& c, const char* file);
// Appends the type library entries of the class to its registry file: the
// class's TypeLib key, the library's version key with "Type Library for " +
// description and the path of the library file for the locale. 0, or -36
// when the file cannot be opened or written.
int kvole_append_typelib_entries(const char* regfile, const std::string& clsid, const std::string& typelib_id,
                                 int major, int minor, unsigned long lcid, const std::string& description,
                                 const std::string& typelib_file);

// A call from a client binds the session's runtime to the thread for its
// duration and gives the thread back the binding it found.
struct KvThreadBinding {
  obThis* before;
  explicit KvThreadBinding(obThis* rt) : before(rt_get_current_this()) {
    if (rt != nullptr) rt_move_thread(rt);
  }
  ~KvThreadBinding() {
    if (before != nullptr) rt_move_thread(before);
    else rt_clear_thread();
  }
  KvThreadBinding(const KvThreadBinding&) = delete;
  KvThreadBinding& operator=(const KvThreadBinding&) = delete;
};

// ---- Texts at the automation edge ----
// A BSTR's SysStringLen characters in code page 932 (an embedded NUL kept).
std::string kvole_bstr_to_text(BSTR text);
// The same for a wide text of that length (-1: up to its terminating 0).
std::string kvole_wide_to_text(const OLECHAR* text, int length = -1);
// A code page 932 text as UTF-16, and as a new BSTR (null when no memory
// is left).
std::u16string kvole_text_to_wide(const std::string& text);
BSTR kvole_text_to_bstr(const std::string& text);

// ---- The automation session (the Application object) ----
// Codes of the session's making.
#define KVOLE_E_SESSION_TABLE (-6249)
#define KVOLE_E_SESSION_RUNTIME (-6251)
#define KVOLE_E_SESSION_NAME (-6252)
#define KVOLE_E_SESSION_LIST (-6253)
#define KVOLE_E_INBOUND_INSTANCE (-6254)
#define KVOLE_E_INBOUND_ALLOC (-6255)
#define KVOLE_E_SYMBOLS_ALLOC (-6257)
#define KVOLE_E_SYMBOLS_EMPTY (-6258)
#define KVOLE_E_SUBSCRIPTS_ALLOC (-6259)
#define KVOLE_E_CLSID_TEXT (-6260)
#define KVOLE_E_CLASS_KEY (-6261)
#define KVOLE_E_LIBRARY_LIST (-6262)
#define KVOLE_E_BINARY_TYPE (-6263)
#define KVOLE_E_CLASS_NAME (-6264)
#define KVOLE_E_ENTRY_ARRAY (-6265)
#define KVOLE_E_ENTRY_COPY (-6266)
#define KVOLE_E_EMPTY_LIST (-6267)
#define KVOLE_E_WRAP_NAME (-6274)
#define KVOLE_E_SESSION_POOL (-6275)
#define KVOLE_E_ROUTINE_COUNT (-6276)
#define KVOLE_E_ROUTINE_INFO (-6277)

struct KvSessionVtbl;
struct KVOLEKORVANTHEMISSESSION {
  const KvSessionVtbl* lpVtbl;   // IDispatch, then the ten Application operations
  KVOLEAPPLICATIONDATA* app;     // the thread OLE state record whose pool holds it
  LONG refs;
  QMCPPREFTABLE* objects;        // the inbound automation objects handed out
  ITypeInfo* typeinfo;           // of the Application interface, once loaded
  obThis* runtime;               // null until started
  KVSTG_POOL* runtime_pool;
  char* app_name;                // resource 8043
  char* library_list;            // ";"-separated
  uint32_t entry_count;
  char** entries;                // into entries_copy
  char* entries_copy;
  int32_t binary_type;           // 0 p-code, 1 machine code
  EXCEPINFO* excepinfo;          // of the Invoke in progress
  HRESULT result_override;       // a negative value replaces Invoke's result
  struct KvServiceProvider* service_provider;  // the runtime's host provider, one reference the session's
};

// The session's parts: construction (table of operations, application
// name, empty library list, object table), the class opened for a
// registered user class (its binary type, library list and class made),
// the library list split into entries (0, -6265, -6266), the runtime's
// error hook installed, the runtime stopped and the whole destroyed.
void kvole_session_construct(KVOLEKORVANTHEMISSESSION* session, KVOLEAPPLICATIONDATA* app);
int32_t kvole_session_open_class(KVOLEKORVANTHEMISSESSION* session, const CLSID* clsid, IDispatch** object);
int32_t kvole_session_set_library_list(KVOLEKORVANTHEMISSESSION* session, const std::string& list);
void kvole_session_install_runtime(KVOLEKORVANTHEMISSESSION* session);
void kvole_session_stop_runtime(KVOLEKORVANTHEMISSESSION* session);
void kvole_session_destroy(KVOLEKORVANTHEMISSESSION* session);
// The session's IUnknown Release (the last one destroys it).
ULONG kvole_session_release(KVOLEKORVANTHEMISSESSION* session);
// Makes a session for the class id: 0 with the session itself as *object,
// a positive index of the inbound object made for a registered class, or a
// negative code (nothing is left then).
int32_t kvole_session_create(KVOLEAPPLICATIONDATA* app, const CLSID* clsid, KVOLEKORVANTHEMISSESSION** session,
                             IDispatch** object);
// Starts the session's runtime when it has none: 0, -6251 or -6275.
int32_t kvole_session_start_runtime(KVOLEKORVANTHEMISSESSION* session);
// An inbound object of the named class appended to the session's table:
// 0 or a negative code.
int32_t kvole_session_create_object(KVOLEKORVANTHEMISSESSION* session, const char* class_name, const CLSID* clsid,
                                    KVOLEINBOUNDAUTOMATIONOBJECT** out);
// The IObjectControl of an inbound object (the interface at its start):
// its component events activate, deactivate and can-be-pooled fired on the
// object's script instance. Made from the thread OLE state's pool on the
// first request (null without memory), destroyed with the object.
struct KVOLEOBJECTCONTROL;
extern const IID IID_IObjectControl;
KVOLEOBJECTCONTROL* kvole_object_control_create(KVOLEINBOUNDAUTOMATIONOBJECT* object, IDispatch* inbound,
                                                KVOLEAPPLICATIONDATA* app, KVOLEKORVANTHEMISSESSION* session);
void kvole_object_control_destroy(KVOLEOBJECTCONTROL* control);

// Takes the object out of the session's table (searching from the end),
// destroys and frees it: its former index, or 0 when it was not there.
int32_t kvole_session_remove_object(KVOLEKORVANTHEMISSESSION* session, KVOLEINBOUNDAUTOMATIONOBJECT* object);
// The OLE exception of a message: description resource 18000 + message,
// source the text (resource 8070 when null), wCode 1000 + message.
void kvole_fill_exception(EXCEPINFO* info, const char* source, int message);
// After a call into a session's runtime: the error the session's error hook
// recorded replaces a result that is no failure; the record is cleared.
HRESULT kvole_take_pending_error(KVOLEAPPLICATIONDATA* app, HRESULT result);

// A new identifier in braces and upper case through the RPC library's
// functions found by name: 0, -6269 (no library), -6270 (a function
// missing), -6271 (no text), -6272 (no identifier), -6273 (no address).
int32_t kvole_session_generate_guid(std::string* text);

// What GenerateTypeLib is asked for.
struct KvTypeLibRequest {
  std::string clsid, class_name;
  LCID lcid = 0;
  WORD major = 1, minor = 0;
  std::string description;
  DWORD help_context = 0;
  std::string help_file, typelib_id, typelib_file, reg_file;
};
// The type library of a user class: the interface "I" + name with its
// properties and methods, the dispatch interface "D" + name, the coclass
// named as the class; then the library's entries appended to the registry
// file. 0 or the code of the failing step.
int32_t kvole_generate_type_lib(KVOLEKORVANTHEMISSESSION* session, const KvTypeLibRequest& request);

// ---- Inbound automation objects ----
// An entry of an inbound object's symbol table; its index is its member id.
struct KvInboundSymbol {
  bool property = false, method = false;
  bool readable = false;  // a property entry: the read one, else the write one
  uint32_t field = 0;     // a property's field index
  uint16_t type = 0;      // a property's type
  uint32_t slot = 0;      // a method's routine slot
  DISPID id = 0;
  std::string name;
  uint16_t dims = 0;      // a field holding an array: its dimensions
  // A method entry: another routine has its name (a call by the name then
  // chooses by the arguments).
  bool overloaded = false;
};
// The object's table (built on first use; null when it cannot be) and its
// script instance.
const std::vector<KvInboundSymbol>* kvole_inbound_symbols(KVOLEINBOUNDAUTOMATIONOBJECT* object);
OB_OBJECT* kvole_inbound_instance(KVOLEINBOUNDAUTOMATIONOBJECT* object);

// The one static error-information object of the runtime: every interface
// supports error information; its counts do not change.
ISupportErrorInfo* kvole_support_error_info(void);
// Makes an inbound object over a new instance of the class in the session's
// runtime (0, -6254, -6255); the object holds no reference yet.
int32_t kvole_inbound_create(KVOLEKORVANTHEMISSESSION* session, const char* class_name, const CLSID* clsid,
                             KVOLEINBOUNDAUTOMATIONOBJECT** out);
void kvole_inbound_destroy(KVOLEINBOUNDAUTOMATIONOBJECT* object);
// A script object of the session's runtime handed to a client: an inbound
// object that only references it, kept in the session's table; the VARIANT
// becomes VT_DISPATCH with a reference added. 0 or a negative code.
int32_t kvole_inbound_wrap(KVOLEKORVANTHEMISSESSION* session, OB_OBJECT* inst, VARIANT* out);
IDispatch* kvole_inbound_dispatch(KVOLEINBOUNDAUTOMATIONOBJECT* object);

#endif
