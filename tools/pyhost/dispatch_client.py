"""An automation client in CPython, run inside tools/pyhost: it drives the
runtime's script objects through IDispatch by the published table layout
alone (IUnknown's three members, then GetTypeInfoCount, GetTypeInfo,
GetIDsOfNames, Invoke), every stdcall function called through the
platform's cdecl call shim kvplat_call_raw.

    kv_pyhost dispatch_client.py <libkvplat.so> accept <class id>
    kv_pyhost dispatch_client.py <libkvplat.so> bench <class id> <calls>

"accept" runs the server cases on a registered script class (a field
total, of_add adding two longs, of_rename writing its by-reference text,
of_fail dividing by zero) and on the Application's class object and prints one line per case, "ok <case>" or "FAIL <case>: <what>",
then exits 0 when all held, else 1. "bench" prints the nanoseconds per call
of an inbound Invoke of of_add(2, 3) and of ctypes' call of pyhost_add, a
two-int C function of the host ("invoke <ns>", "ctypes <ns>").
"""
import ctypes
import sys
import time

S_OK = 0
DISP_E_MEMBERNOTFOUND = 0x80020003
DISP_E_EXCEPTION = 0x80020009
DISPATCH_METHOD = 1
VT_I4, VT_BSTR, VT_BYREF = 3, 8, 0x4000
CLSCTX_INPROC_SERVER = 1
# IDispatch's members by their place in the table.
RELEASE, GET_IDS, INVOKE = 2, 5, 6


class GUID(ctypes.Structure):
    _fields_ = [("data1", ctypes.c_uint32), ("data2", ctypes.c_uint16), ("data3", ctypes.c_uint16),
                ("data4", ctypes.c_uint8 * 8)]


class VARIANT(ctypes.Structure):
    # 16 bytes: the type, three reserved words, the 8-byte value.
    _fields_ = [("vt", ctypes.c_uint16), ("reserved", ctypes.c_uint16 * 3), ("value", ctypes.c_uint64)]


class DISPPARAMS(ctypes.Structure):
    _fields_ = [("rgvarg", ctypes.c_void_p), ("rgdispidNamedArgs", ctypes.c_void_p), ("cArgs", ctypes.c_uint32),
                ("cNamedArgs", ctypes.c_uint32)]


class EXCEPINFO(ctypes.Structure):
    _fields_ = [("wCode", ctypes.c_uint16), ("wReserved", ctypes.c_uint16), ("bstrSource", ctypes.c_void_p),
                ("bstrDescription", ctypes.c_void_p), ("bstrHelpFile", ctypes.c_void_p),
                ("dwHelpContext", ctypes.c_uint32), ("pvReserved", ctypes.c_void_p),
                ("pfnDeferredFillIn", ctypes.c_void_p), ("scode", ctypes.c_int32)]


class CALLRAW(ctypes.Structure):
    _fields_ = [("eax", ctypes.c_uint32), ("edx", ctypes.c_uint32), ("st0", ctypes.c_double),
                ("has_st0", ctypes.c_int)]


IID_IDISPATCH = GUID(0x00020400, 0, 0, (ctypes.c_uint8 * 8)(0xC0, 0, 0, 0, 0, 0, 0, 0x46))
IID_NULL = GUID()
IID_ICLASSFACTORY = GUID(0x00000001, 0, 0, (ctypes.c_uint8 * 8)(0xC0, 0, 0, 0, 0, 0, 0, 0x46))
DISPATCH_PROPERTYGET, DISPATCH_PROPERTYPUT = 2, 4
DISPID_PROPERTYPUT = -3


class Platform:
    def __init__(self, path):
        self.lib = ctypes.CDLL(path, mode=ctypes.RTLD_GLOBAL)
        self.shim = self.lib.kvplat_call_raw
        self.shim.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_uint, ctypes.POINTER(CALLRAW)]
        self.shim.restype = ctypes.c_int

    def call(self, fn, *words):
        """A stdcall function at address fn with 4-byte words; its EAX."""
        block = (ctypes.c_uint32 * max(1, len(words)))(*[w & 0xFFFFFFFF for w in words])
        raw = CALLRAW()
        self.shim(fn, block, 4 * len(words), ctypes.byref(raw))
        return raw.eax

    def export(self, name, *words):
        return self.call(ctypes.cast(getattr(self.lib, name), ctypes.c_void_p).value, *words)

    def bstr(self, text):
        wide = text.encode("utf-16-le") + b"\0\0"
        buffer = ctypes.create_string_buffer(wide, len(wide))
        return self.export("SysAllocString", addr(buffer))

    def text(self, bstr):
        length = self.export("SysStringLen", bstr)
        return ctypes.string_at(bstr, 2 * length).decode("utf-16-le")


def addr(obj):
    return ctypes.addressof(obj)


class Dispatch:
    """An IDispatch pointer driven through its table."""

    def __init__(self, platform, pointer):
        self.p, self.ptr = platform, pointer

    def member(self, index):
        table = ctypes.c_uint32.from_address(self.ptr).value
        return ctypes.c_uint32.from_address(table + 4 * index).value

    def release(self):
        return self.p.call(self.member(RELEASE), self.ptr)

    def ids_of(self, *names):
        """The ids GetIDsOfNames answers for the member and its named
        arguments; None when it fails."""
        buffers = [ctypes.create_string_buffer(n.encode("utf-16-le") + b"\0\0") for n in names]
        table = (ctypes.c_void_p * len(names))(*[addr(b) for b in buffers])
        found = (ctypes.c_int32 * len(names))()
        hr = self.p.call(self.member(GET_IDS), self.ptr, addr(IID_NULL), addr(table), len(names), 0, addr(found))
        return list(found) if hr == S_OK else None

    def id_of(self, name):
        ids = self.ids_of(name)
        return ids[0] if ids else None

    def invoke(self, member, args, result, info=None, flags=DISPATCH_METHOD):
        """Invoke by id with the VARIANTs in the caller's order; the HRESULT.
        A put names its value DISPID_PROPERTYPUT."""
        reversed_args = (VARIANT * max(1, len(args)))(*reversed(args))
        put = ctypes.c_int32(DISPID_PROPERTYPUT)
        named = addr(put) if flags & DISPATCH_PROPERTYPUT else None
        params = DISPPARAMS(addr(reversed_args), named, len(args), 1 if named else 0)
        info = info if info is not None else EXCEPINFO()
        argerr = ctypes.c_uint32(0)
        return self.p.call(self.member(INVOKE), self.ptr, member & 0xFFFFFFFF, addr(IID_NULL), 0, flags,
                           addr(params), addr(result) if result is not None else 0, addr(info), addr(argerr))


def long_value(v):
    return VARIANT(VT_I4, (ctypes.c_uint16 * 3)(), v & 0xFFFFFFFF)


def class_id(platform, text):
    """The class of a braced identifier or a ProgID; None when unknown."""
    clsid = GUID()
    buffer = ctypes.create_string_buffer(text.encode("utf-16-le") + b"\0\0")
    return clsid if platform.export("CLSIDFromString", addr(buffer), addr(clsid)) == S_OK else None


def create(platform, clsid_text):
    clsid = class_id(platform, clsid_text)
    if clsid is None:
        return None
    out = ctypes.c_void_p(0)
    hr = platform.export("CoCreateInstance", addr(clsid), 0, CLSCTX_INPROC_SERVER, addr(IID_IDISPATCH), addr(out))
    return Dispatch(platform, out.value) if hr == S_OK and out.value else None


def accept(platform, clsid_text):
    failures = []

    def check(case, held, what=""):
        print(("ok " + case) if held else ("FAIL %s: %s" % (case, what)))
        if not held:
            failures.append(case)

    # The Application's class object, asked for twice, is one object.
    application = class_id(platform, "Korvanthemis.Application")
    factories = []
    for _ in range(2):
        factory = ctypes.c_void_p(0)
        hr = platform.export("CoGetClassObject", addr(application), CLSCTX_INPROC_SERVER, 0, addr(IID_ICLASSFACTORY),
                             addr(factory)) if application else -1
        factories.append(factory.value if hr == S_OK else None)
    check("same class object twice", factories[0] is not None and factories[0] == factories[1], repr(factories))
    for factory in factories:
        if factory:
            Dispatch(platform, factory).release()
    calc = create(platform, clsid_text)
    check("created", calc is not None, "CoCreateInstance of " + clsid_text)
    if calc is None:
        return 1
    ids = calc.ids_of("of_add", "al_a", "al_b")
    check("named ids", ids is not None and ids[1:] == [3, 4], repr(ids))
    total = calc.id_of("total")
    hr = calc.invoke(total, [long_value(41)], None, flags=DISPATCH_PROPERTYPUT)
    read = VARIANT()
    hr_get = calc.invoke(total, [], read, flags=DISPATCH_PROPERTYGET)
    check("field", hr == S_OK and hr_get == S_OK and read.value & 0xFFFFFFFF == 41,
          "put %08x get %08x value %d" % (hr, hr_get, read.value))
    add = calc.id_of("OF_ADD")
    result = VARIANT()
    hr = calc.invoke(add, [long_value(2), long_value(3)], result)
    check("of_add", hr == S_OK and result.vt == VT_I4 and result.value & 0xFFFFFFFF == 5,
          "hr %08x vt %d value %d" % (hr, result.vt, result.value))
    hr = calc.invoke(10000, [], result)
    check("unknown id", hr == DISP_E_MEMBERNOTFOUND, "hr %08x" % hr)
    info = EXCEPINFO()
    hr = calc.invoke(add, [long_value(1)], result, info)
    check("no fitting routine", hr == DISP_E_EXCEPTION and info.wCode == 1007, "hr %08x wCode %d" % (hr, info.wCode))
    # The by-reference text written by the script comes back.
    text = ctypes.c_void_p(platform.bstr("original"))
    ref = VARIANT(VT_BSTR | VT_BYREF, (ctypes.c_uint16 * 3)(), addr(text))
    hr = calc.invoke(calc.id_of("of_rename"), [ref], result)
    check("by-reference text", hr == S_OK and platform.text(text.value) == "renamed",
          "hr %08x text %r" % (hr, platform.text(text.value)))
    platform.export("SysFreeString", text.value)
    # A runtime error: 0x80040200 + its number's low 12 bits, and its text.
    hr = calc.invoke(calc.id_of("of_fail"), [], result)
    error = ctypes.c_void_p(0)
    description = ctypes.c_void_p(0)
    if platform.export("GetErrorInfo", 0, addr(error)) == S_OK and error.value:
        # IErrorInfo: GetGUID, GetSource, GetDescription after IUnknown.
        errors = Dispatch(platform, error.value)
        platform.call(errors.member(5), error.value, addr(description))
        errors.release()
    said = platform.text(description.value) if description.value else ""
    check("runtime error", hr == 0x80040200 + (20501 & 0xFFF) and " : 20501 : " in said, "hr %08x %r" % (hr, said))
    if description.value:
        platform.export("SysFreeString", description.value)
    check("last release", calc.release() == 0)
    return 1 if failures else 0


def bench(platform, clsid_text, calls):
    calc = create(platform, clsid_text)
    if calc is None:
        print("FAIL created")
        return 1
    add = calc.id_of("of_add")
    args = [long_value(2), long_value(3)]
    result = VARIANT()
    start = time.perf_counter_ns()
    for _ in range(calls):
        calc.invoke(add, args, result)
    print("invoke %.1f" % ((time.perf_counter_ns() - start) / calls))
    calc.release()
    c_add = ctypes.CDLL(None).pyhost_add
    c_add.argtypes = [ctypes.c_int, ctypes.c_int]
    c_add.restype = ctypes.c_int
    start = time.perf_counter_ns()
    for _ in range(calls):
        c_add(2, 3)
    print("ctypes %.1f" % ((time.perf_counter_ns() - start) / calls))
    return 0


def main(argv):
    if len(argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    platform = Platform(argv[1])
    if platform.export("CoInitialize", 0) != S_OK:
        print("FAIL CoInitialize")
        return 1
    try:
        if argv[2] == "accept":
            return accept(platform, argv[3])
        return bench(platform, argv[3], int(argv[4]))
    finally:
        platform.export("CoUninitialize")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
