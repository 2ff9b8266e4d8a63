package de.tavex.tavexvm;

import static de.tavex.tavexvm.MenuButtons.BACK;
import static de.tavex.tavexvm.MenuButtons.OK;
import static de.tavex.tavexvm.MenuButtons.UP;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import de.tavex.tavexvm.MenuButtons.Row;

import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * A heating circuit by the buttons, as an installer at the panel with the
 * operator code: "Neu" in the list of heating circuits opens the new
 * circuit's menu, whose rows are the settings an installer makes (none of the
 * circuit's bookkeeping: its instance number, new-object flag, type, timer
 * number or actuator function codes); "Speichern" runs the sensor check, whose
 * every warning names the missing sensor's function, and "Ignorieren" on each
 * leads to the save question; yes keeps the circuit, which the list then
 * shows; "Löschen" in its own menu, answered yes, deletes it.
 */
class HeatingCircuitButtonsTest {
    /** The circuit's values that no row may edit: the controller keeps them for itself. */
    static final List<String> BOOKKEEPING = List.of("Heizung_Heizkreis1_Nr", "Heizung_Heizkreis1_Type",
            "Heizung_Heizkreis1_NeueFunktion", "Heizung_Heizkreis1_SchaltuhrNr", "Heizung_Heizkreis1_MenuId",
            "Heizung_Heizkreis1_StatusMenuId", "Heizung_Heizkreis1_AktorFunktionPumpe");

    public static final class Scenario {
        static List<String> texts(MenuButtons m) {
            List<String> out = new ArrayList<>();
            for (String[] row : m.shownRows()) out.add(row[1].isEmpty() ? row[0] : row[0] + " = " + row[1]);
            return out;
        }

        public static void main(String[] args) throws Exception {
            MenuButtons m = MenuButtons.start(Path.of(args[0]));
            // The operator code 0719.
            m.logInAsInstaller();
            System.out.println("LEVEL " + m.run(MenuProbe::level));
            m.open("Heizung");
            m.open("Heizkreise");
            m.createNew();
            System.out.println("NEW " + m.menu() + " new=" + m.get("Heizung_Heizkreis1_NeueFunktion"));
            for (Row r : m.rows()) {
                System.out.println("ROW " + r.text() + "\t" + r.value() + "\t" + (r.action() ? "action" : ""));
            }
            for (String t : texts(m)) System.out.println("READS " + t);
            // Save: every warning names a function; "Ignorieren" goes on to the next.
            m.open("Speichern");
            List<String> warned = new ArrayList<>();
            for (int i = 0; i < 30 && m.menu().equals("WarnungNichtKonfigurierteSensorRef"); i++) {
                String function = "";
                for (Row r : m.rows()) {
                    if (!r.value().equals("WarnungNichtKonfigurierteSensorRef_SensorFunktion")) continue;
                    String[] f = m.run(MenuWalkProbe::screen).split("\n")[r.index()].split("\t", -1);
                    function = (f[1] + " " + f[2]).trim();
                }
                warned.add(function);
                System.out.println("WARNING " + function);
                m.open("Ignorieren");
            }
            System.out.println("ASKED " + m.menu());
            if (m.menu().equals("ConfirmSave")) m.answer(true);
            System.out.println("SAVED " + m.menu() + " new=" + m.get("Heizung_Heizkreis1_NeueFunktion") + " type="
                    + m.get("Heizung_Heizkreis1_Type"));
            List<Row> list = m.rows();
            System.out.println("LIST " + list.stream().map(Row::text).toList());
            // Delete it from its own menu.
            Row circuit = list.stream().filter(r -> r.index() > 0 && r.action() && r.text().startsWith("Heizkreis"))
                    .findFirst().orElseThrow();
            m.select(circuit.index());
            m.press(OK);
            System.out.println("OPEN " + m.menu());
            m.open("Löschen");
            System.out.println("DELETE " + m.menu());
            if (m.menu().equals("ConfirmDelete")) m.answer(true);
            System.out.println("DELETED " + m.menu() + " type=" + m.get("Heizung_Heizkreis1_Type") + " "
                    + m.rows().stream().map(Row::text).toList());
            m.press(BACK);
            System.out.println("WARNINGS " + String.join("|", warned));
            System.out.flush();
            System.exit(0);
        }
    }

    @Test
    void aHeatingCircuitIsCreatedSavedThroughItsSensorWarningsAndDeletedByTheButtons(@TempDir Path dir)
            throws Exception {
        String out = DeviceJvm.run(Scenario.class, dir.toString()).assertClean().out();
        System.out.println(out);
        assertEquals("2", MenuButtons.line(out, "LEVEL"), out);
        assertTrue(MenuButtons.line(out, "NEW").startsWith("Heizung_Heizkreis1 new=1"), out);
        // The rows an installer sees: settings, the save and the way back; no bookkeeping.
        List<String> rows = out.lines().filter(l -> l.startsWith("ROW ")).toList();
        assertTrue(rows.size() > 5, out);
        for (String row : rows) {
            String value = row.split("\t", -1)[1];
            assertFalse(BOOKKEEPING.contains(value), "a bookkeeping row: " + row);
        }
        assertTrue(rows.stream().anyMatch(r -> r.startsWith("ROW Speichern\t")), out);
        assertFalse(rows.stream().anyMatch(r -> r.startsWith("ROW Löschen\t")), out);
        // Each warning names the missing sensor's function, each a different one.
        List<String> warned = Arrays.asList(MenuButtons.line(out, "WARNINGS").split("\\|"));
        assertFalse(warned.isEmpty(), out);
        for (String w : warned) {
            assertFalse(w.isBlank() || w.equals("Frei") || w.matches("[0-9A-F]{8}"), "a warning names no function: "
                    + w + "\n" + out);
        }
        assertEquals(warned.size(), warned.stream().distinct().count(), out);
        assertTrue(warned.contains("Vorlauf HK 1"), out);
        assertEquals("ConfirmSave", MenuButtons.line(out, "ASKED"), out);
        assertTrue(MenuButtons.line(out, "SAVED").startsWith("Heizung_Heizkreise new=0 type="), out);
        assertFalse(MenuButtons.line(out, "SAVED").endsWith("type=0"), out);
        assertTrue(MenuButtons.line(out, "LIST").contains("Heizkreis 1"), out);
        assertEquals("Heizung_Heizkreis1", MenuButtons.line(out, "OPEN"), out);
        assertEquals("ConfirmDelete", MenuButtons.line(out, "DELETE"), out);
        String deleted = MenuButtons.line(out, "DELETED");
        assertTrue(deleted.startsWith("Heizung_Heizkreise type=0"), out);
        assertFalse(deleted.contains("Heizkreis 1"), out);
    }
}
