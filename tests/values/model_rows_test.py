"""Row-by-row check of the solar, system-function, heat-meter, screed-drying and
settings values of the model against the rows written out below: for every row, the
number of values that match it, their storage, kind (with quantity tag or wrap),
range, step and text format.

The describe and print behaviour of the same rows (limits and steps at the edit
digits, the text of a sample value in each mode and unit) is checked by the C++
tests of the templates once the template rows are interpreted.
"""
from __future__ import annotations

import os
import re
import unittest

from heating_rows_test import ROWS as HEATING_ROWS
from modelfixtures import ROOT, instance_pattern, load_model, storage_code, vm

# (value with instance numbers written as N, count, storage, kind, range, step, text)
ROWS = [
    ('Solar_Beladungstyp', 1, 'bit 0', '259', '0..1', '1', 'enum 57'),
    ('Solar_Funktionskontrolle_CodeZuSenden', 1, 'computed', '130', '0..9999', '1', '-'),
    ('Solar_Funktionskontrolle_Datenspeicher_Basis_Fehlercode', 1, 'i16', '130', '0..9999', '1', '-'),
    ('Solar_Funktionskontrolle_Echtzeituhr_Basis_Fehlercode', 1, 'i16', '130', '0..9999', '1', '-'),
    ('Solar_Funktionskontrolle_Kurzschluss_Basis_Fehlercode', 1, 'i16', '130', '0..9999', '1', '-'),
    ('Solar_Funktionskontrolle_Minderdruck_Basis_Fehlercode', 1, 'i16', '130', '0..9999', '1', '-'),
    ('Solar_Funktionskontrolle_Minderdruck_NumerischHoechsteWf', 1, 'i16', '130', '0..9999', '1', 'enum 6'),
    ('Solar_Funktionskontrolle_Nachtzirkulation_Basis_Fehlercode', 1, 'i16', '130', '0..9999', '1', '-'),
    ('Solar_Funktionskontrolle_Neustarts_Basis_Fehlercode', 1, 'i16', '130', '0..9999', '1', '-'),
    ('Solar_Funktionskontrolle_SpeicherMaximalCount_SpeicherN', 5, 'i16', '130', '0..9999', '1', 'v'),
    ('Solar_Funktionskontrolle_SpeicherMaximal_Basis_Fehlercode', 1, 'i16', '130', '0..9999', '1', '-'),
    ('Solar_Funktionskontrolle_SpeicherMaximal_SpeicherMaske', 1, 'i8', '125', '0..31', '1', 'store bit-mask text'),
    ('Solar_Funktionskontrolle_Ueberdruck_Basis_Fehlercode', 1, 'i16', '130', '0..9999', '1', '-'),
    ('Solar_Funktionskontrolle_Ueberdruck_NumerischHoechsteWf', 1, 'i16', '130', '0..9999', '1', 'enum 6'),
    ('Solar_Funktionskontrolle_Unterbrechung_Basis_Fehlercode', 1, 'i16', '130', '0..9999', '1', '-'),
    ('Solar_Funktionskontrolle_VlRlVertauscht_Basis_Fehlercode', 1, 'i16', '130', '0..9999', '1', '-'),
    ('Solar_Funktionskontrolle_Volumenstromueberwachung_Basis_Fehlercode', 1, 'i16', '130', '0..9999', '1', '-'),
    ('Solar_Funktionskontrolle_Volumenstromueberwachung_NumerischHoechsteWf', 1, 'i16', '130', '0..9999', '1', 'enum 6'),
    ('Solar_Funktionskontrolle_dTZuHoch_Basis_Fehlercode', 1, 'i16', '130', '0..9999', '1', '-'),
    ('Solar_KolN_Name', 3, 'i8', '198', '0..4', '1', 'enum 20'),
    ('Solar_KolN_SensorN_Wert', 3, 'computed', '184', '0..0', '1', 'by unit selector: v/10, " °C" or v/10, " °F"'),
    ('Solar_KolN_Tmin_C', 3, 'i16', '130 T', '100..900', '10', 'v/10, " °C"'),
    ('Solar_KolN_Tmin_F', 3, 'i16', '130 T', '500..1940', '20', 'v/10, " °F"'),
    ('Solar_KolN_Tnot_C', 3, 'i16', '130 T', '800..2000', '10', 'v/10, " °C"'),
    ('Solar_KolN_Tnot_F', 3, 'i16', '130 T', '1760..3920', '20', 'v/10, " °F"'),
    ('Solar_Losreissimpuls', 1, 'i16', '130', '10..300', '1', 'v, " s"'),
    ('Solar_Pausendrehzahl', 1, 'i8', '130', '20..100', '1', 'v, "%"'),
    ('Solar_Pendelpause', 1, 'i8', '130', '1..5', '1', 'v, " min"'),
    ('Solar_Pumpenverzoegerung', 1, 'i16', '130', '5..600', '5', 'v, " s"'),
    ('Solar_RelaisN_Wert', 10, 'computed', '10', '0..0', '1', 'v, "%"'),
    ('Solar_RuecklaufSensor_Wert', 1, 'computed', '184', '0..0', '1', 'by unit selector: v/10, " °C" or v/10, " °F"'),
    ('Solar_SpN_Anstieg_K', 5, 'u8', '130 dT', '10..200', '5', 'v, 1 dec, " K"'),
    ('Solar_SpN_Anstieg_R', 5, 'i16', '130 dT', '20..400', '10', 'v, 1 dec, " °R"'),
    ('Solar_SpN_Hmax_K', 5, 'i8', '130 dT', '1..100', '1', 'v, 1 dec, " K"'),
    ('Solar_SpN_Hmax_R', 5, 'u8', '130 dT', '2..200', '2', 'v, 1 dec, " °R"'),
    ('Solar_SpN_MinDrehzahl', 5, 'i8', '130', '20..100', '1', 'v, "%"'),
    ('Solar_SpN_Name', 5, 'i8', '200', '0..6', '1', 'enum 21'),
    ('Solar_SpN_SensorN_Wert', 5, 'computed', '184', '0..0', '1', 'by unit selector: v/10, " °C" or v/10, " °F"'),
    ('Solar_SpN_Tmax_C', 5, 'i16', '130 T', '40..950', '10', 'v/10, " °C"'),
    ('Solar_SpN_Tmax_F', 5, 'i16', '130 T', '400..2040', '20', 'v/10, " °F"'),
    ('Solar_SpN_Tsoll_C', 5, 'i16', '130 T', '40..950', '10', 'v/10, " °C"'),
    ('Solar_SpN_Tsoll_F', 5, 'i16', '130 T', '400..2040', '20', 'v/10, " °F"'),
    ('Solar_SpN_Vorrang', 5, 'i8', '130', '1..5', '1', 'v'),
    ('Solar_SpN_dTaus_K', 5, 'u8', '130 dT', '5..195', '5', 'v, 1 dec, " K"'),
    ('Solar_SpN_dTaus_R', 5, 'i16', '130 dT', '10..390', '10', 'v, 1 dec, " °R"'),
    ('Solar_SpN_dTein_K', 5, 'u8', '130 dT', '10..200', '5', 'v, 1 dec, " K"'),
    ('Solar_SpN_dTein_R', 5, 'i16', '130 dT', '20..400', '10', 'v, 1 dec, " °R"'),
    ('Solar_SpN_dTsoll_K', 5, 'i16', '130 dT', '15..300', '5', 'v, 1 dec, " K"'),
    ('Solar_SpN_dTsoll_R', 5, 'i16', '130 dT', '30..600', '10', 'v, 1 dec, " °R"'),
    ('Solar_SpN_tMin', 5, 'i16', '130', '0..300', '1', 'v, " s"'),
    ('Solar_Spreizladung_dTDifferenz_K', 1, 'i16', '130 dT', '200..900', '10', 'v/10, " K"'),
    ('Solar_Spreizladung_dTDifferenz_R', 1, 'i16', '130 dT', '400..1800', '20', 'v/10, " °R"'),
    ('Solar_Umwaelzzeit', 1, 'i8', '130', '1..60', '1', 'v, " min"'),
    ('Solar_Urlaubsfunktion_Kollektorkuehlung_TKolMax_C', 1, 'i16', '130 T', '700..1900', '10', 'v/10, " °C"'),
    ('Solar_Urlaubsfunktion_Kollektorkuehlung_TKolMax_F', 1, 'i16', '130 T', '1580..3740', '20', 'v/10, " °F"'),
    ('Solar_Urlaubsfunktion_Kuehlung', 1, 'i8', '202', '0..2', '1', 'enum 25'),
    ('Solar_Urlaubsfunktion_Speicherkuehlung_dTAus_K', 1, 'i16', '130 dT', '5..295', '5', 'v, 1 dec, " K"'),
    ('Solar_Urlaubsfunktion_Speicherkuehlung_dTAus_R', 1, 'i16', '130 dT', '10..590', '10', 'v, 1 dec, " °R"'),
    ('Solar_Urlaubsfunktion_Speicherkuehlung_dTEin_K', 1, 'i16', '130 dT', '10..300', '5', 'v, 1 dec, " K"'),
    ('Solar_Urlaubsfunktion_Speicherkuehlung_dTEin_R', 1, 'i16', '130 dT', '20..600', '10', 'v, 1 dec, " °R"'),
    ('Solar_Urlaubsfunktion_TSpNMax_C', 5, 'i16', '130 T', '40..950', '10', 'v/10, " °C"'),
    ('Solar_Urlaubsfunktion_TSpNMax_F', 5, 'i16', '130 T', '400..2040', '20', 'v/10, " °F"'),
    ('Solar_Urlaubsfunktion_Ueberwaermeabfuhr_TAus_C', 1, 'i16', '130 T', '40..950', '10', 'v/10, " °C"'),
    ('Solar_Urlaubsfunktion_Ueberwaermeabfuhr_TAus_F', 1, 'i16', '130 T', '400..2040', '20', 'v/10, " °F"'),
    ('Solar_Urlaubsfunktion_Ueberwaermeabfuhr_TEin_C', 1, 'i16', '130 T', '40..950', '10', 'v/10, " °C"'),
    ('Solar_Urlaubsfunktion_Ueberwaermeabfuhr_TEin_F', 1, 'i16', '130 T', '400..2040', '20', 'v/10, " °F"'),
    ('Solar_Urlaubsfunktion_VorrangN', 5, 'i8', '130', '0..5', '1', 'v (special enum 8 first)'),
    ('Solar_VorlaufSensor_Wert', 1, 'computed', '184', '0..0', '1', 'by unit selector: v/10, " °C" or v/10, " °F"'),
    ('Solar_WfN_Bereitschaft_TKolMax_C', 1, 'i16', '130 T', '700..1900', '10', 'v/10, " °C"'),
    ('Solar_WfN_Bereitschaft_TKolMax_F', 1, 'i16', '130 T', '1580..3740', '20', 'v/10, " °F"'),
    ('Solar_WfN_Bereitschaft_Variante', 1, 'i8', '204', '0..2', '1', 'enum 24'),
    ('Solar_WfN_Bereitschaft_VorrangN', 5, 'i8', '130', '0..5', '1', 'v (special enum 8 first)'),
    ('Solar_WfN_Bereitschaft_dTAus_K', 1, 'i16', '130 dT', '5..295', '5', 'v, 1 dec, " K"'),
    ('Solar_WfN_Bereitschaft_dTAus_R', 1, 'i16', '130 dT', '10..590', '10', 'v, 1 dec, " °R"'),
    ('Solar_WfN_Bereitschaft_dTEin_K', 1, 'i16', '130 dT', '10..300', '5', 'v, 1 dec, " K"'),
    ('Solar_WfN_Bereitschaft_dTEin_R', 1, 'i16', '130 dT', '20..600', '10', 'v, 1 dec, " °R"'),
    ('Solar_WfN_Bypass_KollektorMaske', 3, 'i8', '125', '0..7', '1', 'collector bit-mask text'),
    ('Solar_WfN_Bypass_SensorN_Wert', 3, 'computed', '184', '0..0', '1', 'by unit selector: v/10, " °C" or v/10, " °F"'),
    ('Solar_WfN_Bypass_Variante', 3, 'bit 0', '206', '0..1', '1', 'enum 23'),
    ('Solar_WfN_Bypass_dTaus_K', 3, 'u8', '130 dT', '5..195', '5', 'v, 1 dec, " K"'),
    ('Solar_WfN_Bypass_dTaus_R', 3, 'i16', '130 dT', '10..390', '10', 'v, 1 dec, " °R"'),
    ('Solar_WfN_Bypass_dTein_K', 3, 'u8', '130 dT', '10..200', '5', 'v, 1 dec, " K"'),
    ('Solar_WfN_Bypass_dTein_R', 3, 'i16', '130 dT', '20..400', '10', 'v, 1 dec, " °R"'),
    ('Solar_WfN_DrainBack_Befuellzeit', 1, 'i8', '130', '1..30', '1', 'v, " min"'),
    ('Solar_WfN_DrainBack_DrainImpuls_Dauer', 1, 'i8', '130', '1..60', '1', 'v, " s"'),
    ('Solar_WfN_DrainBack_DrainImpuls_Verzoegerung', 1, 'i8', '130', '1..30', '1', 'v, " min"'),
    ('Solar_WfN_DrainBack_Erholungszeit', 1, 'u8', '130', '10..150', '5', 'v, 1 dec, " min"'),
    ('Solar_WfN_DrainBack_Initialisierungszeit', 1, 'i8', '130', '1..100', '1', 'v, " s"'),
    ('Solar_WfN_Druckueberwachung_Minderdruck_pAus_Bar', 16, 'i16', '130 p', '0..1000', '10', 'v/10, 1 dec, " bar"'),
    ('Solar_WfN_Druckueberwachung_Minderdruck_pAus_Psi', 16, 'i16', '130 p', '0..1450', '10', 'v/10, " psi"'),
    ('Solar_WfN_Druckueberwachung_Minderdruck_pEin_Bar', 16, 'i16', '130 p', '0..1000', '10', 'v/10, 1 dec, " bar"'),
    ('Solar_WfN_Druckueberwachung_Minderdruck_pEin_Psi', 16, 'i16', '130 p', '0..1450', '10', 'v/10, " psi"'),
    ('Solar_WfN_Druckueberwachung_SensorN_Wert', 16, 'computed', '158', '0..0', '1', 'by unit selector: v/10, 1 dec, " bar" or v/10, " psi"'),
    ('Solar_WfN_Druckueberwachung_Ueberdruck_pAus_Bar', 16, 'i16', '130 p', '0..1000', '10', 'v/10, 1 dec, " bar"'),
    ('Solar_WfN_Druckueberwachung_Ueberdruck_pAus_Psi', 16, 'i16', '130 p', '0..1450', '10', 'v/10, " psi"'),
    ('Solar_WfN_Druckueberwachung_Ueberdruck_pEin_Bar', 16, 'i16', '130 p', '0..1000', '10', 'v/10, 1 dec, " bar"'),
    ('Solar_WfN_Druckueberwachung_Ueberdruck_pEin_Psi', 16, 'i16', '130 p', '0..1450', '10', 'v/10, " psi"'),
    ('Solar_WfN_ExtWT_Mindestlaufzeit', 5, 'i8', '130', '1..15', '1', 'v, " min"'),
    ('Solar_WfN_ExtWT_Nachlaufzeit', 5, 'i8', '130', '0..15', '1', 'v, " min"'),
    ('Solar_WfN_ExtWT_RelaisN_Wert', 5, 'computed', '10', '0..0', '1', 'v, "%"'),
    ('Solar_WfN_ExtWT_SensorN_Wert', 5, 'computed', '184', '0..0', '1', 'by unit selector: v/10, " °C" or v/10, " °F"'),
    ('Solar_WfN_ExtWT_SpeicherMaske', 5, 'i8', '125', '0..31', '1', 'store bit-mask text'),
    ('Solar_WfN_ExtWT_Status_dTZiel_K', 5, 'i16', '130 dT', '-10000..10000', '1', 'v/10, " K"'),
    ('Solar_WfN_ExtWT_Status_dTZiel_R', 5, 'i16', '130 dT', '-20000..20000', '1', 'v/10, " °R"'),
    ('Solar_WfN_ExtWT_TFrost_C', 5, 'u8', '130 T', '40..200', '10', 'v/10, " °C"'),
    ('Solar_WfN_ExtWT_TFrost_F', 5, 'i16', '130 T', '400..680', '20', 'v/10, " °F"'),
    ('Solar_WfN_ExtWT_TSpeicherFrost_C', 5, 'i16', '130 T', '50..400', '10', 'v/10, " °C"'),
    ('Solar_WfN_ExtWT_TSpeicherFrost_F', 5, 'i16', '130 T', '420..1040', '20', 'v/10, " °F"'),
    ('Solar_WfN_ExtWT_ZieltemperaturSekundaer_C', 5, 'i16', '130 T', '150..950', '10', 'v/10, " °C"'),
    ('Solar_WfN_ExtWT_ZieltemperaturSekundaer_F', 5, 'i16', '130 T', '600..2040', '20', 'v/10, " °F"'),
    ('Solar_WfN_ExtWT_dTAnstieg_K', 5, 'i16', '130 dT', '10..300', '10', 'v/10, " K"'),
    ('Solar_WfN_ExtWT_dTAnstieg_R', 5, 'i16', '130 dT', '20..600', '20', 'v/10, " °R"'),
    ('Solar_WfN_ExtWT_dTSpeicherFrost_K', 5, 'i16', '130 dT', '10..300', '10', 'v/10, " K"'),
    ('Solar_WfN_ExtWT_dTSpeicherFrost_R', 5, 'i16', '130 dT', '20..600', '20', 'v/10, " °R"'),
    ('Solar_WfN_ExtWT_dTaus_K', 5, 'u8', '130 dT', '5..195', '5', 'v, 1 dec, " K"'),
    ('Solar_WfN_ExtWT_dTaus_R', 5, 'i16', '130 dT', '10..390', '10', 'v, 1 dec, " °R"'),
    ('Solar_WfN_ExtWT_dTein_K', 5, 'u8', '130 dT', '10..200', '5', 'v, 1 dec, " K"'),
    ('Solar_WfN_ExtWT_dTein_R', 5, 'i16', '130 dT', '20..400', '10', 'v, 1 dec, " °R"'),
    ('Solar_WfN_Frostschutz_KollektorMaske', 3, 'i8', '125', '0..7', '1', 'collector bit-mask text'),
    ('Solar_WfN_Frostschutz_Status_SpeicherMaske', 3, 'i8', '125', '0..31', '1', 'store bit-mask text'),
    ('Solar_WfN_Frostschutz_Status_dtDauerSekunden', 3, '32-bit', '130', '0..0', '1', 'v, " s"'),
    ('Solar_WfN_Frostschutz_TKolAus_C', 3, 'i16', '130 T', '-390..160', '10', 'v/10, " °C"'),
    ('Solar_WfN_Frostschutz_TKolAus_F', 3, 'i16', '130 T', '-380..600', '20', 'v/10, " °F"'),
    ('Solar_WfN_Frostschutz_TKolEin_C', 3, 'i16', '130 T', '-400..150', '10', 'v/10, " °C"'),
    ('Solar_WfN_Frostschutz_TKolEin_F', 3, 'i16', '130 T', '-400..580', '20', 'v/10, " °F"'),
    ('Solar_WfN_Frostschutz_TSpMin_C', 3, 'u8', '130 T', '40..150', '10', 'v/10, " °C"'),
    ('Solar_WfN_Frostschutz_TSpMin_F', 3, 'i16', '130 T', '400..600', '20', 'v/10, " °F"'),
    ('Solar_WfN_Frostschutz_VorrangN', 15, 'i8', '130', '1..5', '1', 'v'),
    ('Solar_WfN_KtBypass_Einstrahlung', 1, 'i16', '130 E', '100..500', '50', 'v, " W/m²"'),
    ('Solar_WfN_KtBypass_KollektorMaske', 1, 'i8', '125', '0..7', '1', 'collector bit-mask text'),
    ('Solar_WfN_KtBypass_SensorEinstrahlung_Wert', 1, 'computed', '167', '0..0', '1', 'v, " W/m²"'),
    ('Solar_WfN_KtBypass_Status_Verzoegerung', 1, 'i16', '130', '0..0', '1', 'v, " s"'),
    ('Solar_WfN_KtBypass_Verzoegerung', 1, 'i16', '130', '10..300', '1', 'v, " s"'),
    ('Solar_WfN_NhUnterdrueckung_SpeicherMaske', 16, 'i8', '125', '0..31', '1', 'store bit-mask text'),
    ('Solar_WfN_Parallelrelais_SpeicherMaske', 16, 'i8', '125', '0..31', '1', 'store bit-mask text'),
    ('Solar_WfN_Roehrenkollektor_KollektorMaske', 3, 'i8', '125', '0..7', '1', 'collector bit-mask text'),
    ('Solar_WfN_Roehrenkollektor_Laufzeit', 3, 'i16', '130', '5..600', '5', 'v, " s"'),
    ('Solar_WfN_Roehrenkollektor_Pausezeit', 3, 'i8', '130', '1..60', '1', 'v, " min"'),
    ('Solar_WfN_Roehrenkollektor_Status_ProgressPhase', 3, 'i8', '212', '0..5', '1', 'enum 22'),
    ('Solar_WfN_Roehrenkollektor_tBeginn', 3, 'i16', '247', '0..1410', '30', 'hh:mm'),
    ('Solar_WfN_Roehrenkollektor_tEnde', 3, 'i16', '247', '0..1410', '30', 'hh:mm'),
    ('Solar_WfN_Ueberwaerme_KollektorMaske', 16, 'i8', '125', '0..7', '1', 'collector bit-mask text'),
    ('Solar_WfN_Ueberwaerme_TKolMax_C', 16, 'i16', '130 T', '400..1900', '10', 'v/10, " °C"'),
    ('Solar_WfN_Ueberwaerme_TKolMax_F', 16, 'i16', '130 T', '1040..3740', '20', 'v/10, " °F"'),
    ('Solar_WfN_Ueberwaerme_Variante', 16, 'bit 3', '235', '0..1', '1', 'enum 15'),
    ('Solar_WfN_Ueberwaerme_dTKolMaxVentil_K', 16, 'i8', '130 dT', '0..100', '10', 'v, 1 dec, " K"'),
    ('Solar_WfN_Ueberwaerme_dTKolMaxVentil_R', 16, 'u8', '130 dT', '0..200', '20', 'v, 1 dec, " °R"'),
    ('Solar_WfN_Volumenstromueberwachung_SensorN_Wert', 16, 'computed', '193', '0..0', '1', 'by unit selector: v, " l/h" or v, " gal/h"'),
    ('Solar_WfN_Volumenstromueberwachung_SpeicherMaske', 16, 'i8', '125', '0..31', '1', 'store bit-mask text'),
    ('Solar_WfN_Volumenstromueberwachung_Status_Gesperrt', 16, 'i8', '125', '0..31', '1', 'store bit-mask text'),
    ('Solar_WfN_Volumenstromueberwachung_Ueberwachungszeit', 16, 'i16', '130', '1..300', '1', 'v, " s"'),
    ('Solar_WfN_Zieltemperatur_Anstieg_K', 1, 'u8', '130 dT', '10..200', '5', 'v, 1 dec, " K"'),
    ('Solar_WfN_Zieltemperatur_Anstieg_R', 1, 'i16', '130 dT', '20..400', '10', 'v, 1 dec, " °R"'),
    ('Solar_WfN_Zieltemperatur_Status_dTZiel_K', 1, 'i16', '130 dT', '-10000..10000', '1', 'v/10, " K"'),
    ('Solar_WfN_Zieltemperatur_Status_dTZiel_R', 1, 'i16', '130 dT', '-20000..20000', '1', 'v/10, " °R"'),
    ('Solar_WfN_Zieltemperatur_Zieltemperatur_C', 1, 'i16', '130 T', '200..1100', '10', 'v/10, " °C"'),
    ('Solar_WfN_Zieltemperatur_Zieltemperatur_F', 1, 'i16', '130 T', '680..2300', '20', 'v/10, " °F"'),
    ('Solar_WfN_Zwillingspumpe_Laufzeit', 16, 'i8', '130', '1..48', '1', 'v, " h"'),
    ('Solar_WfN_Zwillingspumpe_Volumenstromueberwachung_Status_Gesperrt', 16, 'i8', '236', '0..3', '1', 'enum 14'),
    ('Solar_WfN_Zwillingspumpe_Volumenstromueberwachung_Verzoegerung', 16, 'i8', '130', '1..10', '1', 'v, " min"'),
    ('Anlage_WTUmwaelzpumpe_Nachlaufzeit', 1, 'i8', '130', '0..60', '1', 'v, " s"'),
    ('Anlage_WTUmwaelzpumpe_RuhemodusDauer', 1, 'u8', '130', '5..240', '5', 'v, 1 dec, " Std"'),
    ('Anlage_WTUmwaelzpumpe_SollDrehzahl', 1, 'i8', '130', '20..100', '1', 'v, "%"'),
    ('Anlage_WTUmwaelzpumpe_Status_Nachlaufzeit_Countdown', 1, 'i8', '130', '0..60', '1', 'v, " s"'),
    ('Anlage_WTUmwaelzpumpe_Status_Ruhemodus_Countdown', 1, 'i16', '247', '0..1440', '60', 'hh:mm'),
    ('Anlage_WfN_Boilerladung_TBoilerAus_C', 16, 'i16', '130 T', '10..950', '10', 'v/10, " °C"'),
    ('Anlage_WfN_Boilerladung_TBoilerAus_F', 16, 'i16', '130 T', '340..2040', '20', 'v/10, " °F"'),
    ('Anlage_WfN_Boilerladung_TBoilerEin_C', 16, 'i16', '130 T', '0..940', '10', 'v/10, " °C"'),
    ('Anlage_WfN_Boilerladung_TBoilerEin_F', 16, 'i16', '130 T', '320..2020', '20', 'v/10, " °F"'),
    ('Anlage_WfN_Feststoffkessel_Anstieg_K', 16, 'u8', '130 dT', '10..200', '5', 'v, 1 dec, " K"'),
    ('Anlage_WfN_Feststoffkessel_Anstieg_R', 16, 'i16', '130 dT', '20..400', '10', 'v, 1 dec, " °R"'),
    ('Anlage_WfN_Feststoffkessel_Mischer_dTAuf_K', 16, 'i16', '130 dT', '5..300', '5', 'v, 1 dec, " K"'),
    ('Anlage_WfN_Feststoffkessel_Mischer_dTAuf_R', 16, 'i16', '130 dT', '10..600', '10', 'v, 1 dec, " °R"'),
    ('Anlage_WfN_Feststoffkessel_Mischer_dTZu_K', 16, 'i16', '130 dT', '0..295', '5', 'v, 1 dec, " K"'),
    ('Anlage_WfN_Feststoffkessel_Mischer_dTZu_R', 16, 'i16', '130 dT', '10..590', '10', 'v, 1 dec, " °R"'),
    ('Anlage_WfN_Feststoffkessel_Mischer_dtIntervall', 16, 'i8', '130', '1..20', '1', 'v, " s"'),
    ('Anlage_WfN_Feststoffkessel_Status_Richtung', 16, 'i8', '18', '0..2', '1', 'enum 17'),
    ('Anlage_WfN_Feststoffkessel_TMax_C', 16, 'i16', '130 T', '40..950', '10', 'v/10, " °C"'),
    ('Anlage_WfN_Feststoffkessel_TMax_F', 16, 'i16', '130 T', '400..2040', '20', 'v/10, " °F"'),
    ('Anlage_WfN_Feststoffkessel_TMin_C', 16, 'i16', '130 T', '40..950', '10', 'v/10, " °C"'),
    ('Anlage_WfN_Feststoffkessel_TMin_F', 16, 'i16', '130 T', '400..2040', '20', 'v/10, " °F"'),
    ('Anlage_WfN_Feststoffkessel_Zieltemperatur_TZiel_C', 16, 'i16', '130 T', '300..850', '10', 'v/10, " °C"'),
    ('Anlage_WfN_Feststoffkessel_Zieltemperatur_TZiel_F', 16, 'i16', '130 T', '860..1860', '20', 'v/10, " °F"'),
    ('Anlage_WfN_Feststoffkessel_dTAus_K', 16, 'i16', '130 dT', '10..290', '10', 'v, 1 dec, " K"'),
    ('Anlage_WfN_Feststoffkessel_dTAus_R', 16, 'i16', '130 dT', '20..580', '20', 'v, 1 dec, " °R"'),
    ('Anlage_WfN_Feststoffkessel_dTEin_K', 16, 'i16', '130 dT', '20..300', '10', 'v, 1 dec, " K"'),
    ('Anlage_WfN_Feststoffkessel_dTEin_R', 16, 'i16', '130 dT', '40..600', '20', 'v, 1 dec, " °R"'),
    ('Anlage_WfN_Feststoffkessel_dTSoll_K', 16, 'i16', '130 dT', '30..400', '10', 'v, 1 dec, " K"'),
    ('Anlage_WfN_Feststoffkessel_dTSoll_R', 16, 'i16', '130 dT', '60..800', '20', 'v, 1 dec, " °R"'),
    ('Anlage_WfN_Funktionsblock_Anstieg_K', 16, 'u8', '130 dT', '5..200', '5', 'v, 1 dec, " K"'),
    ('Anlage_WfN_Funktionsblock_Anstieg_R', 16, 'i16', '130 dT', '10..400', '10', 'v, 1 dec, " °R"'),
    ('Anlage_WfN_Funktionsblock_Bezugsrelais_Modus', 16, 'i8', '19', '0..3', '1', 'enum 18'),
    ('Anlage_WfN_Funktionsblock_TTh1Aus_C', 16, 'i16', '130 T', '-400..2500', '10', 'v/10, " °C"'),
    ('Anlage_WfN_Funktionsblock_TTh1Aus_F', 16, 'i16', '130 T', '-400..4820', '20', 'v/10, " °F"'),
    ('Anlage_WfN_Funktionsblock_TTh1Ein_C', 16, 'i16', '130 T', '-400..2500', '10', 'v/10, " °C"'),
    ('Anlage_WfN_Funktionsblock_TTh1Ein_F', 16, 'i16', '130 T', '-400..4820', '20', 'v/10, " °F"'),
    ('Anlage_WfN_Funktionsblock_TTh2Aus_C', 16, 'i16', '130 T', '-400..2500', '10', 'v/10, " °C"'),
    ('Anlage_WfN_Funktionsblock_TTh2Aus_F', 16, 'i16', '130 T', '-400..4820', '20', 'v/10, " °F"'),
    ('Anlage_WfN_Funktionsblock_TTh2Ein_C', 16, 'i16', '130 T', '-400..2500', '10', 'v/10, " °C"'),
    ('Anlage_WfN_Funktionsblock_TTh2Ein_F', 16, 'i16', '130 T', '-400..4820', '20', 'v/10, " °F"'),
    ('Anlage_WfN_Funktionsblock_VolumenstromAus_GpMin', 16, '32-bit', '130 Q', '1..2638', 'per digit 10/1', 'v, 1 dec, " gal/min"'),
    ('Anlage_WfN_Funktionsblock_VolumenstromAus_LpMin', 16, '32-bit', '130 Q', '5..9985', 'per digit 10/1', 'v, 1 dec, " l/min"'),
    ('Anlage_WfN_Funktionsblock_VolumenstromEin_GpMin', 16, '32-bit', '130 Q', '3..2639', 'per digit 10/1', 'v, 1 dec, " gal/min"'),
    ('Anlage_WfN_Funktionsblock_VolumenstromEin_LpMin', 16, '32-bit', '130 Q', '10..9990', 'per digit 10/1', 'v, 1 dec, " l/min"'),
    ('Anlage_WfN_Funktionsblock_dTAus_K', 16, 'i16', '130 dT', '5..495', '5', 'v, 1 dec, " K"'),
    ('Anlage_WfN_Funktionsblock_dTAus_R', 16, 'i16', '130 dT', '10..990', '10', 'v, 1 dec, " °R"'),
    ('Anlage_WfN_Funktionsblock_dTEin_K', 16, 'i16', '130 dT', '10..500', '5', 'v, 1 dec, " K"'),
    ('Anlage_WfN_Funktionsblock_dTEin_R', 16, 'i16', '130 dT', '20..1000', '10', 'v, 1 dec, " °R"'),
    ('Anlage_WfN_Funktionsblock_dTSoll_K', 16, 'i16', '130 dT', '20..1000', '10', 'v/10, " K"'),
    ('Anlage_WfN_Funktionsblock_dTSoll_R', 16, 'i16', '130 dT', '40..2000', '20', 'v/10, " °R"'),
    ('Anlage_WfN_Funktionsblock_dtMindestausschaltzeit', 16, 'i16', '247', '1..1439', 'per digit 60/1', 'hh:mm'),
    ('Anlage_WfN_Mischer_Status_Richtung', 16, 'i8', '20', '0..2', '1', 'enum 16'),
    ('Anlage_WfN_Mischer_TZiel_C', 16, 'i16', '130 T', '0..1300', '10', 'v/10, " °C"'),
    ('Anlage_WfN_Mischer_TZiel_F', 16, 'i16', '130 T', '320..2660', '20', 'v/10, " °F"'),
    ('Anlage_WfN_Mischer_dtIntervall', 16, 'i8', '130', '1..20', '1', 'v, " s"'),
    ('Anlage_WfN_Parallelrelais_dtNachlauf', 16, 'i8', '130', '1..30', '1', 'v, " min"'),
    ('Anlage_WfN_Parallelrelais_dtVerzoegerung', 16, 'i8', '130', '1..30', '1', 'v, " min"'),
    ('Anlage_WfN_RLBeimischung_HeizkreisInternMaske', 16, 'i8', '125', '0..127', '1', 'circuit bit-mask text'),
    ('Anlage_WfN_RLBeimischung_Justierzeit', 16, 'i16', '247 wrap', '0..1380', '60', 'hh:mm'),
    ('Anlage_WfN_RLBeimischung_Mischerlaufzeit', 16, 'i16', '130', '10..600', '1', 'v, " s"'),
    ('Anlage_WfN_RLBeimischung_Mischerstellzeit', 16, 'i8', '130', '1..20', '1', 'v, " s"'),
    ('Anlage_WfN_RLBeimischung_Status_Richtung', 16, 'i8', '21', '0..2', '1', 'enum 19'),
    ('Anlage_WfN_RLBeimischung_TMax_Kesselruecklauf_C', 16, 'i16', '130 T', '100..800', '10', 'v/10, " °C"'),
    ('Anlage_WfN_RLBeimischung_TMax_Kesselruecklauf_F', 16, 'i16', '130 T', '500..1760', '20', 'v/10, " °F"'),
    ('Anlage_WfN_RLBeimischung_dTAus_K', 16, 'u8', '130 dT', '5..240', '5', 'v, 1 dec, " K"'),
    ('Anlage_WfN_RLBeimischung_dTAus_R', 16, 'i16', '130 dT', '10..480', '10', 'v, 1 dec, " °R"'),
    ('Anlage_WfN_RLBeimischung_dTEin_K', 16, 'u8', '130 dT', '10..250', '5', 'v, 1 dec, " K"'),
    ('Anlage_WfN_RLBeimischung_dTEin_R', 16, 'i16', '130 dT', '20..500', '10', 'v, 1 dec, " °R"'),
    ('Anlage_WfN_RLBeimischung_dTSoll_K', 16, 'i16', '130 dT', '-200..250', '10', 'v, 1 dec, " K"'),
    ('Anlage_WfN_RLBeimischung_dTSoll_R', 16, 'i16', '130 dT', '-400..500', '20', 'v, 1 dec, " °R"'),
    ('Anlage_WfN_Ruecklaufanhebung_TSommerAus_C', 16, 'i16', '130 T', '100..600', '10', 'v/10, " °C"'),
    ('Anlage_WfN_Ruecklaufanhebung_TSommerAus_F', 16, 'i16', '130 T', '500..1400', '20', 'v/10, " °F"'),
    ('Anlage_WfN_Ruecklaufanhebung_dTAus_K', 16, 'i16', '130 dT', '10..290', '5', 'v, 1 dec, " K"'),
    ('Anlage_WfN_Ruecklaufanhebung_dTAus_R', 16, 'i16', '130 dT', '20..580', '10', 'v, 1 dec, " °R"'),
    ('Anlage_WfN_Ruecklaufanhebung_dTEin_K', 16, 'i16', '130 dT', '20..300', '5', 'v, 1 dec, " K"'),
    ('Anlage_WfN_Ruecklaufanhebung_dTEin_R', 16, 'i16', '130 dT', '40..600', '10', 'v, 1 dec, " °R"'),
    ('Anlage_WfN_SensorN_Wert', 64, 'computed', '184', '0..0', '1', 'by unit selector: v/10, " °C" or v/10, " °F"'),
    ('Anlage_WfN_SensorVolumenstrom1_Wert', 16, 'computed', '193', '0..0', '1', 'by unit selector: v, " l/h" or v, " gal/h"'),
    ('Anlage_WfN_Strahlungsschalter_Einstrahlung', 16, 'i16', '130 E', '50..1000', '10', 'v, " W/m²"'),
    ('Anlage_WfN_Strahlungsschalter_dtDauer', 16, 'i8', '130', '0..30', '1', 'v, " min"'),
    ('Anlage_WfN_Volumenstromueberwachung_SensorN_Wert', 16, 'computed', '193', '0..0', '1', 'by unit selector: v, " l/h" or v, " gal/h"'),
    ('Anlage_WfN_Volumenstromueberwachung_Ueberwachungszeit', 16, 'i16', '130', '1..300', '1', 'v, " s"'),
    ('Anlage_WfN_Waermeaustausch_Anstieg_K', 16, 'u8', '130 dT', '10..200', '5', 'v, 1 dec, " K"'),
    ('Anlage_WfN_Waermeaustausch_Anstieg_R', 16, 'i16', '130 dT', '20..400', '10', 'v, 1 dec, " °R"'),
    ('Anlage_WfN_Waermeaustausch_HMinMax_K', 16, 'i8', '130 dT', '5..100', '5', 'v, 1 dec, " K"'),
    ('Anlage_WfN_Waermeaustausch_HMinMax_R', 16, 'u8', '130 dT', '10..200', '10', 'v, 1 dec, " °R"'),
    ('Anlage_WfN_Waermeaustausch_TMax_C', 16, 'i16', '130 T', '100..950', '10', 'v/10, " °C"'),
    ('Anlage_WfN_Waermeaustausch_TMax_F', 16, 'i16', '130 T', '500..2040', '20', 'v/10, " °F"'),
    ('Anlage_WfN_Waermeaustausch_TMin_C', 16, 'i16', '130 T', '100..950', '10', 'v/10, " °C"'),
    ('Anlage_WfN_Waermeaustausch_TMin_F', 16, 'i16', '130 T', '500..2040', '20', 'v/10, " °F"'),
    ('Anlage_WfN_Waermeaustausch_dTAus_K', 16, 'i16', '130 dT', '5..295', '5', 'v, 1 dec, " K"'),
    ('Anlage_WfN_Waermeaustausch_dTAus_R', 16, 'i16', '130 dT', '10..590', '10', 'v, 1 dec, " °R"'),
    ('Anlage_WfN_Waermeaustausch_dTEin_K', 16, 'i16', '130 dT', '10..300', '5', 'v, 1 dec, " K"'),
    ('Anlage_WfN_Waermeaustausch_dTEin_R', 16, 'i16', '130 dT', '20..600', '10', 'v, 1 dec, " °R"'),
    ('Anlage_WfN_Waermeaustausch_dTSoll_K', 16, 'i16', '130 dT', '15..400', '5', 'v, 1 dec, " K"'),
    ('Anlage_WfN_Waermeaustausch_dTSoll_R', 16, 'i16', '130 dT', '30..800', '10', 'v, 1 dec, " °R"'),
    ('Bedienercode', 1, 'i16', '130', '0..9999', '1', '-'),
    ('Betriebssekunden', 1, '32-bit', '130', '0..0', '86400', 'v/86400, " d"'),
    ('Bios_CustomizationId', 1, '32-bit', '130', '0..0', '1', 'v'),
    ('Blockierschutz_dtLaufzeit', 1, 'i8', '130', '1..30', '1', 'v, " s"'),
    ('Blockierschutz_dtTimer', 1, 'i8', '130', '1..30', '1', 'v, " s"'),
    ('Blockierschutz_tStartzeit', 1, 'i16', '247 wrap', '0..1425', '15', 'hh:mm'),
    ('EditableStatusMenuVerknuepfung', 1, 'i8', '244', '0..67', '1', 'none'),
    ('EinheitenSelector', 1, 'computed', '252', '0..1', '1', 'enum 49'),
    ('EnergySelector', 1, 'bit 4', '253', '0..1', '1', 'enum 53'),
    ('FlowSelector', 1, 'bit 2', '254', '0..1', '1', 'enum 51'),
    ('InbetriebnahmeSystemOderSchema', 1, 'bit 0', '255', '0..1', '1', 'enum 55'),
    ('ModalProgress_Phase', 1, 'i8', '127', '0..2', '1', 'enum 33'),
    ('PowerSelector', 1, 'bit 5', '256', '0..0', '1', 'enum 54'),
    ('PressureSelector', 1, 'bit 3', '257', '0..1', '1', 'enum 52'),
    ('SDKarte_Logging_Intervall', 1, 'i16', '247', '1..1200', 'per digit 60/1', 'hh:mm'),
    ('SDKarte_Logging_Methode', 1, 'bit 6', '149', '0..1', '1', 'enum 45'),
    ('SDKarte_Status_Restzeit', 1, 'i16', '130', '-1..9999', '1', 'v, " d" (special enum 44 first)'),
    ('Schema', 1, 'i16', '130', '0..9999', '1', '-'),
    ('Systemzeit', 1, 'i16', '247 wrap', '0..1439', 'per digit 60/1', 'hh:mm'),
    ('TemperatureHysteresisSelector', 1, 'bit 1', '260', '0..1', '1', 'enum 50'),
    ('Urlaubsfunktion_Tage', 1, 'u8', '130', '0..200', '1', 'v, " d"'),
    ('WmzN_AlternativAnzeigeEinheit', 7, 'i8', '266', '0..3', '1', 'enum 10'),
    ('WmzN_AlternativAnzeigeFaktor', 7, '32-bit', '267', '1..1000000000', 'per digit 10000000/1000000/100000/10000/1000/100/10/1', '-'),
    ('WmzN_AlternativWert', 7, '32-bit', '268', '0..0', '1', '-'),
    ('WmzN_Durchfluss_GpMin', 7, '32-bit', '130 Q', '3..1320', 'per digit 10/1', 'v, 1 dec, " gal/min"'),
    ('WmzN_Durchfluss_LpMin', 7, '32-bit', '130 Q', '10..5000', 'per digit 10/1', 'v, 1 dec, " l/min"'),
    ('WmzN_FrostschutzArt', 7, 'i8', '269', '0..3', '1', 'enum 9'),
    ('WmzN_FrostschutzGehalt', 7, 'i8', '130', '20..70', '1', 'v, "%"'),
    ('WmzN_Impulszaehler_Impulsrate', 7, '32-bit', '130', '0..0', '1', 'v, " /h"'),
    ('WmzN_Impulszaehler_Uebertrag', 7, 'computed', '280', '0..999999999', 'per digit 100000000/10000000/1000000/100000/10000/1000/100/10/1', '-'),
    ('WmzN_Leistung_W', 7, '32-bit', '130', '0..999999999', '1', 'v, " W"'),
    ('WmzN_SensorN_Wert', 14, 'computed', '184', '0..0', '1', 'by unit selector: v/10, " °C" or v/10, " °F"'),
    ('WmzN_SensorN_Wert', 7, 'computed', '193', '0..0', '1', 'by unit selector: v, " l/h" or v, " gal/h"'),
    ('WmzN_VerlaufN_Wh', 56, '32-bit', '130', '-1..999999999', '1', 'v, " Wh"'),
    ('WmzN_VolumenGestern_L', 7, '32-bit', '130', '0..999999', '1', 'v, " l"'),
    ('WmzN_VolumenHeute_L', 7, '32-bit', '130', '0..999999', '1', 'v, " l"'),
    ('WmzN_VolumenJahr_L', 7, '32-bit', '130', '0..999999', '1', 'v, " l"'),
    ('WmzN_VolumenMonat_L', 7, '32-bit', '130', '0..999999', '1', 'v, " l"'),
    ('WmzN_VolumenVorjahr_L', 7, '32-bit', '130', '0..999999', '1', 'v, " l"'),
    ('WmzN_VolumenVormonat_L', 7, '32-bit', '130', '0..999999', '1', 'v, " l"'),
    ('WmzN_VolumenVorwoche_L', 7, '32-bit', '130', '0..999999', '1', 'v, " l"'),
    ('WmzN_VolumenWoche_L', 7, '32-bit', '130', '0..999999', '1', 'v, " l"'),
    ('WmzN_Volumen_L', 7, '32-bit', '130', '0..999999', '1', 'v, " l"'),
    ('WmzN_WertGestern_GWh', 7, '32-bit', '130', '0..999999999', '1', 'v, " GWh"'),
    ('WmzN_WertGestern_Wh', 7, '32-bit', '130', '0..999999999', '1', 'v, " Wh"'),
    ('WmzN_WertHeute_GWh', 7, '32-bit', '130', '0..999999999', '1', 'v, " GWh"'),
    ('WmzN_WertHeute_Wh', 7, '32-bit', '130', '0..999999999', '1', 'v, " Wh"'),
    ('WmzN_WertIntern_Wh', 7, '32-bit', '130', '0..999999999', '1', 'v, " Wh"'),
    ('WmzN_WertJahr_GWh', 7, '32-bit', '130', '0..999999999', '1', 'v, " GWh"'),
    ('WmzN_WertJahr_Wh', 7, '32-bit', '130', '0..999999999', '1', 'v, " Wh"'),
    ('WmzN_WertMonat_GWh', 7, '32-bit', '130', '0..999999999', '1', 'v, " GWh"'),
    ('WmzN_WertMonat_Wh', 7, '32-bit', '130', '0..999999999', '1', 'v, " Wh"'),
    ('WmzN_WertUebertrag', 7, 'computed', '270', '0..999999999', 'per digit 100000000/10000000/1000000/100000/10000/1000/100/10/1', '-'),
    ('WmzN_WertVorjahr_GWh', 7, '32-bit', '130', '0..999999999', '1', 'v, " GWh"'),
    ('WmzN_WertVorjahr_Wh', 7, '32-bit', '130', '0..999999999', '1', 'v, " Wh"'),
    ('WmzN_WertVormonat_GWh', 7, '32-bit', '130', '0..999999999', '1', 'v, " GWh"'),
    ('WmzN_WertVormonat_Wh', 7, '32-bit', '130', '0..999999999', '1', 'v, " Wh"'),
    ('WmzN_WertVorwoche_GWh', 7, '32-bit', '130', '0..999999999', '1', 'v, " GWh"'),
    ('WmzN_WertVorwoche_Wh', 7, '32-bit', '130', '0..999999999', '1', 'v, " Wh"'),
    ('WmzN_WertWoche_GWh', 7, '32-bit', '130', '0..999999999', '1', 'v, " GWh"'),
    ('WmzN_WertWoche_Wh', 7, '32-bit', '130', '0..999999999', '1', 'v, " Wh"'),
    ('WmzN_Wert_GWh', 7, '32-bit', '130', '0..999999999', '1', 'v, " GWh"'),
    ('WmzN_Wert_Wh', 7, '32-bit', '130', '0..999999999', '1', 'v, " Wh"'),
    ('Wochenschaltuhr_Ueberschrift', 1, 'bit 5', '261', '0..0', '1', 'enum 58'),
    ('WsuMenu_Gruppenansicht_NeuesZeitfensterMoeglich', 1, 'bit 0', '130', '0..1', '1', 'v'),
    ('WsuMenu_Tageauswahl_Di_Auswahl', 1, 'bit 7', '130', '0..1', '1', 'v'),
    ('WsuMenu_Tageauswahl_Do_Auswahl', 1, 'bit 1', '130', '0..1', '1', 'v'),
    ('WsuMenu_Tageauswahl_Fr_Auswahl', 1, 'bit 2', '130', '0..1', '1', 'v'),
    ('WsuMenu_Tageauswahl_Mi_Auswahl', 1, 'bit 0', '130', '0..1', '1', 'v'),
    ('WsuMenu_Tageauswahl_MoBisFr_Auswahl', 1, 'bit 4', '130', '0..1', '1', 'v'),
    ('WsuMenu_Tageauswahl_MoBisSo_Auswahl', 1, 'bit 3', '130', '0..1', '1', 'v'),
    ('WsuMenu_Tageauswahl_Mo_Auswahl', 1, 'bit 6', '130', '0..1', '1', 'v'),
    ('WsuMenu_Tageauswahl_SaBisSo_Auswahl', 1, 'bit 5', '130', '0..1', '1', 'v'),
    ('WsuMenu_Tageauswahl_Sa_Auswahl', 1, 'bit 3', '130', '0..1', '1', 'v'),
    ('WsuMenu_Tageauswahl_So_Auswahl', 1, 'bit 4', '130', '0..1', '1', 'v'),
    ('WsuMenu_Ueberschrift', 1, 'computed', '286', '0..0', '1', '-'),
    ('WsuMenu_Zeitfensteransicht_Bearbeitet', 1, 'bit 1', '130', '0..1', '1', 'v'),
    ('WsuMenu_Zeitfensteransicht_NichtNeu', 1, 'bit 2', '130', '0..1', '1', 'v'),
    ('WsuN_Ttl', 51, 'i8', '130', '0..20', '1', 'v'),
]
# The screed drying's rows are those of the heating table.
ROWS += [r for r in HEATING_ROWS if r[0].startswith("Heizung_Estrichtrocknung_")]

# The unit selectors, the scheme and the clock sit in the global module, which
# writes their template rows in its own shorter form; count, storage and kind
# are checked here, the rest with that module.
OTHER_MODULES = {"Global.json"}


def load_rows_of_model():
    """name -> row entry of its module file (kind, tag, range, step, text) and the value."""
    import json
    entries = {}
    files = {}
    for f in sorted(os.listdir(os.path.join(ROOT, "model", "values"))):
        doc = json.load(open(os.path.join(ROOT, "model", "values", f), encoding="utf-8"))
        for v in doc.get("values", []):
            entries[v["name"]] = v
            files[v["name"]] = f
        for fam in doc.get("families", []):
            specs = list(fam.get("values", []))
            for part in fam.get("parts", {}).values():
                for x in part["fields"]:
                    if "bits" in x:
                        specs += x["bits"]
                    elif "field" in x and "id" in x:
                        specs.append(dict(x, name=x["field"]))
            for seg in fam["segments"]:
                for i, n in enumerate(vm._parse_numbers(seg["numbers"], "")):
                    inst = seg["name"].format(n=n, i=i + 1, m=0, k=0)
                    for s in specs:
                        entries[inst + "_" + s["name"]] = s
                        files[inst + "_" + s["name"]] = f
    return entries, files


class ModelRowsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.values = {v.name: v for v in load_model().values}
        cls.entries, cls.files = load_rows_of_model()

    def test_every_row_is_in_the_model_with_its_template(self):
        claimed = {}
        for name, count, storage, kind, rng, step, text in ROWS:
            with self.subTest(row=name, kind=kind):
                pat = instance_pattern(name)
                k = kind.split()
                code = storage_code(storage)
                found = [v for n, v in self.values.items() if pat.fullmatch(n) and v.type == code and v.kind == int(k[0])]
                self.assertEqual(len(found), count, [v.name for v in found])
                lo, hi = (int(x) for x in re.match(r"(-?\d+)\.\.(-?\d+)", rng).groups())
                for v in found:
                    self.assertNotIn(v.name, claimed, "two rows match one value")
                    claimed[v.name] = name
                    if self.files[v.name] in OTHER_MODULES:
                        continue
                    e = self.entries[v.name]
                    self.assertEqual(e.get("range"), [lo, hi], v.name)
                    self.assertEqual(e.get("step"), step, v.name)
                    self.assertEqual(e.get("tag"), " ".join(x for x in k[1:] if x != "wrap") or None, v.name)
                    self.assertEqual(bool(e.get("wrap")), "wrap" in k, v.name)
                    if text == "-":  # printed by a named function; the entry may leave the text out
                        self.assertIn(e.get("text"), (None, "-"), v.name)
                    else:
                        self.assertEqual(e.get("text"), text, v.name)

    def test_every_computed_value_names_the_kind_of_its_live_source(self):
        # The live-value getter picks the source by kind; a computed value without
        # one would stop the controller when read.
        exempt = {"Solar_Funktionskontrolle_CodeZuSenden", "Solar_Funktionskontrolle_InfoZuSenden"}
        for name, v in self.values.items():
            if v.type == vm.TYPE_COMPUTED and v.module != "Global" and name not in exempt:
                self.assertNotEqual(v.kind, 0, name)


if __name__ == "__main__":
    unittest.main()
