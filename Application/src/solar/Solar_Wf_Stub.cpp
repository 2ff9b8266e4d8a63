// Stand-ins for block group 2, the solar optional functions, until they are
// built: nothing is registered and the list stays empty.
#include "solar/Solar.h"

void Solar_RegisterWfTypes(Umgebung*) {}
void Solar_RefreshWfList(Umgebung*) {}
