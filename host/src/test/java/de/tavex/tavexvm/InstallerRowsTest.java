package de.tavex.tavexvm;

import static de.tavex.tavexvm.MenuButtons.BACK;
import static de.tavex.tavexvm.MenuButtons.DOWN;
import static de.tavex.tavexvm.MenuButtons.OK;
import static de.tavex.tavexvm.MenuButtons.UP;
import static de.tavex.tavexvm.MenuButtons.line;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.file.Path;
import java.util.ArrayList;
import java.util.LinkedHashSet;
import java.util.List;
import java.util.Set;

import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * What an installer meets by the buttons, in virtual time: the operator code
 * screen names the code it asks for, in German and in English, and gives level
 * 2 for the installer's code; a new heating circuit's menu then shows the
 * settings an installer sets and none of what the controller keeps for itself
 * (the circuit's number, new-object flag and type, its time-switch number, its
 * pump's and heat request's function codes).
 */
class InstallerRowsTest {
    public static final class Scenario {
        static final String CIRCUIT = "Heizung_Heizkreis1_";

        /** The value names of the rows shown, without the circuit's prefix. */
        static String values(MenuButtons m) {
            List<String> out = new ArrayList<>();
            for (MenuButtons.Row r : m.rows()) {
                if (!r.value().isEmpty()) out.add(r.value().replace(CIRCUIT, ""));
            }
            return String.join(",", out);
        }

        public static void main(String[] args) throws Exception {
            Path dir = Path.of(args[0]);
            MenuButtons m = MenuButtons.start(dir);
            m.recordTexts();
            // In English first (chosen under "Sprache"): leaving the entry before the fourth digit keeps the level.
            m.open("Sprache");
            m.open("English");
            m.forgetTexts();
            m.open("Bedienercode");
            System.out.println("CODE_EN " + m.menu() + " " + m.drawnTexts().contains("User code:"));
            m.press(BACK);
            m.open("Sprache");
            m.open("Deutsch");
            m.forgetTexts();
            m.open("Bedienercode");
            System.out.println("CODE_DE " + m.menu() + " " + m.drawnTexts().contains("Bedienercode:"));
            // The installer's code 0719, a digit at a time: OK takes a digit, up counts it up.
            m.press(OK);
            m.press(UP, 7);
            m.press(OK);
            m.press(UP, 1);
            m.press(OK);
            m.press(UP, 9);
            m.press(OK);
            System.out.println("LEVEL " + m.run(MenuProbe::level) + " " + m.menu());

            m.open("Heizung");
            m.open("Heizkreise");
            m.open("Neue Funktion");
            System.out.println("MENU " + m.menu());
            System.out.println("ROWS " + values(m));
            // Every row of the menu, drawn as the selection moves down to the last one.
            m.forgetTexts();
            Set<String> drawn = new LinkedHashSet<>();
            for (int i = m.rows().size(); i > 0; i--) {
                m.press(DOWN);
                drawn.addAll(m.drawnTexts());
            }
            System.out.println("DRAWN " + String.join("|", drawn));
            m.open("Timer");
            System.out.println("TIMER " + m.menu() + " " + values(m));
            System.out.flush();
            System.exit(0);
        }
    }

    @Test
    void aHeatingCircuitShowsTheInstallerOnlyWhatHeSets(@TempDir Path dir) throws Exception {
        String out = DeviceJvm.run(Scenario.class, dir.toString()).assertClean().out();
        assertEquals("Bedienercode true", line(out, "CODE_EN"), out);
        assertEquals("Bedienercode true", line(out, "CODE_DE"), out);
        assertEquals("2 Hauptmenu", line(out, "LEVEL"), out);
        assertEquals("Heizung_Heizkreis1", line(out, "MENU"), out);

        List<String> rows = List.of(line(out, "ROWS").split(","));
        for (String setting : List.of("Aktiviert_Modus", "Betriebsart", "Sensor1_Nr", "Relais1_Nr", "TVorlaufMax",
                "Heizkurve", "MischerIntervall", "OFrostschutz")) {
            assertTrue(rows.contains(setting), setting + " missing: " + rows);
        }
        for (String kept : List.of("Nr", "NeueFunktion", "Type", "SchaltuhrNr", "AktorFunktionPumpe",
                "Relais6_TemperaturAktorFunktion", "OSchaltuhr", "ModusSchaltuhr")) {
            assertFalse(rows.contains(kept), kept + " shown: " + rows);
        }
        // The second pump's row would open nothing: a new circuit has no actuator there.
        assertFalse(rows.contains("Relais4_Nr"), rows.toString());
        List<String> drawn = List.of(line(out, "DRAWN").split("\\|"));
        assertTrue(drawn.contains("Betriebsart") && drawn.contains("Heizkurve"), drawn.toString());
        for (String label : List.of("Schaltuhr-Nr.", "Neue Funktion", "Nummer", "Typ", "Pumpe", "T-Anford.")) {
            assertFalse(drawn.contains(label), label + " drawn: " + drawn);
        }
        // The timer page switches the timer (the option takes a time switch) and opens its program.
        String timer = line(out, "TIMER");
        assertTrue(timer.startsWith("Heizung_Heizkreis1_Timer "), out);
        assertTrue(timer.contains("OSchaltuhr") && timer.contains("ModusSchaltuhr"), timer);
        assertFalse(timer.contains("SchaltuhrNr"), timer);
    }
}
