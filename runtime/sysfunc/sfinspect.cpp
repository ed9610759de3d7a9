// The value inspection functions: whether a value is null, whether a text
// reads as a date, a time or a number, whether an object reference refers
// to an object, the bounds of arrays, setting a variable to null, colours
// from their components, and the object type of a system class.
#include <algorithm>

#include "obfield.h"
#include "obnarray.h"
#include "otrefpak.h"
#include "otvalue.h"
#include "rtexec.h"
#include "rtinspect.h"
#include "sfargs.h"
#include "sfframe.h"
#include "sfhandlers.h"
#include "shdt.h"

using namespace sf;

namespace {

constexpr uint16_t kKorvObjectClass = 16478;
// What a class id outside the table maps to.
constexpr uint32_t kNotMappedType = 3;

// The value of the `object` enumeration of each system class, by class id.
struct ClassType {
  uint16_t class_id;
  uint8_t type;
};
constexpr ClassType kClassTypes[] = {
    {16478, 78},   // korvobject!
    {16479, 32},   // functionobject!
    {16480, 99},   // structure!
    {16481, 57},   // nonvisualobject!
    {16482, 34},   // graphicobject!
    {16483, 135},  // windowobject!
    {16484, 18},   // dragobject!
    {16485, 19},   // drawobject!
    {16486, 36},   // grdispattr!
    {16487, 128},  // userobject!
    {16488, 1},    // application!
    {16489, 35},   // graxis!
    {16490, 50},   // mailrecipient!
    {16491, 28},   // environment!
    {16492, 48},   // mailfiledescription!
    {16493, 49},   // mailmessage!
    {16494, 16},   // rowscriber!
    {16495, 15},   // datastore!
    {16496, 134},  // window!
    {16497, 122},  // transaction!
    {16498, 23},   // dynamicdescriptionarea!
    {16499, 24},   // dynamicstagingarea!
    {16500, 29},   // error!
    {16501, 31},   // extobject!
    {16502, 55},   // message!
    {16503, 51},   // mailsession!
    {16504, 67},   // omobject!
    {16505, 68},   // omstorage!
    {16506, 69},   // omstream!
    {16507, 77},   // pipeline!
    {16508, 60},   // oleobject!
    {16509, 61},   // olestorage!
    {16510, 62},   // olestream!
    {16511, 63},   // oletxnobject!
    {16512, 17},   // rowscriberchild!
    {16513, 73},   // picture!
    {16514, 98},   // statictext!
    {16515, 3},    // checkbox!
    {16516, 6},    // commandbutton!
    {16517, 22},   // rzobject!
    {16519, 20},   // dropdownlistbox!
    {16520, 21},   // dropdownpicturelistbox!
    {16521, 33},   // graph!
    {16522, 37},   // groupbox!
    {16523, 38},   // hprogressbar!
    {16524, 39},   // hscrollbar!
    {16525, 40},   // htrackbar!
    {16526, 44},   // line!
    {16527, 45},   // listbox!
    {16528, 76},   // picturelistbox!
    {16529, 47},   // listviewitem!
    {16530, 46},   // listview!
    {16531, 52},   // mdiclient!
    {16532, 53},   // menu!
    {16533, 54},   // menucascade!
    {16534, 56},   // multilineedit!
    {16535, 71},   // oval!
    {16536, 64},   // omcontrol!
    {16537, 66},   // omembeddedcontrol!
    {16538, 65},   // omcustomcontrol!
    {16539, 58},   // olecontrol!
    {16540, 59},   // olecustomcontrol!
    {16541, 84},   // radiobutton!
    {16542, 85},   // rectangle!
    {16543, 89},   // richtextedit!
    {16544, 90},   // roundrectangle!
    {16545, 94},   // singlelineedit!
    {16546, 97},   // statichyperlink!
    {16547, 101},  // tab!
    {16548, 126},  // treeviewitem!
    {16549, 125},  // treeview!
    {16550, 131},  // vprogressbar!
    {16551, 132},  // vscrollbar!
    {16552, 133},  // vtrackbar!
    {16553, 25},   // editmask!
    {16554, 74},   // picturebutton!
    {16555, 75},   // picturehyperlink!
    {16560, 72},   // kvtocppobject!
    {16561, 5},    // classdefinitionobject!
    {16562, 91},   // scriptdefinition!
    {16563, 127},  // typedefinition!
    {16564, 4},    // classdefinition!
    {16565, 100},  // systemfunctions!
    {16566, 14},   // cplusplus!
    {16567, 9},    // connectobject!
    {16568, 8},    // connectioninfo!
    {16569, 7},    // connection!
    {16570, 124},  // transport!
    {16571, 86},   // remoteobject!
    {16572, 80},   // profileclass!
    {16573, 79},   // profilecall!
    {16574, 82},   // profileroutine!
    {16576, 81},   // profileline!
    {16577, 83},   // profiling!
    {16578, 117},  // tracetreenode!
    {16579, 119},  // tracetreeroutine!
    {16580, 115},  // tracetreegarbagecollect!
    {16581, 116},  // tracetreeline!
    {16582, 118},  // tracetreeobject!
    {16583, 114},  // tracetreeesql!
    {16584, 120},  // tracetreeuser!
    {16585, 113},  // tracetreeerror!
    {16586, 112},  // tracetree!
    {16587, 103},  // traceactivitynode!
    {16588, 107},  // tracefile!
    {16589, 106},  // traceesql!
    {16590, 111},  // traceroutine!
    {16591, 109},  // traceline!
    {16592, 110},  // traceobject!
    {16593, 121},  // traceuser!
    {16594, 105},  // traceerror!
    {16595, 104},  // tracebeginend!
    {16596, 108},  // tracegarbagecollect!
    {16603, 130},  // variabledefinition!
    {16604, 2},    // arraybounds!
    {16605, 27},   // enumerationitemdefinition!
    {16606, 93},   // simpletypedefinition!
    {16607, 26},   // enumerationdefinition!
    {16608, 129},  // variablecardinalitydefinition!
    {16609, 42},   // internetresult!
    {16610, 92},   // service!
    {16611, 11},   // contextkeyword!
    {16612, 41},   // inet!
    {16613, 10},   // contextinformation!
    {16614, 123},  // transactionserver!
    {16615, 30},   // errorlogging!
    {16616, 102},  // timing!
    {16617, 12},   // corbaobject!
    {16618, 13},   // corbaunion!
    {16620, 70},   // orb!
    {16621, 43},   // ostrelorb!
    {16622, 96},   // sslserviceprovider!
    {16623, 95},   // sslcallback!
};
static_assert(sizeof kClassTypes / sizeof kClassTypes[0] == 133, "every mapped system class");

bool is_null_item(const OT_DATA_NODE* item) { return !item || (item->flags & OT_FLAG_NULL); }

// Whether the next argument is null; its data is freed.
bool next_is_null(obThis* ctx) {
  OT_DATA_NODE* item = ot_get_next_evaled_arg(ctx);
  const bool null = is_null_item(item);
  if (item) ot_free_val_ptr(ctx, item);
  return null;
}

// The item a by-reference argument stands for: the target of its reference
// packet, or the item itself when it came by value.
OT_DATA_NODE* target_of(obThis* ctx, OT_DATA_NODE* arg) {
  if (!arg || (arg->flags & OT_FLAG_REFMASK) != OT_PASS_REFPAK) return arg;
  const OT_REFPAK* packet = (const OT_REFPAK*)(uintptr_t)arg->value;
  return packet ? ot_refpak_target(ctx, packet) : nullptr;
}

// The text tests; null for a null text.
int32_t text_test(obThis* ctx, bool (*test)(const char*)) {
  TextArg t(ctx);
  return_bool(ctx, !t.null() && test(t.text()), t.null());
  return 1;
}

// The bounds of dimension (from 1) of an array: a bounded array's own, an
// unbounded array's 1 to its element count. False for another dimension.
bool dimension_of(const OB_NARRAY* array, int32_t dimension, OB_ARRAY_DIM* out) {
  if (array->kind == OB_NARRAY_UNBOUNDED) {
    if (dimension != 1) return false;
    const OB_DYNARRAY* store = (const OB_DYNARRAY*)array->items;
    *out = OB_ARRAY_DIM{1, store ? (int32_t)store->usedSize : 0};
    return true;
  }
  if (dimension < 1 || dimension > array->dim_count) return false;
  *out = OB_NARRAY_DIMS(array)[dimension - 1];
  return true;
}

// LowerBound and UpperBound: -1 for a variable that is no array and for a
// dimension the array does not have; null when the variable or the
// dimension is null.
int32_t bound(obThis* ctx, uint32_t argc, bool upper) {
  OT_DATA_NODE* arg = ot_get_next_lvalue_arg(ctx, nullptr);
  int32_t dimension_null = 0;
  const int32_t dimension = argc >= 2 ? ot_get_intarg(ctx, &dimension_null) : 1;
  const OT_DATA_NODE* target = is_null_item(arg) ? nullptr : target_of(ctx, arg);
  if (is_null_item(arg) || (target && (target->flags & OT_FLAG_NULL)) || dimension_null) {
    return_long(ctx, -1, true);
    return 1;
  }
  OB_NARRAY* array = target && (target->flags & OT_FLAG_ARRAY) ? (OB_NARRAY*)ot_get_valptr(ctx, target) : nullptr;
  OB_ARRAY_DIM dim;
  if (!array || !dimension_of(array, dimension, &dim))
    return_long(ctx, -1);
  else
    return_long(ctx, upper ? dim.upper : dim.lower);
  return 1;
}

}  // namespace

uint32_t OBAPI fnClassIdToObjectType(uint16_t class_id, uint32_t* not_mapped) {
  const ClassType* end = kClassTypes + sizeof kClassTypes / sizeof kClassTypes[0];
  const ClassType* it =
      std::lower_bound(kClassTypes, end, class_id, [](const ClassType& c, uint16_t id) { return c.class_id < id; });
  const bool mapped = it != end && it->class_id == class_id;
  if (not_mapped) *not_mapped = mapped ? 0 : 1;
  return mapped ? it->type : kNotMappedType;
}

// The null flag itself: never null.
SF_HANDLER(fnIsNull) {
  return_bool(ctx, next_is_null(ctx));
  return 1;
}

SF_HANDLER(fnIsDate) {
  return text_test(ctx, [](const char* t) { return rtinspect::text_is(t, SHDT_DATE); });
}

SF_HANDLER(fnIsTime) {
  return text_test(ctx, [](const char* t) { return rtinspect::text_is(t, SHDT_TIME); });
}

SF_HANDLER(fnIsNumber) { return text_test(ctx, rtinspect::text_is_number); }

// True when the reference refers to an object; null for a null reference.
SF_HANDLER(fnIsValid) {
  uint32_t instance = 0;
  int32_t null = 0;
  ot_get_obinstarg(ctx, &instance, &null);
  return_bool(ctx, instance != 0, null != 0);
  return 1;
}

SF_HANDLER(fnLowerBound) { return bound(ctx, argc, false); }
SF_HANDLER(fnUpperBound) { return bound(ctx, argc, true); }

// Frees what the variable holds and makes it null: 1, or -1 when the
// argument leads to no variable; never null.
SF_HANDLER(fnSetNull) {
  OT_DATA_NODE* target = target_of(ctx, ot_get_next_lvalue_arg(ctx, nullptr));
  if (target) {
    rtDataFree(ctx, target);
    target->flags |= OT_FLAG_NULL;
  }
  return_int(ctx, target ? 1 : -1);
  return 1;
}

// Each component counts by its low eight bits; null (0) when one is null.
SF_HANDLER(fnRgb) {
  int32_t null[3] = {0, 0, 0};
  uint32_t part[3];
  for (int k = 0; k < 3; ++k) part[k] = (uint16_t)ot_get_intarg(ctx, &null[k]) & 0xFFu;
  const bool any_null = null[0] || null[1] || null[2];
  return_long(ctx, any_null ? 0 : (int32_t)(part[2] << 16 | part[1] << 8 | part[0]), any_null);
  return 1;
}

// The object's enclosing instance; 0 when it has none.
SF_HANDLER(fnGetParent) {
  OT_DATA_NODE self{};
  int32_t null = 0;
  ot_get_curr_obinst_expr(ctx, &self, &null);
  OB_OBJECT* parent = ob_get_parent_obinst(ctx, (OB_OBJECT*)(uintptr_t)self.value);
  return_object(ctx, kKorvObjectClass, (uint32_t)(uintptr_t)parent);
  return 1;
}

// Bound to no script function: fetches its argument and answers 0.
SF_HANDLER(fnSizeOf) {
  return_long(ctx, 0, next_is_null(ctx));
  return 1;
}
