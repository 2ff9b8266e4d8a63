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
 * temperature.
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

    public static final class Scenario {
        /** The value names of the rows shown, without the object's prefix. */
        static String values(MenuButtons m) {
            List<String> out = new ArrayList<>();
            for (MenuButtons.Row r : m.rows()) {
                if (!r.value().isEmpty()) out.add(r.value().replaceFirst("^(Heizung_Wf\\d+|Heizung_Heizkreis\\d+)_", ""));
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
    }
}
