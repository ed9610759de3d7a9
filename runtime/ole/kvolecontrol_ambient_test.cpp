// What an ActiveX control inside an OLE control reads of its container and
// the container of the control: ambient properties and their changes,
// freezing, the focus, button and keyboard flags.
#include "oleobject_fixture.h"

#include "ole/api/kvoleambient.h"

namespace {

using oletest::ControlFixture;

TEST_F(ControlFixture, AmbientUserModeAndUIDeadFollowTheDesignMode) {
  hold(true);
  for (uint32_t design : {0u, 1u}) {
    c->design_mode = design;
    VARIANT user, dead;
    EXPECT_EQ(S_OK, KVOLECONTROL_AmbientValue(c, -709, &user));
    EXPECT_EQ(S_OK, KVOLECONTROL_AmbientValue(c, -710, &dead));
    EXPECT_EQ(VT_BOOL, user.vt);
    EXPECT_EQ(design ? VARIANT_FALSE : VARIANT_TRUE, user.boolVal);
    EXPECT_EQ(design ? VARIANT_TRUE : VARIANT_FALSE, dead.boolVal);
  }
}

TEST_F(ControlFixture, AmbientColoursComeFromTheHostAndARefusalIsTheWindowColour) {
  hold(true);
  host.fore_colour = 0x02000000u;  // bit 25: the window text
  host.back_colour = 0x00123456u;
  VARIANT v;
  ASSERT_EQ(S_OK, KVOLECONTROL_AmbientValue(c, -704, &v));
  EXPECT_EQ(VT_I4, v.vt);
  EXPECT_EQ(static_cast<LONG>(GetSysColor(8)), v.lVal);
  ASSERT_EQ(S_OK, KVOLECONTROL_AmbientValue(c, -701, &v));
  EXPECT_EQ(0x00123456, v.lVal);
  host.refuse_colours = true;
  ASSERT_EQ(S_OK, KVOLECONTROL_AmbientValue(c, -701, &v));
  EXPECT_EQ(static_cast<LONG>(GetSysColor(5)), v.lVal);
  // A control made without a host's site has no colours to give.
  KvOleSiteCallbacks* site = c->site;
  c->site = nullptr;
  for (DISPID id : {-704, -701}) EXPECT_EQ(DISP_E_MEMBERNOTFOUND, KVOLECONTROL_AmbientValue(c, id, &v)) << id;
  c->site = site;
}

TEST_F(ControlFixture, TheOtherAmbientPropertiesAsTabled) {
  hold(true);
  struct Case {
    DISPID id;
    HRESULT hr;
    VARTYPE vt;
    LONG value;
  } const cases[] = {
      {-715, S_OK, VT_BOOL, VARIANT_TRUE}, {-714, S_OK, VT_BOOL, VARIANT_TRUE}, {-706, S_OK, VT_BOOL, VARIANT_TRUE},
      {-712, S_OK, VT_BOOL, VARIANT_FALSE}, {-711, S_OK, VT_BOOL, VARIANT_FALSE},
      {-707, DISP_E_MEMBERNOTFOUND, VT_EMPTY, 0}, {-703, DISP_E_MEMBERNOTFOUND, VT_BOOL, VARIANT_FALSE},
      {12345, DISP_E_MEMBERNOTFOUND, VT_BOOL, VARIANT_FALSE},
  };
  for (const Case& k : cases) {
    VARIANT v;
    EXPECT_EQ(k.hr, KVOLECONTROL_AmbientValue(c, k.id, &v)) << k.id;
    EXPECT_EQ(k.vt, v.vt) << k.id;
    if (k.vt == VT_BOOL) {
      EXPECT_EQ(static_cast<VARIANT_BOOL>(k.value), v.boolVal) << k.id;
    }
  }
  struct Align {
    uint32_t host;
    SHORT answer;
  } const aligns[] = {{1, 2}, {2, 3}, {0, 1}, {7, 1}};
  for (const Align& a : aligns) {
    host.align = a.host;
    VARIANT v;
    ASSERT_EQ(S_OK, KVOLECONTROL_AmbientValue(c, -708, &v));
    EXPECT_EQ(VT_I2, v.vt);
    EXPECT_EQ(a.answer, v.iVal);
  }
  host.refuse_align = true;
  VARIANT v;
  EXPECT_EQ(DISP_E_MEMBERNOTFOUND, KVOLECONTROL_AmbientValue(c, -708, &v));
  ASSERT_EQ(S_OK, KVOLECONTROL_AmbientValue(c, -702, &v));  // the container object's name
  EXPECT_EQ(VT_BSTR, v.vt);
  EXPECT_EQ(std::u16string(u"Sheet1"), std::u16string(reinterpret_cast<const char16_t*>(v.bstrVal)));
  VariantClear(&v);
  ASSERT_EQ(S_OK, KVOLECONTROL_AmbientValue(c, -705, &v));
  EXPECT_EQ(VT_I4, v.vt);
}

TEST_F(ControlFixture, AttributeChangesReachTheControlAsAmbientChanges) {
  object.controls = true;
  hold(true);
  for (uint32_t code : {16u, 25u, 32u, 33u, 34u, 35u, 24u}) KVOLECONTROL_AttributeChanged(c, code);
  for (uint32_t code : {9u, 22u, 25u, 28u, 29u}) KVOLECONTROL_WindowAttributeChanged(c, code);
  EXPECT_EQ((std::vector<DISPID>{-701, -703, -703, -704, -708, -702, -701, -707, -707}), object.ambient_changes);
}

TEST_F(ControlFixture, FreezingIsCountedAndAThawAtNoneStillThawsTheControl) {
  object.controls = true;
  hold(true);
  EXPECT_EQ(0, KVOLECONTROL_FreezeEvents(c, 0));
  EXPECT_EQ(0, c->freeze_count);
  EXPECT_EQ(0, KVOLECONTROL_FreezeEvents(c, 1));
  EXPECT_EQ(0, KVOLECONTROL_FreezeEvents(c, 1));
  EXPECT_EQ(2, c->freeze_count);
  EXPECT_EQ(0, KVOLECONTROL_FreezeEvents(c, 0));
  EXPECT_EQ(1, c->freeze_count);
  EXPECT_EQ((std::vector<BOOL>{FALSE, TRUE, TRUE, FALSE}), object.freezes);
}

TEST_F(ControlFixture, FocusButtonAndKeyboardFlagsFollowTheStatusBits) {
  hold(true);
  struct Case {
    uint32_t misc;
    uint32_t focus, button, invisible;
  } const cases[] = {
      {0, 1, 0, 0},
      {OLEMISC_ACTSLIKELABEL, 0, 0, 0},
      {OLEMISC_INVISIBLEATRUNTIME, 0, 0, 0x400},
      {OLEMISC_NOUIACTIVATE, 0, 0, 0},
      {OLEMISC_SIMPLEFRAME, 0, 0, 0},
      {OLEMISC_ACTSLIKEBUTTON, 1, 1, 0},
  };
  for (const Case& k : cases) {
    c->misc_status = k.misc;
    uint32_t focus = 9, button = 9, invisible = 9;
    KVOLECONTROL_GetOKToSetFocus(c, &focus);
    KVOLECONTROL_GetIsButton(c, &button);
    KVOLECONTROL_GetInvisibleAtRuntime(c, &invisible);
    EXPECT_EQ(k.focus, focus) << std::hex << k.misc;
    EXPECT_EQ(k.button, button) << std::hex << k.misc;
    EXPECT_EQ(k.invisible, invisible) << std::hex << k.misc;
  }
  c->control_info_valid = 1;
  c->control_info.dwFlags = CTRLINFO_EATS_ESCAPE;
  uint32_t escape = 9, enter = 9;
  KVOLECONTROL_EatsEscape(c, &escape);
  KVOLECONTROL_EatsReturn(c, &enter);
  EXPECT_EQ(1u, escape);
  EXPECT_EQ(0u, enter);
  c->ocx = 0;  // a document object eats neither
  KVOLECONTROL_EatsEscape(c, &escape);
  EXPECT_EQ(0u, escape);
}

}  // namespace
