// The class the test control file registers, and the mark its failing
// build leaves under that class's key.
#pragma once
#define KVTESTOCX_CLSID "{7A3B0C11-52D4-4E6B-9F21-0C5E8D7A4B61}"
#define KVTESTOCX_NAME "Registered Test Control"
#define KVTESTOCX_ATTEMPTED "Attempted"
