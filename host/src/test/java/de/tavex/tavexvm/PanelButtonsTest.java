package de.tavex.tavexvm;

import static de.tavex.tavexvm.MenuButtons.BACK;
import static de.tavex.tavexvm.MenuButtons.DOWN;
import static de.tavex.tavexvm.MenuButtons.OK;
import static de.tavex.tavexvm.MenuButtons.UP;
import static de.tavex.tavexvm.MenuButtons.line;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import de.tavex.tavexvm.platform.Output;

import java.nio.file.Path;

import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * Screens driven by the front buttons alone, in virtual time: the weekly timer
 * of a new system function, the production test's level steps and panel test,
 * and a heating circuit kept by "Speichern?" and then deleted.
 */
class PanelButtonsTest {
    public static final class SystemFunctionTimer {
        public static void main(String[] args) throws Exception {
            Path dir = Path.of(args[0]);
            MenuButtons m = MenuButtons.start(dir);
            m.setLevel(MenuButtons.OPERATOR);
            m.open("Anlage");
            m.open("Neue Funktion");
            m.open("Boilerladung");
            System.out.println("CREATED " + m.menu());
            // The option allocates a time switch and opens its yes/no edit.
            m.open("Schaltuhr");
            m.answer(true);
            System.out.println("OPTION " + m.menu() + " " + m.get("Anlage_Wf1_OSchaltuhr") + " "
                    + (m.get("Anlage_Wf1_SchaltuhrNr") > 0));
            m.open("Wochenschaltuhr");
            System.out.println("TIMER " + m.menu());
            m.d.writePng(dir.resolve("wochenschaltuhr.png"), 2);
            // The day selection: Mo-Fr, taken over, opens the group view of those days.
            m.press(OK);
            System.out.println("DAYS " + m.menu());
            m.press(BACK);
            m.press(BACK);
            System.out.println("BACK " + m.menu());
            System.out.flush();
            System.exit(0);
        }
    }

    @Test
    void theWeeklyTimerOfANewSystemFunctionOpens(@TempDir Path dir) throws Exception {
        String out = DeviceJvm.run(SystemFunctionTimer.class, dir.toString()).assertClean().out();
        assertTrue(line(out, "CREATED").startsWith("Anlage_Wf"), out);
        assertEquals("1 true", line(out, "OPTION").replaceFirst("^\\S+ ", ""), out);
        assertEquals("WsuUebersicht", line(out, "TIMER"), out);
        assertTrue(line(out, "BACK").startsWith("Anlage_Wf"), out);
    }

    public static final class ProductionTest {
        static void show(MenuButtons m, Output out, String label) throws InterruptedException {
            // The outputs follow the levels in the next one-second step.
            m.step(1_100_000L);
            System.out.println(label + " " + out.getValue(0) + " " + out.getValue(4) + " " + m.menu());
        }

        public static void main(String[] args) throws Exception {
            Path dir = Path.of(args[0]);
            MenuButtons m = MenuButtons.start(dir);
            Output out = m.r.controller.getComponent(Output.class);
            m.setLevel(0);
            m.r.threading.runExport(() -> MenuProbe.jump("Produktionstest"));
            m.step(100_000L);
            System.out.println("ROW " + m.selected());
            m.open("Relais R1");
            show(m, out, "R1A");
            m.press(OK);
            show(m, out, "R1B");
            m.press(OK);
            show(m, out, "R1C");
            m.open("Relais R5");
            show(m, out, "R5A");
            m.press(OK);
            show(m, out, "R5B");
            m.open("LCD-Test");
            System.out.println("LCD " + m.menu() + " " + m.lit());
            m.d.writePng(dir.resolve("lcd-hell.png"), 2);
            m.press(DOWN);
            System.out.println("DARK " + m.lit());
            m.press(UP);
            System.out.println("LIT " + m.lit());
            m.press(BACK);
            System.out.println("LEFT " + m.menu());
            m.d.writePng(dir.resolve("produktionstest.png"), 2);
            System.out.flush();
            System.exit(0);
        }
    }

    @Test
    void theProductionTestStepsLevelsByOkAndLightsThePanel(@TempDir Path dir) throws Exception {
        String out = DeviceJvm.run(ProductionTest.class, dir.toString()).assertClean().out();
        // R1 steps 0 -> 30 -> 70 -> 0 %, R5 only off and 100 %; access level 0 is enough.
        assertEquals("30 0 Produktionstest", line(out, "R1A"), out);
        assertEquals("70 0 Produktionstest", line(out, "R1B"), out);
        assertEquals("0 0 Produktionstest", line(out, "R1C"), out);
        assertEquals("0 100 Produktionstest", line(out, "R5A"), out);
        assertEquals("0 0 Produktionstest", line(out, "R5B"), out);
        assertEquals("Produktionstest_Testmenu_LCD " + 128 * 64, line(out, "LCD"), out);
        assertEquals("0", line(out, "DARK"), out);
        assertEquals(String.valueOf(128 * 64), line(out, "LIT"), out);
        assertEquals("Produktionstest", line(out, "LEFT"), out);
    }

    public static final class HeatingCircuit {
        public static void main(String[] args) throws Exception {
            Path dir = Path.of(args[0]);
            MenuButtons m = MenuButtons.start(dir);
            m.setLevel(MenuButtons.OPERATOR);
            m.open("Heizung");
            m.open("Heizkreise");
            m.open("Neue Funktion");
            String circuit = m.menu();
            System.out.println("NEW " + circuit + " " + m.get("Heizung_Heizkreis1_NeueFunktion"));
            // Back asks "Speichern?" with yes preset: the circuit stays.
            m.press(BACK);
            System.out.println("ASK " + m.menu());
            m.press(OK);
            System.out.println("KEPT " + m.menu() + " " + (m.get("Heizung_Heizkreis1_Name") != 0) + " "
                    + m.get("Heizung_Heizkreis1_NeueFunktion"));
            m.open("Heizkreis 1");
            System.out.println("OPEN " + m.menu().equals(circuit));
            m.open("Löschen");
            System.out.println("CONFIRM " + m.menu());
            m.answer(true);
            m.step(1_000_000L);
            System.out.println("DELETED " + m.menu() + " " + m.get("Heizung_Heizkreis1_Name"));
            System.out.flush();
            System.exit(0);
        }
    }

    @Test
    void aHeatingCircuitKeptBySaveIsDeletedFromItsMenu(@TempDir Path dir) throws Exception {
        String out = DeviceJvm.run(HeatingCircuit.class, dir.toString()).assertClean().out();
        assertTrue(line(out, "NEW").startsWith("Heizung_Heizkreis"), out);
        assertEquals("ConfirmSave", line(out, "ASK"), out);
        assertEquals("Heizung_Heizkreise true 0", line(out, "KEPT"), out);
        assertEquals("true", line(out, "OPEN"), out);
        assertEquals("ConfirmDelete", line(out, "CONFIRM"), out);
        assertEquals("Heizung_Heizkreise 0", line(out, "DELETED"), out);
    }
}
