// What the files of the COM module share: wide texts to and from the code
// page of the registry's names, and the registry's default values.
#pragma once

#include <stddef.h>
#include <string.h>

#include <string>

#include "objbase.h"
#include "ole_text.h"
#include "oleauto.h"

namespace kvcom {

// {00000000-0000-0000-C000-000000000046}: every object answers it.

// The default value of HKEY_CLASSES_ROOT\<path> as text; false when the key
// or its value is absent or no text.
bool class_value(const std::string& path, std::string* value);
// "{...}" of the identifier, in code page 932.
std::string guid_text(const GUID& guid);
// The braced text (38 characters) read into *out; false when malformed.
bool parse_guid(const char* text, GUID* out);

}  // namespace kvcom

namespace kvcom {

// A wide Windows path as a host path, by the platform's path rules.
bool host_path(LPCOLESTR name, std::string& out);
// Whether the calling thread has initialised COM and not yet uninitialised.
bool thread_initialised();
// The in-process activation both CoCreateInstance and the machine-naming
// forms use: the class object asked for its IUnknown.
HRESULT create_inproc(REFCLSID clsid, IUnknown* outer, DWORD context, IUnknown** out);
// For a machine named by a server description: S_OK to activate in process,
// CO_S_NOTALLINTERFACES to do so serving only the first interface, or the
// failure to give (see CoCreateInstanceEx).
HRESULT machine_answer(const COSERVERINFO* server);
// Every entry failed with hr; answers hr.
HRESULT fail_all(HRESULT hr, DWORD count, MULTI_QI* results);
// The entries asked of the object (released here): S_OK, CO_S_NOTALLINTERFACES
// or E_NOINTERFACE.
HRESULT answer_all(IUnknown* object, bool first_only, DWORD count, MULTI_QI* results);
// Whether every entry names an interface; clears their pointers.
bool results_ready(DWORD count, MULTI_QI* results);
// The bytes of an element of the type in an array; 0 for a type arrays do
// not hold.
ULONG element_size(VARTYPE vt);

}  // namespace kvcom

namespace kvcom {

// The object of type Outer whose interface `face` lies `offset` bytes into
// it (an object with several interfaces, each a member).
template <typename Outer, typename Face>
Outer* outer_of(Face* face, size_t offset) {
  return reinterpret_cast<Outer*>(reinterpret_cast<char*>(face) - offset);
}
// Whether `iid` (may be null) is `want`.
inline bool same_iid(const IID* iid, const IID& want) { return iid && memcmp(iid, &want, sizeof want) == 0; }

}  // namespace kvcom
