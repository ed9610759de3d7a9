/* The registry interface through which components read their registrations
 * and settings, whatever registry stands behind it: the platform registry
 * (KV_CreateNTRegistry), two registries read as one (KV_CreateDualRegistry)
 * or a table compiled into a program (KV_CreateStaticRegistry); the keyed
 * text store KvPropertySet; the registry utilities over a context's
 * registry service, the image service behind component icons, and the
 * braced text form of GUIDs.
 *
 * Every object is reference-counted (1 at creation, atomic counts) and must
 * not be used by two threads at once. Names and texts are string values
 * (kvvalue.h); a null name stands for no name (the key's default value, or
 * the key itself for CreateKey and OpenKey). A null text where a text is
 * required answers E_INVALIDARG. */
#ifndef KV_KVREGISTRY_H
#define KV_KVREGISTRY_H

#include "kvvalue.h"
#include "winreg.h"

KV_BEGIN_C

/* Results besides the platform's: the platform errors 2 and 3 map to
 * KV_E_REG_NOTFOUND, 259 to KV_E_REG_NOMOREITEMS, 5 to E_ACCESSDENIED, 122
 * to KV_E_REG_BUFFERSMALL, any other error e to e with bit 31 set. */
#define KV_E_REG_NOTFOUND ((HRESULT)0x80040400L)
#define KV_E_REG_NOMOREITEMS ((HRESULT)0x80040401L)
#define KV_E_REG_NOTTEXT ((HRESULT)0x80040402L)
#define KV_E_REG_NOTNUMBER ((HRESULT)0x80040403L)
#define KV_E_REG_BUFFERSMALL ((HRESULT)0x80040404L)

typedef struct KvRegistry KvRegistry;
typedef struct KvRegistryVtbl {
  KV_UNKNOWN_SLOTS(KvRegistry);
  HRESULT(STDMETHODCALLTYPE* CreateKey)(KvRegistry* self, IValueString* name, ULONG access, KvRegistry** out);
  HRESULT(STDMETHODCALLTYPE* OpenKey)(KvRegistry* self, IValueString* name, ULONG access, KvRegistry** out);
  /* The subkey and everything below it; stops at the first key below that
   * cannot be deleted and answers its error. */
  HRESULT(STDMETHODCALLTYPE* DeleteKey)(KvRegistry* self, IValueString* name);
  HRESULT(STDMETHODCALLTYPE* EnumKey)(KvRegistry* self, ULONG index, IValueString** name);
  /* Text values only (KV_E_REG_NOTTEXT for others). */
  HRESULT(STDMETHODCALLTYPE* EnumStringValue)(KvRegistry* self, ULONG index, IValueString** name, IValueString** text);
  /* Into the caller's buffer; KV_E_REG_BUFFERSMALL with the size needed. */
  HRESULT(STDMETHODCALLTYPE* EnumValue)(KvRegistry* self, ULONG index, IValueString** name, ULONG* type, BYTE* data,
                                        ULONG* size);
  HRESULT(STDMETHODCALLTYPE* SetStringValue)(KvRegistry* self, IValueString* name, IValueString* text);
  /* The number as decimal text. */
  HRESULT(STDMETHODCALLTYPE* SetNumberValue)(KvRegistry* self, IValueString* name, LONG number);
  HRESULT(STDMETHODCALLTYPE* SetValue)(KvRegistry* self, IValueString* name, ULONG type, const BYTE* data, ULONG size);
  /* REG_SZ or REG_EXPAND_SZ (unexpanded); KV_E_REG_NOTTEXT for others. */
  HRESULT(STDMETHODCALLTYPE* QueryStringValue)(KvRegistry* self, IValueString* name, IValueString** out);
  /* The stored text read as a decimal number; KV_E_REG_NOTNUMBER when
   * characters are left after it. */
  HRESULT(STDMETHODCALLTYPE* QueryNumberValue)(KvRegistry* self, IValueString* name, LONG* out);
  HRESULT(STDMETHODCALLTYPE* QueryValue)(KvRegistry* self, IValueString* name, ULONG* type, BYTE* data, ULONG* size);
  HRESULT(STDMETHODCALLTYPE* DeleteValue)(KvRegistry* self, IValueString* name);
} KvRegistryVtbl;
struct KvRegistry {
  const KvRegistryVtbl* lpVtbl;
};

/* A keyed store of texts; names are compared with regard to case. A name
 * holds a primary text and, once it has one, may hold a secondary text. */
typedef struct KvPropertySet KvPropertySet;
typedef struct KvPropertySetVtbl {
  KV_UNKNOWN_SLOTS(KvPropertySet);
  HRESULT(STDMETHODCALLTYPE* GetValue)(KvPropertySet* self, IValueString* name, IValueString** out);
  HRESULT(STDMETHODCALLTYPE* SetValue)(KvPropertySet* self, IValueString* name, IValueString* text);
  HRESULT(STDMETHODCALLTYPE* RemoveValue)(KvPropertySet* self, IValueString* name);
  /* The names, as string values. */
  HRESULT(STDMETHODCALLTYPE* EnumNames)(KvPropertySet* self, IEnumUnknown** out);
  HRESULT(STDMETHODCALLTYPE* GetNumber)(KvPropertySet* self, IValueString* name, LONG* out);
  HRESULT(STDMETHODCALLTYPE* SetNumber)(KvPropertySet* self, IValueString* name, LONG number);
  /* An empty text for a name that has only a primary text. */
  HRESULT(STDMETHODCALLTYPE* GetSecondaryValue)(KvPropertySet* self, IValueString* name, IValueString** out);
  /* Only for a name that has a primary text. */
  HRESULT(STDMETHODCALLTYPE* SetSecondaryValue)(KvPropertySet* self, IValueString* name, IValueString* text);
} KvPropertySetVtbl;
struct KvPropertySet {
  const KvPropertySetVtbl* lpVtbl;
};

/* A registered class: its identifier, description and image index. */
typedef struct KvComponentRecord KvComponentRecord;
typedef struct KvComponentRecordVtbl {
  KV_UNKNOWN_SLOTS(KvComponentRecord);
  HRESULT(STDMETHODCALLTYPE* GetInfo)(KvComponentRecord* self, GUID* clsid, IValueString** description,
                                      LONG* image);
} KvComponentRecordVtbl;
struct KvComponentRecord {
  const KvComponentRecordVtbl* lpVtbl;
};

/* An icon reference (file, icon index) as an index of the host's shared
 * image list; the file "system" names a system icon. */
typedef struct KvRegistryImageService KvRegistryImageService;
typedef struct KvRegistryImageServiceVtbl {
  KV_UNKNOWN_SLOTS(KvRegistryImageService);
  HRESULT(STDMETHODCALLTYPE* GetImageIndex)(KvRegistryImageService* self, IValueString* file, LONG icon, LONG* out);
} KvRegistryImageServiceVtbl;
struct KvRegistryImageService {
  const KvRegistryImageServiceVtbl* lpVtbl;
};

/* What a host's icon-list service does: add the icon to the shared image
 * list and answer its index. */
typedef struct KvIconListService KvIconListService;
typedef struct KvIconListServiceVtbl {
  KV_UNKNOWN_SLOTS(KvIconListService);
  HRESULT(STDMETHODCALLTYPE* AddIcon)(KvIconListService* self, HICON icon, LONG* out);
} KvIconListServiceVtbl;
struct KvIconListService {
  const KvIconListServiceVtbl* lpVtbl;
};

/* What a host's system-image service does: the image index of a system
 * icon. */
typedef struct KvSystemImageService KvSystemImageService;
typedef struct KvSystemImageServiceVtbl {
  KV_UNKNOWN_SLOTS(KvSystemImageService);
  HRESULT(STDMETHODCALLTYPE* GetSystemImage)(KvSystemImageService* self, LONG icon, LONG* out);
} KvSystemImageServiceVtbl;
struct KvSystemImageService {
  const KvSystemImageServiceVtbl* lpVtbl;
};

typedef struct KvRegistryUtilities KvRegistryUtilities;
typedef struct KvRegistryUtilitiesVtbl {
  KV_UNKNOWN_SLOTS(KvRegistryUtilities);
  /* Key path1\path2 of the registry service, read access. */
  HRESULT(STDMETHODCALLTYPE* OpenSubKey)(KvRegistryUtilities* self, IValueString* path1, IValueString* path2,
                                         KvRegistry** out);
  HRESULT(STDMETHODCALLTYPE* QuerySubKeyString)(KvRegistryUtilities* self, IValueString* path1, IValueString* path2,
                                                IValueString* name, IValueString** out);
  /* The key's value "CLSID", parsed. */
  HRESULT(STDMETHODCALLTYPE* GetClassId)(KvRegistryUtilities* self, IValueString* path1, IValueString* path2,
                                         GUID* out);
  /* CLSID\{...} of the class. */
  HRESULT(STDMETHODCALLTYPE* OpenClassKey)(KvRegistryUtilities* self, const GUID* clsid, KvRegistry** out);
  /* KvComponentRecord objects of every class below CLSID. */
  HRESULT(STDMETHODCALLTYPE* EnumComponents)(KvRegistryUtilities* self, IEnumUnknown** out);
  /* The entry point the class key's value names, in its in-process server,
   * which must already be loaded. */
  HRESULT(STDMETHODCALLTYPE* GetClassEntryPoint)(KvRegistryUtilities* self, const GUID* clsid, IValueString* name,
                                                 FARPROC* out);
  HRESULT(STDMETHODCALLTYPE* Reserved)(KvRegistryUtilities* self, ULONG a, ULONG b, ULONG c, ULONG d, ULONG e);
} KvRegistryUtilitiesVtbl;
struct KvRegistryUtilities {
  const KvRegistryUtilitiesVtbl* lpVtbl;
};

/* One row of a static registry table. The rows after a key up to its end
 * row are its children; the table ends with a KV_STATIC_END_TABLE row. The
 * links are filled by KV_CreateStaticRegistry; 0 in the table as compiled.
 * In value texts "%1" stands for the program's directory, "%2" for the
 * runtime library's, "%%" for "%". Keys nest at most 64 deep. */
#define KV_STATIC_KEY 0u
#define KV_STATIC_VALUE 1u
#define KV_STATIC_END_KEY 2u
#define KV_STATIC_END_TABLE 3u
typedef struct KvStaticRegistryEntry {
  ULONG kind;
  const char* name;
  const char* data;
  struct KvStaticRegistryEntry* child;
  struct KvStaticRegistryEntry* next;
} KvStaticRegistryEntry;

/* The identifiers: of the interfaces, and of the services a context hands
 * out (the registry service is SID_KvNTRegistry, kvcontext.h). */
extern const IID IID_KvRegistry;
extern const IID IID_KvPropertySet;
extern const IID IID_KvRegistryUtilities;
extern const IID IID_KvRegistryImageService;
extern const IID IID_KvComponentRecord;
extern const IID SID_KvRegistryImageService;
extern const IID SID_KvIconListService;
extern const IID SID_KvSystemImageService;

/* An empty path wraps the root itself (not closed on release); an access
 * mask with KEY_CREATE_SUB_KEY creates the path. E_FAIL when the key cannot
 * be opened or created. */
KVEXPORT HRESULT KVAPI KV_CreateNTRegistry(HKEY root, IValueString* path, REGSAM access, KvRegistry** out);
/* Read-only: the first registry's keys and values, then the second's. */
KVEXPORT HRESULT KVAPI KV_CreateDualRegistry(KvRegistry* first, KvRegistry* second, KvRegistry** out);
KVEXPORT HRESULT KVAPI KV_CreatePropertySet(KvPropertySet** out);
KVEXPORT HRESULT KVAPI KV_CreateRegistryUtilities(struct KvContext* context, KvRegistryUtilities** out);
KVEXPORT HRESULT KVAPI KV_CreateRegistryImageService(struct KvContext* context, KvRegistryImageService** out);
/* Links the table and wraps its root; E_INVALIDARG for a table whose first
 * row is no key or whose keys nest deeper than 64. */
KVEXPORT HRESULT KVAPI KV_CreateStaticRegistry(KvStaticRegistryEntry* table, KvRegistry** out);
/* "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" after leading blanks; E_FAIL
 * for anything else. */
KVEXPORT HRESULT KVAPI KV_GUIDFromString(IValueString* text, GUID* out);
KVEXPORT HRESULT KVAPI KV_StringFromGUID(const GUID* guid, IValueString** out);

KV_END_C

#endif
