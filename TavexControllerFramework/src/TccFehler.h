#pragma once
// Error codes of the controller framework and the report helper. Misuse of
// block and actuator operations is reported through the environment's error
// callback with the operation's name, the source file and the line of the check.
#include <cstdint>

enum : int32_t {
  TCC_FEHLER_UNGUELTIGERUMGEBUNGSTATUS = -16383,
  TCC_FEHLER_UNGUELTIGEBLOCKGRUPPENNR = -16382,
  TCC_FEHLER_UNGUELTIGEBLOCKKLASSENNR = -16381,
  TCC_FEHLER_UNGUELTIGEBLOCKKLASSENPRIORITAET = -16380,
  TCC_FEHLER_UNGUELTIGEBLOCKOBJEKTNR = -16379,
  TCC_FEHLER_UNGUELTIGEBLOCKINSTANZNR = -16378,
  TCC_FEHLER_UNGUELTIGERBLOCKKONTEXT = -16377,
  TCC_FEHLER_UNGUELTIGERAKTORTYP = -16375,
  TCC_FEHLER_UNGUELTIGERAKTORREGELUNGSFUNKTIONEN = -16374,
  TCC_FEHLER_UNGUELTIGERAKTORFUNKTIONSID = -16373,
  TCC_FEHLER_UNGUELTIGERAKTORFUNKTIONSINDEX = -16371,
  TCC_FEHLER_UNGUELTIGERAKTORFUNKTION = -16370,
};

// Source paths named in the error reports.
inline constexpr const char* TCC_QUELLE_BLOECKE = "TavexControllerFramework/src/TccBloecke.cpp";
inline constexpr const char* TCC_QUELLE_AKTOREN = "TavexControllerFramework/src/TccAktoren.cpp";

// Reports error NAME (a TCC_FEHLER_ constant) of operation FN at LINE of FILE.
#define TCC_MELDE(env, fn, file, line, name, value) \
  Tcc_MeldeFehler((env), (fn), (file), (line), #name, (name), (int32_t)(value))
