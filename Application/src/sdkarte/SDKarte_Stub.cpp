// Stand-in for the SD card's change list until the SD-card task is built.
#include "sdkarte/SDKarte_Aenderungen.h"

int SDKarte_RecordValueChange(ValueId, const ValueRecord*, int32_t) { return 0; }
