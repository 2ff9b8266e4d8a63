"""The heating values follow their template rows: every row stands for all its
instances, and each instance has the row's storage type, kind, quantity tag,
wrap, range, step and text. The group values of the heating functions have the
kind of their reference or container."""
import unittest

from modelfixtures import instance_pattern, load_model, storage_code, vm

# (value with N for each instance number, count, storage, kind, range, step, text)
ROWS = [
    ('Heizung_Estrichtrocknung_FehlerMaske', 1, 'i8', '125', '0..127', '1', 'circuit bit-mask text'),
    ('Heizung_Estrichtrocknung_HeizkreisMaske', 1, 'i8', '125', '0..127', '1', 'circuit bit-mask text'),
    ('Heizung_Estrichtrocknung_TMax_C', 1, 'i16', '130 T', '200..600', '10', 'v/10, " °C"'),
    ('Heizung_Estrichtrocknung_TMax_F', 1, 'i16', '130 T', '680..1400', '20', 'v/10, " °F"'),
    ('Heizung_Estrichtrocknung_TStart_C', 1, 'i16', '130 T', '100..300', '10', 'v/10, " °C"'),
    ('Heizung_Estrichtrocknung_TStart_F', 1, 'i16', '130 T', '500..860', '20', 'v/10, " °F"'),
    ('Heizung_Estrichtrocknung_TVorlaufSoll_C', 1, 'i16', '130 T', '100..400', '10', 'v/10, " °C"'),
    ('Heizung_Estrichtrocknung_TVorlaufSoll_F', 1, 'i16', '130 T', '500..1040', '20', 'v/10, " °F"'),
    ('Heizung_Estrichtrocknung_dTAnstieg_K', 1, 'i8', '130 dT', '10..100', '10', 'v/10, " K"'),
    ('Heizung_Estrichtrocknung_dTAnstieg_R', 1, 'u8', '130 dT', '20..200', '20', 'v/10, " °R"'),
    ('Heizung_Estrichtrocknung_dtAnstiegszeit', 1, 'i8', '130', '1..24', '1', 'v, " h"'),
    ('Heizung_Estrichtrocknung_dtHaltezeit', 1, 'i8', '130', '1..20', '1', 'v, " d"'),
    ('Heizung_Estrichtrocknung_dtRestzeit', 1, '32-bit', '91', '0..0', '1', '-'),
    ('Heizung_HeizkreisN_Betriebsart', 7, 'i8', '72', '0..5', '1', 'enum 4'),
    ('Heizung_HeizkreisN_Brennerstarts', 7, '32-bit', '130', '0..9999999', '1', 'v'),
    ('Heizung_HeizkreisN_Energiesparbetrieb_SensorN_Wert', 7, 'computed', '184', '0..0', '1', 'by unit selector: v/10, " °C" or v/10, " °F"'),
    ('Heizung_HeizkreisN_Energiesparbetrieb_dTAus_K', 7, 'i16', '130 dT', '10..490', '10', 'v/10, " K"'),
    ('Heizung_HeizkreisN_Energiesparbetrieb_dTAus_R', 7, 'i16', '130 dT', '20..980', '20', 'v/10, " °R"'),
    ('Heizung_HeizkreisN_Energiesparbetrieb_dtLaufzeit', 7, 'i8', '130', '0..60', '1', 'v, " min"'),
    ('Heizung_HeizkreisN_Energiesparbetrieb_dtPause', 7, 'i8', '130', '0..60', '1', 'v, " min"'),
    ('Heizung_HeizkreisN_Fernzugriff_Modus', 7, 'i8', '93', '0..2', '1', 'enum 29'),
    ('Heizung_HeizkreisN_Fernzugriff_SensorApp_Wert_K', 7, 'i16', '130 dT', '-150..150', '1', 'v, 1 dec, " K"'),
    ('Heizung_HeizkreisN_Fernzugriff_SensorApp_Wert_R', 7, 'i16', '130 dT', '-300..300', '2', 'v, 1 dec, " °R"'),
    ('Heizung_HeizkreisN_Fernzugriff_SensorBAS_Wert', 7, 'computed', '184', '0..0', '1', 'by unit selector: v/10, " °C" or v/10, " °F"'),
    ('Heizung_HeizkreisN_Fernzugriff_SensorFV_Wert', 7, 'computed', '184', '0..0', '1', 'by unit selector: v/10, " °C" or v/10, " °F"'),
    ('Heizung_HeizkreisN_Frostschutz_dtLaufzeit', 7, 'u8', '130', '15..240', '15', 'v, " min"'),
    ('Heizung_HeizkreisN_Heizkurve', 7, 'i8', '130', '3..30', '1', 'v, 1 dec'),
    ('Heizung_HeizkreisN_Heizsystem', 7, 'i8', '76', '1..5', '1', 'enum 5'),
    ('Heizung_HeizkreisN_Heizsystem_Gerade_TAussen1_C', 7, 'i16', '130 T', '-200..200', '10', 'v/10, " °C"'),
    ('Heizung_HeizkreisN_Heizsystem_Gerade_TAussen1_F', 7, 'i16', '130 T', '-40..680', '20', 'v/10, " °F"'),
    ('Heizung_HeizkreisN_Heizsystem_Gerade_TAussen2_C', 7, 'i16', '130 T', '-200..200', '10', 'v/10, " °C"'),
    ('Heizung_HeizkreisN_Heizsystem_Gerade_TAussen2_F', 7, 'i16', '130 T', '-40..680', '20', 'v/10, " °F"'),
    ('Heizung_HeizkreisN_Heizsystem_Gerade_TVorlauf1_C', 7, 'i16', '130 T', '200..900', '10', 'v/10, " °C"'),
    ('Heizung_HeizkreisN_Heizsystem_Gerade_TVorlauf1_F', 7, 'i16', '130 T', '680..1940', '20', 'v/10, " °F"'),
    ('Heizung_HeizkreisN_Heizsystem_Gerade_TVorlauf2_C', 7, 'i16', '130 T', '200..900', '10', 'v/10, " °C"'),
    ('Heizung_HeizkreisN_Heizsystem_Gerade_TVorlauf2_F', 7, 'i16', '130 T', '680..1940', '20', 'v/10, " °F"'),
    ('Heizung_HeizkreisN_Heizsystem_Raum_TStart_C', 7, 'i16', '130 T', '200..600', '10', 'v/10, " °C"'),
    ('Heizung_HeizkreisN_Heizsystem_Raum_TStart_F', 7, 'i16', '130 T', '680..1400', '20', 'v/10, " °F"'),
    ('Heizung_HeizkreisN_Heizsystem_Raumeinfluss_Abweichung', 7, 'i8', '130', '1..3', '1', 'v'),
    ('Heizung_HeizkreisN_Heizsystem_Raumeinfluss_Faktor', 7, 'i8', '130', '1..9', '1', 'v'),
    ('Heizung_HeizkreisN_Kuehlung_Aussen_TAussen_C', 7, 'i16', '130 T', '200..400', '10', 'v/10, " °C"'),
    ('Heizung_HeizkreisN_Kuehlung_Aussen_TAussen_F', 7, 'i16', '130 T', '680..1040', '20', 'v/10, " °F"'),
    ('Heizung_HeizkreisN_Kuehlung_Kuehlsystem', 7, 'bit 2', '94', '0..1', '1', 'enum 31'),
    ('Heizung_HeizkreisN_Kuehlung_Kuehlsystem_TAussen1_C', 7, 'i16', '130 T', '150..450', '10', 'v/10, " °C"'),
    ('Heizung_HeizkreisN_Kuehlung_Kuehlsystem_TAussen1_F', 7, 'i16', '130 T', '600..1140', '20', 'v/10, " °F"'),
    ('Heizung_HeizkreisN_Kuehlung_Kuehlsystem_TAussen2_C', 7, 'i16', '130 T', '150..450', '10', 'v/10, " °C"'),
    ('Heizung_HeizkreisN_Kuehlung_Kuehlsystem_TAussen2_F', 7, 'i16', '130 T', '600..1140', '20', 'v/10, " °F"'),
    ('Heizung_HeizkreisN_Kuehlung_Kuehlsystem_TVorlauf1_C', 7, 'u8', '130 T', '50..250', '10', 'v/10, " °C"'),
    ('Heizung_HeizkreisN_Kuehlung_Kuehlsystem_TVorlauf1_F', 7, 'i16', '130 T', '400..760', '20', 'v/10, " °F"'),
    ('Heizung_HeizkreisN_Kuehlung_Kuehlsystem_TVorlauf2_C', 7, 'u8', '130 T', '50..250', '10', 'v/10, " °C"'),
    ('Heizung_HeizkreisN_Kuehlung_Kuehlsystem_TVorlauf2_F', 7, 'i16', '130 T', '400..760', '20', 'v/10, " °F"'),
    ('Heizung_HeizkreisN_Kuehlung_Kuehlsystem_TVorlauf_C', 7, 'u8', '130 T', '50..250', '10', 'v/10, " °C"'),
    ('Heizung_HeizkreisN_Kuehlung_Kuehlsystem_TVorlauf_F', 7, 'i16', '130 T', '400..760', '20', 'v/10, " °F"'),
    ('Heizung_HeizkreisN_Kuehlung_Modus', 7, 'i8', '95', '0..2', '1', 'enum 30'),
    ('Heizung_HeizkreisN_Kuehlung_TVorlaufMax_C', 7, 'i16', '130 T', '60..300', '10', 'v/10, " °C"'),
    ('Heizung_HeizkreisN_Kuehlung_TVorlaufMax_F', 7, 'i16', '130 T', '420..860', '20', 'v/10, " °F"'),
    ('Heizung_HeizkreisN_Kuehlung_TVorlaufMin_C', 7, 'i16', '130 T', '50..290', '10', 'v/10, " °C"'),
    ('Heizung_HeizkreisN_Kuehlung_TVorlaufMin_F', 7, 'i16', '130 T', '400..840', '20', 'v/10, " °F"'),
    ('Heizung_HeizkreisN_Kuehlung_Taupunkt_Modus', 7, 'i8', '96', '0..2', '1', 'enum 32'),
    ('Heizung_HeizkreisN_Kuehlung_Taupunkt_NotAus_Feuchte', 7, 'i8', '130', '5..100', '1', 'v, "%"'),
    ('Heizung_HeizkreisN_Kuehlung_Taupunkt_NotAus_Hysterese', 7, 'i8', '130', '1..10', '1', 'v, "%"'),
    ('Heizung_HeizkreisN_Kuehlung_Taupunkt_SensorLuftfeuchtigkeit1_LuftfeuchtigkeitWert', 7, 'computed', '181', '0..0', '1', 'v, "%"'),
    ('Heizung_HeizkreisN_Kuehlung_Taupunkt_SensorLuftfeuchtigkeit1_TemperaturWert', 7, 'computed', '182', '0..0', '1', 'by unit selector: v/10, " °C" or v/10, " °F"'),
    ('Heizung_HeizkreisN_Kuehlung_Taupunkt_Wert_C', 7, 'i16', '130 T', '-400..400', '10', 'v/10, " °C"'),
    ('Heizung_HeizkreisN_Kuehlung_Taupunkt_Wert_F', 7, 'i16', '130 T', '-400..1040', '20', 'v/10, " °F"'),
    ('Heizung_HeizkreisN_Kuehlung_Taupunkt_dTErhoehung_K', 7, 'i8', '130 dT', '0..100', '10', 'v/10, " K"'),
    ('Heizung_HeizkreisN_Kuehlung_Taupunkt_dTErhoehung_R', 7, 'u8', '130 dT', '0..200', '20', 'v/10, " °R"'),
    ('Heizung_HeizkreisN_Kuehlung_Timer_tAus', 7, 'i16', '247 wrap', '0..1425', '15', 'hh:mm'),
    ('Heizung_HeizkreisN_Kuehlung_Timer_tEin', 7, 'i16', '247 wrap', '0..1425', '15', 'hh:mm'),
    ('Heizung_HeizkreisN_MischerIntervall', 7, 'i8', '130', '1..20', '1', 'v'),
    ('Heizung_HeizkreisN_MischerStatus', 7, 'i8', '97', '0..2', '1', 'enum 28'),
    ('Heizung_HeizkreisN_Mischer_dTAus_K', 7, 'i8', '130 dT', '0..45', '1', 'v, 1 dec, " K"'),
    ('Heizung_HeizkreisN_Mischer_dTAus_R', 7, 'i8', '130 dT', '0..90', '2', 'v, 1 dec, " °R"'),
    ('Heizung_HeizkreisN_Mischer_dTEin_K', 7, 'i8', '130 dT', '5..50', '1', 'v, 1 dec, " K"'),
    ('Heizung_HeizkreisN_Mischer_dTEin_R', 7, 'i8', '130 dT', '10..100', '2', 'v, 1 dec, " °R"'),
    ('Heizung_HeizkreisN_ModusSchaltuhr', 7, 'bit 3', '98', '0..1', '1', 'enum 26'),
    ('Heizung_HeizkreisN_Nachheizung_Modus', 7, 'i8', '99', '0..2', '1', 'enum 27'),
    ('Heizung_HeizkreisN_Nachheizung_SolarAus_SpeicherMaske', 7, 'i8', '125', '0..31', '1', 'store bit-mask text'),
    ('Heizung_HeizkreisN_Nachheizung_dTAus_K', 7, 'i16', '130 dT', '-145..450', '5', 'v, 1 dec, " K"'),
    ('Heizung_HeizkreisN_Nachheizung_dTAus_R', 7, 'i16', '130 dT', '-290..900', '10', 'v, 1 dec, " °R"'),
    ('Heizung_HeizkreisN_Nachheizung_dTEin_K', 7, 'i16', '130 dT', '-150..445', '5', 'v, 1 dec, " K"'),
    ('Heizung_HeizkreisN_Nachheizung_dTEin_R', 7, 'i16', '130 dT', '-300..890', '10', 'v, 1 dec, " °R"'),
    ('Heizung_HeizkreisN_Nachheizung_tBlockierung', 7, 'i16', '130', '0..300', '1', 'v, " min"'),
    ('Heizung_HeizkreisN_Nachheizung_tFruehstart', 7, 'i16', '130', '0..300', '1', 'v, " min"'),
    ('Heizung_HeizkreisN_OSchornsteinfeger', 7, 'bit 7', '37', '0..1', '1', 'enum 2'),
    ('Heizung_HeizkreisN_RaumthermostatN_SensorN_Wert', 35, 'computed', '184', '0..0', '1', 'by unit selector: v/10, " °C" or v/10, " °F"'),
    ('Heizung_HeizkreisN_RaumthermostatN_TRaum_C', 35, 'i16', '130 T', '100..300', '10', 'v/10, " °C"'),
    ('Heizung_HeizkreisN_RaumthermostatN_TRaum_F', 35, 'i16', '130 T', '500..860', '20', 'v/10, " °F"'),
    ('Heizung_HeizkreisN_RaumthermostatN_Typ', 35, 'bit 2', '83', '0..1', '1', 'enum 11'),
    ('Heizung_HeizkreisN_RaumthermostatN_dTAbsenkung_K', 35, 'u8', '130 dT', '10..200', '10', 'v/10, " K"'),
    ('Heizung_HeizkreisN_RaumthermostatN_dTAbsenkung_R', 35, 'i16', '130 dT', '20..400', '20', 'v/10, " °R"'),
    ('Heizung_HeizkreisN_RaumthermostatN_dTRaum_K', 35, 'u8', '130 dT', '5..200', '1', 'v, 1 dec, " K"'),
    ('Heizung_HeizkreisN_RaumthermostatN_dTRaum_R', 35, 'i16', '130 dT', '10..400', '2', 'v, 1 dec, " °R"'),
    ('Heizung_HeizkreisN_RelaisN_TemperaturAktorWert', 7, 'computed', '7', '0..0', '1', 'by unit selector: v/10, " °C" or v/10, " °F"'),
    ('Heizung_HeizkreisN_SensorN_Wert', 28, 'computed', '184', '0..0', '1', 'by unit selector: v/10, " °C" or v/10, " °F"'),
    ('Heizung_HeizkreisN_TFrostschutzAussen_C', 7, 'i16', '130 T', '-200..100', '10', 'v/10, " °C"'),
    ('Heizung_HeizkreisN_TFrostschutzAussen_F', 7, 'i16', '130 T', '-40..500', '20', 'v/10, " °F"'),
    ('Heizung_HeizkreisN_TFrostschutzVorlaufSoll_C', 7, 'i16', '130 T', '200..500', '10', 'v/10, " °C"'),
    ('Heizung_HeizkreisN_TFrostschutzVorlaufSoll_F', 7, 'i16', '130 T', '680..1220', '20', 'v/10, " °F"'),
    ('Heizung_HeizkreisN_TFrostschutzVorlauf_C', 7, 'i8', '130 T', '40..100', '10', 'v/10, " °C"'),
    ('Heizung_HeizkreisN_TFrostschutzVorlauf_F', 7, 'i16', '130 T', '400..500', '20', 'v/10, " °F"'),
    ('Heizung_HeizkreisN_TSommerNacht_C', 7, 'i16', '130 T', '0..400', '10', 'v/10, " °C"'),
    ('Heizung_HeizkreisN_TSommerNacht_F', 7, 'i16', '130 T', '320..1040', '20', 'v/10, " °F"'),
    ('Heizung_HeizkreisN_TSommerTag_C', 7, 'i16', '130 T', '0..400', '10', 'v/10, " °C"'),
    ('Heizung_HeizkreisN_TSommerTag_F', 7, 'i16', '130 T', '320..1040', '20', 'v/10, " °F"'),
    ('Heizung_HeizkreisN_TVorlaufMax_C', 7, 'i16', '130 T', '210..900', '10', 'v/10, " °C"'),
    ('Heizung_HeizkreisN_TVorlaufMax_F', 7, 'i16', '130 T', '700..1940', '20', 'v/10, " °F"'),
    ('Heizung_HeizkreisN_TVorlaufMin_C', 7, 'i16', '130 T', '200..890', '10', 'v/10, " °C"'),
    ('Heizung_HeizkreisN_TVorlaufMin_F', 7, 'i16', '130 T', '680..1920', '20', 'v/10, " °F"'),
    ('Heizung_HeizkreisN_TVorlaufSoll_C', 7, 'i16', '130 T', '-9999..9999', '1', 'v/10, " °C"'),
    ('Heizung_HeizkreisN_TVorlaufSoll_F', 7, 'i16', '130 T', '-9999..9999', '1', 'v/10, " °F"'),
    ('Heizung_HeizkreisN_TVorlaufVorgabe_C', 7, 'i16', '130 T', '100..900', '10', 'v/10, " °C"'),
    ('Heizung_HeizkreisN_TVorlaufVorgabe_F', 7, 'i16', '130 T', '500..1940', '20', 'v/10, " °F"'),
    ('Heizung_HeizkreisN_Ueberwaermeabfuhr_TAus_C', 7, 'i16', '130 T', '200..900', '10', 'v/10, " °C"'),
    ('Heizung_HeizkreisN_Ueberwaermeabfuhr_TAus_F', 7, 'i16', '130 T', '680..1940', '20', 'v/10, " °F"'),
    ('Heizung_HeizkreisN_Ueberwaermeabfuhr_TEin_C', 7, 'i16', '130 T', '250..950', '10', 'v/10, " °C"'),
    ('Heizung_HeizkreisN_Ueberwaermeabfuhr_TEin_F', 7, 'i16', '130 T', '780..2040', '20', 'v/10, " °F"'),
    ('Heizung_HeizkreisN_Ueberwaermeabfuhr_TVorlaufSoll_C', 7, 'i16', '130 T', '50..900', '10', 'v/10, " °C"'),
    ('Heizung_HeizkreisN_Ueberwaermeabfuhr_TVorlaufSoll_F', 7, 'i16', '130 T', '400..1940', '20', 'v/10, " °F"'),
    ('Heizung_HeizkreisN_dTNachtkorrektur_K', 7, 'i16', '130 dT', '-200..300', '10', 'v/10, " K"'),
    ('Heizung_HeizkreisN_dTNachtkorrektur_R', 7, 'i16', '130 dT', '-400..600', '20', 'v/10, " °R"'),
    ('Heizung_HeizkreisN_dTTageskorrektur_K', 7, 'i16', '130 dT', '-50..450', '10', 'v/10, " K"'),
    ('Heizung_HeizkreisN_dTTageskorrektur_R', 7, 'i16', '130 dT', '-100..900', '20', 'v/10, " °R"'),
    ('Heizung_HeizkreisN_tSommerTagAus', 7, 'i16', '247 wrap', '0..1425', 'per digit 60/15 (grid 15)', 'hh:mm'),
    ('Heizung_HeizkreisN_tSommerTagEin', 7, 'i16', '247 wrap', '0..1425', 'per digit 60/15 (grid 15)', 'hh:mm'),
    ('Heizung_HeizkreisX_SchornsteinfegerTimer', 1, 'i16', '247', '0..3600', '60', 'hh:mm'),
    ('Heizung_RelaisAnforderungN_Aktiviert_Modus', 2, 'i8', '3', '0..1', '1', 'enum 1'),
    ('Heizung_RelaisAnforderungN_AnzahlAnforderungen', 2, 'i16', '130', '0..9999', '1', 'v'),
    ('Heizung_RelaisAnforderungN_Ausgang_DauerSpannung', 2, 'i8', '130', '1..99', '1', 'v, 1 dec, " V"'),
    ('Heizung_RelaisAnforderungN_Ausgang_Spannung1', 2, 'i8', '130', '10..100', '1', 'v, 1 dec, " V"'),
    ('Heizung_RelaisAnforderungN_Ausgang_Spannung2', 2, 'i8', '130', '10..100', '1', 'v, 1 dec, " V"'),
    ('Heizung_RelaisAnforderungN_Ausgang_TMax_C', 2, 'i16', '130 T', '110..900', '10', 'v/10, " °C"'),
    ('Heizung_RelaisAnforderungN_Ausgang_TMax_F', 2, 'i16', '130 T', '520..1940', '20', 'v/10, " °F"'),
    ('Heizung_RelaisAnforderungN_Ausgang_TMin_C', 2, 'i16', '130 T', '100..890', '10', 'v/10, " °C"'),
    ('Heizung_RelaisAnforderungN_Ausgang_TMin_F', 2, 'i16', '130 T', '500..1920', '20', 'v/10, " °F"'),
    ('Heizung_RelaisAnforderungN_Ausgang_Temperatur1_C', 2, 'i16', '130 T', '100..850', '50', 'v/10, " °C"'),
    ('Heizung_RelaisAnforderungN_Ausgang_Temperatur1_F', 2, 'i16', '130 T', '500..1800', '100', 'v/10, " °F"'),
    ('Heizung_RelaisAnforderungN_Ausgang_Temperatur2_C', 2, 'i16', '130 T', '150..900', '50', 'v/10, " °C"'),
    ('Heizung_RelaisAnforderungN_Ausgang_Temperatur2_F', 2, 'i16', '130 T', '600..1900', '100', 'v/10, " °F"'),
    ('Heizung_RelaisAnforderungN_Ausgang_Vorlauf_dTHysterese_K', 2, 'u8', '130 dT', '5..200', '5', 'v, 1 dec, " K"'),
    ('Heizung_RelaisAnforderungN_Ausgang_Vorlauf_dTHysterese_R', 2, 'i16', '130 dT', '10..400', '10', 'v, 1 dec, " °R"'),
    ('Heizung_RelaisAnforderungN_Ausgang_Vorlauf_dVKorrektur', 2, 'i8', '130', '0..10', '1', 'v, 1 dec, " V"'),
    ('Heizung_RelaisAnforderungN_Ausgang_Vorlauf_dtIntervall', 2, 'i16', '130', '10..600', '5', 'v, " s"'),
    ('Heizung_RelaisAnforderungN_Ausgang_dTSollVorlauf_K', 2, 'u8', '130 dT', '0..200', '10', 'v/10, " K"'),
    ('Heizung_RelaisAnforderungN_Ausgang_dTSollVorlauf_R', 2, 'i16', '130 dT', '0..400', '20', 'v/10, " °R"'),
    ('Heizung_RelaisAnforderungN_Handbetrieb', 2, 'i8', '68', '0..4', '1', 'enum 3'),
    ('Heizung_RelaisAnforderungN_KesselschutzMax_TMax_C', 2, 'i16', '130 T', '200..950', '10', 'v/10, " °C"'),
    ('Heizung_RelaisAnforderungN_KesselschutzMax_TMax_F', 2, 'i16', '130 T', '680..2040', '20', 'v/10, " °F"'),
    ('Heizung_RelaisAnforderungN_KesselschutzMin_TMin_C', 2, 'i16', '130 T', '100..900', '10', 'v/10, " °C"'),
    ('Heizung_RelaisAnforderungN_KesselschutzMin_TMin_F', 2, 'i16', '130 T', '500..1940', '20', 'v/10, " °F"'),
    ('Heizung_RelaisAnforderungN_Kesselschutz_dTMinMax_K', 2, 'u8', '130 dT', '10..200', '10', 'v/10, " K"'),
    ('Heizung_RelaisAnforderungN_Kesselschutz_dTMinMax_R', 2, 'i16', '130 dT', '20..400', '20', 'v/10, " °R"'),
    ('Heizung_RelaisAnforderungN_Mindestlaufzeit_tMin', 2, 'i8', '130', '0..120', '5', 'v, " min"'),
    ('Heizung_RelaisAnforderungN_Status_SollTemperatur_C', 2, 'i16', '130 T', '100..900', '1', 'v/10, " °C"'),
    ('Heizung_RelaisAnforderungN_Status_SollTemperatur_F', 2, 'i16', '130 T', '500..1940', '1', 'v/10, " °F"'),
    ('Heizung_RelaisPumpeN_Aktiviert_Modus', 2, 'i8', '3', '0..1', '1', 'enum 1'),
    ('Heizung_RelaisPumpeN_Anlauf_TAnlauf_C', 2, 'i16', '130 T', '100..900', '10', 'v/10, " °C"'),
    ('Heizung_RelaisPumpeN_Anlauf_TAnlauf_F', 2, 'i16', '130 T', '500..1940', '20', 'v/10, " °F"'),
    ('Heizung_RelaisPumpeN_Anlauf_dtAnlauf', 2, 'i16', '130', '0..300', '1', 'v, " s"'),
    ('Heizung_RelaisPumpeN_Handbetrieb', 2, 'i8', '68', '0..4', '1', 'enum 3'),
    ('Heizung_RelaisPumpeN_Nachlauf_TNachlauf_C', 2, 'i16', '130 T', '100..900', '10', 'v/10, " °C"'),
    ('Heizung_RelaisPumpeN_Nachlauf_TNachlauf_F', 2, 'i16', '130 T', '500..1940', '20', 'v/10, " °F"'),
    ('Heizung_RelaisPumpeN_Nachlauf_dtNachlauf', 2, 'i16', '130', '0..300', '1', 'v, " s"'),
    ('Heizung_RelaisVentilN_Aktiviert_Modus', 2, 'i8', '3', '0..1', '1', 'enum 1'),
    ('Heizung_RelaisVentilN_Handbetrieb', 2, 'i8', '68', '0..4', '1', 'enum 3'),
    ('Heizung_WfN_BwVorerwaermung_Schrittweite', 16, 'i8', '130', '1..100', '1', 'v, "%"'),
    ('Heizung_WfN_BwVorerwaermung_Startdrehzahl', 16, 'i8', '130', '20..100', '1', 'v, "%"'),
    ('Heizung_WfN_BwVorerwaermung_TMax_C', 16, 'i16', '130 T', '200..900', '10', 'v/10, " °C"'),
    ('Heizung_WfN_BwVorerwaermung_TMax_F', 16, 'i16', '130 T', '680..1940', '20', 'v/10, " °F"'),
    ('Heizung_WfN_BwVorerwaermung_dTAus_K', 16, 'i16', '130 dT', '5..495', '5', 'v, 1 dec, " K"'),
    ('Heizung_WfN_BwVorerwaermung_dTAus_R', 16, 'i16', '130 dT', '10..990', '10', 'v, 1 dec, " °R"'),
    ('Heizung_WfN_BwVorerwaermung_dTEin_K', 16, 'i16', '130 dT', '10..500', '5', 'v, 1 dec, " K"'),
    ('Heizung_WfN_BwVorerwaermung_dTEin_R', 16, 'i16', '130 dT', '20..1000', '10', 'v, 1 dec, " °R"'),
    ('Heizung_WfN_BwVorerwaermung_dTMax_K', 16, 'i8', '130 dT', '5..100', '5', 'v, 1 dec, " K"'),
    ('Heizung_WfN_BwVorerwaermung_dTMax_R', 16, 'u8', '130 dT', '10..200', '10', 'v, 1 dec, " °R"'),
    ('Heizung_WfN_BwVorerwaermung_dtVerzoegerung', 16, 'i8', '130', '1..10', '1', 'v, " s"'),
    ('Heizung_WfN_NhRelaisN_TemperaturAktorWert', 16, 'computed', '7', '0..0', '1', 'by unit selector: v/10, " °C" or v/10, " °F"'),
    ('Heizung_WfN_SensorDurchfluss1_TotalWert', 16, 'computed', '161', '0..0', '1', 'by unit selector: v, " l" or v, " gal"'),
    ('Heizung_WfN_SensorDurchfluss1_Wert', 16, 'computed', '162', '0..0', '1', 'by unit selector: v, " l/h" or v, " gal/h"'),
    ('Heizung_WfN_SensorN_Wert', 48, 'computed', '184', '0..0', '1', 'by unit selector: v/10, " °C" or v/10, " °F"'),
    ('Heizung_WfN_SolarAus_SpeicherMaske', 16, 'i8', '125', '0..31', '1', 'store bit-mask text'),
    ('Heizung_WfN_ThBwErwaermung_Modus', 16, 'bit 4', '116', '0..1', '1', 'enum 12'),
    ('Heizung_WfN_ThBwErwaermung_Nachlaufzeit', 16, 'i8', '130', '1..10', '1', 'v, " min"'),
    ('Heizung_WfN_ThBwErwaermung_Status_dtDauer', 16, '32-bit', '247', '0..0', '60', 'hh:mm'),
    ('Heizung_WfN_ThBwErwaermung_Status_dtLetzteDauer', 16, '32-bit', '247', '0..0', '60', 'hh:mm'),
    ('Heizung_WfN_ThBwErwaermung_TAus_C', 16, 'i16', '130 T', '10..950', '10', 'v/10, " °C"'),
    ('Heizung_WfN_ThBwErwaermung_TAus_F', 16, 'i16', '130 T', '340..2040', '20', 'v/10, " °F"'),
    ('Heizung_WfN_ThBwErwaermung_TEin_C', 16, 'i16', '130 T', '0..940', '10', 'v/10, " °C"'),
    ('Heizung_WfN_ThBwErwaermung_TEin_F', 16, 'i16', '130 T', '320..2020', '20', 'v/10, " °F"'),
    ('Heizung_WfN_ThDesinfektion_Status_Ereignis_Uhrzeit', 16, 'i16', '247 wrap', '0..1439', '1', 'hh:mm'),
    ('Heizung_WfN_ThDesinfektion_Status_Ereignis_Zaehler', 16, 'u16', '130', '0..50000', '1', 'v, "x"'),
    ('Heizung_WfN_ThDesinfektion_TUeberwachung_C', 16, 'i16', '130 T', '450..900', '10', 'v/10, " °C"'),
    ('Heizung_WfN_ThDesinfektion_TUeberwachung_F', 16, 'i16', '130 T', '1140..1940', '20', 'v/10, " °F"'),
    ('Heizung_WfN_ThDesinfektion_dTAus_K', 16, 'u8', '130 dT', '20..200', '10', 'v/10, " K"'),
    ('Heizung_WfN_ThDesinfektion_dTAus_R', 16, 'i16', '130 dT', '40..400', '20', 'v/10, " °R"'),
    ('Heizung_WfN_ThDesinfektion_dTEin_K', 16, 'u8', '130 dT', '10..190', '10', 'v/10, " K"'),
    ('Heizung_WfN_ThDesinfektion_dTEin_R', 16, 'i16', '130 dT', '20..380', '20', 'v/10, " °R"'),
    ('Heizung_WfN_ThDesinfektion_dtAbbruch', 16, 'i16', '130', '10..480', '5', 'v, 1 dec, " h"'),
    ('Heizung_WfN_ThDesinfektion_dtDauer', 16, 'u8', '130', '5..240', '5', 'v, 1 dec, " h"'),
    ('Heizung_WfN_ThDesinfektion_dtUeberwachung', 16, 'i16', '130', '1..720', 'per digit 24/1', '-'),
    ('Heizung_WfN_ThDesinfektion_tStartzeit', 16, 'i16', '247 wrap', '0..1410', '30', 'hh:mm'),
    ('Heizung_WfN_Zirkulation_TAus_C', 16, 'i16', '130 T', '110..600', '10', 'v/10, " °C"'),
    ('Heizung_WfN_Zirkulation_TAus_F', 16, 'i16', '130 T', '520..1400', '20', 'v/10, " °F"'),
    ('Heizung_WfN_Zirkulation_TEin_C', 16, 'i16', '130 T', '100..590', '10', 'v/10, " °C"'),
    ('Heizung_WfN_Zirkulation_TEin_F', 16, 'i16', '130 T', '500..1380', '20', 'v/10, " °F"'),
    ('Heizung_WfN_Zirkulation_Variante', 16, 'i8', '117', '0..4', '1', 'enum 13'),
    ('Heizung_WfN_Zirkulation_dtLaufzeit', 16, 'i16', '247', '60..900', '15', 'hh:mm'),
    ('Heizung_WfN_Zirkulation_dtPausenzeit', 16, 'i8', '130', '10..60', '1', 'v, " min"'),
    ('Heizung_WfN_Zirkulation_dtVerzoegerung', 16, 'i8', '130', '0..3', '1', 'v, " s"'),
    ('Heizung_WfX_ThDesinfektion_Anzahl', 1, 'i8', '123', '0..16', '1', '-'),
]

# (group value with N for each instance number, count, kind)
GROUPS = [
    ("Heizung_WfN_Aktiviert_SensorSchalter", 16, 1), ("Heizung_HeizkreisN_Aktiviert_SensorSchalter", 7, 1),
    ("Heizung_HeizkreisN_Nachheizung_Aktiviert_SensorSchalter", 7, 1),
    ("Heizung_WfN_Aktiviert", 16, 2), ("Heizung_HeizkreisN_Aktiviert", 7, 2),
    ("Heizung_HeizkreisN_Nachheizung_Aktiviert", 7, 2),
    ("Heizung_WfN_NhRelaisN", 16, 6), ("Heizung_Estrichtrocknung_HeizkreisN", 7, 70),
    ("Heizung_HeizkreisN_RaumthermostatN_RelaisN", 35, 78), ("Heizung_HeizkreisN_RaumthermostatN_SensorN", 35, 79),
    ("Heizung_HeizkreisN_RaumthermostatN_SensorSchalter1", 35, 80),
    ("Heizung_HeizkreisN_Kuehlung_RelaisN", 7, 81), ("Heizung_HeizkreisN_Kuehlung_Taupunkt_RelaisN", 7, 81),
    ("Heizung_HeizkreisN_Kuehlung_Taupunkt_NotAus_RelaisN", 7, 81), ("Heizung_HeizkreisN_RaumthermostatN", 35, 82),
    ("Heizung_HeizkreisN_Fernzugriff_SensorBAS", 7, 84), ("Heizung_HeizkreisN_Fernzugriff_SensorFV", 7, 85),
    ("Heizung_HeizkreisN_Ueberwaermeabfuhr_SensorN", 7, 86), ("Heizung_HeizkreisN_Energiesparbetrieb_SensorN", 7, 86),
    ("Heizung_HeizkreisN_Kuehlung_ExtSchalter_SensorN", 7, 87),
    ("Heizung_HeizkreisN_Kuehlung_Taupunkt_SensorSchalter1", 7, 87),
    ("Heizung_Estrichtrocknung", 1, 90), ("Heizung_HeizkreisN", 7, 92),
    ("Heizung_RelaisAnforderungN", 2, 100), ("Heizung_RelaisPumpeN", 2, 101), ("Heizung_RelaisVentilN", 2, 102),
    ("Heizung_WfN", 16, 103), ("Heizung_RelaisAnforderungN_ARelaisN", 2, 104),
    ("Heizung_RelaisAnforderungN_AAusgangN", 2, 104), ("Heizung_RelaisAnforderungN_QuelleN", 46, 105),
    ("Heizung_RelaisAnforderungN_Ausgang_Vorlauf_SensorN", 2, 106),
    ("Heizung_RelaisAnforderungN_Kesselschutz_SensorN", 2, 106), ("Heizung_RelaisPumpeN_RelaisN", 2, 108),
    ("Heizung_RelaisPumpeN_AnlaufNachlauf_SensorN", 2, 109), ("Heizung_RelaisVentilN_RelaisN", 2, 110),
    ("Heizung", 1, 113), ("Heizung_WfN_RelaisN", 32, 115), ("Heizung_WfN_SensorBetriebsartenschalter1", 16, 118),
    ("Heizung_WfN_SensorN", 48, 119), ("Heizung_WfN_SensorSchalter1", 16, 120),
    ("Heizung_WfN_SensorVolumenstrom1", 16, 121), ("Heizung_WfN_SensorDurchfluss1", 16, 160),
    ("Heizung_HeizkreisN_Kuehlung_Taupunkt_SensorLuftfeuchtigkeit1", 7, 180),
]
# Circuits: Relais1..5 are kind 81, Relais6 (the backup heating, which may be a heat request) kind 6;
# Sensor1, 2, 4, 5 and 6 are kind 86.
GROUPS += [("Heizung_HeizkreisN_Relais[1-5]", 35, 81), ("Heizung_HeizkreisN_Relais6", 7, 6),
           ("Heizung_HeizkreisN_Sensor[1-6]", 35, 86)]


class HeatingRows(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.values = [v for v in load_model().values if v.name.startswith("Heizung")]

    def matching(self, name):
        rx = instance_pattern(name)
        return [v for v in self.values if rx.fullmatch(v.name)]

    def test_every_row_and_instance(self):
        for name, count, storage, kind, rng, step, text in ROWS:
            with self.subTest(row=name):
                found = self.matching(name)
                self.assertEqual(len(found), count, [v.name for v in found])
                k = kind.split()
                lo, hi = (int(x) for x in rng.split(".."))
                for v in found:
                    self.assertEqual(v.type, storage_code(storage), v.name)
                    self.assertEqual(v.kind, int(k[0]), v.name)
                    self.assertEqual(v.row_spec.get("tag"), k[1] if len(k) > 1 and k[1] != "wrap" else None, v.name)
                    self.assertEqual(bool(v.row_spec.get("wrap")), "wrap" in k, v.name)
                    self.assertEqual(v.row_spec.get("range"), [lo, hi], v.name)
                    self.assertEqual(v.row_spec.get("step", "1"), step, v.name)
                    self.assertEqual(v.row_spec.get("text"), text, v.name)

    def test_group_values(self):
        for name, count, kind in GROUPS:
            with self.subTest(group=name):
                found = [v for v in self.matching(name) if v.type == vm.TYPE_GROUP]
                self.assertEqual(len(found), count, [v.name for v in found])
                for v in found:
                    self.assertEqual(v.kind, kind, v.name)
        groups = sum(1 for v in self.values if v.type == vm.TYPE_GROUP)
        self.assertEqual(groups, sum(c for n, c, k in GROUPS))  # no group value without a row

    def test_defaults_lie_inside_the_rows(self):
        # A stored value's default is one its template offers: inside the range and on the step's grid.
        m = load_model()
        m.layout()
        for v in m.values:
            if not v.name.startswith("Heizung") or v.cell is None or v.block == "RAM" or v.type >= 0xFFF8:
                continue
            rng = v.row_spec.get("range")
            if not rng or rng == [0, 0]:
                continue
            size = {7: 1, 8: 1, 15: 2, 16: 2, 31: 4}[v.type]
            raw = bytes(v.cell.default[v.field_offset:v.field_offset + size])
            value = int.from_bytes(raw, "little", signed=v.type in (7, 15, 31))
            if value == 0 and rng[0] > 0 and v.name.endswith(("_Nr", "Nr")):
                continue
            with self.subTest(value=v.name):
                self.assertTrue(rng[0] <= value <= rng[1], f"{v.name}: default {value} outside {rng}")
                step = v.row_spec.get("step", "1")
                grid = int(step.split("grid")[1].strip(" )")) if "grid" in step else (
                    int(step.split()[-1].split("/")[-1]) if step.startswith("per digit") else int(step))
                self.assertEqual((value - rng[0]) % grid if grid > 1 else 0, 0,
                                 f"{v.name}: default {value} off the grid {grid}")


if __name__ == "__main__":
    unittest.main()
