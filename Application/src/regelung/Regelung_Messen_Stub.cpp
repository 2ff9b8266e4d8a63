// Stand-in for the measurement until it is built.
#include "regelung/Regelung_Dienste.h"

void Regelung_Messen(Umgebung*) {}
