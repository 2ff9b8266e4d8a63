// Stand-in for the variant flag until the variant descriptor is built.
#include "regelung/Regelung_Kanaele.h"

// No variant of this build sets the flag until the variant descriptor is built.
int Variant_IsCalvantisPB() { return 0; }
