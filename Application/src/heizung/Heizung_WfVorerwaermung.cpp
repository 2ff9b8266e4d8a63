/*
 * Runs a pre-heating pump at a stepped speed, with an optional valve, while hot water flows.
 * Erzeugt gives the slot its actuator functions, and Aktualisiere binds the sensors and stores
 * their input functions in the live record. In each cycle Lade copies these and the settings into
 * the frame, the algorithm advances the instance data and sends the requests, and Speichere keeps
 * the status. Lade relies on what Aktualisiere stored, so that has to run first.
 */
#include "heizung/Heizung_WfVorerwaermung.h"

#include "heizung/Heizung_WfTyp.h"

using namespace HeizungWfTyp;

// Temperatures are tenths of a degree, one number per unit setting: 600 is 60.0 Celsius, 1400 is
// 140.0 Fahrenheit. Lade replaces these values, but for a slot without records it clears aktiviert
// alone and the rest stays.
void Vorerwaermung_RahmenVorgaben(const Umgebung* env, VorerwaermungRahmen* r) {
  *r = VorerwaermungRahmen{};
  r->aktiviert = 1;
  r->minDrehzahl = 100;
  r->startDrehzahl = 50;
  r->schrittweite = 10;
  r->verzoegerung = 5;
  r->tMax = Wert(env, 600, 1400);
  r->dTMax = Wert(env, 50, 100);
  r->dTEin = Wert(env, 50, 100);
  r->dTAus = Wert(env, 30, 60);
}

// The speed starts at 0, so any path that does not set it stops the pump. Both requests go out at
// the end in every case, disabled and failed included, which takes back an earlier one.
void Vorerwaermung_Algorithmus(Umgebung* env, VorerwaermungRahmen* r, VorerwaermungDaten* d) {
  int32_t drehzahl = 0;
  int fehler = 0;
  if (r->aktiviert == 0) {
    d->laeuft = 0;
    d->schritt = 0;
  } else {
    bool gueltig1 = false;
    bool fliessGueltig = false;
    const int32_t t1 = Lese(env, r->sensor, &gueltig1);
    const int32_t fluss = Lese(env, r->durchfluss, &fliessGueltig);
    // A required reading without a valid status counts as an error; one is enough to stop the pump
    // and report no value. A valid flow of 0 is a normal stop and reports off.
    fehler += gueltig1 ? 0 : 1;
    fehler += fliessGueltig ? 0 : 1;
    const bool fliesst = fliessGueltig && fluss > 0;
    if (r->oDifferenz == 0) {
      d->differenz = 1;
    } else {
      bool gueltig2 = false;
      bool gueltig3 = false;
      const int32_t quelle = Lese(env, r->quelle, &gueltig2);
      const int32_t senke = Lese(env, r->senke, &gueltig3);
      fehler += (gueltig2 ? 0 : 1) + (gueltig3 ? 0 : 1);
      // An unreadable source or sink clears the stored state, so the hysteresis begins from off
      // once both readings are back.
      if (gueltig2 && gueltig3)
        Hysterese(&d->differenz, quelle - senke, r->dTEin, r->dTAus);
      else
        d->differenz = 0;
    }

    if (fehler == 0 && fliesst && d->differenz != 0) {
      drehzahl = d->drehzahl;
      // A restart begins at the start speed, whatever the pump ran at before the stop.
      if (d->laeuft == 0) {
        drehzahl = r->startDrehzahl;
        d->laeuft = 1;
        d->schritt = 1;
      } else if (d->schritt < r->verzoegerung) {
        // With a delay of 5, the start cycle sets schritt to 1, the next four raise it to 5, and
        // the cycle after that may change the speed. Going back to 1 there gives five cycles
        // again; a delay of 0 or 1 corrects in each cycle.
        ++d->schritt;
      } else {
        // With a maximum of 60.0 degrees and a band of 5.0, 60.0 or more slows the pump, 55.0 or
        // less speeds it up, and in between the speed holds.
        if (t1 >= r->tMax) {
          drehzahl -= r->schrittweite;
          if (drehzahl < r->minDrehzahl) drehzahl = r->minDrehzahl;
        } else if (t1 <= r->tMax - r->dTMax) {
          drehzahl += r->schrittweite;
          if (drehzahl > 100) drehzahl = 100;
        }
        d->schritt = 1;
      }
    } else {
      d->laeuft = 0;
      d->schritt = 0;
    }
  }
  // A stopped pump stays at 0; only a running speed is held to the relay's
  // minimum.
  if (drehzahl < 1)
    drehzahl = 0;
  else if (drehzahl < r->minDrehzahl)
    drehzahl = r->minDrehzahl;
  if (drehzahl > 100) drehzahl = 100;
  d->drehzahl = static_cast<uint8_t>(drehzahl);
  r->drehzahl = d->drehzahl;
  r->ventilWert = r->oVentil != 0 && drehzahl >= 1 ? 100 : 0;
  Fordere(env, r->pumpe, drehzahl);
  Fordere(env, r->ventil, r->ventilWert);
  if (r->aktiviert == 0)
    r->status = HeizungBaustein::STATUS_DEAKTIVIERT;
  else if (fehler != 0)
    r->status = TCC_STATUS_KEIN_WERT;
  else
    r->status = drehzahl == 0 ? HeizungBaustein::STATUS_AUS : HeizungBaustein::STATUS_EIN;
}

namespace {

void Erzeugt(Umgebung* env, const BlockKontext* k) {
  HeizungWfTeilA* p = Heizung_InitWfSlot(env, k);
  if (p == nullptr) return;
  Heizung_WfRelaisFunktion(env, k, &p->Relais1_Funktion, &p->Relais1_Nr, HEIZUNG_WF_ID_VORERWAERMUNG_PUMPE, true);
  Heizung_WfRelaisFunktion(env, k, &p->Relais2_Funktion, &p->Relais2_Nr, HEIZUNG_WF_ID_VORERWAERMUNG_VENTIL, false);
}

void Aktualisiere(Umgebung* env, const BlockKontext* k) {
  HeizungWfTeilA* p = Parameter(k);
  HeizungWfTeilRam* live = Live(k);
  if (p == nullptr || live == nullptr) return;
  const bool differenz = Bit(p->Optionen2, HeizungWf_BwVorerwaermung_ODifferenz_Bit);
  live->Sensor1_Funktion = Temperatur(env, true, &p->Sensor1_Nr, HEIZUNG_WF_EINGANG_VORERWAERMUNG, k);
  live->SensorDurchfluss1_Funktion =
      Sensor_BindVolumenstromOderSchalter(env, 1, reinterpret_cast<uint8_t*>(&p->SensorDurchfluss1_Nr),
                                          HEIZUNG_WF_EINGANG_VORERWAERMUNG_DURCHFLUSS, k->benutzerNr);
  // The algorithm reads source and sink only with the difference option, so without it an
  // unassigned sensor raises no error.
  live->Sensor2_Funktion = Temperatur(env, differenz, &p->Sensor2_Nr, HEIZUNG_WF_EINGANG_VORERWAERMUNG_QUELLE, k);
  live->Sensor3_Funktion = Temperatur(env, differenz, &p->Sensor3_Nr, HEIZUNG_WF_EINGANG_VORERWAERMUNG_SENKE, k);
  Halte(env, true, &p->Relais1_Nr, p->Relais1_Funktion);
  Halte(env, Bit(p->Optionen2, HeizungWf_BwVorerwaermung_OVentil_Bit), &p->Relais2_Nr, p->Relais2_Funktion);
  BindeSchalter(env, p);
}

void Lade(Umgebung* env, const BlockKontext* k, void* rahmen) {
  auto* r = static_cast<VorerwaermungRahmen*>(rahmen);
  HeizungWfTeilA* p = Parameter(k);
  HeizungWfTeilRam* live = Live(k);
  if (p == nullptr || live == nullptr) {
    r->aktiviert = 0;
    return;
  }
  const bool aktiv = IstAktiviert(env, p);
  r->aktiviert = aktiv ? 1 : 0;
  live->Status_Anzeige = aktiv ? HEIZUNG_WF_GRUND_KEINER : HEIZUNG_WF_GRUND_DEAKTIVIERT;
  // Without a relay the minimum is 100, which forces a running pump to full speed: a start speed
  // of 50 becomes 100. The clamp keeps a negative minimum from turning into a large number in the
  // unsigned field.
  const int8_t min = p->Relais1_Nr != 0 ? Aktor_GetMinDrehzahl(p->Relais1_Nr) : 100;
  r->minDrehzahl = static_cast<uint8_t>(min < 0 ? 0 : (min > 100 ? 100 : min));
  r->sensor = live->Sensor1_Funktion;
  r->durchfluss = live->SensorDurchfluss1_Funktion;
  r->oDifferenz = Bit(p->Optionen2, HeizungWf_BwVorerwaermung_ODifferenz_Bit) ? 1 : 0;
  r->quelle = r->oDifferenz != 0 ? live->Sensor2_Funktion : 0;
  r->senke = r->oDifferenz != 0 ? live->Sensor3_Funktion : 0;
  r->oVentil = Bit(p->Optionen2, HeizungWf_BwVorerwaermung_OVentil_Bit) ? 1 : 0;
  r->pumpe = static_cast<uint16_t>(p->Relais1_Funktion);
  r->ventil = r->oVentil != 0 ? static_cast<uint16_t>(p->Relais2_Funktion) : 0;
  r->startDrehzahl = static_cast<uint8_t>(p->BwVorerwaermung_Startdrehzahl);
  r->schrittweite = static_cast<uint8_t>(p->BwVorerwaermung_Schrittweite);
  r->verzoegerung = static_cast<uint8_t>(p->BwVorerwaermung_dtVerzoegerung);
  r->tMax = Wert(env, p->BwVorerwaermung_TMax_C, p->BwVorerwaermung_TMax_F);
  // The kelvin band is stored signed, the Fahrenheit one unsigned.
  r->dTMax = Wert(env, static_cast<int8_t>(p->BwVorerwaermung_dTMax_K), static_cast<uint8_t>(p->BwVorerwaermung_dTMax_R));
  r->dTEin = Wert(env, p->BwVorerwaermung_dTEin_K, p->BwVorerwaermung_dTEin_R);
  r->dTAus = Wert(env, p->BwVorerwaermung_dTAus_K, p->BwVorerwaermung_dTAus_R);
}

// The speed is not stored here; it reaches the relay by the request and carries over in the
// instance data.
int32_t Speichere(Umgebung*, const BlockKontext* k, void* rahmen, void*) {
  const auto* r = static_cast<const VorerwaermungRahmen*>(rahmen);
  HeizungWfTeilRam* live = Live(k);
  if (live == nullptr) return 0;
  live->Status = static_cast<int8_t>(r->status);
  return 0;
}

uint32_t Signatur() { return 0x52E6BFADu; }

constexpr BlockKlassenBeschreibung kBeschreibung = {
    Signatur, nullptr, nullptr,
    Verarbeite<VorerwaermungRahmen, VorerwaermungDaten, Vorerwaermung_RahmenVorgaben, Vorerwaermung_Algorithmus>,
    nullptr, nullptr};
constexpr BlockKlassenBenutzerFunktionen kFunktionen = {Heizung_WfErzeugenErlaubt, Erzeugt,  Heizung_OnWfDeleted,
                                                        Aktualisiere,              Heizung_GetWfInstanzDaten,
                                                        Lade,                      Speichere};

}  // namespace

const HeizungWfKlasse Heizung_BwVorerwaermungKlasse = {&kBeschreibung, &kFunktionen};
