/*
 * Keeps block groups, classes and objects in fixed tables and runs the classes in order of
 * priority. Defining a group reserves a run of class and object positions; classes are then
 * defined inside it, and objects after their class. An update pass counts objects, assigns user
 * numbers, finds free slots and works out the next instance that may be created, and object
 * creation relies on those results. Direct calls and stepwise iterators share one priority walk.
 * The state lives in env->bloecke, so a callback can change the very tables being walked.
 */
#include "TccBloecke.h"

#include <cstring>

#include "TccUmgebung.h"

// Lines named in the error reports of the block operations.
namespace {

// These are fixed constants, so moving code does not change the number in a report. The distinct
// values tell apart checks that report the same error code.
enum : int32_t {
  ZEILE_NEU_GRUPPE = 845,
  ZEILE_NEU_KLASSE = 847,
  ZEILE_NEU_OBJEKT = 849,
  ZEILE_NEU_KEIN_FREIES = 865,
  ZEILE_NEU_BELEGT = 867,
  ZEILE_NEU_INSTANZ = 869,
  ZEILE_GRUPPE_NR = 911,
  ZEILE_GRUPPE_KLASSEN = 913,
  ZEILE_GRUPPE_OBJEKTE = 915,
  ZEILE_KLASSE_GRUPPE = 935,
  ZEILE_KLASSE_NR = 937,
  ZEILE_KLASSE_MAXOBJEKTE = 939,
  ZEILE_KLASSE_DOPPELT = 944,
  ZEILE_KLASSE_PRIORITAET = 949,
  ZEILE_INTERVALL_GRUPPE = 991,
  ZEILE_INTERVALL_KLASSE = 993,
  ZEILE_BENUTZERPRIO_GRUPPE = 1006,
  ZEILE_BENUTZERPRIO_KLASSE = 1008,
  ZEILE_BENUTZERPRIO_WERT = 1010,
  ZEILE_BENUTZERFKT_GRUPPE = 1023,
  ZEILE_BENUTZERFKT_KLASSE = 1025,
  ZEILE_OBJEKT_GRUPPE = 1040,
  ZEILE_OBJEKT_KLASSE = 1042,
  ZEILE_OBJEKT_NR = 1044,
  ZEILE_OBJEKT_INSTANZ = 1050,
  ZEILE_OBJEKT_BELEGT = 1052,
  ZEILE_ITER_KLASSEN_GRUPPE = 1071,
  ZEILE_ITER_KLASSEN_OHNE_GRUPPE = 1073,
  ZEILE_ITER_KLASSEN_KLASSE = 1075,
  ZEILE_AKTUALISIERE_GRUPPE = 1273,
  ZEILE_AKTUALISIERE_OHNE_GRUPPE = 1275,
  ZEILE_AKTUALISIERE_KLASSE = 1277,
  ZEILE_ITER_AKTUALISIERE_GRUPPE = 1288,
  ZEILE_ITER_AKTUALISIERE_OHNE_GRUPPE = 1290,
  ZEILE_ITER_AKTUALISIERE_KLASSE = 1292,
  ZEILE_VERARBEITE_GRUPPE = 1303,
  ZEILE_VERARBEITE_OHNE_GRUPPE = 1305,
  ZEILE_VERARBEITE_KLASSE = 1307,
  ZEILE_ITER_VERARBEITE_GRUPPE = 1318,
  ZEILE_ITER_VERARBEITE_OHNE_GRUPPE = 1320,
  ZEILE_ITER_VERARBEITE_KLASSE = 1322,
  ZEILE_DIREKT_KONTEXT = 1331,
  ZEILE_DIREKT_BESCHREIBUNG = 1333,
  ZEILE_DIREKT_BENUTZERFKT = 1335,
  ZEILE_LOESCHE_GRUPPE = 1356,
  ZEILE_LOESCHE_OBJEKT = 1358,
  ZEILE_FLAGS_GRUPPE = 1506,
  ZEILE_FLAGS_OBJEKT = 1508,
};

#define MELDE(env, fn, line, name, value) TCC_MELDE(env, fn, TCC_QUELLE_BLOECKE, line, name, value)

// One past the highest priority. In a walk it means both that no further priority has been seen
// and that the walk is over.
constexpr int ENDE_PRIORITAET = TCC_PRIORITAET_MAX + 1;

// Groups count from 1; 0 is left over to mark an unused class or object entry.
bool GruppeGueltig(int gruppe) { return gruppe >= 1 && gruppe <= TCC_MAX_BLOCKGRUPPEN; }

// Does not check the number: the caller must have passed it through GruppeGueltig, since 0 would
// index the entry before the table.
const TccBlockGruppe& Gruppe(const Umgebung* env, int gruppe) { return env->bloecke.gruppen[gruppe - 1]; }

// Class position of class number klasse of a valid group, -1 when outside the group.
int KlassenPosition(const Umgebung* env, int gruppe, int klasse) {
  const TccBlockGruppe& g = Gruppe(env, gruppe);
  if (klasse < 1 || klasse > g.klassenAnzahl) return -1;
  // With ersteKlasse 4 and klassenAnzahl 3, class numbers 1 to 3 map to positions 4 to 6.
  return g.ersteKlasse + klasse - 1;
}

// Same mapping for objects, and it also needs a group checked beforehand. With erstesObjekt 10,
// number 3 gives position 12; a number outside the group gives -1.
int ObjektPosition(const Umgebung* env, int gruppe, int objekt) {
  const TccBlockGruppe& g = Gruppe(env, gruppe);
  if (objekt < 1 || objekt > g.objektAnzahl) return -1;
  return g.erstesObjekt + objekt - 1;
}

// Position of class klasse of a group, or -1 after reporting an invalid group
// (at zeileGruppe) or class (at zeileKlasse) as fn.
int KlassenPositionOderMelden(Umgebung* env, const char* fn, int gruppe, int klasse, int32_t zeileGruppe,
                              int32_t zeileKlasse) {
  if (!GruppeGueltig(gruppe)) {
    MELDE(env, fn, zeileGruppe, TCC_FEHLER_UNGUELTIGEBLOCKGRUPPENNR, gruppe);
    return -1;
  }
  const int pos = KlassenPosition(env, gruppe, klasse);
  if (pos < 0) MELDE(env, fn, zeileKlasse, TCC_FEHLER_UNGUELTIGEBLOCKKLASSENNR, klasse);
  return pos;
}

// Position of object objekt of a group, or -1 after reporting an invalid group
// (at zeileGruppe) or object (at zeileObjekt) as fn.
int ObjektPositionOderMelden(Umgebung* env, const char* fn, int gruppe, int objekt, int32_t zeileGruppe,
                             int32_t zeileObjekt) {
  if (!GruppeGueltig(gruppe)) {
    MELDE(env, fn, zeileGruppe, TCC_FEHLER_UNGUELTIGEBLOCKGRUPPENNR, gruppe);
    return -1;
  }
  const int pos = ObjektPosition(env, gruppe, objekt);
  if (pos < 0) MELDE(env, fn, zeileObjekt, TCC_FEHLER_UNGUELTIGEBLOCKOBJEKTNR, objekt);
  return pos;
}

// Inverse of KlassenPosition: position 6 in a group whose ersteKlasse is 4 is class 3. The entry
// must carry a valid group, because the group's start is looked up through it.
uint8_t KlassenNummer(const Umgebung* env, int position) {
  const TccBlockKlasse& k = env->bloecke.klassen[position];
  return (uint8_t)(position - Gruppe(env, k.gruppe).ersteKlasse + 1);
}

// In a class context, instanz and benutzerNr describe the next object that may be created and not
// an existing one. Both are 0 when SucheNaechsteInstanz found nothing to offer.
void KlassenKontext(const Umgebung* env, int position, BlockKontext* kontext) {
  const TccBlockKlasse& k = env->bloecke.klassen[position];
  *kontext = BlockKontext{};
  kontext->gruppe = k.gruppe;
  kontext->klasse = KlassenNummer(env, position);
  kontext->instanz = k.naechsteInstanz;
  kontext->benutzerNr = k.naechsteBenutzerNr;
}

// The group comparisons come first on purpose: they stop the expression before KlassenNummer looks
// up the group of an undefined class.
bool IstObjektDerKlasse(const Umgebung* env, const TccBlockObjekt& o, int klassenPosition) {
  const TccBlockKlasse& k = env->bloecke.klassen[klassenPosition];
  return o.gruppe != 0 && o.gruppe == k.gruppe && o.klasse == KlassenNummer(env, klassenPosition);
}

// What marks an object of a class: its group and its class number. An
// object's group is always a valid one (every path that gives an object a
// group checks it), so a class outside the groups has no objects.
struct KlassenSchluessel {
  uint8_t gruppe;  // 0: the class has no objects
  uint8_t klasse;
};

// The group check keeps KlassenNummer away from an undefined class. The key {0, 0} it returns
// instead matches no object, since GehoertZu turns down group 0.
KlassenSchluessel SchluesselVon(const Umgebung* env, int klassenPosition) {
  const TccBlockKlasse& k = env->bloecke.klassen[klassenPosition];
  if (!GruppeGueltig(k.gruppe)) return {0, 0};
  return {k.gruppe, KlassenNummer(env, klassenPosition)};
}

bool GleicherSchluessel(KlassenSchluessel a, KlassenSchluessel b) { return a.gruppe == b.gruppe && a.klasse == b.klasse; }

bool GehoertZu(const TccBlockObjekt& o, KlassenSchluessel s) {
  return s.gruppe != 0 && o.gruppe == s.gruppe && o.klasse == s.klasse;
}

// The first object position from ab on holding instance instanz of the class, -1 none.
int SucheObjekt(const Umgebung* env, int klassenPosition, int instanz, int ab) {
  const KlassenSchluessel s = SchluesselVon(env, klassenPosition);
  if (s.gruppe == 0) return -1;
  // Runs to the end of the whole table and not just the group's range, because membership is
  // decided by the marks in the entry.
  for (int p = ab; p < TCC_MAX_BLOCKOBJEKTE; ++p) {
    const TccBlockObjekt& o = env->bloecke.objekte[p];
    if (o.instanz == instanz && GehoertZu(o, s)) return p;
  }
  return -1;
}

// Finds the function table through the object table's class entry, for contexts that bring none of
// their own. Null comes back for an invalid group, a class number outside it, a class not yet
// defined or a class without functions.
const BlockKlassenBenutzerFunktionen* KlassenBenutzerFunktionen(const Umgebung* env, const BlockKontext* k) {
  if (!GruppeGueltig(k->gruppe)) return nullptr;
  const int pos = KlassenPosition(env, k->gruppe, k->klasse);
  if (pos < 0 || env->bloecke.klassen[pos].gruppe == 0) return nullptr;
  return env->bloecke.klassen[pos].benutzerFunktionen;
}

// ------------------------------------------------------------ ranges and the priority walk

struct Bereich {
  int erste;
  // One past the last position, so equal ends make an empty range.
  int ende;
};

// Group 0 selects the whole class table and class 0 the whole group. For a group with ersteKlasse
// 4 and 3 classes, class 0 gives 4 to 7 and class 2 gives 5 to 6, the end excluded. The numbers
// must have passed PruefeBereich, as nothing is checked here.
Bereich BereichVon(const Umgebung* env, int gruppe, int klasse) {
  if (gruppe == 0) return {0, TCC_MAX_BLOCKKLASSEN};
  const TccBlockGruppe& g = Gruppe(env, gruppe);
  if (klasse == 0) return {g.ersteKlasse, g.ersteKlasse + g.klassenAnzahl};
  const int pos = g.ersteKlasse + klasse - 1;
  return {pos, pos + 1};
}

// Checks group (0..8) and class (0 or within the group, and 0 with group 0);
// reports through fn at the three lines unless fn is null.
bool PruefeBereich(Umgebung* env, const char* fn, int gruppe, int klasse, int32_t zeileGruppe,
                   int32_t zeileOhneGruppe, int32_t zeileKlasse) {
  if (gruppe < 0 || gruppe > TCC_MAX_BLOCKGRUPPEN) {
    if (fn) MELDE(env, fn, zeileGruppe, TCC_FEHLER_UNGUELTIGEBLOCKGRUPPENNR, gruppe);
    return false;
  }
  if (gruppe == 0 && klasse != 0) {
    if (fn) MELDE(env, fn, zeileOhneGruppe, TCC_FEHLER_UNGUELTIGEBLOCKKLASSENNR, klasse);
    return false;
  }
  // Comes last because KlassenPosition needs a group number already known to be valid.
  if (gruppe != 0 && klasse != 0 && KlassenPosition(env, gruppe, klasse) < 0) {
    if (fn) MELDE(env, fn, zeileKlasse, TCC_FEHLER_UNGUELTIGEBLOCKKLASSENNR, klasse);
    return false;
  }
  return true;
}

// Sets p to the lowest priority without knowing whether a class uses it; the first pass then also
// finds the lowest one in use. The 16-bit fields let the walk be kept inside an iterator between
// steps.
void StarteLauf(TccPrioritaetsLauf& lauf, Bereich bereich, uint8_t benutzerPrioritaet, uint16_t intervall) {
  lauf.p = TCC_PRIORITAET_MIN;
  lauf.naechste = ENDE_PRIORITAET;
  lauf.position = (int16_t)bereich.erste;
  lauf.erste = (int16_t)bereich.erste;
  lauf.ende = (int16_t)bereich.ende;
  // 0 accepts classes of any interval; another value accepts only classes whose interval is
  // exactly equal.
  lauf.intervall = intervall;
  lauf.benutzerPrioritaet = benutzerPrioritaet;
}

// Rewinds a walk but keeps its range, interval filter and choice of priority, so the later update
// stages go over the same selection of classes.
void StarteLaufNeu(TccPrioritaetsLauf& lauf) {
  lauf.p = TCC_PRIORITAET_MIN;
  lauf.naechste = ENDE_PRIORITAET;
  lauf.position = lauf.erste;
}

// Next class position in priority order (ascending priority, equal priorities
// by position), -1 when the walk is complete.
int NaechsteKlasse(const Umgebung* env, TccPrioritaetsLauf& lauf) {
  // Orders the classes without sorting them: a pass returns those whose priority is p and notes in
  // naechste the smallest higher priority it meets, which becomes p for the next pass. Priorities
  // 3, 1 and 3 at positions 0 to 2 come out as positions 1, 0, 2.
  while (lauf.p < ENDE_PRIORITAET) {
    while (lauf.position < lauf.ende) {
      // Moves on before returning, so the next call resumes behind this class.
      const int pos = lauf.position++;
      const TccBlockKlasse& k = env->bloecke.klassen[pos];
      if (!GruppeGueltig(k.gruppe)) continue;
      if (lauf.intervall != 0 && k.intervall != lauf.intervall) continue;
      // Read afresh at each visit. A class lowered below p during the walk is no longer reached,
      // and one raised after its turn can be returned a second time.
      const int prio = lauf.benutzerPrioritaet ? k.benutzerPrioritaet : k.prioritaet;
      if (prio == lauf.p) return pos;
      if (prio > lauf.p && prio < lauf.naechste) lauf.naechste = (int16_t)prio;
    }
    // If the pass met no higher priority, naechste still holds ENDE_PRIORITAET and the outer loop
    // ends here.
    lauf.p = lauf.naechste;
    lauf.naechste = ENDE_PRIORITAET;
    lauf.position = lauf.erste;
  }
  return -1;
}

// Every object of the class with an instance from 1 to the class's maximum,
// by ascending instance and, within an instance, by position. One pass over
// the table finds them; a call of f that changes the table (an object, or
// the class's group or number) makes the walk go on from where it stands by
// searching the table again for each step, as the table now is.
template <typename F>
void FuerObjekteDerKlasse(const Umgebung* env, int klassenPosition, F f) {
  const int maxObjekte = env->bloecke.klassen[klassenPosition].maxObjekte;
  const KlassenSchluessel schluessel = SchluesselVon(env, klassenPosition);
  if (schluessel.gruppe == 0 || maxObjekte == 0) return;
  const TccBlockObjekt* objekte = env->bloecke.objekte;
  // The positions found, sorted by instance; equal instances stay by position.
  uint8_t treffer[TCC_MAX_BLOCKOBJEKTE];
  int anzahl = 0;
  for (int p = 0; p < TCC_MAX_BLOCKOBJEKTE; ++p) {
    const TccBlockObjekt& o = objekte[p];
    if (!GehoertZu(o, schluessel) || o.instanz < 1 || o.instanz > maxObjekte) continue;
    int n = anzahl++;
    // Insertion sort; the strict comparison keeps equal instances in table order. Instances 2, 1
    // and 2 at positions 3, 5 and 9 end up as 5, 3, 9.
    while (n > 0 && objekte[treffer[n - 1]].instanz > o.instanz) {
      treffer[n] = treffer[n - 1];
      --n;
    }
    treffer[n] = (uint8_t)p;
  }
  if (anzahl == 0) return;
  // State of the table before the first call of f, against which later states are compared. The
  // comparison covers objects of other classes too; such a change only switches to the slower
  // search and does not alter which objects are found.
  TccBlockObjekt vorher[TCC_MAX_BLOCKOBJEKTE];
  std::memcpy(vorher, objekte, sizeof vorher);
  for (int t = 0; t < anzahl; ++t) {
    const int p = treffer[t];
    const int i = vorher[p].instanz;
    f(p);
    // As long as the table and the class key are unchanged, the sorted list is still right and the
    // next entry can be used.
    if (std::memcmp(vorher, objekte, sizeof vorher) == 0 &&
        GleicherSchluessel(SchluesselVon(env, klassenPosition), schluessel))
      continue;
    // After a change the list may be stale. The rest of the current instance is searched from
    // behind p, then the higher instances from the start of the table.
    for (int q = SucheObjekt(env, klassenPosition, i, p + 1); q >= 0; q = SucheObjekt(env, klassenPosition, i, q + 1))
      f(q);
    // The upper bound is the maximum read at the start. An object that f moved from instance 2 to
    // 4 while being visited is met again here, and one moved to an instance below i is not.
    for (int j = i + 1; j <= maxObjekte; ++j)
      for (int q = SucheObjekt(env, klassenPosition, j, 0); q >= 0; q = SucheObjekt(env, klassenPosition, j, q + 1))
        f(q);
    return;
  }
}

// ------------------------------------------------------------ update stages

void ZaehleKlasse(Umgebung* env, int klassenPosition) {
  const KlassenSchluessel s = SchluesselVon(env, klassenPosition);
  int anzahl = 0;
  // Counts by marks over the whole table. For a class without a valid group the key matches
  // nothing and the count is 0.
  for (int p = 0; p < TCC_MAX_BLOCKOBJEKTE; ++p)
    if (GehoertZu(env->bloecke.objekte[p], s)) ++anzahl;
  env->bloecke.klassen[klassenPosition].objektAnzahl = (uint8_t)anzahl;
  if (anzahl == 0) return;
  for (int p = 0; p < TCC_MAX_BLOCKOBJEKTE; ++p) {
    TccBlockObjekt& o = env->bloecke.objekte[p];
    if (!GehoertZu(o, s)) continue;
    // A lone object with instance 1 gets user number 0; otherwise the number is the instance. When
    // instance 2 joins instance 1, the first object's number therefore changes from 0 to 1, while
    // a lone instance 3 has number 3.
    o.benutzerNr = (anzahl == 1 && o.instanz == 1) ? 0 : o.instanz;
  }
}

// Expects the position of an object that a class walk has just found, because the class position
// looked up from its marks is used as an index without a further check.
void AktualisiereObjekt(Umgebung* env, int position) {
  const TccBlockObjekt& o = env->bloecke.objekte[position];
  const int klassenPosition = KlassenPosition(env, o.gruppe, o.klasse);
  const BlockKlassenBenutzerFunktionen* bf = env->bloecke.klassen[klassenPosition].benutzerFunktionen;
  if (bf == nullptr || bf->objektAktualisieren == nullptr) return;
  BlockKontext kontext;
  Tcc_GetBlockObjektKontextByPosition(env, position, &kontext);
  // Stored as position plus one, so that 0 can mean that no object is being updated: position 0 is
  // kept as 1. It is cleared directly after the callback.
  env->bloecke.laufendesObjekt = (uint8_t)(position + 1);
  bf->objektAktualisieren(env, &kontext);
  env->bloecke.laufendesObjekt = 0;
}

// Lets both update paths pass over objects of classes that have nothing to call.
bool HatAktualisierung(const Umgebung* env, int klassenPosition) {
  const BlockKlassenBenutzerFunktionen* bf = env->bloecke.klassen[klassenPosition].benutzerFunktionen;
  return bf != nullptr && bf->objektAktualisieren != nullptr;
}

// Looks only inside the group's own range and takes the lowest free slot; -1 remains when the
// group is full or has no objects.
void SucheFreiesObjekt(Umgebung* env, int gruppe) {
  TccBlockGruppe& g = env->bloecke.gruppen[gruppe - 1];
  g.erstesFreiesObjekt = -1;
  for (int p = g.erstesObjekt; p < g.erstesObjekt + g.objektAnzahl; ++p) {
    if (env->bloecke.objekte[p].gruppe == 0) {
      // The signed byte holds positions up to 127. A larger table would need a wider field, since
      // a negative value is read as no free slot.
      g.erstesFreiesObjekt = (int8_t)p;
      return;
    }
  }
}

// Group 0 refreshes the slot of each group, matching the meaning of 0 in BereichVon.
void SucheFreieObjekte(Umgebung* env, int gruppe) {
  if (gruppe != 0) {
    SucheFreiesObjekt(env, gruppe);
    return;
  }
  for (int g = 1; g <= TCC_MAX_BLOCKGRUPPEN; ++g) SucheFreiesObjekt(env, g);
}

// Reads the group's erstesFreiesObjekt, so the free slot search has to run before it.
void SucheNaechsteInstanz(Umgebung* env, int klassenPosition) {
  TccBlockKlasse& k = env->bloecke.klassen[klassenPosition];
  // One pass marks the instances in use: the first instance from 1 to the
  // class's maximum without an object is the free one.
  const KlassenSchluessel s = SchluesselVon(env, klassenPosition);
  // Eight words of 32 bits cover the 256 values an instance byte can have. Instance 37 is bit 5 of
  // word 1.
  uint32_t belegt[8] = {};  // bit i: instance i taken
  bool hatObjekte = false;
  for (int p = 0; p < TCC_MAX_BLOCKOBJEKTE; ++p) {
    const TccBlockObjekt& o = env->bloecke.objekte[p];
    if (!GehoertZu(o, s)) continue;
    belegt[o.instanz >> 5] |= 1u << (o.instanz & 31);
    hatObjekte = true;
  }
  int frei = 0;
  // Stops at the first gap: with instances 1, 2 and 4 in use, frei becomes 3. It stays 0 when the
  // maximum is 0 or the instances up to it are taken.
  for (int i = 1; i <= k.maxObjekte && frei == 0; ++i)
    if ((belegt[i >> 5] & (1u << (i & 31))) == 0) frei = i;
  int vorschlag = frei;
  // Follows the numbering of ZaehleKlasse: instance 1 gets user number 0 if it will be the only
  // object, and 1 if others exist already, for example when just instance 2 is present.
  if (frei == 1) vorschlag = hatObjekte ? 1 : 0;
  // Cleared before the checks, so an early return or a refusal leaves no old proposal behind.
  k.naechsteInstanz = 0;
  k.naechsteBenutzerNr = 0;
  const BlockKlassenBenutzerFunktionen* bf = k.benutzerFunktionen;
  // An offer needs a free instance, a free slot in the group and an erzeugenErlaubt callback. A
  // class without that callback gets no proposal, so its objects can be created only with an
  // explicit instance.
  if (frei == 0 || Gruppe(env, k.gruppe).erstesFreiesObjekt < 0 || bf == nullptr || bf->erzeugenErlaubt == nullptr)
    return;
  BlockKontext kontext{};
  kontext.gruppe = k.gruppe;
  kontext.klasse = KlassenNummer(env, klassenPosition);
  kontext.instanz = (uint8_t)frei;
  kontext.benutzerNr = (uint8_t)vorschlag;
  if (bf->erzeugenErlaubt(env, &kontext) != 0) {
    k.naechsteInstanz = (uint8_t)frei;
    k.naechsteBenutzerNr = (uint8_t)vorschlag;
  }
}

// The order of the stages matters. Counting comes first because the contexts given to
// objektAktualisieren contain the user numbers it sets. Free slots are searched after those
// callbacks, which may have changed objects, and the next instances come last because they depend
// on the free slots.
void Aktualisiere(Umgebung* env, int gruppe, int klasse, uint8_t aktualisieren) {
  const Bereich bereich = BereichVon(env, gruppe, klasse);
  TccPrioritaetsLauf lauf;
  StarteLauf(lauf, bereich, 0, 0);
  for (int k = NaechsteKlasse(env, lauf); k >= 0; k = NaechsteKlasse(env, lauf)) ZaehleKlasse(env, k);
  if (aktualisieren) {
    StarteLaufNeu(lauf);
    // The callback filter is applied per class, before the object table is scanned for it.
    for (int k = NaechsteKlasse(env, lauf); k >= 0; k = NaechsteKlasse(env, lauf))
      if (HatAktualisierung(env, k)) FuerObjekteDerKlasse(env, k, [&](int p) { AktualisiereObjekt(env, p); });
  }
  SucheFreieObjekte(env, gruppe);
  StarteLaufNeu(lauf);
  for (int k = NaechsteKlasse(env, lauf); k >= 0; k = NaechsteKlasse(env, lauf)) SucheNaechsteInstanz(env, k);
}

// ------------------------------------------------------------ object creation

uint8_t NeuesBlockObjekt(Umgebung* env, int8_t gruppe, int8_t klasse, int8_t objekt, int8_t instanz) {
  // Creates an object in a given or a free slot and brings the class's derived values up to date.
  // The checks come before the first write, so a refused call leaves the tables unchanged.
  const char* fn = "__NeuesBlockObjekt";
  const int klassenPosition =
      KlassenPositionOderMelden(env, fn, gruppe, klasse, ZEILE_NEU_GRUPPE, ZEILE_NEU_KLASSE);
  if (klassenPosition < 0) return 0;
  const TccBlockGruppe& g = Gruppe(env, gruppe);
  if (objekt > 0 && objekt > g.objektAnzahl) {
    MELDE(env, fn, ZEILE_NEU_OBJEKT, TCC_FEHLER_UNGUELTIGEBLOCKOBJEKTNR, objekt);
    return 0;
  }
  // An object number of 0 or less takes the free slot found by the last search. That may be -1,
  // which is reported below.
  const int position = objekt > 0 ? g.erstesObjekt + objekt - 1 : g.erstesFreiesObjekt;
  TccBlockKlasse& k = env->bloecke.klassen[klassenPosition];
  // Without an explicit instance the proposal of SucheNaechsteInstanz is used; if that is 0, the
  // check further down refuses the call.
  if (instanz < 1) instanz = (int8_t)k.naechsteInstanz;
  if (position < 0) {
    MELDE(env, fn, ZEILE_NEU_KEIN_FREIES, TCC_FEHLER_UNGUELTIGEBLOCKOBJEKTNR, -1);
    return 0;
  }
  if (env->bloecke.objekte[position].gruppe != 0) {
    MELDE(env, fn, ZEILE_NEU_BELEGT, TCC_FEHLER_UNGUELTIGEBLOCKOBJEKTNR, position);
    return 0;
  }
  if (instanz < 1) {
    MELDE(env, fn, ZEILE_NEU_INSTANZ, TCC_FEHLER_UNGUELTIGEBLOCKINSTANZNR, instanz);
    return 0;
  }
  TccBlockObjekt& o = env->bloecke.objekte[position];
  // The entry is filled before objektErzeugt runs, so the callback can already look the object up
  // in the table.
  o.gruppe = (uint8_t)gruppe;
  o.klasse = (uint8_t)klasse;
  o.instanz = (uint8_t)instanz;
  o.flags = 0;
  // Back from table position to number within the group: position 12 with erstesObjekt 10 is
  // object 3.
  const uint8_t nummer = (uint8_t)(position - g.erstesObjekt + 1);
  if (k.benutzerFunktionen != nullptr && k.benutzerFunktionen->objektErzeugt != nullptr) {
    BlockKontext kontext{};
    kontext.gruppe = (uint8_t)gruppe;
    kontext.klasse = (uint8_t)klasse;
    kontext.objekt = nummer;
    kontext.instanz = (uint8_t)instanz;
    // The object's own user number is only set by ZaehleKlasse below, so the context carries the
    // proposal stored in the class.
    kontext.benutzerNr = k.naechsteBenutzerNr;
    k.benutzerFunktionen->objektErzeugt(env, &kontext);
  }
  // Same order as in a full update, limited to this class and group: count, then free slot, then
  // the next instance that builds on it.
  ZaehleKlasse(env, klassenPosition);
  SucheFreiesObjekt(env, gruppe);
  SucheNaechsteInstanz(env, klassenPosition);
  // Object numbers start at 1, which leaves 0 to tell the caller that creation failed.
  return nummer;
}

// ------------------------------------------------------------ iterator steps

int SchrittKlassen(BlockIterator* it) {
  // A step function does a small piece of work and returns 1, or returns 0 when the walk is
  // complete. What it must remember between calls is in the iterator.
  const int k = NaechsteKlasse(it->umgebung, it->lauf);
  if (k < 0) return 0;
  BlockKontext kontext;
  KlassenKontext(it->umgebung, k, &kontext);
  it->rueckruf(&kontext, it->rueckrufKontext);
  return 1;
}

// Next object of the walk (at most one per instance), -1 when complete.
int NaechstesObjekt(BlockIterator* it) {
  const Umgebung* env = it->umgebung;
  for (;;) {
    // A negative class means that none is in progress. The instance counter starts at 0 because it
    // is raised before each search.
    if (it->klasse < 0) {
      it->klasse = (int16_t)NaechsteKlasse(env, it->lauf);
      if (it->klasse < 0) return -1;
      it->instanz = 0;
    }
    const int maxObjekte = env->bloecke.klassen[it->klasse].maxObjekte;
    while (it->instanz < maxObjekte) {
      // Searching from position 0 yields the first object with this instance, and the counter then
      // moves on, so a second object with the same instance is not returned. FuerObjekteDerKlasse,
      // in contrast, visits both.
      const int p = SucheObjekt(env, it->klasse, ++it->instanz, 0);
      if (p >= 0) return p;
    }
    // Marks the class as finished, so the loop fetches the next one.
    it->klasse = -1;
  }
}

int SchrittObjekte(BlockIterator* it) {
  const int p = NaechstesObjekt(it);
  if (p < 0) return 0;
  BlockKontext kontext;
  Tcc_GetBlockObjektKontextByPosition(it->umgebung, p, &kontext);
  it->rueckruf(&kontext, it->rueckrufKontext);
  return 1;
}

// Stages run through for one class after another: search, beginning, then objects, the last of
// which also closes the class and leads back to the search.
enum : uint8_t { STUFE_KLASSE_SUCHEN, STUFE_KLASSEN_BEGINN, STUFE_OBJEKTE };

int SchrittVerarbeite(BlockIterator* it) {
  Umgebung* env = it->umgebung;
  BlockKontext kontext;
  switch (it->stufe) {
    case STUFE_KLASSE_SUCHEN:
      it->klasse = (int16_t)NaechsteKlasse(env, it->lauf);
      if (it->klasse < 0) return 0;
      it->instanz = 0;
      it->stufe = STUFE_KLASSEN_BEGINN;
      // Finding a class counts as a step of its own. A class with two objects takes five steps:
      // search, beginning, two objects, end.
      return 1;
    case STUFE_KLASSEN_BEGINN: {
      const BlockKlassenBeschreibung* b = env->bloecke.klassen[it->klasse].beschreibung;
      if (b != nullptr && b->klassenBeginn != nullptr) {
        KlassenKontext(env, it->klasse, &kontext);
        b->klassenBeginn(env, &kontext);
      }
      it->stufe = STUFE_OBJEKTE;
      return 1;
    }
    default: {
      const TccBlockKlasse& k = env->bloecke.klassen[it->klasse];
      // Gaps in the instances are skipped inside the step. Once the maximum is reached, the same
      // call goes on to the end of the class.
      while (it->instanz < k.maxObjekte) {
        const int p = SucheObjekt(env, it->klasse, ++it->instanz, 0);
        if (p < 0) continue;
        if (k.beschreibung != nullptr && k.beschreibung->verarbeite != nullptr) {
          Tcc_GetBlockObjektKontextByPosition(env, p, &kontext);
          k.beschreibung->verarbeite(env, &kontext);
        }
        return 1;
      }
      if (k.beschreibung != nullptr && k.beschreibung->klassenEnde != nullptr) {
        KlassenKontext(env, it->klasse, &kontext);
        k.beschreibung->klassenEnde(env, &kontext);
      }
      it->stufe = STUFE_KLASSE_SUCHEN;
      return 1;
    }
  }
}

// The stages of Aktualisiere in the same order, spread over steps; the free slot search happens in
// the change to STUFE_INSTANZEN.
enum : uint8_t { STUFE_ZAEHLEN, STUFE_AKTUALISIEREN, STUFE_INSTANZEN, STUFE_FERTIG };

int SchrittAktualisiere(BlockIterator* it) {
  Umgebung* env = it->umgebung;
  // The loop carries a finished stage straight into the next one, so a step does not return 1
  // without having handled a class or an object.
  for (;;) {
    switch (it->stufe) {
      case STUFE_ZAEHLEN: {
        const int k = NaechsteKlasse(env, it->lauf);
        if (k >= 0) {
          ZaehleKlasse(env, k);
          return 1;
        }
        StarteLaufNeu(it->lauf);
        // NaechstesObjekt fetches a class only while this is negative.
        it->klasse = -1;
        it->stufe = it->aktualisieren ? STUFE_AKTUALISIEREN : STUFE_INSTANZEN;
        // Without update callbacks the free slots are needed right away. With them the search
        // waits until the last callback has run.
        if (it->stufe == STUFE_INSTANZEN) SucheFreieObjekte(env, it->gruppe);
        break;
      }
      case STUFE_AKTUALISIEREN: {
        int p;
        // When an object is returned, it->klasse still names its class, which is what the filter
        // tests.
        do {
          p = NaechstesObjekt(it);
        } while (p >= 0 && !HatAktualisierung(env, it->klasse));
        if (p >= 0) {
          AktualisiereObjekt(env, p);
          return 1;
        }
        StarteLaufNeu(it->lauf);
        // Must come before STUFE_INSTANZEN, where SucheNaechsteInstanz reads the free slot of the
        // group.
        SucheFreieObjekte(env, it->gruppe);
        it->stufe = STUFE_INSTANZEN;
        break;
      }
      case STUFE_INSTANZEN: {
        const int k = NaechsteKlasse(env, it->lauf);
        if (k >= 0) {
          SucheNaechsteInstanz(env, k);
          return 1;
        }
        // Keeps further calls returning 0 once the update is done.
        it->stufe = STUFE_FERTIG;
        return 0;
      }
      default:
        return 0;
    }
  }
}

// Resets the whole iterator first. Callers therefore set stufe, gruppe and aktualisieren only
// after this call.
void StarteIterator(BlockIterator* it, Umgebung* env, int (*schritt)(BlockIterator*), Bereich bereich,
                    uint8_t benutzerPrioritaet, uint16_t intervall, BlockRueckruf rueckruf, void* rueckrufKontext) {
  *it = BlockIterator{};
  it->schritt = schritt;
  it->umgebung = env;
  StarteLauf(it->lauf, bereich, benutzerPrioritaet, intervall);
  it->rueckruf = rueckruf;
  it->rueckrufKontext = rueckrufKontext;
  // 0 is a valid class position, so the state without a class needs -1.
  it->klasse = -1;
}

}  // namespace

// ------------------------------------------------------------ public operations

void Tcc_GetBlockObjektKontextByPosition(const Umgebung* env, int pos, BlockKontext* kontext) {
  *kontext = BlockKontext{};
  // A position outside the table or a slot without a valid group leaves the context freshly
  // initialised; the function reports nothing.
  if (pos < 0 || pos >= TCC_MAX_BLOCKOBJEKTE) return;
  const TccBlockObjekt& o = env->bloecke.objekte[pos];
  if (!GruppeGueltig(o.gruppe)) return;
  kontext->gruppe = o.gruppe;
  kontext->klasse = o.klasse;
  // Reverses ObjektPosition, so the context holds the number within the group and not the table
  // position.
  kontext->objekt = (uint8_t)(pos - Gruppe(env, o.gruppe).erstesObjekt + 1);
  kontext->instanz = o.instanz;
  kontext->benutzerNr = o.benutzerNr;
  kontext->flags = o.flags;
}

// Gives the group the next unused run of class and object positions, so the order of definition
// decides where a group lies. Starting from empty totals, groups with 3 and 2 classes get
// positions 0 to 2 and 3 to 4. Both counts are checked before anything is written.
void Tcc_DefiniereBlockGruppe(Umgebung* env, int8_t gruppe, uint8_t klassenAnzahl, uint8_t objektAnzahl) {
  const char* fn = "Tcc_DefiniereBlockGruppe";
  TccBlockTabelle& t = env->bloecke;
  if (!GruppeGueltig(gruppe)) {
    MELDE(env, fn, ZEILE_GRUPPE_NR, TCC_FEHLER_UNGUELTIGEBLOCKGRUPPENNR, gruppe);
    return;
  }
  // Seen as a signed byte, a count above 127 is negative and refused: 200 becomes -56. The second
  // part keeps the run inside the table.
  if ((int8_t)klassenAnzahl < 0 || t.klassenGesamt + klassenAnzahl > TCC_MAX_BLOCKKLASSEN) {
    MELDE(env, fn, ZEILE_GRUPPE_KLASSEN, TCC_FEHLER_UNGUELTIGEBLOCKKLASSENNR, klassenAnzahl);
    return;
  }
  if ((int8_t)objektAnzahl < 0 || t.objekteGesamt + objektAnzahl > TCC_MAX_BLOCKOBJEKTE) {
    MELDE(env, fn, ZEILE_GRUPPE_OBJEKTE, TCC_FEHLER_UNGUELTIGEBLOCKOBJEKTNR, objektAnzahl);
    return;
  }
  TccBlockGruppe& g = t.gruppen[gruppe - 1];
  g.ersteKlasse = t.klassenGesamt;
  g.klassenAnzahl = klassenAnzahl;
  g.erstesObjekt = t.objekteGesamt;
  g.objektAnzahl = objektAnzahl;
  // A new range holds no objects yet, so its first position is the free one; a group without
  // objects has none.
  g.erstesFreiesObjekt = objektAnzahl > 0 ? (int8_t)t.objekteGesamt : (int8_t)-1;
  t.klassenGesamt = (uint8_t)(t.klassenGesamt + klassenAnzahl);
  t.objekteGesamt = (uint8_t)(t.objekteGesamt + objektAnzahl);
}

// The group must be defined first, since its class count decides which class numbers are accepted.
// A refused call leaves the class entry unchanged.
void Tcc_DefiniereBlockKlasse(Umgebung* env, int8_t gruppe, int8_t klasse, int8_t maxObjekte,
                              const BlockKlassenBeschreibung* beschreibung) {
  const char* fn = "Tcc_DefiniereBlockKlasse";
  const int pos = KlassenPositionOderMelden(env, fn, gruppe, klasse, ZEILE_KLASSE_GRUPPE, ZEILE_KLASSE_NR);
  if (pos < 0) return;
  // A class cannot be given more objects than its whole group has slots. The value also serves as
  // the highest instance number.
  if (maxObjekte < 0 || maxObjekte > Gruppe(env, gruppe).objektAnzahl) {
    MELDE(env, fn, ZEILE_KLASSE_MAXOBJEKTE, TCC_FEHLER_UNGUELTIGEBLOCKOBJEKTNR, maxObjekte);
    return;
  }
  TccBlockKlasse& k = env->bloecke.klassen[pos];
  // A class can be defined once; a second call is reported and the first definition stays.
  if (k.gruppe != 0) {
    MELDE(env, fn, ZEILE_KLASSE_DOPPELT, TCC_FEHLER_UNGUELTIGEBLOCKKLASSENNR, klasse);
    return;
  }
  k.gruppe = (uint8_t)gruppe;
  k.maxObjekte = (uint8_t)maxObjekte;
  // Kept as a pointer, so the description has to outlive the environment's use of the class.
  k.beschreibung = beschreibung;
  // Priority and interval are asked for once, here, and stored; the walks use the stored values. A
  // missing description or function counts as priority 0.
  int prioritaet = (beschreibung != nullptr && beschreibung->prioritaet != nullptr) ? beschreibung->prioritaet() : 0;
  // A priority outside the walked range would never be visited: report it and
  // keep the class running at the nearest end of the range.
  if (prioritaet < TCC_PRIORITAET_MIN || prioritaet > TCC_PRIORITAET_MAX) {
    MELDE(env, fn, ZEILE_KLASSE_PRIORITAET, TCC_FEHLER_UNGUELTIGEBLOCKKLASSENPRIORITAET, prioritaet);
    prioritaet = prioritaet < TCC_PRIORITAET_MIN ? TCC_PRIORITAET_MIN : TCC_PRIORITAET_MAX;
  }
  k.prioritaet = (int8_t)prioritaet;
  k.intervall = (beschreibung != nullptr && beschreibung->intervall != nullptr) ? beschreibung->intervall()
                                                                               : TCC_STANDARD_INTERVALL;
  k.benutzerPrioritaet = 0;
}

// Call it after Tcc_DefiniereBlockKlasse, which overwrites the interval. A class set to 0 is
// visited only by walks that do not filter by interval.
void Tcc_SetBlockKlassenIntervall(Umgebung* env, int8_t gruppe, int8_t klasse, uint16_t intervall) {
  const char* fn = "Tcc_SetBlockKlassenIntervall";
  const int pos =
      KlassenPositionOderMelden(env, fn, gruppe, klasse, ZEILE_INTERVALL_GRUPPE, ZEILE_INTERVALL_KLASSE);
  if (pos < 0) return;
  env->bloecke.klassen[pos].intervall = intervall;
}

// Returns 0 for invalid numbers without a report, so 0 does not prove that the class exists.
uint16_t Tcc_GetBlockKlassenIntervall(const Umgebung* env, int8_t gruppe, int8_t klasse) {
  if (!GruppeGueltig(gruppe)) return 0;
  const int pos = KlassenPosition(env, gruppe, klasse);
  return pos < 0 ? 0 : env->bloecke.klassen[pos].intervall;
}

// Also belongs after the class definition, which resets the user priority to 0. Unlike the class's
// own priority, a value out of range is refused here and not moved to the nearest end.
void Tcc_SetBlockKlassenBenutzerPrioritaet(Umgebung* env, int8_t gruppe, int8_t klasse, int8_t prioritaet) {
  const char* fn = "Tcc_SetBlockKlassenBenutzerPrioritaet";
  const int pos =
      KlassenPositionOderMelden(env, fn, gruppe, klasse, ZEILE_BENUTZERPRIO_GRUPPE, ZEILE_BENUTZERPRIO_KLASSE);
  if (pos < 0) return;
  if (prioritaet < TCC_PRIORITAET_MIN || prioritaet > TCC_PRIORITAET_MAX) {
    MELDE(env, fn, ZEILE_BENUTZERPRIO_WERT, TCC_FEHLER_UNGUELTIGEBLOCKKLASSENPRIORITAET, prioritaet);
    return;
  }
  env->bloecke.klassen[pos].benutzerPrioritaet = prioritaet;
}

// The class definition does not touch this pointer, so the two calls may come in either order. The
// table is not copied and must stay alive; null removes the functions.
void Tcc_SetBlockKlassenBenutzerFunktionen(Umgebung* env, int8_t gruppe, int8_t klasse,
                                           const BlockKlassenBenutzerFunktionen* funktionen) {
  const char* fn = "Tcc_SetBlockKlassenBenutzerFunktionen";
  const int pos =
      KlassenPositionOderMelden(env, fn, gruppe, klasse, ZEILE_BENUTZERFKT_GRUPPE, ZEILE_BENUTZERFKT_KLASSE);
  if (pos < 0) return;
  env->bloecke.klassen[pos].benutzerFunktionen = funktionen;
}

// Places an object at a fixed number without calling objektErzeugt or refreshing derived values.
// Object count, user number and free slot keep their earlier state until an update runs, so follow
// a series of definitions with Tcc_AktualisiereBloecke.
uint8_t Tcc_DefiniereBlockObjekt(Umgebung* env, int8_t gruppe, int8_t klasse, int8_t objekt, int8_t instanz) {
  const char* fn = "Tcc_DefiniereBlockObjekt";
  const int klassenPosition =
      KlassenPositionOderMelden(env, fn, gruppe, klasse, ZEILE_OBJEKT_GRUPPE, ZEILE_OBJEKT_KLASSE);
  if (klassenPosition < 0) return 0;
  const int pos = ObjektPosition(env, gruppe, objekt);
  if (pos < 0) {
    MELDE(env, fn, ZEILE_OBJEKT_NR, TCC_FEHLER_UNGUELTIGEBLOCKOBJEKTNR, objekt);
    return 0;
  }
  // The limit comes from the class entry, so the class has to be defined before its objects.
  if (instanz < 1 || instanz > env->bloecke.klassen[klassenPosition].maxObjekte) {
    MELDE(env, fn, ZEILE_OBJEKT_INSTANZ, TCC_FEHLER_UNGUELTIGEBLOCKINSTANZNR, instanz);
    return 0;
  }
  TccBlockObjekt& o = env->bloecke.objekte[pos];
  if (o.gruppe != 0) {
    MELDE(env, fn, ZEILE_OBJEKT_BELEGT, TCC_FEHLER_UNGUELTIGEBLOCKOBJEKTNR, objekt);
    return 0;
  }
  o.gruppe = (uint8_t)gruppe;
  o.klasse = (uint8_t)klasse;
  o.instanz = (uint8_t)instanz;
  o.flags = 0;
  return (uint8_t)objekt;
}

// Passing object number 0 selects the group's free slot; an instance of 0 or less takes the
// class's proposal.
uint8_t Tcc_BlockObjektNeu(Umgebung* env, int8_t gruppe, int8_t klasse, int8_t instanz) {
  return NeuesBlockObjekt(env, gruppe, klasse, 0, instanz);
}

// A positive number demands exactly that slot and fails if it is taken; 0 or less behaves like
// Tcc_BlockObjektNeu.
uint8_t Tcc_BlockObjektNeuMitNummer(Umgebung* env, int8_t gruppe, int8_t klasse, int8_t objekt,
                                    int8_t instanz) {
  return NeuesBlockObjekt(env, gruppe, klasse, objekt, instanz);
}

void Tcc_LoescheBlockObjekt(Umgebung* env, int8_t gruppe, int8_t objekt) {
  const char* fn = "Tcc_LoescheBlockObjekt";
  const int pos =
      ObjektPositionOderMelden(env, fn, gruppe, objekt, ZEILE_LOESCHE_GRUPPE, ZEILE_LOESCHE_OBJEKT);
  if (pos < 0) return;
  const TccBlockObjekt& o = env->bloecke.objekte[pos];
  const int klassenPosition = o.gruppe != 0 ? KlassenPosition(env, o.gruppe, o.klasse) : -1;
  if (klassenPosition < 0) return;  // a free slot has no class to tell
  BlockKontext kontext;
  // Filled from the entry while it still describes the object, so objektGeloescht receives its
  // instance and user number.
  Tcc_GetBlockObjektKontextByPosition(env, pos, &kontext);
  const BlockKlassenBenutzerFunktionen* bf = env->bloecke.klassen[klassenPosition].benutzerFunktionen;
  if (bf != nullptr && bf->objektGeloescht != nullptr) bf->objektGeloescht(env, &kontext);
  // The entry itself stays until the application rebuilds the environment,
  // which it does after every deletion.
  ZaehleKlasse(env, klassenPosition);
  SucheFreiesObjekt(env, gruppe);
  SucheNaechsteInstanz(env, klassenPosition);
}

// Replaces the whole flag byte. To change one bit, read the old value with Tcc_GetBlockObjektFlags
// first.
void Tcc_SetBlockObjektFlags(Umgebung* env, int8_t gruppe, int8_t objekt, uint8_t flags) {
  const char* fn = "Tcc_SetBlockObjektFlags";
  const int pos = ObjektPositionOderMelden(env, fn, gruppe, objekt, ZEILE_FLAGS_GRUPPE, ZEILE_FLAGS_OBJEKT);
  if (pos < 0) return;
  env->bloecke.objekte[pos].flags = flags;
}

// An invalid number also reads as 0, the same as an object without flags.
uint8_t Tcc_GetBlockObjektFlags(const Umgebung* env, int8_t gruppe, int8_t objekt) {
  if (!GruppeGueltig(gruppe)) return 0;
  const int pos = ObjektPosition(env, gruppe, objekt);
  return pos < 0 ? 0 : env->bloecke.objekte[pos].flags;
}

// Returns 1 only for a defined class. The context is cleared first, so a failed call does not
// leave old values in it.
int Tcc_GetBlockKlassenInfo(const Umgebung* env, int8_t gruppe, int8_t klasse, BlockKontext* kontext) {
  *kontext = BlockKontext{};
  if (!GruppeGueltig(gruppe)) return 0;
  const int pos = KlassenPosition(env, gruppe, klasse);
  if (pos < 0 || env->bloecke.klassen[pos].gruppe == 0) return 0;
  KlassenKontext(env, pos, kontext);
  return 1;
}

// Group 0 searches the classes of all groups. The first match by table position wins, whatever the
// priorities; classes without a signature function are passed over.
int Tcc_GetBlockKlassenInfoBySignatur(const Umgebung* env, int8_t gruppe, uint32_t signatur,
                                      BlockKontext* kontext) {
  *kontext = BlockKontext{};
  if (gruppe < 0 || gruppe > TCC_MAX_BLOCKGRUPPEN) return 0;
  const Bereich bereich = BereichVon(env, gruppe, 0);
  for (int pos = bereich.erste; pos < bereich.ende; ++pos) {
    const TccBlockKlasse& k = env->bloecke.klassen[pos];
    if (!GruppeGueltig(k.gruppe) || k.beschreibung == nullptr || k.beschreibung->signatur == nullptr) continue;
    if (k.beschreibung->signatur() == signatur) {
      KlassenKontext(env, pos, kontext);
      return 1;
    }
  }
  return 0;
}

// The context is cleared before the number is checked, so on a return of 0 it holds no values from
// before.
int Tcc_GetBlockObjektInfoByNummer(const Umgebung* env, int8_t gruppe, int8_t objekt, BlockKontext* kontext) {
  *kontext = BlockKontext{};
  if (!GruppeGueltig(gruppe)) return 0;
  const int pos = ObjektPosition(env, gruppe, objekt);
  if (pos < 0 || env->bloecke.objekte[pos].gruppe == 0) return 0;
  Tcc_GetBlockObjektKontextByPosition(env, pos, kontext);
  return 1;
}

// Instance and user number of the key are read as signed bytes: an instance
// above 0 and a user number of 0 or more take part, -1 leaves either out.
uint8_t Tcc_FindeBlockObjekt(const Umgebung* env, const BlockKontext* schluessel) {
  if (schluessel == nullptr || !GruppeGueltig(schluessel->gruppe)) return 0;
  const int klassenPosition = KlassenPosition(env, schluessel->gruppe, schluessel->klasse);
  if (klassenPosition < 0) return 0;
  // As a signed byte, 255 reads as -1 and drops out of the search. A user number left at 0 does
  // take part and would match a lone object with instance 1, so a search by instance alone needs
  // -1 there.
  const int instanz = (int8_t)schluessel->instanz;
  const int benutzerNr = (int8_t)schluessel->benutzerNr;
  const TccBlockGruppe& g = Gruppe(env, schluessel->gruppe);
  for (int p = g.erstesObjekt; p < g.erstesObjekt + g.objektAnzahl; ++p) {
    const TccBlockObjekt& o = env->bloecke.objekte[p];
    if (!IstObjektDerKlasse(env, o, klassenPosition)) continue;
    // One matching value is enough. With instance 2 and user number 5 in the key, the first object
    // in the group's range that has either of them is returned.
    if ((instanz > 0 && o.instanz == instanz) || (benutzerNr >= 0 && o.benutzerNr == benutzerNr))
      return (uint8_t)(p - g.erstesObjekt + 1);
  }
  return 0;
}

int Tcc_GetBlockObjektInfo(const Umgebung* env, BlockKontext* schluessel) {
  const uint8_t objekt = Tcc_FindeBlockObjekt(env, schluessel);
  if (objekt == 0) return 0;
  // Key and result are the same object. That works because group and number are passed by value
  // before the called function clears the context; if nothing was found, the key is left as it
  // was.
  return Tcc_GetBlockObjektInfoByNummer(env, (int8_t)schluessel->gruppe, (int8_t)objekt, schluessel);
}

// A context that brings its own function table is served from it, even without a defined class. If
// the table or the entry is missing, the class's table is used, and null means that neither has
// the function.
void* Tcc_GetInstanzDaten(Umgebung* env, const BlockKontext* kontext) {
  const BlockKlassenBenutzerFunktionen* bf = kontext->benutzerFunktionen;
  if (bf == nullptr || bf->instanzDaten == nullptr) bf = KlassenBenutzerFunktionen(env, kontext);
  if (bf == nullptr || bf->instanzDaten == nullptr) return nullptr;
  return bf->instanzDaten(env, kontext);
}

// Same choice of table as for the instance data. If neither has the function, parameter is left
// untouched, so the caller should fill in defaults beforehand.
void Tcc_LadeParameter(Umgebung* env, const BlockKontext* kontext, void* parameter) {
  const BlockKlassenBenutzerFunktionen* bf = kontext->benutzerFunktionen;
  if (bf == nullptr || bf->ladeParameter == nullptr) bf = KlassenBenutzerFunktionen(env, kontext);
  if (bf == nullptr || bf->ladeParameter == nullptr) return;
  bf->ladeParameter(env, kontext, parameter);
}

// Returns what the callback returns, or 0 if neither table has one.
int32_t Tcc_SpeichereErgebnisse(Umgebung* env, const BlockKontext* kontext, void* parameter,
                                void* instanzDaten) {
  const BlockKlassenBenutzerFunktionen* bf = kontext->benutzerFunktionen;
  if (bf == nullptr || bf->speichereErgebnisse == nullptr) bf = KlassenBenutzerFunktionen(env, kontext);
  if (bf == nullptr || bf->speichereErgebnisse == nullptr) return 0;
  return bf->speichereErgebnisse(env, kontext, parameter, instanzDaten);
}

// Prefers the description in the context and turns to the class entry only if that has no
// signature function. 0 means that no signature was available.
uint32_t Tcc_GetBlockKlassenSignatur(const Umgebung* env, const BlockKontext* kontext) {
  const BlockKlassenBeschreibung* b = kontext->beschreibung;
  if ((b == nullptr || b->signatur == nullptr) && GruppeGueltig(kontext->gruppe)) {
    const int pos = KlassenPosition(env, kontext->gruppe, kontext->klasse);
    if (pos >= 0) b = env->bloecke.klassen[pos].beschreibung;
  }
  return (b != nullptr && b->signatur != nullptr) ? b->signatur() : 0;
}

// Runs the iterator's own step function to the end on a local iterator, so the direct and the
// stepwise form visit the classes in the same way.
void Tcc_IteriereKlassenSortiertNachPrioritaet(Umgebung* env, int8_t gruppe, int8_t klasse,
                                               uint8_t benutzerPrioritaet, BlockRueckruf rueckruf,
                                               void* rueckrufKontext) {
  if (!PruefeBereich(env, "Tcc_IteriereKlassenSortiertNachPrioritaet", gruppe, klasse, ZEILE_ITER_KLASSEN_GRUPPE,
                     ZEILE_ITER_KLASSEN_OHNE_GRUPPE, ZEILE_ITER_KLASSEN_KLASSE))
    return;
  BlockIterator it;
  StarteIterator(&it, env, SchrittKlassen, BereichVon(env, gruppe, klasse), benutzerPrioritaet, 0, rueckruf,
                 rueckrufKontext);
  while (SchrittKlassen(&it) != 0) {
  }
}

// An invalid range is passed over without a report. Objects sharing an instance are each visited,
// while the iterator form returns only the first of them.
void Tcc_IteriereObjekteSortiertNachPrioritaet(Umgebung* env, int8_t gruppe, int8_t klasse,
                                               uint8_t benutzerPrioritaet, BlockRueckruf rueckruf,
                                               void* rueckrufKontext) {
  if (!PruefeBereich(env, nullptr, gruppe, klasse, 0, 0, 0)) return;
  TccPrioritaetsLauf lauf;
  StarteLauf(lauf, BereichVon(env, gruppe, klasse), benutzerPrioritaet, 0);
  for (int k = NaechsteKlasse(env, lauf); k >= 0; k = NaechsteKlasse(env, lauf)) {
    FuerObjekteDerKlasse(env, k, [&](int p) {
      BlockKontext kontext;
      Tcc_GetBlockObjektKontextByPosition(env, p, &kontext);
      rueckruf(&kontext, rueckrufKontext);
    });
  }
}

// An invalid range leaves the iterator untouched, so the caller should put it into a defined state
// beforehand.
void Tcc_ErzeugeIterator_KlassenSortiertNachPrioritaet(Umgebung* env, int8_t gruppe, int8_t klasse,
                                                       uint8_t benutzerPrioritaet, BlockRueckruf rueckruf,
                                                       void* rueckrufKontext, BlockIterator* iterator) {
  if (!PruefeBereich(env, nullptr, gruppe, klasse, 0, 0, 0)) return;
  StarteIterator(iterator, env, SchrittKlassen, BereichVon(env, gruppe, klasse), benutzerPrioritaet, 0, rueckruf,
                 rueckrufKontext);
}

// Yields one object per step. As with the class iterator, an invalid range is not reported and the
// iterator stays as it was.
void Tcc_ErzeugeIterator_ObjekteSortiertNachPrioritaet(Umgebung* env, int8_t gruppe, int8_t klasse,
                                                       uint8_t benutzerPrioritaet, BlockRueckruf rueckruf,
                                                       void* rueckrufKontext, BlockIterator* iterator) {
  if (!PruefeBereich(env, nullptr, gruppe, klasse, 0, 0, 0)) return;
  StarteIterator(iterator, env, SchrittObjekte, BereichVon(env, gruppe, klasse), benutzerPrioritaet, 0, rueckruf,
                 rueckrufKontext);
}

// For each class selected, calls klassenBeginn, then verarbeite for its objects by ascending
// instance, then klassenEnde. The first and last calls are made even if the class has no objects.
void Tcc_VerarbeiteBloecke(Umgebung* env, int8_t gruppe, int8_t klasse, uint16_t intervall) {
  if (!PruefeBereich(env, "Tcc_VerarbeiteBloecke", gruppe, klasse, ZEILE_VERARBEITE_GRUPPE,
                     ZEILE_VERARBEITE_OHNE_GRUPPE, ZEILE_VERARBEITE_KLASSE))
    return;
  TccPrioritaetsLauf lauf;
  StarteLauf(lauf, BereichVon(env, gruppe, klasse), 0, intervall);
  for (int k = NaechsteKlasse(env, lauf); k >= 0; k = NaechsteKlasse(env, lauf)) {
    const BlockKlassenBeschreibung* b = env->bloecke.klassen[k].beschreibung;
    BlockKontext klassenKontext;
    KlassenKontext(env, k, &klassenKontext);
    if (b != nullptr && b->klassenBeginn != nullptr) b->klassenBeginn(env, &klassenKontext);
    FuerObjekteDerKlasse(env, k, [&](int p) {
      // Tested just before the object's turn, so a flag set by an earlier block in the same run
      // takes effect.
      if (env->bloecke.objekte[p].flags & TCC_BLOCKOBJEKT_NICHT_VERARBEITEN) return;
      if (b == nullptr || b->verarbeite == nullptr) return;
      BlockKontext kontext;
      Tcc_GetBlockObjektKontextByPosition(env, p, &kontext);
      b->verarbeite(env, &kontext);
    });
    if (b != nullptr && b->klassenEnde != nullptr) {
      // Filled again because the blocks may have created objects and so changed the next instance
      // and user number.
      KlassenKontext(env, k, &klassenKontext);
      b->klassenEnde(env, &klassenKontext);
    }
  }
}

// Prepares the processing as steps; the range is checked now, and a refused call leaves the
// iterator as it was. There is no rueckruf because SchrittVerarbeite calls the functions of the
// class description itself.
void Tcc_ErzeugeIterator_VerarbeiteBloecke(Umgebung* env, int8_t gruppe, int8_t klasse, uint16_t intervall,
                                           BlockIterator* iterator) {
  if (!PruefeBereich(env, "Tcc_ErzeugeIterator_VerarbeiteBloecke", gruppe, klasse, ZEILE_ITER_VERARBEITE_GRUPPE,
                     ZEILE_ITER_VERARBEITE_OHNE_GRUPPE, ZEILE_ITER_VERARBEITE_KLASSE))
    return;
  StarteIterator(iterator, env, SchrittVerarbeite, BereichVon(env, gruppe, klasse), 0, intervall, nullptr,
                 nullptr);
  iterator->stufe = STUFE_KLASSE_SUCHEN;
}

// Runs a block from the context alone, without looking at the tables, so the context must bring
// both its description and its user functions. The reported value tells what was missing: 0 the
// context, 1 the description, 2 the user functions.
int32_t Tcc_VerarbeiteBlockDirekt(Umgebung* env, const BlockKontext* kontext) {
  const char* fn = "Tcc_VerarbeiteBlockDirekt";
  if (kontext == nullptr) {
    MELDE(env, fn, ZEILE_DIREKT_KONTEXT, TCC_FEHLER_UNGUELTIGERBLOCKKONTEXT, 0);
    return 0;
  }
  if (kontext->beschreibung == nullptr) {
    MELDE(env, fn, ZEILE_DIREKT_BESCHREIBUNG, TCC_FEHLER_UNGUELTIGERBLOCKKONTEXT, 1);
    return 0;
  }
  if (kontext->benutzerFunktionen == nullptr) {
    MELDE(env, fn, ZEILE_DIREKT_BENUTZERFKT, TCC_FEHLER_UNGUELTIGERBLOCKKONTEXT, 2);
    return 0;
  }
  // A description without verarbeite is accepted and gives 0 without a report.
  if (kontext->beschreibung->verarbeite == nullptr) return 0;
  return kontext->beschreibung->verarbeite(env, kontext);
}

// With aktualisieren at 0 the objektAktualisieren callbacks are left out, while counts, free slots
// and next instances are still renewed.
void Tcc_AktualisiereBloecke(Umgebung* env, int8_t gruppe, int8_t klasse, uint8_t aktualisieren) {
  if (!PruefeBereich(env, "Tcc_AktualisiereBloecke", gruppe, klasse, ZEILE_AKTUALISIERE_GRUPPE,
                     ZEILE_AKTUALISIERE_OHNE_GRUPPE, ZEILE_AKTUALISIERE_KLASSE))
    return;
  Aktualisiere(env, gruppe, klasse, aktualisieren);
}

// The stepwise form of Tcc_AktualisiereBloecke. Until the last step has returned 0, the derived
// values can be partly old and partly new.
void Tcc_ErzeugeIterator_AktualisiereBloecke(Umgebung* env, int8_t gruppe, int8_t klasse,
                                             uint8_t aktualisieren, BlockIterator* iterator) {
  if (!PruefeBereich(env, "Tcc_ErzeugeIterator_AktualisiereBloecke", gruppe, klasse,
                     ZEILE_ITER_AKTUALISIERE_GRUPPE, ZEILE_ITER_AKTUALISIERE_OHNE_GRUPPE,
                     ZEILE_ITER_AKTUALISIERE_KLASSE))
    return;
  StarteIterator(iterator, env, SchrittAktualisiere, BereichVon(env, gruppe, klasse), 0, 0, nullptr, nullptr);
  // Kept beside the walk because the free slot search works on the group and not on the class
  // range; 0 stands for all groups.
  iterator->gruppe = (uint8_t)gruppe;
  iterator->aktualisieren = aktualisieren;
  iterator->stufe = STUFE_ZAEHLEN;
}
