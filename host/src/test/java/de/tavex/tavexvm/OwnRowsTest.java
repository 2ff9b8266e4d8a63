package de.tavex.tavexvm;

import static de.tavex.tavexvm.MenuButtons.line;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;

import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * A function created by the buttons offers the rows it uses and none that would do nothing, in
 * virtual time: hot-water pre-heating and circulation, which switch by their own enabling alone,
 * offer none of the switch-offs by holiday, solar loading, solid-fuel boiler or mode switch, nor
 * the backup heating's set point, while thermal disinfection and thermal hot-water heating, which
 * use them, still offer them; a new heating circuit without a heat request shows no request
 * temperature. Every system function and every solar function kept in a numbered slot shows exactly
 * the sensor, switch and relay rows its type reads or drives (the irradiation switch, which reads the
 * controller's irradiation sensor, no sensor row), and a row read only with an option once the option
 * is on.
 */
class OwnRowsTest {
    /** Rows of the shared switch-off, which only some heating functions use. */
    static final List<String> SWITCH_OFF = List.of("OUrlaubAus", "OSolarAus", "OFeststoffkesselAus",
            "OBetriebsartenschalterAus", "SolarAus_SpeicherMaske", "SolarAus_OTSoll", "FeststoffkesselMaske",
            "SensorBetriebsartenschalter1_Nr", "NhRelais1_TemperaturAktorWert");

    /** The row of "Neue Funktion" that creates the type, and the rows its settings must show. */
    static final String[][] TYPES = {
        {"BW-Vorerwärmung", "Sensor1_Nr,SensorDurchfluss1_Nr,Sensor2_Nr,Sensor3_Nr,BwVorerwaermung_TMax"},
        {"Zirkulation", "Sensor1_Nr,SensorSchalter1_Nr,Zirkulation_Variante,Zirkulation_TEin"},
        {"Th. Desinfektion", "Sensor1_Nr,ThDesinfektion_TUeberwachung," + String.join(",", SWITCH_OFF)},
        {"Th. BW-Erwärmung", "Sensor1_Nr,ThBwErwaermung_TEin," + String.join(",", SWITCH_OFF)},
    };

    /** The object's prefix of a value name. */
    static final String OBJECT = "^(Heizung_Wf\\d+|Heizung_Heizkreis\\d+|Anlage_Wf\\d+|Solar_Wf\\d+)_";

    /** The enable switch's row, which every slot type offers. */
    static final String ENABLE = "Aktiviert_SensorSchalter_Nr=Freigabeschalter";

    /** A row that chooses a sensor, a switch, a relay or a reference output. */
    static final String REFERENCE = "([A-Za-z]+_)*(Sensor|Relais|Bezugsrelais|Bezugsaktor)[A-Za-z]*\\d*_Nr";

    /**
     * System and solar functions kept in numbered slots: the list of new functions, the value that offers the
     * type, exactly the sensor, switch and relay rows a new one shows (each with its text), and for a type that
     * reads some inputs or drives some relays only with an option, the option rows switched on and the rows it
     * shows then.
     */
    static final String[][] SLOT_TYPES = {
        {"Anlage_NeueWahlfunktion", "Anlage_NeueWfTypeBoilerladung_Name",
            "Sensor1_Nr=Sensor 1,Sensor2_Nr=Sensor 2,Relais1_Nr=Relais 1"},
        {"Anlage_NeueWahlfunktion", "Anlage_NeueWfTypeFehlerrelais_Name", "Relais1_Nr=Relais 1"},
        {"Anlage_NeueWahlfunktion", "Anlage_NeueWfTypeFeststoffkessel_Name",
            "Sensor1_Nr=Sensor 1,Sensor2_Nr=Sensor 2,Relais1_Nr=Relais 1",
            "Mischer,Zieltemperatur",
            "Sensor1_Nr=Sensor 1,Sensor2_Nr=Sensor 2,Sensor3_Nr=Sensor 3,Sensor4_Nr=Sensor 4,Relais1_Nr=Relais 1,Relais2_Nr=Relais 2,Relais3_Nr=Relais 3"},
        {"Anlage_NeueWahlfunktion", "Anlage_NeueWfTypeFunktionsblock_Name",
            "Relais1_Nr=Relais 1",
            "Thermostat 1,Thermostat 2,Differenz,Volumenstrom,Bezugsrelais",
            "Sensor1_Nr=Sensor 1,Sensor2_Nr=Sensor 2,Sensor3_Nr=Sensor 3,Sensor4_Nr=Sensor 4,SensorVolumenstrom1_Nr=Vol.str.sensor,Relais1_Nr=Relais 1,Funktionsblock_Bezugsrelais1_Nr=Bezugsrelais 1,Funktionsblock_Bezugsrelais2_Nr=Bezugsrelais 2,Funktionsblock_Bezugsrelais3_Nr=Bezugsrelais 3,Funktionsblock_Bezugsrelais4_Nr=Bezugsrelais 4,Funktionsblock_Bezugsrelais5_Nr=Bezugsrelais 5"},
        {"Anlage_NeueWahlfunktion", "Anlage_NeueWfTypeMischer_Name",
            "Sensor1_Nr=Sensor 1,Relais1_Nr=Relais 1,Relais2_Nr=Relais 2"},
        {"Anlage_NeueWahlfunktion", "Anlage_NeueWfTypeParallelrelais_Name",
            "Relais1_Nr=Relais 1,Bezugsrelais1_Nr=Bezugsrelais 1"},
        {"Anlage_NeueWahlfunktion", "Anlage_NeueWfTypeRLBeimischung_Name",
            "Sensor1_Nr=Sensor 1,Sensor2_Nr=Sensor 2,Sensor3_Nr=Sensor 3,Relais1_Nr=Relais 1,Relais2_Nr=Relais 2"},
        {"Anlage_NeueWahlfunktion", "Anlage_NeueWfTypeRuecklaufanhebung_Name",
            "Sensor1_Nr=Sensor 1,Sensor2_Nr=Sensor 2,Relais1_Nr=Relais 1",
            "Aus im Sommer",
            "Sensor1_Nr=Sensor 1,Sensor2_Nr=Sensor 2,Sensor3_Nr=Sensor 3,Relais1_Nr=Relais 1"},
        {"Anlage_NeueWahlfunktion", "Anlage_NeueWfTypeStrahlungsschalter_Name", "Relais1_Nr=Relais 1"},
        {"Anlage_NeueWahlfunktion", "Anlage_NeueWfTypeVolumenstromueberwachung_Name",
            "Volumenstromueberwachung_Sensor1_Nr=Vol.str.sensor,Bezugsrelais1_Nr=Bezugsrelais 1"},
        {"Anlage_NeueWahlfunktion", "Anlage_NeueWfTypeWaermeaustausch_Name",
            "Sensor1_Nr=Sensor 1,Sensor2_Nr=Sensor 2,Relais1_Nr=Relais 1"},
        {"Solar_NeueWahlfunktion", "Solar_NeueWfType6_Name", "Relais1_Nr=Relais 1"},
        {"Solar_NeueWahlfunktion", "Solar_NeueWfType7_Name", "Relais1_Nr=Relais 1"},
        {"Solar_NeueWahlfunktion", "Solar_NeueWfType11_Name",
            "Relais1_Nr=Relais 1,Bezugsaktor1_Nr=Bezugsaktor",
            "Vol.stromüberw.",
            "Relais1_Nr=Relais 1,Zwillingspumpe_Volumenstromueberwachung_Sensor1_Nr=Vol.str.sensor,Bezugsaktor1_Nr=Bezugsaktor"},
        {"Solar_NeueWahlfunktion", "Solar_NeueWfType12_Name", "Relais1_Nr=Relais 1"},
        {"Solar_NeueWahlfunktion", "Solar_NeueWfType13_Name",
            "Volumenstromueberwachung_Sensor1_Nr=Vol.str.sensor,Bezugsrelais1_Nr=Bezugsrelais 1"},
        {"Solar_NeueWahlfunktion", "Solar_NeueWfType14_Name", "Druckueberwachung_Sensor1_Nr=Sensor 1"},
    };

    public static final class Scenario {
        /** The value names of the rows shown, without the object's prefix. */
        static String values(MenuButtons m) {
            List<String> out = new ArrayList<>();
            for (MenuButtons.Row r : m.rows()) {
                if (!r.value().isEmpty()) out.add(r.value().replaceFirst(OBJECT, ""));
            }
            return String.join(",", out);
        }

        /** The sensor, switch and relay rows shown (value names without the object's prefix), with their texts. */
        static String references(MenuButtons m) {
            List<String> out = new ArrayList<>();
            for (MenuButtons.Row r : m.rows()) {
                String v = r.value().replaceFirst(OBJECT, "");
                if (v.matches(REFERENCE)) out.add(v + "=" + r.text().trim());
            }
            return String.join(",", out);
        }

        /** Back from a new object's menu, and "no" to keeping it: its relays are free for the next. */
        static void leaveUnsaved(MenuButtons m) throws InterruptedException {
            m.press(MenuButtons.BACK);
            for (int k = 0; k < 4 && m.shown("ConfirmSave"); k++) m.answer(false);
        }

        public static void main(String[] args) throws Exception {
            MenuButtons m = MenuButtons.start(Path.of(args[0]));
            m.setLevel(2);
            m.call(MenuProbe::home);
            m.open("Heizung");
            m.open("Heizkreise");
            m.open("Neue Funktion");
            System.out.println("CIRCUIT " + m.menu() + " " + m.get("Heizung_Heizkreis1_Relais6_Nr") + " " + values(m));
            leaveUnsaved(m);
            for (String[] type : TYPES) {
                m.call(MenuProbe::home);
                m.open("Heizung");
                m.open("Neue Funktion");
                m.open(type[0]);
                System.out.println("TYPE " + type[0] + " = " + m.menu() + " " + values(m));
                leaveUnsaved(m);
            }
            for (String[] type : SLOT_TYPES) {
                m.call(MenuProbe::home);
                m.jump(type[0]);
                assertTrue(m.moveTo(MenuButtons.DOWN, () -> m.selectedSecond() == m.id(type[1]), 30), type[1]);
                m.press(MenuButtons.OK);
                System.out.println("SLOT " + type[1] + " = " + m.menu() + " " + references(m));
                if (type.length > 3) {
                    List<String> faults = new ArrayList<>();
                    for (String option : type[3].split(",")) faults.add(m.setRow(option, 1));
                    faults.removeIf(String::isEmpty);
                    System.out.println("OPTIONS " + type[1] + " = " + faults + " " + references(m));
                }
                leaveUnsaved(m);
            }
            System.out.flush();
            System.exit(0);
        }
    }

    @Test
    void aFunctionOffersTheRowsItUsesAndNoneThatDoNothing(@TempDir Path dir) throws Exception {
        String out = DeviceJvm.run(Scenario.class, dir.toString()).assertClean().out();
        for (String[] type : TYPES) {
            String shown = line(out, "TYPE " + java.util.regex.Pattern.quote(type[0]) + " =");
            assertTrue(shown.startsWith("Heizung_Wf"), type[0] + ": " + shown);
            List<String> rows = List.of(shown.substring(shown.indexOf(' ') + 1).split(","));
            List<String> want = List.of(type[1].split(","));
            for (String row : want) assertTrue(rows.contains(row), type[0] + " lacks " + row + ": " + rows);
            for (String row : SWITCH_OFF) {
                if (!want.contains(row)) assertFalse(rows.contains(row), type[0] + " shows " + row + ": " + rows);
            }
        }
        // Without a heat request the circuit's request relay has no actuator: no request temperature row.
        String circuit = line(out, "CIRCUIT");
        assertTrue(circuit.startsWith("Heizung_Heizkreis1 0 "), circuit);
        assertTrue(circuit.contains("Relais6_Nr"), circuit);
        assertFalse(circuit.contains("Relais6_TemperaturAktorWert"), circuit);
        assertEquals(TYPES.length, out.lines().filter(l -> l.startsWith("TYPE ")).count(), out);
        // Each slot type shows exactly the sensor, switch and relay rows it reads or drives: the enable switch,
        // which every type reads, and its own; an input or relay read only with an option shows with it.
        for (String[] type : SLOT_TYPES) {
            String shown = line(out, "SLOT " + type[1] + " =");
            assertEquals(ENABLE + "," + type[2], shown.substring(shown.indexOf(' ') + 1), type[1] + " in " + shown);
            if (type.length > 3) {
                assertEquals("[] " + ENABLE + "," + type[4], line(out, "OPTIONS " + type[1] + " ="), type[1]);
            }
        }
    }
}
