// Stand-ins for the services the control cycle calls whose owners are not
// built yet: each does nothing (a registrar registers nothing). The part that
// provides the real one removes its stand-in here.
#include "regelung/Regelung_Dienste.h"
#include "heizung/Heizung_Heizkreis.h"

#include "TccBloecke.h"






