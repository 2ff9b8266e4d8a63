// Stand-in for the production test's mode flag until the production test is
// built: the mode is never on.
#include "regelung/Regelung_Produktionstest.h"

int Produktionstest_IsActive() { return 0; }
