/*
 * Locks a relay or signal output off when it runs without flow for too long. Aktualisiere binds
 * the flow sensor and links the monitoring's own actuator to the reference, leaving the function
 * ids it obtains in the live record. In a processing run Lade builds the frame from those ids and
 * the settings, the algorithm times the missing flow and sets the lock, and Speichere writes
 * status and lock back. Timer and lock sit in the instance data, which carries them from one run
 * to the next.
 */
#include "heizung/Anlage_Volumenstromueberwachung.h"

#include "heizung/Anlage_WfTyp.h"
#include "regelung/Aktor_Kanal.h"
#include "regelung/Regelung_Kanaele.h"

using namespace AnlageWfTyp;

void Volumenstromueberwachung_RahmenVorgaben(const Umgebung*, VolumenstromueberwachungRahmen* r) {
  *r = VolumenstromueberwachungRahmen{};
  r->aktiviert = 1;
}

void Volumenstromueberwachung_Algorithmus(Umgebung* env, VolumenstromueberwachungRahmen* r,
                                          VolumenstromueberwachungDaten* d) {
  // Disabling also drops an existing lock, and this branch places no request on the reference.
  if (!r->aktiviert) {
    d->zeit = 0;
    d->gesperrt = 0;
    r->status = HeizungBaustein::STATUS_DEAKTIVIERT;
  } else {
    const bool relais = r->bezugsRelais != 0 && Tcc_IstRelaisAktiv(env, static_cast<int8_t>(r->bezugsRelais)) != 0;
    const bool ausgang =
        r->bezugsAusgang != 0 && Tcc_IstAusgangAktiv(env, static_cast<int8_t>(r->bezugsAusgang)) != 0;
    bool gueltig = false;
    const uint16_t f = static_cast<uint16_t>(Lese(env, r->eingang, &gueltig));
    // A reset comes before the flow check, so even with the flow still at 0 the full monitoring
    // time starts again.
    if (r->ruecksetzen) {
      d->zeit = 0;
      d->gesperrt = 0;
    } else if ((relais || ausgang) && f == 0) {
      // The lock falls in the run after the count has reached the limit: with a limit of 30 and a
      // cycle time of 1, thirty runs bring the count to 30 and the next one locks.
      if (d->zeit < r->zeit)
        d->zeit = static_cast<uint16_t>(d->zeit + env->zykluszeit);
      else
        d->gesperrt = 1;
    } else {
      // Flow or a stopped reference restarts the timing but leaves the lock alone. The lock itself
      // stops the reference, so clearing it here would switch the reference straight back on.
      d->zeit = 0;
    }
    r->status = d->gesperrt ? 8 : (relais ? HeizungBaustein::STATUS_EIN : HeizungBaustein::STATUS_AUS);
    // Held off with a request that wins over the usual priority 75.
    if (d->gesperrt) Tcc_SetWertUndTaktzeitenByVerbindung(env, &r->verbindung, VOLUMENSTROM_SPERR_PRIORITAET, 0, 1, 0);
  }
  r->gesperrt = d->gesperrt;
}

namespace {

// This type takes no free relay of its own, so there is nothing to check before creation.
uint8_t ErzeugenErlaubt(Umgebung*, const BlockKontext*) { return 1; }

// Calls the plain slot setup instead of Anlage_WfErzeugt, as there are no relays to assign.
void Erzeugt(Umgebung* env, const BlockKontext* k) { Anlage_InitWfSlot(env, k); }

uint16_t Bezugsfunktion(Umgebung* env, const Anlage_WfTeilA* p) {
  int relais = 0;
  int ausgang = 0;
  RelaisOderAusgang_Decode(p->Bezugsrelais1_Nr, &relais, &ausgang);
  if (relais != 0) return Relais_GetAktorFunktion(env, static_cast<int8_t>(relais));
  if (ausgang != 0) return Ausgang_GetAktorFunktion(env, static_cast<int8_t>(ausgang));
  return 0;
}

void Aktualisiere(Umgebung* env, const BlockKontext* k) {
  Anlage_WfTeilA* p = Parameter(k);
  Anlage_WfTeilRam* live = Live(k);
  if (p == nullptr || live == nullptr) return;
  live->Volumenstromueberwachung_Sensor1_Funktion = static_cast<int16_t>(
      Sensor_BindEingang(env, 1, reinterpret_cast<uint8_t*>(&p->Volumenstromueberwachung_Sensor1_Nr),
                         SENSOR_FAEHIGKEIT_VOLUMENSTROM, 15, k->benutzerNr));
  const uint16_t bezug = Bezugsfunktion(env, p);
  const uint16_t eigener =
      Tcc_DefiniereAktor(env, TCC_AKTORTYP_WEITERLEITUNG, 0, VOLUMENSTROM_AKTOR_ID, k->benutzerNr, Aktor_GetFunktionOps());
  // Without a reference there is nothing to lock, so no link is made.
  if (eigener != 0 && bezug != 0) Tcc_VerbindeAktoren(env, eigener, VOLUMENSTROM_AKTOR_AUSGANG, bezug, 1);
  live->Volumenstromueberwachung_Bezugsrelais1_AktorFunktion = static_cast<int16_t>(bezug);
  BindeSchalter(env, p);
}

void Lade(Umgebung* env, const BlockKontext* k, void* rahmen) {
  auto* r = static_cast<VolumenstromueberwachungRahmen*>(rahmen);
  Anlage_WfTeilA* p = Parameter(k);
  Anlage_WfTeilRam* live = Live(k);
  if (p == nullptr || live == nullptr) {
    // The frame defaults enable the block, so a slot without records has to be switched off
    // explicitly.
    r->aktiviert = 0;
    return;
  }
  r->eingang = static_cast<uint16_t>(live->Volumenstromueberwachung_Sensor1_Funktion);
  // Has to name the same actuator, output, reference and input as the link made in Aktualisiere,
  // because the lock request is addressed by this id.
  r->verbindung = {Tcc_ErzeugeAktorFunktion(VOLUMENSTROM_AKTOR_ID, k->benutzerNr), VOLUMENSTROM_AKTOR_AUSGANG,
                   static_cast<uint16_t>(live->Volumenstromueberwachung_Bezugsrelais1_AktorFunktion), 1};
  int relais = 0;
  int ausgang = 0;
  RelaisOderAusgang_Decode(p->Bezugsrelais1_Nr, &relais, &ausgang);
  r->bezugsRelais = static_cast<uint8_t>(relais);
  r->bezugsAusgang = static_cast<uint8_t>(ausgang);
  r->zeit = p->Volumenstromueberwachung_Ueberwachungszeit;
  // The reset is a request: taken once and cleared at once.
  r->ruecksetzen = Bit(live->Status_Bits, Anlage_Wf_Volumenstromueberwachung_Status_Ruecksetzen_Bit) ? 1 : 0;
  live->Status_Bits = static_cast<uint8_t>(live->Status_Bits & ~Anlage_Wf_Volumenstromueberwachung_Status_Ruecksetzen_Bit);
  r->aktiviert = IstAktiviert(env, p) ? 1 : 0;
}

int32_t Speichere(Umgebung*, const BlockKontext* k, void* rahmen, void*) {
  const auto* r = static_cast<const VolumenstromueberwachungRahmen*>(rahmen);
  Anlage_WfTeilRam* live = Live(k);
  if (live == nullptr) return 0;
  live->Status = static_cast<int8_t>(r->status);
  // Changes only the lock bit and keeps the other bits of the shared status byte.
  live->Status_Bits = static_cast<uint8_t>(r->gesperrt ? live->Status_Bits | Anlage_Wf_Volumenstromueberwachung_Status_Gesperrt_Bit
                                                       : live->Status_Bits & ~Anlage_Wf_Volumenstromueberwachung_Status_Gesperrt_Bit);
  live->Status_Anzeige = r->aktiviert ? 0 : HeizungBaustein::STATUS_DEAKTIVIERT;
  return 0;
}

uint32_t Signatur() { return 495590628u; }
// A request on the reference's input 1 is stored on every link into it, the
// lock's link included: the monitoring runs after every other block, so the
// lock is the last word on that input in each cycle.
int8_t Prioritaet() { return TCC_PRIORITAET_MAX; }

constexpr BlockKlassenBeschreibung kBeschreibung = {
    Signatur, Prioritaet, nullptr,
    Verarbeite<VolumenstromueberwachungRahmen, VolumenstromueberwachungDaten, Volumenstromueberwachung_RahmenVorgaben,
               Volumenstromueberwachung_Algorithmus>,
    nullptr, nullptr};
constexpr BlockKlassenBenutzerFunktionen kFunktionen = {
    ErzeugenErlaubt, Erzeugt, Anlage_OnWfDeleted, Aktualisiere, Anlage_GetWfInstanzDaten, Lade, Speichere};

}  // namespace

const AnlageWfKlasse Anlage_VolumenstromueberwachungKlasse = {&kBeschreibung, &kFunktionen};
