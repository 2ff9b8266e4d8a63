#pragma once
// The class units and user-function tables of solar block group 1.
#include "TccBloecke.h"

extern const BlockKlassenBeschreibung Solar_Kollektoren_Klasse;
extern const BlockKlassenBenutzerFunktionen Solar_Kollektoren_Benutzer;
extern const BlockKlassenBeschreibung Solar_Speicher_Klasse;
extern const BlockKlassenBenutzerFunktionen Solar_Speicher_Benutzer;
extern const BlockKlassenBeschreibung Solar_Ladefreigabe_Klasse;
extern const BlockKlassenBenutzerFunktionen Solar_Ladefreigabe_Benutzer;
extern const BlockKlassenBeschreibung Solar_Ladesteuerung_Klasse;
extern const BlockKlassenBenutzerFunktionen Solar_Ladesteuerung_Benutzer;
extern const BlockKlassenBeschreibung Solar_Status_Klasse;
extern const BlockKlassenBenutzerFunktionen Solar_Status_Benutzer;
extern const BlockKlassenBeschreibung Solar_Funktionskontrolle_Klasse;
extern const BlockKlassenBenutzerFunktionen Solar_Funktionskontrolle_Benutzer;
extern const BlockKlassenBeschreibung Solar_Urlaubsfunktion_Klasse;
extern const BlockKlassenBenutzerFunktionen Solar_Urlaubsfunktion_Benutzer;
extern const BlockKlassenBeschreibung Solar_Ueberwaermeabfuhr_Klasse;
extern const BlockKlassenBenutzerFunktionen Solar_Ueberwaermeabfuhr_Benutzer;

// Forgets the layout of the last configuration (start-up, tests).
void Solar_VergissKonfiguration();

struct SolarSpeicher;
// The store order: store numbers by their reading, hottest first, stores
// without a valid reading last, equals in store order.
void Solar_SortiereSpeicher(Umgebung* env, SolarSpeicher* rec);

struct SolarKlassenSchluessel;
// OR over the objects of the class behind the key, by priority, of the mask
// that maske reads from each object's instance data; 0 when the class behind
// the key does not carry the signature.
uint8_t Solar_OderUeberObjekte(Umgebung* env, const SolarKlassenSchluessel& schluessel, uint32_t signatur,
                               uint8_t (*maske)(const void* daten));
