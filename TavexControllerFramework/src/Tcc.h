#pragma once
// The whole controller framework.
#include "TccAktorTypen.h"
#include "TccAktoren.h"
#include "TccBloecke.h"
#include "TccEingaenge.h"
#include "TccFehler.h"
#include "TccNumerik.h"
#include "TccPhasen.h"
#include "TccRelais.h"
#include "TccUmgebung.h"
