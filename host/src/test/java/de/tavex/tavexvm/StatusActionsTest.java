package de.tavex.tavexvm;

import static de.tavex.tavexvm.MenuButtons.OK;
import static de.tavex.tavexvm.MenuButtons.UP;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;

import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

/**
 * The action rows of the status and monitoring pages through the buttons, in
 * virtual time: the function control's "Zurücksetzen" asks, then clears the
 * restart count it shows; a heat meter's status page names what each reset
 * row resets and "Einheiten" opens the edit of the alternative display's
 * unit; a flow monitoring with nothing to acknowledge shows no "Quittieren".
 */
class StatusActionsTest {

    public static final class Scenario {
        static MenuButtons m;

        static String texts() {
            List<String> t = new ArrayList<>();
            for (MenuButtons.Row r : m.rows()) if (r.index() > 0) t.add(r.text());
            return String.join("|", t);
        }

        public static void main(String[] args) throws Exception {
            Path dir = Path.of(args[0]);
            m = MenuButtons.start(dir);
            m.setLevel(MenuButtons.OPERATOR);
            m.recordTexts();

            // The function control: the restart count shown, reset by the row after a question.
            m.set("Solar_Funktionskontrolle_Neustarts_Neustarts", 5);
            m.jump("Solar_Funktionskontrolle");
            int before = m.get("Solar_Funktionskontrolle_Neustarts_Neustarts");
            m.open("Zurücksetzen");
            boolean asked = m.shown("ConfirmDelete");
            m.answer(true);
            // The request is taken by the function control's next pass.
            m.step(20_000_000L);
            m.select("Neustarts");
            List<String> shown = m.screen();
            int i = shown.lastIndexOf("Neustarts");
            System.out.println("RESTARTS " + before + " " + asked + " " + m.menu() + " "
                    + m.get("Solar_Funktionskontrolle_Neustarts_Neustarts") + " " + (i > 0 ? shown.get(i - 1) : "?"));

            // A heat meter's status page: its reset rows and the unit of its alternative display.
            m.jump("Wmz_NeueWahlfunktion");
            m.select(1);
            m.press(OK);
            m.select("Speichern");
            m.press(OK);
            for (int k = 0; k < 20 && m.shown("WarnungNichtKonfigurierteSensorRef"); k++) {
                m.select("Ignorieren");
                m.press(OK);
            }
            m.answer(true);
            m.set("Wmz1_OAlternativAnzeige", 1);
            m.jump("Status_Wmz1");
            m.step(2_000_000L);
            System.out.println("WMZROWS " + texts());
            int unit = m.get("Wmz1_AlternativAnzeigeEinheit");
            m.open("Einheiten");
            String edit = m.menu();
            m.press(UP);
            m.press(OK);
            m.step(2_000_000L);
            System.out.println("UNIT " + edit + " " + m.menu() + " " + unit + " " + m.get("Wmz1_AlternativAnzeigeEinheit"));

            // A flow monitoring without a lock: nothing to acknowledge, no "Quittieren".
            m.jump("Anlage_NeueWahlfunktion");
            if (!m.select("Vol.stromüberw.")) throw new IllegalStateException("no flow monitoring: " + texts());
            m.press(OK);
            String settings = m.menu();
            m.press(MenuButtons.BACK);
            m.answer(true);
            m.jump("Status_" + settings);
            m.step(3_000_000L);
            System.out.println("FLOWROWS " + m.menu() + " " + texts());
        }
    }

    static String out;

    @BeforeAll
    static void runScenario() throws Exception {
        Path dir = Files.createTempDirectory("status-actions");
        out = DeviceJvm.run(Scenario.class, dir.toString()).assertClean().out();
    }

    private static String line(String label) {
        return MenuButtons.line(out, label);
    }

    @Test
    void theFunctionControlsResetAsksThenClearsTheRestartCount() {
        assertEquals("5 true Solar_Funktionskontrolle 0 0", line("RESTARTS"), out);
    }

    @Test
    void aHeatMetersResetRowsEachNameWhatTheyReset() {
        List<String> rows = List.of(line("WMZROWS").split("\\|"));
        List<String> resets = rows.stream().filter(r -> r.startsWith("Rücks.")).toList();
        assertEquals(8, resets.size(), out);
        assertEquals(resets.size(), resets.stream().distinct().count(), out);
        assertTrue(resets.stream().noneMatch(r -> r.equals("Zurücksetzen")), out);
    }

    @Test
    void theAlternativeDisplaysUnitIsEditedFromTheStatusPage() {
        String[] f = line("UNIT").split(" ");
        assertTrue(!f[0].equals("Status_Wmz1"), out);
        assertEquals("Status_Wmz1", f[1], out);
        assertTrue(!f[2].equals(f[3]), out);
    }

    @Test
    void aFlowMonitoringWithNothingToAcknowledgeShowsNoAcknowledgeRow() {
        String flow = line("FLOWROWS");
        assertTrue(flow.startsWith("Status_Anlage_Wf"), out);
        assertTrue(!flow.contains("Quittieren"), out);
    }
}
