#pragma once
// Block groups, classes and objects: the application's control functions,
// defined per group, processed once per control cycle in priority order.
#include <cstdint>

struct Umgebung;
struct BlockKlassenBeschreibung;
struct BlockKlassenBenutzerFunktionen;

inline constexpr int TCC_MAX_BLOCKGRUPPEN = 8;
inline constexpr int TCC_MAX_BLOCKKLASSEN = 52;
inline constexpr int TCC_MAX_BLOCKOBJEKTE = 90;
inline constexpr int8_t TCC_PRIORITAET_MIN = -100;
inline constexpr int8_t TCC_PRIORITAET_MAX = 100;
inline constexpr uint16_t TCC_STANDARD_INTERVALL = 1000;
// Object flag: the object is not processed (created, not yet confirmed).
inline constexpr uint8_t TCC_BLOCKOBJEKT_NICHT_VERARBEITEN = 0x01;

// Context handed to every hook and filled by the info queries.
struct BlockKontext {
  uint8_t gruppe;
  uint8_t klasse;
  uint8_t objekt;  // number within the group; 0 in a class context
  uint8_t instanz;
  uint8_t benutzerNr;
  uint8_t flags;
  const BlockKlassenBeschreibung* beschreibung;            // override, null = the class's
  const BlockKlassenBenutzerFunktionen* benutzerFunktionen;  // override, null = the class's
};

// The class descriptor. klassenBeginn runs before the objects of a class are
// processed (the classes reset their per-pass results there); klassenEnde runs
// after them and may hand back the class's instance data, whose summary it
// derives from the objects' results (the framework ignores the answer).
struct BlockKlassenBeschreibung {
  uint32_t (*signatur)();
  int8_t (*prioritaet)();
  uint16_t (*intervall)();
  int32_t (*verarbeite)(Umgebung* env, const BlockKontext* objekt);
  void (*klassenBeginn)(Umgebung* env, const BlockKontext* klasse);
  void* (*klassenEnde)(Umgebung* env, const BlockKontext* klasse);
};

struct BlockKlassenBenutzerFunktionen {
  uint8_t (*erzeugenErlaubt)(Umgebung* env, const BlockKontext* klasse);
  void (*objektErzeugt)(Umgebung* env, const BlockKontext* objekt);
  void (*objektGeloescht)(Umgebung* env, const BlockKontext* objekt);
  void (*objektAktualisieren)(Umgebung* env, const BlockKontext* objekt);
  void* (*instanzDaten)(Umgebung* env, const BlockKontext* kontext);
  void (*ladeParameter)(Umgebung* env, const BlockKontext* kontext, void* parameter);
  int32_t (*speichereErgebnisse)(Umgebung* env, const BlockKontext* kontext, void* parameter,
                                 void* instanzDaten);
};

struct TccBlockGruppe {
  uint8_t ersteKlasse;
  uint8_t klassenAnzahl;
  uint8_t erstesObjekt;
  uint8_t objektAnzahl;
  int8_t erstesFreiesObjekt;  // table position, -1 none
};

struct TccBlockKlasse {
  uint8_t gruppe;  // 0 = not defined
  uint8_t maxObjekte;
  const BlockKlassenBeschreibung* beschreibung;
  int8_t prioritaet;
  uint16_t intervall;
  int8_t benutzerPrioritaet;
  const BlockKlassenBenutzerFunktionen* benutzerFunktionen;
  uint8_t objektAnzahl;
  uint8_t naechsteInstanz;
  uint8_t naechsteBenutzerNr;
};

struct TccBlockObjekt {
  uint8_t gruppe;  // 0 = free
  uint8_t klasse;  // class number within the group
  uint8_t instanz;
  uint8_t benutzerNr;
  uint8_t flags;
};

struct TccBlockTabelle {
  uint8_t klassenGesamt;
  uint8_t objekteGesamt;
  TccBlockGruppe gruppen[TCC_MAX_BLOCKGRUPPEN];
  TccBlockKlasse klassen[TCC_MAX_BLOCKKLASSEN];
  TccBlockObjekt objekte[TCC_MAX_BLOCKOBJEKTE];
  uint8_t laufendesObjekt;  // 1-based position of the object being updated, 0 none
};

using BlockRueckruf = void (*)(const BlockKontext* kontext, void* rueckrufKontext);

// Walk in priority order over a range of class positions; resumable.
struct TccPrioritaetsLauf {
  int16_t p;
  int16_t naechste;
  int16_t position;
  int16_t erste;
  int16_t ende;  // exclusive
  uint16_t intervall;  // 0 = every interval
  uint8_t benutzerPrioritaet;
};

// A resumable iterator: the caller calls schritt with the record until it answers 0.
struct BlockIterator {
  int (*schritt)(BlockIterator* iterator);
  Umgebung* umgebung;
  TccPrioritaetsLauf lauf;
  BlockRueckruf rueckruf;
  void* rueckrufKontext;
  int16_t klasse;  // current class position, -1 none
  uint8_t instanz;
  uint8_t stufe;
  uint8_t gruppe;
  uint8_t aktualisieren;
};

// Definition.
void Tcc_DefiniereBlockGruppe(Umgebung* env, int8_t gruppe, uint8_t klassenAnzahl, uint8_t objektAnzahl);
void Tcc_DefiniereBlockKlasse(Umgebung* env, int8_t gruppe, int8_t klasse, int8_t maxObjekte,
                              const BlockKlassenBeschreibung* beschreibung);
void Tcc_SetBlockKlassenIntervall(Umgebung* env, int8_t gruppe, int8_t klasse, uint16_t intervall);
uint16_t Tcc_GetBlockKlassenIntervall(const Umgebung* env, int8_t gruppe, int8_t klasse);
void Tcc_SetBlockKlassenBenutzerPrioritaet(Umgebung* env, int8_t gruppe, int8_t klasse, int8_t prioritaet);
void Tcc_SetBlockKlassenBenutzerFunktionen(Umgebung* env, int8_t gruppe, int8_t klasse,
                                           const BlockKlassenBenutzerFunktionen* funktionen);

// Objects.
uint8_t Tcc_DefiniereBlockObjekt(Umgebung* env, int8_t gruppe, int8_t klasse, int8_t objekt, int8_t instanz);
uint8_t Tcc_BlockObjektNeu(Umgebung* env, int8_t gruppe, int8_t klasse, int8_t instanz);
uint8_t Tcc_BlockObjektNeuMitNummer(Umgebung* env, int8_t gruppe, int8_t klasse, int8_t objekt,
                                    int8_t instanz);
void Tcc_LoescheBlockObjekt(Umgebung* env, int8_t gruppe, int8_t objekt);
void Tcc_SetBlockObjektFlags(Umgebung* env, int8_t gruppe, int8_t objekt, uint8_t flags);
uint8_t Tcc_GetBlockObjektFlags(const Umgebung* env, int8_t gruppe, int8_t objekt);

// Queries.
int Tcc_GetBlockKlassenInfo(const Umgebung* env, int8_t gruppe, int8_t klasse, BlockKontext* kontext);
int Tcc_GetBlockKlassenInfoBySignatur(const Umgebung* env, int8_t gruppe, uint32_t signatur,
                                      BlockKontext* kontext);
int Tcc_GetBlockObjektInfoByNummer(const Umgebung* env, int8_t gruppe, int8_t objekt, BlockKontext* kontext);
uint8_t Tcc_FindeBlockObjekt(const Umgebung* env, const BlockKontext* schluessel);
int Tcc_GetBlockObjektInfo(const Umgebung* env, BlockKontext* schluessel);
void* Tcc_GetInstanzDaten(Umgebung* env, const BlockKontext* kontext);
void Tcc_LadeParameter(Umgebung* env, const BlockKontext* kontext, void* parameter);
int32_t Tcc_SpeichereErgebnisse(Umgebung* env, const BlockKontext* kontext, void* parameter,
                                void* instanzDaten);
uint32_t Tcc_GetBlockKlassenSignatur(const Umgebung* env, const BlockKontext* kontext);

// Iteration and processing.
void Tcc_IteriereKlassenSortiertNachPrioritaet(Umgebung* env, int8_t gruppe, int8_t klasse,
                                               uint8_t benutzerPrioritaet, BlockRueckruf rueckruf,
                                               void* rueckrufKontext);
void Tcc_IteriereObjekteSortiertNachPrioritaet(Umgebung* env, int8_t gruppe, int8_t klasse,
                                               uint8_t benutzerPrioritaet, BlockRueckruf rueckruf,
                                               void* rueckrufKontext);
void Tcc_ErzeugeIterator_KlassenSortiertNachPrioritaet(Umgebung* env, int8_t gruppe, int8_t klasse,
                                                       uint8_t benutzerPrioritaet, BlockRueckruf rueckruf,
                                                       void* rueckrufKontext, BlockIterator* iterator);
void Tcc_ErzeugeIterator_ObjekteSortiertNachPrioritaet(Umgebung* env, int8_t gruppe, int8_t klasse,
                                                       uint8_t benutzerPrioritaet, BlockRueckruf rueckruf,
                                                       void* rueckrufKontext, BlockIterator* iterator);
void Tcc_VerarbeiteBloecke(Umgebung* env, int8_t gruppe, int8_t klasse, uint16_t intervall);
void Tcc_ErzeugeIterator_VerarbeiteBloecke(Umgebung* env, int8_t gruppe, int8_t klasse, uint16_t intervall,
                                           BlockIterator* iterator);
int32_t Tcc_VerarbeiteBlockDirekt(Umgebung* env, const BlockKontext* kontext);
void Tcc_AktualisiereBloecke(Umgebung* env, int8_t gruppe, int8_t klasse, uint8_t aktualisieren);
void Tcc_ErzeugeIterator_AktualisiereBloecke(Umgebung* env, int8_t gruppe, int8_t klasse,
                                             uint8_t aktualisieren, BlockIterator* iterator);

// The object context of table position pos (zeroed when pos is not a used object).
void Tcc_GetBlockObjektKontextByPosition(const Umgebung* env, int pos, BlockKontext* kontext);
