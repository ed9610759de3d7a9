// The extended control over a script object of class olecustomcontrol: its
// fields read as the types the table gives and written as longs, each
// write followed by the window's update of that field.
#include <vector>

#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/rthooks.h"
#include "core/types/class_test_support.h"
#include "ole/api/kvoleambient.h"
#include "ole/api/kvolecontrol.h"

namespace {

// Drives KVOLECONTROL_ExtendedInvoke against a live olecustomcontrol instance and checks both the
// stored fields and the window updates that follow. The fixture puts a recorder in place of the
// runtime's field update hook, so an update shows up as a field number in g_updated. That vector
// is shared by the tests, so SetUp empties it after creating the object.
std::vector<uint32_t> g_updated;
int32_t OBAPI record_update(obThis*, void*, uint32_t field, uint32_t) {
  g_updated.push_back(field);
  return 1;
}

class Extended : public ClassTest {
 protected:
  // Not made by the control's own creation routine: it is zeroed, and SetUp fills in just the
  // session and the script object.
  KVOLECONTROL control{};
  OB_OBJECT* object = nullptr;
  const RT_FIELD_UPDATE_HOOKS hooks{record_update, nullptr};
  const RT_FIELD_UPDATE_HOOKS* previous = nullptr;
  void SetUp() override {
    ClassTest::SetUp();
    object = ob_create_obinst(ctx_, system("olecustomcontrol"));
    ASSERT_NE(nullptr, object);
    control.session = ctx_;
    control.script_object = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(object));
    previous = rt_set_field_update_hooks(&hooks);
    g_updated.clear();
  }
  void TearDown() override {
    // The hooks are a member of this fixture, so the runtime must stop pointing at them before the
    // fixture goes.
    rt_set_field_update_hooks(previous);
    // TearDown also runs when SetUp stopped at its assertion, and then there is no instance to
    // destroy.
    if (object != nullptr) ob_destroy_obinst(ctx_, object);
    ClassTest::TearDown();
  }
  // Passes one unnamed argument; value is a copy, so a BSTR inside it still belongs to the caller.
  HRESULT put(DISPID id, VARIANT value) {
    DISPPARAMS params{&value, nullptr, 1, 0};
    return KVOLECONTROL_ExtendedInvoke(&control, id, &IID_NULL, DISPATCH_PROPERTYPUT, &params, nullptr);
  }
  HRESULT get(DISPID id, VARIANT* out) {
    DISPPARAMS none{};
    VariantInit(out);
    return KVOLECONTROL_ExtendedInvoke(&control, id, &IID_NULL, DISPATCH_PROPERTYGET, &none, out);
  }
};

VARIANT real(float value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_R4;
  v.fltVal = value;
  return v;
}

// The ids have the top bit set, so they need the cast to the signed DISPID.
constexpr DISPID kLeft = static_cast<DISPID>(0x8001CC00), kWidth = static_cast<DISPID>(0x8001CC02),
                 kVisible = static_cast<DISPID>(0x80010007), kName = static_cast<DISPID>(0x80010000),
                 kWindow = static_cast<DISPID>(0x8001CC04), kParent = static_cast<DISPID>(0x80010008);

// The two values together pin rounding to nearest: 12.7 gives 13, which truncation would not, and
// 200.4 gives 200, which rounding up would not.
TEST_F(Extended, LeftSetTo12Point7Stores13AndTheWindowFollows) {
  ASSERT_EQ(S_OK, put(kLeft, real(12.7f)));
  EXPECT_EQ(13, ob_get_long_field(ctx_, object, 3));
  EXPECT_EQ(std::vector<uint32_t>{3}, g_updated);
  VARIANT v;
  ASSERT_EQ(S_OK, get(kLeft, &v));
  EXPECT_EQ(VT_R4, v.vt);
  EXPECT_FLOAT_EQ(13.0f, v.fltVal);
  ASSERT_EQ(S_OK, put(kWidth, real(200.4f)));
  EXPECT_EQ(200, ob_get_long_field(ctx_, object, 5));
  ASSERT_EQ(S_OK, put(kVisible, real(1)));
  ASSERT_EQ(S_OK, get(kVisible, &v));
  EXPECT_EQ(VT_BOOL, v.vt);
  EXPECT_EQ(VARIANT_TRUE, v.boolVal);
  // Three writes leave three entries in the order of the writes; the reads in between add none.
  EXPECT_EQ((std::vector<uint32_t>{3, 5, 2}), g_updated);
}

TEST_F(Extended, ReadOnlyIgnoredAndRefusedWrites) {
  VARIANT text;
  VariantInit(&text);
  text.vt = VT_BSTR;
  text.bstrVal = SysAllocString(u"abc");
  struct Case {
    DISPID id;
    VARIANT value;
    HRESULT expected;
  } const cases[] = {
      {kName, real(1), DISP_E_MEMBERNOTFOUND},   {kParent, real(1), DISP_E_MEMBERNOTFOUND},
      {kWindow, real(5), S_OK},                  {12345, real(5), S_OK},
      {kLeft, text, DISP_E_TYPEMISMATCH},
  };
  for (const Case& k : cases) EXPECT_EQ(k.expected, put(k.id, k.value)) << std::hex << k.id;
  EXPECT_TRUE(g_updated.empty());  // no field written, no window updated
  VariantClear(&text);
  // The count says two but the array is null, so these calls must be answered before an argument
  // is read.
  DISPPARAMS two{nullptr, nullptr, 2, 0};
  EXPECT_EQ(DISP_E_BADPARAMCOUNT,
            KVOLECONTROL_ExtendedInvoke(&control, kLeft, &IID_NULL, DISPATCH_PROPERTYPUT, &two, nullptr));
  // The same bad count with a method call gives a different error, so the kind of call is judged
  // before the count.
  EXPECT_EQ(DISP_E_MEMBERNOTFOUND,
            KVOLECONTROL_ExtendedInvoke(&control, kLeft, &IID_NULL, DISPATCH_METHOD, &two, nullptr));
  EXPECT_EQ(E_INVALIDARG, KVOLECONTROL_ExtendedInvoke(&control, kLeft, &IID_IDispatch, DISPATCH_PROPERTYGET, &two, nullptr));
  VARIANT v;
  ASSERT_EQ(S_OK, get(kName, &v));  // the script object's class name
  EXPECT_EQ(VT_BSTR, v.vt);
  EXPECT_EQ(std::u16string(u"olecustomcontrol"), std::u16string(reinterpret_cast<const char16_t*>(v.bstrVal)));
  VariantClear(&v);
  ASSERT_EQ(S_OK, get(kParent, &v));
  EXPECT_EQ(VT_DISPATCH, v.vt);
  EXPECT_EQ(nullptr, v.pdispVal);
}

}  // namespace
