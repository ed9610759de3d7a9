// The test ActiveX control inside a control: its default property's kind
// from its type information, and the ambient changes it is told of.
#include "oleobject_fixture.h"

#include "ole/api/kvoleambient.h"
#include "ole/kvolecontrol_local.h"
#include "testctl_server.h"

namespace {

// Creates a control of the test server through COM, puts it straight into the fixture's control
// record and checks what the property scan, the ambient notifications and the event freeze do with
// it. hold_class leaves the only counted reference in made and lends the same pointer to the
// record. number reads a property back through IDispatch, so a test can ask the control itself
// what reached it.
struct Scan : oletest::ControlFixture {
  IOleObject* made = nullptr;
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(register_test_ctl());
    ControlFixture::SetUp();
  }
  void TearDown() override {
    KVOLECONTROL_FreePropertyTable(c);
    // This pointer carries no reference of its own, since the test released it right after
    // QueryInterface, so it must be gone before made is released.
    c->control = nullptr;
    if (made != nullptr) made->lpVtbl->Release(made);
    ControlFixture::TearDown();
  }
  // A new control of the class held as an ActiveX control.
  void hold_class(const CLSID& clsid) {
    ASSERT_EQ(S_OK, CoCreateInstance(&clsid, nullptr, CLSCTX_INPROC_SERVER, &IID_IOleObject,
                                     reinterpret_cast<void**>(&made)));
    c->object = made;
    c->ocx = 1;
  }
  LONG number(DISPID id) {
    IDispatch* d = nullptr;
    EXPECT_EQ(S_OK, made->lpVtbl->QueryInterface(made, &IID_IDispatch, reinterpret_cast<void**>(&d)));
    DISPPARAMS none{};
    VARIANT result;
    VariantInit(&result);
    EXPECT_EQ(S_OK, d->lpVtbl->Invoke(d, id, &IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr));
    d->lpVtbl->Release(d);
    VARIANT text;
    VariantInit(&text);
    // Converted to VT_I4 first, so that lVal can be read even when the property comes back in
    // another numeric type.
    VariantChangeType(&text, &result, 0, VT_I4);
    VariantClear(&result);
    return text.lVal;
  }
};

TEST_F(Scan, TheDefaultPropertyOfATriStateOrOptionControlSetsItsKind) {
  struct Case {
    CLSID clsid;
    uint32_t tristate, exclusive;
  } const cases[] = {{KVTESTCTL_CLSID_INIT, 1, 0}, {KVTESTCTL_OPTION_CLSID_INIT, 0, 1}};
  for (const Case& k : cases) {
    ASSERT_NO_FATAL_FAILURE(hold_class(k.clsid));
    // The control record is shared by both rounds: without the reset, the 1 the first case leaves
    // in tristate would still be there when the second expects 0.
    c->tristate = c->exclusive = 0;
    EXPECT_EQ(0, KVOLECONTROL_ScanProperties(c));
    EXPECT_EQ(k.tristate, c->tristate);
    EXPECT_EQ(k.exclusive, c->exclusive);
    // Without property events of a script no names are kept.
    EXPECT_EQ(nullptr, KVOLECONTROL_PropertyName(c, KVTESTCTL_CAPTION));
    made->lpVtbl->Release(made);
    // TearDown releases made when it is not null, so a released pointer left here would be
    // released twice.
    made = nullptr;
    c->object = nullptr;
  }
}

TEST_F(Scan, TheControlIsToldOfTheAmbientChangesTheAttributesMean) {
  ASSERT_NO_FATAL_FAILURE(hold_class(CLSID KVTESTCTL_CLSID_INIT));
  ASSERT_EQ(S_OK, made->lpVtbl->QueryInterface(made, &IID_IOleControl, reinterpret_cast<void**>(&c->control)));
  c->control->lpVtbl->Release(c->control);  // the object holds it while the test does
  KVOLECONTROL_AttributeChanged(c, 16);
  KVOLECONTROL_AttributeChanged(c, 33);
  IDispatch* d = nullptr;
  ASSERT_EQ(S_OK, made->lpVtbl->QueryInterface(made, &IID_IDispatch, reinterpret_cast<void**>(&d)));
  DISPPARAMS none{};
  VARIANT result;
  VariantInit(&result);
  ASSERT_EQ(S_OK, d->lpVtbl->Invoke(d, KVTESTCTL_AMBIENT_CHANGES, &IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result,
                                    nullptr, nullptr));
  d->lpVtbl->Release(d);
  ASSERT_EQ(VT_BSTR, result.vt);
  // The two attribute calls must leave exactly two entries, in call order; -701 and -704 are the
  // standard ambient ids of the back colour and the fore colour.
  EXPECT_EQ(std::u16string(u"-701,-704"), std::u16string(reinterpret_cast<const char16_t*>(result.bstrVal)));
  VariantClear(&result);
  KVOLECONTROL_FreezeEvents(c, 1);
  EXPECT_EQ(1, number(KVTESTCTL_FROZEN));
  KVOLECONTROL_FreezeEvents(c, 0);
  EXPECT_EQ(0, number(KVTESTCTL_FROZEN));
}

}  // namespace
