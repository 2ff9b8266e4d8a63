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
extern const BlockKlassenBeschreibung Solar_Funktionskontrolle_Klasse;
extern const BlockKlassenBeschreibung Solar_Urlaubsfunktion_Klasse;
extern const BlockKlassenBeschreibung Solar_Ueberwaermeabfuhr_Klasse;

// Forgets the layout of the last configuration (start-up, tests).
void Solar_VergissKonfiguration();
