// The fixed identifiers of the value interfaces and the standard enumerator
// the value objects answer (IID_IUnknown is the platform's).
#include "kvvalue.h"

extern "C" {
const IID IID_IEnumUnknown = {0x00000100, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// Value interfaces: one family, told apart by the first word.
#define KV_VALUE_IID(n) {0x7A3C0100u + (n), 0x4B56, 0x11D2, {0x9E, 0x31, 0x00, 0x60, 0x08, 0x4B, 0x56, 0x70}}
const IID IID_IValueString = KV_VALUE_IID(1);
const IID IID_IValueStringBuffer = KV_VALUE_IID(2);
const IID IID_IValueToBlob = KV_VALUE_IID(3);
const IID IID_IValueToString = KV_VALUE_IID(4);
const IID IID_IValueBlob = KV_VALUE_IID(5);
const IID IID_IValueDateTime = KV_VALUE_IID(6);
const IID IID_IValueDate = KV_VALUE_IID(7);
const IID IID_IValueTime = KV_VALUE_IID(8);
const IID IID_IValueDecimal = KV_VALUE_IID(9);
const IID IID_IValueDynamicVector = KV_VALUE_IID(10);
const IID IID_IValueList = KV_VALUE_IID(11);
const IID IID_IValueUlongDictionary = KV_VALUE_IID(12);
const IID IID_IValueStringDictionary = KV_VALUE_IID(13);
}
