/* Type information: the descriptions of a type library's interfaces,
 * dispatch interfaces, classes and enumerations (ITypeLib, ITypeInfo,
 * ITypeInfo2), their loading and registration, and the late-bound call of
 * an interface member through its description (ITypeInfo::Invoke).
 * Included by oleauto.h. Libraries are files in the platform's own binary
 * form; "stdole32.tlb" and "stdole2.tlb" name the built-in standard library
 * (IUnknown and IDispatch). */
#ifndef KVPLAT_TYPELIB_H
#define KVPLAT_TYPELIB_H

/* Describes types at run time as plain records and reaches them through C-style COM interfaces,
   each a pointer to a table of stdcall operations. Reading starts at a loader such as LoadTypeLib,
   goes from ITypeLib to an ITypeInfo by index, identifier or name, and from there to attribute,
   function and variable records, which go back through the matching Release operation of the
   object that gave them. Writing runs the other way, from CreateTypeLib through ICreateTypeInfo to
   SaveAllChanges. Types refer to each other by HREFTYPE, which GetRefTypeInfo turns into an
   ITypeInfo. Slot order and record layout are a binary contract, and the assertions at the end
   check their sizes. */
typedef LONG MEMBERID;
/* A handle to another type that has meaning only to the type information it came from, so it must
   not be carried over to a different ITypeInfo. */
typedef DWORD HREFTYPE;
/* Stands for "no member": passed as a memid where an operation such as GetDocumentation should
   speak of the type itself. As a macro it needs DISPID_UNKNOWN only where it is used, not here. */
#define MEMBERID_NIL DISPID_UNKNOWN

/* The values count up from 0 in this order, so TKIND_MAX is 8, the number of kinds and not a kind
   itself. A new entry in the middle would renumber those after it. */
typedef enum tagTYPEKIND {
  TKIND_ENUM,
  TKIND_RECORD,
  TKIND_MODULE,
  TKIND_INTERFACE,
  TKIND_DISPATCH,
  TKIND_COCLASS,
  TKIND_ALIAS,
  TKIND_UNION,
  TKIND_MAX
} TYPEKIND;
typedef enum tagSYSKIND { SYS_WIN16, SYS_WIN32, SYS_MAC, SYS_WIN64 } SYSKIND;
typedef enum tagFUNCKIND { FUNC_VIRTUAL, FUNC_PUREVIRTUAL, FUNC_NONVIRTUAL, FUNC_STATIC, FUNC_DISPATCH } FUNCKIND;
/* Single bits, so a set of kinds fits one mask: get or put is 2 | 4 = 6. The accessors of one
   property share a memid, and this kind tells them apart. */
typedef enum tagINVOKEKIND {
  INVOKE_FUNC = 1,
  INVOKE_PROPERTYGET = 2,
  INVOKE_PROPERTYPUT = 4,
  INVOKE_PROPERTYPUTREF = 8
} INVOKEKIND;
/* CC_PASCAL is a second name for CC_MSCPASCAL and takes no number of its own: both are 2,
   CC_MACPASCAL is 3 and CC_STDCALL 4. */
typedef enum tagCALLCONV { CC_FASTCALL, CC_CDECL, CC_MSCPASCAL, CC_PASCAL = CC_MSCPASCAL, CC_MACPASCAL, CC_STDCALL } CALLCONV;
typedef enum tagVARKIND { VAR_PERINSTANCE, VAR_STATIC, VAR_CONST, VAR_DISPATCH } VARKIND;

/* Bits for PARAMDESC.wParamFlags. They combine: a return value handed back through the last
   pointer parameter is FOUT | FRETVAL = 0x0A. */
#define PARAMFLAG_NONE 0x00
#define PARAMFLAG_FIN 0x01
#define PARAMFLAG_FOUT 0x02
#define PARAMFLAG_FLCID 0x04
#define PARAMFLAG_FRETVAL 0x08
#define PARAMFLAG_FOPT 0x10
#define PARAMFLAG_FHASDEFAULT 0x20
/* Each flag family has its own numbering, so a value means something only with its field: 0x40 is
   FDUAL in wTypeFlags but FHIDDEN in wFuncFlags and wVarFlags, while a hidden type is 0x10 and a
   hidden library 0x4. */
#define IMPLTYPEFLAG_FDEFAULT 0x1
#define IMPLTYPEFLAG_FSOURCE 0x2
#define IMPLTYPEFLAG_FRESTRICTED 0x4
#define TYPEFLAG_FAPPOBJECT 0x01
#define TYPEFLAG_FCANCREATE 0x02
#define TYPEFLAG_FHIDDEN 0x10
#define TYPEFLAG_FDUAL 0x40
#define TYPEFLAG_FOLEAUTOMATION 0x100
#define TYPEFLAG_FDISPATCHABLE 0x1000
#define FUNCFLAG_FRESTRICTED 0x1
#define FUNCFLAG_FHIDDEN 0x40
#define VARFLAG_FHIDDEN 0x40
#define LIBFLAG_FRESTRICTED 0x1
#define LIBFLAG_FHIDDEN 0x4

/* The cast to the signed HRESULT makes these values negative, which is what FAILED and SUCCEEDED
   test. */
#define TYPE_E_ELEMENTNOTFOUND ((HRESULT)0x8002802BL)
#define TYPE_E_LIBNOTREGISTERED ((HRESULT)0x8002801DL)
#define TYPE_E_CANTLOADLIBRARY ((HRESULT)0x80029C4AL)
#define TYPE_E_INVALIDSTATE ((HRESULT)0x80028029L)
#define TYPE_E_AMBIGUOUSNAME ((HRESULT)0x8002802CL)
#define TYPE_E_NAMECONFLICT ((HRESULT)0x8002802DL)
#define TYPE_E_BADMODULEKIND ((HRESULT)0x800288BDL)
#define TYPE_E_WRONGTYPEKIND ((HRESULT)0x8002802AL)
#define TYPE_E_IOERROR ((HRESULT)0x80028CA2L)
#define TYPE_E_INVDATAREAD ((HRESULT)0x80028018L)
#define TYPE_E_UNSUPFORMAT ((HRESULT)0x80028019L)

struct tagTYPEDESC;
/* One link of a type description; vt says which union member is valid, and it must be read first.
   Composite types are chains: a BSTR* is a record with VT_PTR whose lptdesc points at a second
   record with VT_BSTR. A VT_USERDEFINED link ends the chain in a handle to resolve with
   GetRefTypeInfo. */
typedef struct tagTYPEDESC {
  union {
    struct tagTYPEDESC* lptdesc; /* VT_PTR, VT_SAFEARRAY */
    void* lpadesc;               /* VT_CARRAY (not served) */
    HREFTYPE hreftype;           /* VT_USERDEFINED */
  };
  VARTYPE vt;
} TYPEDESC;
typedef struct tagIDLDESC {
  ULONG_PTR dwReserved;
  USHORT wIDLFlags;
} IDLDESC;
typedef struct tagPARAMDESC {
  void* pparamdescex;
  USHORT wParamFlags;
} PARAMDESC;
/* A type with its passing flags. Both union members are a pointer-sized field followed by a
   USHORT, so wIDLFlags and wParamFlags occupy the same two bytes. */
typedef struct tagELEMDESC {
  TYPEDESC tdesc;
  union {
    IDLDESC idldesc;
    PARAMDESC paramdesc;
  };
} ELEMDESC;

/* The summary of one type. cFuncs, cVars and cImplTypes bound the indices of GetFuncDesc,
   GetVarDesc and GetRefTypeOfImplType: with cFuncs 3 the valid indices are 0 to 2. Return it with
   ReleaseTypeAttr on the same type information. */
typedef struct tagTYPEATTR {
  GUID guid;
  LCID lcid;
  DWORD dwReserved;
  MEMBERID memidConstructor;
  MEMBERID memidDestructor;
  LPOLESTR lpstrSchema;
  ULONG cbSizeInstance;
  TYPEKIND typekind;
  WORD cFuncs;
  WORD cVars;
  WORD cImplTypes;
  /* In bytes, not slots: a table of 7 operations is 28 with 4-byte pointers. */
  WORD cbSizeVft;
  WORD cbAlignment;
  WORD wTypeFlags;
  WORD wMajorVerNum;
  WORD wMinorVerNum;
  /* Has meaning only when typekind is TKIND_ALIAS. */
  TYPEDESC tdescAlias;
  IDLDESC idldescType;
} TYPEATTR;

/* One callable member. lprgelemdescParam points at cParams elements, while the return type stands
   apart in elemdescFunc. The same memid may occur in several records that differ in invkind. */
typedef struct tagFUNCDESC {
  MEMBERID memid;
  SCODE* lprgscode;
  ELEMDESC* lprgelemdescParam;
  FUNCKIND funckind;
  INVOKEKIND invkind;
  CALLCONV callconv;
  SHORT cParams;
  SHORT cParamsOpt;
  /* A byte offset into the table of operations. In an interface derived from IDispatch, the first
     own member follows 3 + 4 inherited slots, so its offset is 7 * 4 = 28. */
  SHORT oVft;
  SHORT cScodes;
  ELEMDESC elemdescFunc;
  WORD wFuncFlags;
} FUNCDESC;

/* A data member or a constant; varkind selects the union member. */
typedef struct tagVARDESC {
  MEMBERID memid;
  LPOLESTR lpstrSchema;
  union {
    /* The offset within an instance, for VAR_PERINSTANCE. */
    ULONG oInst;
    /* The value, for VAR_CONST, the kind used for the members of an enumeration. It belongs to the
       record, so it must not be used after ReleaseVarDesc. */
    VARIANT* lpvarValue;
  };
  ELEMDESC elemdescVar;
  WORD wVarFlags;
  VARKIND varkind;
} VARDESC;

typedef struct tagTLIBATTR {
  GUID guid;
  LCID lcid;
  SYSKIND syskind;
  WORD wMajorVerNum;
  WORD wMinorVerNum;
  WORD wLibFlags;
} TLIBATTR;

/* Declared ahead because the tables refer to each other: a type answers its containing library,
   and a library answers its types. */
typedef struct ITypeLib ITypeLib;
typedef struct ITypeInfo ITypeInfo;
typedef struct ITypeInfo2 ITypeInfo2;

/* The slots shared by ITypeInfo and ITypeInfo2, with T as the type of self. Keeping them in one
   macro gives both tables the same beginning, so an ITypeInfo2 pointer also works where an
   ITypeInfo is expected. Callers reach an operation by its position, so a slot must not be moved,
   inserted or removed. Names and other BSTR results become the caller's to free. */
#define KVPLAT_TYPEINFO_SLOTS(T)                                                                                     \
  KVPLAT_UNKNOWN_SLOTS(T);                                                                                           \
  HRESULT(STDMETHODCALLTYPE* GetTypeAttr)(T * self, TYPEATTR * *attr);                                               \
  HRESULT(STDMETHODCALLTYPE* GetTypeComp)(T * self, void** comp);                                                    \
  HRESULT(STDMETHODCALLTYPE* GetFuncDesc)(T * self, UINT index, FUNCDESC * *desc);                                   \
  HRESULT(STDMETHODCALLTYPE* GetVarDesc)(T * self, UINT index, VARDESC * *desc);                                     \
  HRESULT(STDMETHODCALLTYPE* GetNames)(T * self, MEMBERID memid, BSTR * names, UINT max, UINT * count);              \
  HRESULT(STDMETHODCALLTYPE* GetRefTypeOfImplType)(T * self, UINT index, HREFTYPE * ref);                            \
  HRESULT(STDMETHODCALLTYPE* GetImplTypeFlags)(T * self, UINT index, INT * flags);                                   \
  HRESULT(STDMETHODCALLTYPE* GetIDsOfNames)(T * self, LPOLESTR * names, UINT count, MEMBERID * ids);                 \
  HRESULT(STDMETHODCALLTYPE* Invoke)(T * self, PVOID instance, MEMBERID memid, WORD flags, DISPPARAMS * params,      \
                                     VARIANT * result, EXCEPINFO * excepinfo, UINT * argerr);                        \
  HRESULT(STDMETHODCALLTYPE* GetDocumentation)(T * self, MEMBERID memid, BSTR * name, BSTR * doc, DWORD * context,   \
                                               BSTR * help_file);                                                    \
  HRESULT(STDMETHODCALLTYPE* GetDllEntry)(T * self, MEMBERID memid, INVOKEKIND kind, BSTR * dll, BSTR * name,        \
                                          WORD * ordinal);                                                           \
  HRESULT(STDMETHODCALLTYPE* GetRefTypeInfo)(T * self, HREFTYPE ref, ITypeInfo * *info);                             \
  HRESULT(STDMETHODCALLTYPE* AddressOfMember)(T * self, MEMBERID memid, INVOKEKIND kind, PVOID * address);           \
  HRESULT(STDMETHODCALLTYPE* CreateInstance)(T * self, IUnknown * outer, const IID* iid, PVOID* object);             \
  HRESULT(STDMETHODCALLTYPE* GetMops)(T * self, MEMBERID memid, BSTR * mops);                                        \
  HRESULT(STDMETHODCALLTYPE* GetContainingTypeLib)(T * self, ITypeLib * *lib, UINT * index);                         \
  void(STDMETHODCALLTYPE* ReleaseTypeAttr)(T * self, TYPEATTR * attr);                                              \
  void(STDMETHODCALLTYPE* ReleaseFuncDesc)(T * self, FUNCDESC * desc);                                              \
  void(STDMETHODCALLTYPE* ReleaseVarDesc)(T * self, VARDESC * desc)

typedef struct ITypeInfoVtbl {
  KVPLAT_TYPEINFO_SLOTS(ITypeInfo);
} ITypeInfoVtbl;
struct ITypeInfo {
  const ITypeInfoVtbl* lpVtbl;
};

/* ITypeInfo2: the operations of ITypeInfo, then these. Custom data is not
 * kept: its operations answer an empty value. */
typedef struct ITypeInfo2Vtbl {
  /* Must stay first: the operations below are numbered after these 22 slots. */
  KVPLAT_TYPEINFO_SLOTS(ITypeInfo2);
  HRESULT(STDMETHODCALLTYPE* GetTypeKind)(ITypeInfo2* self, TYPEKIND* kind);
  HRESULT(STDMETHODCALLTYPE* GetTypeFlags)(ITypeInfo2* self, ULONG* flags);
  /* Needs the kind as well as the memid, since the get and put of one property share the memid and
     have different indices. */
  HRESULT(STDMETHODCALLTYPE* GetFuncIndexOfMemId)(ITypeInfo2* self, MEMBERID memid, INVOKEKIND kind, UINT* index);
  HRESULT(STDMETHODCALLTYPE* GetVarIndexOfMemId)(ITypeInfo2* self, MEMBERID memid, UINT* index);
  HRESULT(STDMETHODCALLTYPE* GetCustData)(ITypeInfo2* self, const GUID* guid, VARIANT* value);
  HRESULT(STDMETHODCALLTYPE* GetFuncCustData)(ITypeInfo2* self, UINT index, const GUID* guid, VARIANT* value);
  HRESULT(STDMETHODCALLTYPE* GetParamCustData)(ITypeInfo2* self, UINT func, UINT param, const GUID* guid,
                                               VARIANT* value);
  HRESULT(STDMETHODCALLTYPE* GetVarCustData)(ITypeInfo2* self, UINT index, const GUID* guid, VARIANT* value);
  HRESULT(STDMETHODCALLTYPE* GetImplTypeCustData)(ITypeInfo2* self, UINT index, const GUID* guid, VARIANT* value);
  HRESULT(STDMETHODCALLTYPE* GetDocumentation2)(ITypeInfo2* self, MEMBERID memid, LCID lcid, BSTR* help_string,
                                                DWORD* context, BSTR* help_dll);
  /* The data argument is a void pointer here, so the compiler does not check what record a caller
     passes. */
  HRESULT(STDMETHODCALLTYPE* GetAllCustData)(ITypeInfo2* self, void* data);
  HRESULT(STDMETHODCALLTYPE* GetAllFuncCustData)(ITypeInfo2* self, UINT index, void* data);
  HRESULT(STDMETHODCALLTYPE* GetAllParamCustData)(ITypeInfo2* self, UINT func, UINT param, void* data);
  HRESULT(STDMETHODCALLTYPE* GetAllVarCustData)(ITypeInfo2* self, UINT index, void* data);
  HRESULT(STDMETHODCALLTYPE* GetAllImplTypeCustData)(ITypeInfo2* self, UINT index, void* data);
} ITypeInfo2Vtbl;
struct ITypeInfo2 {
  const ITypeInfo2Vtbl* lpVtbl;
};

typedef struct ITypeLibVtbl {
  KVPLAT_UNKNOWN_SLOTS(ITypeLib);
  /* Returns the count itself rather than an HRESULT, so the result must not be tested with FAILED.
     Valid indices for GetTypeInfo run from 0 to one less. */
  UINT(STDMETHODCALLTYPE* GetTypeInfoCount)(ITypeLib* self);
  HRESULT(STDMETHODCALLTYPE* GetTypeInfo)(ITypeLib* self, UINT index, ITypeInfo** info);
  HRESULT(STDMETHODCALLTYPE* GetTypeInfoType)(ITypeLib* self, UINT index, TYPEKIND* kind);
  HRESULT(STDMETHODCALLTYPE* GetTypeInfoOfGuid)(ITypeLib* self, const GUID* guid, ITypeInfo** info);
  HRESULT(STDMETHODCALLTYPE* GetLibAttr)(ITypeLib* self, TLIBATTR** attr);
  HRESULT(STDMETHODCALLTYPE* GetTypeComp)(ITypeLib* self, void** comp);
  /* The index is signed, unlike that of GetTypeInfo, because -1 asks for the documentation of the
     library itself. */
  HRESULT(STDMETHODCALLTYPE* GetDocumentation)(ITypeLib* self, INT index, BSTR* name, BSTR* doc, DWORD* context,
                                               BSTR* help_file);
  HRESULT(STDMETHODCALLTYPE* IsName)(ITypeLib* self, LPOLESTR name, ULONG hash, BOOL* found);
  /* infos and ids are parallel arrays. *found is the room in them on entry and the number of
     matches on return; each ITypeInfo filled in carries a reference to release. */
  HRESULT(STDMETHODCALLTYPE* FindName)(ITypeLib* self, LPOLESTR name, ULONG hash, ITypeInfo** infos,
                                       MEMBERID* ids, USHORT* found);
  void(STDMETHODCALLTYPE* ReleaseTLibAttr)(ITypeLib* self, TLIBATTR* attr);
} ITypeLibVtbl;
struct ITypeLib {
  const ITypeLibVtbl* lpVtbl;
};

/* Binding a name as a compiler does: in a type, to the function (of an
 * invocation kind, 0 for any) or variable of that name; in a library, to
 * the type of that name. */
typedef enum tagDESCKIND {
  DESCKIND_NONE = 0,
  DESCKIND_FUNCDESC = 1,
  DESCKIND_VARDESC = 2,
  DESCKIND_TYPECOMP = 3,
  DESCKIND_IMPLICITAPPOBJ = 4
} DESCKIND;
typedef struct ITypeComp ITypeComp;
/* Carries no tag of its own: the DESCKIND answered beside it by Bind tells which pointer may be
   read. */
typedef union tagBINDPTR {
  FUNCDESC* lpfuncdesc; /* released through the type information bound in */
  VARDESC* lpvardesc;
  ITypeComp* lptcomp;
} BINDPTR;
typedef struct ITypeCompVtbl {
  KVPLAT_UNKNOWN_SLOTS(ITypeComp);
  /* On a match in a type, info receives the type information that holds the member; keep it until
     the bound record has been released through it. */
  HRESULT(STDMETHODCALLTYPE* Bind)(ITypeComp* self, LPOLESTR name, ULONG hash, WORD flags, ITypeInfo** info,
                                   DESCKIND* kind, BINDPTR* bound);
  HRESULT(STDMETHODCALLTYPE* BindType)(ITypeComp* self, LPOLESTR name, ULONG hash, ITypeInfo** info,
                                       ITypeComp** comp);
} ITypeCompVtbl;
struct ITypeComp {
  const ITypeCompVtbl* lpVtbl;
};
WINBASEAPI const IID IID_ITypeComp;
#define TYPE_E_TYPEMISMATCH ((HRESULT)0x80028CA0L)

/* {00020401-...}, {00020412-...}, {00020402-...}; the standard library
 * {00020430-0000-0000-C000-000000000046}. */
WINBASEAPI const IID IID_ITypeInfo;
WINBASEAPI const IID IID_ITypeInfo2;
WINBASEAPI const IID IID_ITypeLib;
WINBASEAPI const GUID LIBID_STDOLE;

/* A library file in the platform's form, by a path under the platform's
 * path rules, or the built-in "stdole32.tlb"/"stdole2.tlb". A missing file
 * answers TYPE_E_CANTLOADLIBRARY, a damaged one TYPE_E_INVDATAREAD. */
WINBASEAPI HRESULT WINAPI LoadTypeLib(LPCOLESTR szFile, ITypeLib** pptlib);
/* The library registered under HKEY_CLASSES_ROOT\TypeLib\{guid}\maj.min\
 * <lcid in hexadecimal>\win32 (falling back to the language-neutral 0 and
 * the primary language of lcid); TYPE_E_LIBNOTREGISTERED when none. */
WINBASEAPI HRESULT WINAPI LoadRegTypeLib(const GUID* rguid, WORD wVerMajor, WORD wVerMinor, LCID lcid,
                                         ITypeLib** pptlib);
/* Answers the path of the registered library rather than an opened one. The string is the caller's
   to free with SysFreeString. */
WINBASEAPI HRESULT WINAPI QueryPathOfRegTypeLib(const GUID* guid, USHORT wMaj, USHORT wMin, LCID lcid,
                                                BSTR* lpbstrPathName);
/* Registers the library under its identifier, version and locale with the
 * path, and its interfaces under HKEY_CLASSES_ROOT\Interface. */
WINBASEAPI HRESULT WINAPI RegisterTypeLib(ITypeLib* ptlib, LPCOLESTR szFullPath, LPCOLESTR szHelpDir);

/* ---- Making type libraries ----
 * CreateTypeLib answers a library to fill: its types are made with
 * CreateTypeInfo, described through ICreateTypeInfo, and written to the file
 * by SaveAllChanges. The library and each type also answer IID_ITypeLib and
 * IID_ITypeInfo over what was described so far. */
typedef struct ICreateTypeLib ICreateTypeLib;
typedef struct ICreateTypeInfo ICreateTypeInfo;
typedef struct ICreateTypeLibVtbl {
  KVPLAT_UNKNOWN_SLOTS(ICreateTypeLib);
  HRESULT(STDMETHODCALLTYPE* CreateTypeInfo)(ICreateTypeLib* self, LPOLESTR name, TYPEKIND kind,
                                             ICreateTypeInfo** info);
  HRESULT(STDMETHODCALLTYPE* SetName)(ICreateTypeLib* self, LPOLESTR name);
  HRESULT(STDMETHODCALLTYPE* SetVersion)(ICreateTypeLib* self, WORD major, WORD minor);
  HRESULT(STDMETHODCALLTYPE* SetGuid)(ICreateTypeLib* self, const GUID* guid);
  HRESULT(STDMETHODCALLTYPE* SetDocString)(ICreateTypeLib* self, LPOLESTR doc);
  HRESULT(STDMETHODCALLTYPE* SetHelpFileName)(ICreateTypeLib* self, LPOLESTR file);
  HRESULT(STDMETHODCALLTYPE* SetHelpContext)(ICreateTypeLib* self, DWORD context);
  HRESULT(STDMETHODCALLTYPE* SetLcid)(ICreateTypeLib* self, LCID lcid);
  HRESULT(STDMETHODCALLTYPE* SetLibFlags)(ICreateTypeLib* self, UINT flags);
  HRESULT(STDMETHODCALLTYPE* SaveAllChanges)(ICreateTypeLib* self);
} ICreateTypeLibVtbl;
struct ICreateTypeLib {
  const ICreateTypeLibVtbl* lpVtbl;
};
typedef struct ICreateTypeInfoVtbl {
  KVPLAT_UNKNOWN_SLOTS(ICreateTypeInfo);
  HRESULT(STDMETHODCALLTYPE* SetGuid)(ICreateTypeInfo* self, const GUID* guid);
  HRESULT(STDMETHODCALLTYPE* SetTypeFlags)(ICreateTypeInfo* self, UINT flags);
  HRESULT(STDMETHODCALLTYPE* SetDocString)(ICreateTypeInfo* self, LPOLESTR doc);
  HRESULT(STDMETHODCALLTYPE* SetHelpContext)(ICreateTypeInfo* self, DWORD context);
  HRESULT(STDMETHODCALLTYPE* SetVersion)(ICreateTypeInfo* self, WORD major, WORD minor);
  /* Has to come before any use of the referenced type: the handle it yields is what AddImplType
     takes and what a VT_USERDEFINED TYPEDESC stores. */
  HRESULT(STDMETHODCALLTYPE* AddRefTypeInfo)(ICreateTypeInfo* self, ITypeInfo* info, HREFTYPE* ref);
  HRESULT(STDMETHODCALLTYPE* AddFuncDesc)(ICreateTypeInfo* self, UINT index, FUNCDESC* desc);
  HRESULT(STDMETHODCALLTYPE* AddImplType)(ICreateTypeInfo* self, UINT index, HREFTYPE ref);
  /* The index is that of an implemented type already added with AddImplType. */
  HRESULT(STDMETHODCALLTYPE* SetImplTypeFlags)(ICreateTypeInfo* self, UINT index, INT flags);
  HRESULT(STDMETHODCALLTYPE* SetAlignment)(ICreateTypeInfo* self, WORD alignment);
  HRESULT(STDMETHODCALLTYPE* SetSchema)(ICreateTypeInfo* self, LPOLESTR schema);
  HRESULT(STDMETHODCALLTYPE* AddVarDesc)(ICreateTypeInfo* self, UINT index, VARDESC* desc);
  /* Names a function already added at this index. names[0] is the function and the parameters
     follow in order, so a function with 2 parameters takes at most 3 names. */
  HRESULT(STDMETHODCALLTYPE* SetFuncAndParamNames)(ICreateTypeInfo* self, UINT index, LPOLESTR* names, UINT count);
  HRESULT(STDMETHODCALLTYPE* SetVarName)(ICreateTypeInfo* self, UINT index, LPOLESTR name);
  HRESULT(STDMETHODCALLTYPE* SetTypeDescAlias)(ICreateTypeInfo* self, TYPEDESC* alias);
  HRESULT(STDMETHODCALLTYPE* DefineFuncAsDllEntry)(ICreateTypeInfo* self, UINT index, LPOLESTR dll, LPOLESTR name);
  HRESULT(STDMETHODCALLTYPE* SetFuncDocString)(ICreateTypeInfo* self, UINT index, LPOLESTR doc);
  HRESULT(STDMETHODCALLTYPE* SetVarDocString)(ICreateTypeInfo* self, UINT index, LPOLESTR doc);
  HRESULT(STDMETHODCALLTYPE* SetFuncHelpContext)(ICreateTypeInfo* self, UINT index, DWORD context);
  HRESULT(STDMETHODCALLTYPE* SetVarHelpContext)(ICreateTypeInfo* self, UINT index, DWORD context);
  HRESULT(STDMETHODCALLTYPE* SetMops)(ICreateTypeInfo* self, UINT index, BSTR mops);
  HRESULT(STDMETHODCALLTYPE* SetTypeIdldesc)(ICreateTypeInfo* self, IDLDESC* desc);
  /* Comes after the members have been added, since it settles their offsets and table positions. */
  HRESULT(STDMETHODCALLTYPE* LayOut)(ICreateTypeInfo* self);
} ICreateTypeInfoVtbl;
struct ICreateTypeInfo {
  const ICreateTypeInfoVtbl* lpVtbl;
};
/* {00020406-...}, {00020405-...} */
WINBASEAPI const IID IID_ICreateTypeLib;
WINBASEAPI const IID IID_ICreateTypeInfo;
/* Only SYS_WIN32 libraries: TYPE_E_BADMODULEKIND otherwise. */
WINBASEAPI HRESULT WINAPI CreateTypeLib(SYSKIND syskind, LPCOLESTR szFile, ICreateTypeLib** ppctlib);

#ifdef __cplusplus
/* The three IUnknown slots and 10 own ones. Slot assertions catch an added or lost operation but
   not two that changed places. */
static_assert(sizeof(ICreateTypeLibVtbl) == 13 * sizeof(void*), "type library making slots");
/* 3 + 23 slots. */
static_assert(sizeof(ICreateTypeInfoVtbl) == 26 * sizeof(void*), "type making slots");
/* A 4-byte union, the 2-byte vt and 2 bytes of padding. The record sizes from here on hold only
   with 4-byte pointers. */
static_assert(sizeof(TYPEDESC) == 8, "TYPEDESC layout");
static_assert(sizeof(ELEMDESC) == 16, "ELEMDESC layout");
static_assert(sizeof(TYPEATTR) == 76, "TYPEATTR layout");
/* The fields end at byte 50, and alignment to 4 rounds the record up to 52. */
static_assert(sizeof(FUNCDESC) == 52, "FUNCDESC layout");
/* Includes 2 bytes of padding between wVarFlags, which ends at 30, and varkind at 32. */
static_assert(sizeof(VARDESC) == 36, "VARDESC layout");
static_assert(sizeof(TLIBATTR) == 32, "TLIBATTR layout");
static_assert(sizeof(ITypeInfoVtbl) == 22 * sizeof(void*), "type information slots");
/* The 22 shared slots and 15 of its own. */
static_assert(sizeof(ITypeInfo2Vtbl) == 37 * sizeof(void*), "type information 2 slots");
static_assert(sizeof(ITypeLibVtbl) == 13 * sizeof(void*), "type library slots");
#endif

#endif
