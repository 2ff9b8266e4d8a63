package de.tavex.tavexvm;

import static de.tavex.tavexvm.MenuButtons.OK;
import static de.tavex.tavexvm.MenuButtons.line;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import de.tavex.tavexvm.platform.Output;

import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;

import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * Rows as a person reads them, driven by the front buttons in virtual time:
 * the production test's A1/A2 row shows the signal test it sets and OK
 * switches the outputs' signal; a new heating circuit names its sensors by
 * what they measure and shows each option once, as the row that opens it;
 * the heat request's rows that open the relay and output choice say so; an
 * enable row reads "Freigabe" ("Enable") beside its value.
 */
class RowsShowWhatTheySetTest {
    /** The screen as printed: "label=value" of every visible row after the title, in the language set. */
    static String screen(MenuButtons m) {
        List<String> rows = new ArrayList<>();
        for (String[] row : m.shownRows()) rows.add(row[0] + "=" + row[1]);
        return String.join("|", rows);
    }

    public static final class Rows {
        public static void main(String[] args) throws Exception {
            Path dir = Path.of(args[0]);
            MenuButtons m = MenuButtons.start(dir);
            Output out = m.r.controller.getComponent(Output.class);

            // The production test: OK on the A1/A2 row switches the outputs' signal and the row shows it.
            m.setLevel(0);
            m.r.threading.runExport(() -> MenuProbe.jump("Produktionstest"));
            m.step(1_100_000L);
            System.out.println("SIGNAL0 " + out.getType(5) + " " + out.getType(6) + " " + screen(m));
            m.open("Test A1/A2");
            m.step(1_100_000L);
            System.out.println("SIGNAL1 " + out.getType(5) + " " + out.getType(6) + " " + screen(m));
            // The selection stays on the row, which now offers the other test.
            System.out.println("STAYS " + m.selected());
            m.press(OK);
            m.step(1_100_000L);
            System.out.println("SIGNAL2 " + out.getType(5) + " " + out.getType(6) + " " + screen(m));
            m.r.threading.runExport(() -> {
                MenuProbe.home();
                return null;
            });
            m.step(100_000L);

            // A new heating circuit.
            m.setLevel(MenuButtons.OPERATOR);
            m.open("Heizung");
            m.open("Heizkreise");
            m.open("Neue Funktion");
            System.out.println("CIRCUIT " + m.menu());
            System.out.println("CIRCUITROWS " + screen(m));

            // The heat request and its enable row, in German and in English.
            m.r.threading.runExport(() -> MenuProbe.jump("Heizung_RelaisAnforderung1"));
            m.step(100_000L);
            System.out.println("REQUEST " + screen(m));
            m.set("Language", 1);
            m.step(100_000L);
            System.out.println("REQUEST_EN " + screen(m));
            System.out.flush();
            System.exit(0);
        }
    }

    @Test
    void rowsSayWhatTheySetAndOkShowsIt(@TempDir Path dir) throws Exception {
        String out = DeviceJvm.run(Rows.class, dir.toString()).assertClean().out();
        // A1 and A2 (outputs 5 and 6) run with the first signal, then the second (type 4), then the first again.
        assertTrue(line(out, "SIGNAL0").startsWith("256 256 ") && line(out, "SIGNAL0").contains("Test A1/A2=0"), out);
        assertTrue(line(out, "SIGNAL1").startsWith("4 4 ") && line(out, "SIGNAL1").contains("Test A1/A2=1"), out);
        assertTrue(line(out, "SIGNAL2").startsWith("256 256 ") && line(out, "SIGNAL2").contains("Test A1/A2=0"), out);
        assertEquals("Test A1/A2", line(out, "STAYS"), out);
        assertFalse(line(out, "SIGNAL1").matches(".*\\|Test [01]=.*"), out);

        assertTrue(line(out, "CIRCUIT").startsWith("Heizung_Heizkreis"), out);
        String circuit = "|" + line(out, "CIRCUITROWS") + "|";
        for (String sensor : new String[] {"Vorlaufsensor", "Außensensor", "Nachheizsensor 1", "Nachheizsensor 2"})
            assertTrue(circuit.contains("|" + sensor + "="), sensor + " in " + circuit);
        assertFalse(circuit.matches(".*\\|Sensor \\d=.*"), circuit);
        assertTrue(circuit.contains("|Freigabe="), circuit);
        // Each option once: the row that opens its settings, where its switch is.
        for (String option : new String[] {"Energiesparen", "Fernzugriff", "Heizgrenze", "Nachheizung", "Überwärme"})
            assertEquals(1, circuit.split("\\|" + option + "=", -1).length - 1, option + " in " + circuit);

        String request = "|" + line(out, "REQUEST") + "|";
        assertTrue(request.contains("|Freigabe=Deaktiviert|"), request);
        assertTrue(request.contains("|Relaisauswahl="), request);
        assertEquals(1, request.split("\\|Relais=", -1).length - 1, request);
        String english = "|" + line(out, "REQUEST_EN") + "|";
        assertTrue(english.contains("|Enable=Deactivated|"), english);
        assertTrue(english.contains("|Relay selec.="), english);
    }
}
