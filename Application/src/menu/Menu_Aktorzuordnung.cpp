// The actuator assignment screen (see Menu_Aktorzuordnung.h).
#include "menu/Menu_Aktorzuordnung.h"

#include <cstdio>
#include <cstring>

#include "Menu_Tables.h"
#include "Persistents_Locks.h"
#include "Persistents_Settings.h"
#include "Tcc.h"
#include "Values_Access.h"
#include "Values_Directory.h"
#include "Values_Model.h"
#include "anzeige/Anzeige.h"
#include "menu/Menu_Auswahl.h"
#include "menu/Menu_Edit.h"
#include "menu/Menu_Engine.h"
#include "menu/Menu_Screens.h"
#include "regelung/Aktor_Registry.h"
#include "regelung/Regelung_Kanaele.h"

namespace {

// Keeps one actuator reference and its function in two file-level variables and edits the record
// behind them through working values. Menu_AktorAuswahl_Open finds the function, claims a free
// actuator when the reference holds 0, sets the permission values and lets Load fill the working
// values before the screen is entered. After that, a change callback first resets a channel it
// gives up and then calls Apply, which writes the complete set of working values back into the
// actuator record and its channels. On return, an actuator with neither relay nor output is
// released and the reference goes back to 0.
constexpr uint16_t kFormatAktorFunktion = 5;
constexpr uint32_t kKanalBytes = 5;
constexpr uint32_t kAktorBytes = 4;
// Relay numbers from here on count as demand relays: Load shows them as AnforderungNr with Modus 1
// and not as RelaisNr.
constexpr int32_t kErstesAnforderungsRelais = 40;

// Set by Menu_AktorAuswahl_Open only after its checks have passed, so a refused open leaves the
// previous reference and function in place.
ValueId refId = 0;
uint16_t funktion = 0;

int32_t Get(ValueId id) { return Values_GetById(id); }
void Put(ValueId id, int32_t value) { Values_SetRawById(id, value); }

// The actuator record the reference names, among those that can be linked.
AktorTeilA* Record() {
  // The number is read from the reference on each call, so a reference that was just assigned or
  // cleared takes effect at once. Callers must handle null: it means no reference, a reference
  // holding 0, or a number above AKTOR_VERKNUEPFBAR.
  const int32_t n = refId != 0 ? Values_GetById(refId) : 0;
  if (n < 1 || n > AKTOR_VERKNUEPFBAR) return nullptr;
  return Aktor_TeilA(Aktor_GetRecord(n));
}

// Number 0 means no channel and yields null without asking the registry, so callers can pass a
// record's number unchecked.
RelaisTeilA* RelaisOf(int32_t n) { return n >= 1 ? Relais_TeilA(Relais_GetRecord(n)) : nullptr; }
AusgangTeilA* AusgangOf(int32_t n) { return n >= 1 ? Ausgang_TeilA(Ausgang_GetRecord(n)) : nullptr; }

bool Bit(uint8_t flags, uint8_t bit) { return (flags & bit) != 0; }
uint8_t With(uint8_t flags, uint8_t bit, bool on) {
  return static_cast<uint8_t>(on ? (flags | bit) : (flags & ~bit));
}

// Whether the identifier's function may choose a relay, set speeds, take a
// demand relay; the solar system's own loads keep the relay the layout gave.
bool ErlaubtRelais(uint8_t kennung) { return kennung < 2 || kennung > 8; }
// This is a list of exclusions: an identifier not named here, 0 included, may set speeds. The
// three identifiers ErlaubtAnforderung accepts (33, 35, 43) are all excluded, so a demand function
// never gets speed settings.
bool ErlaubtDrehzahl(uint8_t kennung) {
  switch (kennung) {
    case 3: case 7: case 8: case 10: case 13: case 15: case 17: case 18: case 20: case 21: case 22: case 23:
    case 27: case 29: case 30: case 31: case 33: case 35: case 38: case 39: case 40: case 41: case 42: case 43:
    case 44: case 45: case 46: case 47: case 48: case 49: case 50: case 51: case 62: case 63: case 66:
      return false;
    default:
      return true;
  }
}
bool ErlaubtAnforderung(uint8_t kennung) { return kennung == 33 || kennung == 35 || kennung == 43; }

void RestoreRelais(int32_t n) {
  if (RelaisTeilA* r = RelaisOf(n)) Persistents_RestoreDefaults(r, kKanalBytes, 1);
}

// The output's speed, inversion, anti-seize and manual mode back to their
// defaults; its signal and profile stay.
void RestoreAusgang(int32_t n) {
  AusgangTeilA* o = AusgangOf(n);
  if (o == nullptr) return;
  // The two bits have to be saved before the restore overwrites the options. They are merged into
  // the default options afterwards, and the record is then reported as changed again because it
  // was altered after the restore.
  const uint8_t keep = static_cast<uint8_t>(o->Optionen & (Ausgang_Signal_Bit | Ausgang_Profil_Bit));
  Persistents_RestoreDefaults(o, kKanalBytes, 1);
  o->Optionen = static_cast<uint8_t>((o->Optionen & ~(Ausgang_Signal_Bit | Ausgang_Profil_Bit)) | keep);
  Persistents_NotifyChanged(o, kKanalBytes, 1);
}

// The output is asked first: with an output in use the answer is 1 even if the relay beside it
// cannot control speed. With neither channel in use it is 0, and Apply then falls back to fixed
// 100 percent values.
int32_t Unterstuetzt() {
  if (Get(ValueId_AktorAuswahl_OAusgang) != 0) return 1;
  if (Get(ValueId_AktorAuswahl_ORelais) != 0) return Relais_IsDrehzahlFaehig(Get(ValueId_AktorAuswahl_RelaisNr));
  return 0;
}

// Fills the working values from the actuator record and its channels. The initial values stand
// when there is no record or no channel, for example a speed range of 30 to 100. The permission
// values must already be set, because speed and demand number are forced to 0 where they are not
// allowed.
void Load() {
  int32_t drehzahl = 1, minimum = 30, maximum = 100, adapter = 0, invertiert = 0, blockierschutz = 0, hand = 2;
  int32_t oRelais = 0, relaisNr = 0, oAusgang = 0, ausgangNr = 0, signal = 0, profil = 0;
  if (const AktorTeilA* a = Record()) {
    if (const RelaisTeilA* r = RelaisOf(a->RelaisNr)) {
      drehzahl = Bit(r->Optionen, Relais_ODrehzahl_Bit);
      minimum = r->MinDrehzahl;
      maximum = r->MaxDrehzahl;
      adapter = Bit(r->Optionen, Relais_OAdapter_Bit);
      invertiert = Bit(r->Optionen, Relais_OInvertiert_Bit);
      blockierschutz = Bit(r->Optionen, Relais_OBlockierschutz_Bit);
      hand = r->Handbetrieb;
      oRelais = 1;
      relaisNr = a->RelaisNr;
    }
    // Runs after the relay block on purpose: with both channels bound, the output's settings
    // replace the relay's. Apply may have put a fixed 100/100 into the relay, so the output holds
    // the range the user chose.
    if (const AusgangTeilA* o = AusgangOf(a->AusgangNr)) {
      signal = Bit(o->Optionen, Ausgang_Signal_Bit);
      profil = Bit(o->Optionen, Ausgang_Profil_Bit);
      drehzahl = Bit(o->Optionen, Ausgang_ODrehzahl_Bit);
      minimum = o->MinDrehzahl;
      maximum = o->MaxDrehzahl;
      adapter = Bit(o->Optionen, Ausgang_OAdapter_Bit);
      invertiert = Bit(o->Optionen, Ausgang_OInvertiert_Bit);
      blockierschutz = Bit(o->Optionen, Ausgang_OBlockierschutz_Bit);
      hand = o->Handbetrieb;
      oAusgang = 1;
      ausgangNr = a->AusgangNr;
    }
  }
  if (Get(ValueId_AktorAuswahl_ErlaubeDrehzahlEinstellung) == 0) drehzahl = 0;
  int32_t modus = 0;
  int32_t anforderung = 0;
  // A record holding relay 41 becomes Modus 1, AnforderungNr 41 and RelaisNr 0; relay 5 leaves
  // Modus at 0 and stays in RelaisNr.
  if (relaisNr >= kErstesAnforderungsRelais) {
    modus = 1;
    anforderung = relaisNr;
    relaisNr = 0;
  }
  if (Get(ValueId_AktorAuswahl_ErlaubeAnforderungAuswahl) == 0) anforderung = 0;

  Put(ValueId_AktorAuswahl_Modus, modus);
  Put(ValueId_AktorAuswahl_ORelais, oRelais);
  Put(ValueId_AktorAuswahl_RelaisNr, relaisNr);
  Put(ValueId_AktorAuswahl_OAusgang, oAusgang);
  Put(ValueId_AktorAuswahl_AusgangNr, ausgangNr);
  Put(ValueId_AktorAuswahl_Signal, signal);
  Put(ValueId_AktorAuswahl_Profil, profil);
  Put(ValueId_AktorAuswahl_ODrehzahl, drehzahl);
  Put(ValueId_AktorAuswahl_MinDrehzahl, minimum);
  Put(ValueId_AktorAuswahl_MaxDrehzahl, maximum);
  Put(ValueId_AktorAuswahl_OAdapter, adapter);
  Put(ValueId_AktorAuswahl_OInvertiert, invertiert);
  Put(ValueId_AktorAuswahl_OBlockierschutz, blockierschutz);
  Put(ValueId_AktorAuswahl_AnforderungNr, anforderung);
  Put(ValueId_AktorAuswahl_Handbetrieb, hand);
  // Has to come last, since Unterstuetzt reads the ORelais, RelaisNr and OAusgang values stored
  // just above.
  Put(ValueId_AktorAuswahl_UnterstuetztDrehzahlEinstellung, Unterstuetzt());
}

// Writes the working values into the actuator record and its channels.
void Apply() {
  // Support is worked out anew on each call, because the edit that led here may have changed the
  // channel. Without permission or support the channels get 100/100 with speed control and adapter
  // off, while the working values keep what the user entered.
  const int32_t unterstuetzt = Unterstuetzt();
  Put(ValueId_AktorAuswahl_UnterstuetztDrehzahlEinstellung, unterstuetzt);
  const bool drehzahlErlaubt = Get(ValueId_AktorAuswahl_ErlaubeDrehzahlEinstellung) != 0 && unterstuetzt != 0;
  const bool drehzahl = drehzahlErlaubt && Get(ValueId_AktorAuswahl_ODrehzahl) != 0;
  const int32_t minimum = drehzahlErlaubt ? Get(ValueId_AktorAuswahl_MinDrehzahl) : 100;
  const int32_t maximum = drehzahlErlaubt ? Get(ValueId_AktorAuswahl_MaxDrehzahl) : 100;
  const bool adapter = drehzahlErlaubt && Get(ValueId_AktorAuswahl_OAdapter) != 0;
  const bool invertiert = Get(ValueId_AktorAuswahl_OInvertiert) != 0;
  const bool blockierschutz = Get(ValueId_AktorAuswahl_OBlockierschutz) != 0;
  const auto hand = static_cast<int8_t>(Get(ValueId_AktorAuswahl_Handbetrieb));

  bool relaisBenutzt = Get(ValueId_AktorAuswahl_ORelais) != 0;
  int32_t relaisNr = Get(ValueId_AktorAuswahl_RelaisNr);
  bool ausgangBenutzt = Get(ValueId_AktorAuswahl_OAusgang) != 0;
  const int32_t ausgangNr = Get(ValueId_AktorAuswahl_AusgangNr);
  // In demand mode the demand relay takes the place of the ordinary relay and the output is
  // dropped. AnforderungNr 0 leaves no channel at all, so both numbers in the record become 0.
  if (Get(ValueId_AktorAuswahl_Modus) != 0 && Get(ValueId_AktorAuswahl_ErlaubeAnforderungAuswahl) != 0) {
    relaisNr = Get(ValueId_AktorAuswahl_AnforderungNr);
    relaisBenutzt = relaisNr != 0;
    ausgangBenutzt = false;
  }

  AktorTeilA* a = Record();
  // Without a record, for instance when no free actuator was found on opening, nothing is written
  // to any actuator or channel.
  if (a == nullptr) return;
  a->Funktion = static_cast<int16_t>(funktion);

  const bool mitAusgang = ausgangBenutzt && ausgangNr != 0;
  // A channel counts as bound only with its switch on and a number chosen. Otherwise the record's
  // number is cleared below, but the channel's own settings are not touched here; resetting them
  // is the callbacks' job.
  if (relaisBenutzt && relaisNr != 0) {
    a->RelaisNr = static_cast<int8_t>(relaisNr);
    if (RelaisTeilA* r = RelaisOf(relaisNr)) {
      // With an output beside it and no adapter, the output carries the speed.
      const bool ausgangRegelt = mitAusgang && !adapter;
      // Example with range 30 to 100 and both channels bound: without adapter the relay gets
      // 100/100 and no speed control while the output gets 30/100. With adapter both get 30/100.
      r->MinDrehzahl = static_cast<int8_t>(ausgangRegelt ? 100 : minimum);
      r->MaxDrehzahl = static_cast<int8_t>(ausgangRegelt ? 100 : maximum);
      uint8_t f = r->Optionen;
      f = With(f, Relais_ODrehzahl_Bit, !ausgangRegelt && drehzahl);
      f = With(f, Relais_OAdapter_Bit, adapter);
      f = With(f, Relais_OInvertiert_Bit, invertiert);
      f = With(f, Relais_OBlockierschutz_Bit, blockierschutz);
      r->Optionen = f;
      r->Handbetrieb = hand;
      Persistents_NotifyChanged(r, kKanalBytes, 1);
    }
  } else {
    a->RelaisNr = 0;
  }

  if (mitAusgang) {
    a->AusgangNr = static_cast<int8_t>(ausgangNr);
    if (AusgangTeilA* o = AusgangOf(ausgangNr)) {
      o->MinDrehzahl = static_cast<int8_t>(minimum);
      o->MaxDrehzahl = static_cast<int8_t>(maximum);
      uint8_t f = o->Optionen;
      f = With(f, Ausgang_Signal_Bit, Get(ValueId_AktorAuswahl_Signal) != 0);
      f = With(f, Ausgang_Profil_Bit, Get(ValueId_AktorAuswahl_Profil) != 0);
      f = With(f, Ausgang_ODrehzahl_Bit, drehzahl);
      f = With(f, Ausgang_OAdapter_Bit, adapter);
      f = With(f, Ausgang_OInvertiert_Bit, invertiert);
      f = With(f, Ausgang_OBlockierschutz_Bit, blockierschutz);
      o->Optionen = f;
      o->Handbetrieb = hand;
      Persistents_NotifyChanged(o, kKanalBytes, 1);
    }
  } else {
    a->AusgangNr = 0;
  }
  // Reported once, after function, relay and output number are all in place.
  Persistents_NotifyChanged(a, kAktorBytes, 0);
}

bool IstAktorFunktion(ValueId id) {
  // The record lookup comes first so that an id without a record, such as a neighbour past the end
  // of a group, is rejected before it is described.
  if (id == 0 || Values_FindRecordById(id) == nullptr) return false;
  ValueInfo info{};
  Values_DescribeById(id, Values_GetById(id), &info);
  return info.kind == kFormatAktorFunktion;
}

// "<name>_Funktion" of a reference "<name>_Nr" when it is an actuator function; 0 otherwise.
ValueId EigeneFunktion(ValueId ref) {
  const char* name = Values_GetName(ref);
  if (name == nullptr) return 0;
  const size_t n = std::strlen(name);
  // The lower bound keeps the suffix comparison inside the name. The upper bound makes the result
  // fit: 56 characters less "_Nr" leave 53, and "_Funktion" with the terminator adds 10, which is
  // 63 of the 64 bytes.
  if (n < 3 || n > 56 || std::strcmp(name + n - 3, "_Nr") != 0) return 0;
  // This local buffer hides the file-level funktion within this method.
  char funktion[64];
  std::snprintf(funktion, sizeof funktion, "%.*s_Funktion", static_cast<int>(n - 3), name);
  const ValueId id = Values_FindIdByName(funktion);
  return id != 0 && IstAktorFunktion(id) ? id : 0;
}

}  // namespace

ValueId Menu_AktorAuswahl_GetRef() { return refId; }

void Menu_AktorAuswahl_Open(ValueId ref, uint16_t) {
  if (ref == 0) return;
  // The function sits beside the reference: after it, or (in most records of
  // this model) just before it. A reference whose neighbour after it is another
  // function (a request's temperature actuator after NhRelais1_Nr or
  // Relais6_Nr) takes the function of its own name.
  ValueId funktionId = EigeneFunktion(ref);
  // The candidates are tried in order: own name, next id, previous id. A function value of 0 also
  // ends the opening, as there would be nothing to bind.
  if (funktionId == 0) funktionId = static_cast<ValueId>(ref + 1);
  if (!IstAktorFunktion(funktionId)) funktionId = static_cast<ValueId>(ref - 1);
  if (!IstAktorFunktion(funktionId)) return;
  const auto f = static_cast<uint16_t>(Values_GetById(funktionId));
  if (f == 0) return;

  refId = ref;
  funktion = f;
  // The first actuator whose function is 0 is claimed by writing the function into it, and only
  // then does the reference get its number. If none is free the reference stays 0, the screen
  // shows Load's initial values, and Apply writes no record.
  if (Values_GetById(ref) == 0) {
    for (int n = 1; n <= AKTOR_VERKNUEPFBAR; ++n) {
      AktorTeilA* a = Aktor_TeilA(Aktor_GetRecord(n));
      if (a == nullptr || a->Funktion != 0) continue;
      a->Funktion = static_cast<int16_t>(f);
      Persistents_NotifyChanged(a, kAktorBytes, 0);
      Values_SetById(ref, n);
      break;
    }
  }

  const uint8_t kennung = Tcc_GetIdByFunktion(f);
  Put(ValueId_AktorAuswahl_AktorFunktion, static_cast<int16_t>(f));
  // The permissions must be stored before Load, which reads two of them.
  Put(ValueId_AktorAuswahl_ErlaubeRelaisEinstellung, ErlaubtRelais(kennung) ? 1 : 0);
  Put(ValueId_AktorAuswahl_ErlaubeDrehzahlEinstellung, ErlaubtDrehzahl(kennung) ? 1 : 0);
  Put(ValueId_AktorAuswahl_ErlaubeAnforderungAuswahl, ErlaubtAnforderung(kennung) ? 1 : 0);
  Load();
  Menu_PushAndEnter(MENU_AktorAuswahl, Menu_AktorAuswahl_OnReturn, 0);
}

int32_t Menu_AktorAuswahl_OnReturn(uint16_t, uint16_t, uint32_t) {
  AktorTeilA* a = Record();
  // The record is freed before the reference is cleared, because Record finds it through that
  // reference. An actuator with either channel bound stays as it is.
  if (a != nullptr && a->RelaisNr == 0 && a->AusgangNr == 0) {
    a->Funktion = 0;
    Persistents_NotifyChanged(a, kAktorBytes, 0);
    Values_SetById(refId, 0);
  }
  return 0;
}

int32_t Menu_AktorAuswahl_Screen(uint16_t code, uint16_t param, uint32_t value) {
  return Menu_HandleStandardList(code, param, value);
}

void Menu_ActionCommand_AktorAuswahl_EditRelaisNr(const MenuItem*) {
  if (Anzeige_GetAccessLevel() < 2) return;
  // The relay list stores its choice in the working value and not in the actuator record; the
  // record is updated by Apply.
  Menu_Jump(Menu_RelaisAuswahl_Open(ValueId_AktorAuswahl_RelaisNr, 0, 0));
}

// The settings of the demand relay chosen on the screen.
void Menu_ActionCommand_AktorAuswahl_PushAnforderungEinstellwerteMenu(const MenuItem*) {
  switch (Values_GetById(ValueId_AktorAuswahl_AnforderungNr)) {
    case 40:
      Menu_Jump(MENU_Heizung_RelaisAnforderung1);
      break;
    case 41:
      Menu_Jump(MENU_Heizung_RelaisAnforderung2);
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------- change callbacks

MENU_AKTORAUSWAHL_RUECKRUF(Modus) {
  (void)id, (void)record;
  // Like the other callbacks, this one relies on the new value being stored already, because Apply
  // reads the working values and not newValue.
  if (newValue == oldValue) return;
  if (newValue == 0) {
    // Back to standard: the demand relay is dropped from the record as well,
    // so the record never keeps a binding the screen no longer shows.
    Put(ValueId_AktorAuswahl_AnforderungNr, 0);
  } else {
    // Apply does not reset a channel it lets go, so relay and output are set back to defaults
    // here, while their numbers are still known.
    const int32_t r = Get(ValueId_AktorAuswahl_RelaisNr);
    if (r != 0) {
      RestoreRelais(r);
      Put(ValueId_AktorAuswahl_RelaisNr, 0);
    }
    const int32_t o = Get(ValueId_AktorAuswahl_AusgangNr);
    if (o != 0) {
      RestoreAusgang(o);
      Put(ValueId_AktorAuswahl_AusgangNr, 0);
    }
  }
  Apply();
}

MENU_AKTORAUSWAHL_RUECKRUF(ORelais) {
  (void)id, (void)record;
  if (newValue == oldValue) return;
  // Switching on with number 0 binds nothing yet; the relay is bound once a number is chosen.
  // Switching off resets the relay before its number is lost.
  const int32_t r = Get(ValueId_AktorAuswahl_RelaisNr);
  if (newValue == 0 && r != 0) {
    RestoreRelais(r);
    Put(ValueId_AktorAuswahl_RelaisNr, 0);
  }
  Apply();
}

MENU_AKTORAUSWAHL_RUECKRUF(RelaisNr) {
  (void)id, (void)record;
  if (newValue == oldValue) return;
  // Changing from relay 3 to relay 5 resets relay 3, and Apply then gives relay 5 the settings now
  // on the screen. Settings therefore move with the actuator.
  if (oldValue != 0) RestoreRelais(oldValue);
  Apply();
}

MENU_AKTORAUSWAHL_RUECKRUF(OAusgang) {
  (void)id, (void)record;
  if (newValue == oldValue) return;
  const int32_t o = Get(ValueId_AktorAuswahl_AusgangNr);
  // Same order as for the relay: reset the output first, then clear its number, then let Apply
  // unbind it in the record.
  if (newValue == 0 && o != 0) {
    RestoreAusgang(o);
    Put(ValueId_AktorAuswahl_AusgangNr, 0);
  }
  Apply();
}

MENU_AKTORAUSWAHL_RUECKRUF(AusgangNr) {
  (void)id, (void)record;
  if (newValue == oldValue) return;
  // The output given up is reset apart from its signal and profile bits, and the new one takes all
  // of the screen's settings, these two included.
  if (oldValue != 0) RestoreAusgang(oldValue);
  Apply();
}

// Generates callbacks that do no reset of their own. A value that really changed runs Apply, which
// rewrites the actuator and its bound channels as a whole; an unchanged value causes no write.
#define MENU_AKTORAUSWAHL_APPLY(word)          \
  MENU_AKTORAUSWAHL_RUECKRUF(word) {           \
    (void)id, (void)record;                    \
    if (newValue != oldValue) Apply();         \
  }
MENU_AKTORAUSWAHL_APPLY(Signal)
MENU_AKTORAUSWAHL_APPLY(Profil)
MENU_AKTORAUSWAHL_APPLY(ODrehzahl)
MENU_AKTORAUSWAHL_APPLY(MinDrehzahl)
MENU_AKTORAUSWAHL_APPLY(MaxDrehzahl)
MENU_AKTORAUSWAHL_APPLY(OAdapter)
MENU_AKTORAUSWAHL_APPLY(OInvertiert)
MENU_AKTORAUSWAHL_APPLY(OBlockierschutz)
MENU_AKTORAUSWAHL_APPLY(AnforderungNr)
MENU_AKTORAUSWAHL_APPLY(Handbetrieb)
#undef MENU_AKTORAUSWAHL_APPLY
