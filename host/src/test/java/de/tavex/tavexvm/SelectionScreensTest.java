package de.tavex.tavexvm;

import static de.tavex.tavexvm.MenuButtons.BACK;
import static de.tavex.tavexvm.MenuButtons.DOWN;
import static de.tavex.tavexvm.MenuButtons.OK;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import de.tavex.tavexvm.platform.Input;

import java.nio.file.Files;
import java.nio.file.Path;

import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * The selection screens in the running controller, driven with the buttons in
 * virtual time: the relay, output and sensor lists open on the stored channel
 * with its group open and its row selected and write the row chosen; the
 * actuator screen of heating circuit 1's pump, moved to the on/off relay R5,
 * writes no speed control into R5; the circuit's week program gets a new
 * Saturday-Sunday group with a window over midnight, drawn as two bars; the
 * progress screen keeps the user until its operation answers or times out.
 */
class SelectionScreensTest {

    public static final class Scenario {
        static MenuButtons m;

        static String groups(String list) {
            StringBuilder s = new StringBuilder();
            for (String g : new String[] {"Regler", "Modul1", "Modul2", "Modul3", "Modul4", "Modul5", "Virtuell"})
                s.append(m.get("Collapsible_" + list + "_" + g));
            return s.toString();
        }

        /** Opens the value's edit with the value given (none: as it is) and lets the screen settle. */
        static void edit(String name, Integer value) throws InterruptedException {
            if (value != null) m.set(name, value);
            m.run(() -> MenuProbe.editValue(name));
            m.step(300_000L);
        }

        static boolean underlined() {
            for (int x = 0; x < m.d.getWidth(); x++) if (!m.d.isLit(x, 15)) return false;
            return true;
        }

        /** The columns of the timeline (0..95) whose top bar row is lit. */
        static String timeline() {
            StringBuilder s = new StringBuilder();
            for (int c = 0; c < 96; c++) s.append(m.d.isLit(16 + c, 18) ? '#' : '.');
            return s.toString();
        }

        public static void main(String[] args) throws Exception {
            Path dir = Path.of(args[0]);
            RunningController r = RunningController.start(dir, 500_000L);
            m = MenuButtons.of(r);
            Input input = r.controller.getComponent(Input.class);
            input.setSensor(Input.inputOfSensor(3), (type, tick) -> Input.pt1000(30.0).valueFor(type, tick));
            input.setSensor(Input.inputOfSensor(4), (type, tick) -> Input.pt1000(5.0).valueFor(type, tick));
            m.set("InbetriebnahmeAbgeschlossen", 1);
            m.set("Heizung_Heizkreis1_Type", 1);
            m.set("Heizung_Heizkreis1_Nr", 1);
            m.set("Heizung_Heizkreis1_Sensor1_Nr", 3);
            m.set("Heizung_Heizkreis1_Sensor2_Nr", 4);
            m.set("Modul1_Aktiviert", 1);
            for (int i = 0; i < 300 && !underlined(); i++) m.step(100_000L);
            m.step(5_000_000L);
            // The installer's level: relays may be chosen.
            m.run(() -> {
                MenuProbe.setAccessLevel(2);
                return 0;
            });
            System.out.println("MENU " + m.shown("Hauptmenu"));

            // A relay value holding 17 (module 1, R3).
            edit("Aktor10_RelaisNr", 17);
            System.out.println("RELAY " + m.shown("RelaisAuswahl") + " " + groups("RelaisAuswahl") + " "
                    + (m.selectedSecond() == m.id("Relais_Modul1_R3_Nr")));
            m.d.writePng(dir.resolve("relais.png"), 2);
            m.press(DOWN);
            m.press(OK);
            System.out.println("RELAYSET " + m.get("Aktor10_RelaisNr") + " " + m.shown("Hauptmenu"));

            // An output value holding 2.
            edit("Aktor11_AusgangNr", 2);
            System.out.println("OUTPUT " + m.shown("AusgangAuswahl") + " "
                    + (m.selectedSecond() == m.id("Ausgang_Regler_A2_Nr")));
            m.press(BACK);

            // A temperature sensor value holding S3.
            edit("Anlage_Wf1_Sensor1_Nr", 3);
            System.out.println("SENSOR " + m.shown("SensorAuswahl") + " " + groups("SensorAuswahl") + " "
                    + (m.selectedSecond() == m.id("Sensor_Regler_S3_Nr")));
            m.d.writePng(dir.resolve("sensor.png"), 2);
            m.press(BACK);
            System.out.println("SENSORKEPT " + m.get("Anlage_Wf1_Sensor1_Nr") + " " + m.shown("Hauptmenu"));

            // The circuit's pump moves to the on/off relay R5.
            edit("Heizung_Heizkreis1_Relais1_Nr", null);
            int before = m.get("AktorAuswahl_RelaisNr");
            boolean onRow = m.moveTo(DOWN, () -> m.selectedValue() == m.id("AktorAuswahl_RelaisNr"), 8);
            m.press(OK);
            boolean list = m.shown("RelaisAuswahl");
            boolean onR5 = m.moveTo(DOWN, () -> m.selectedSecond() == m.id("Relais_Regler_R5_Nr"), 20);
            m.press(OK);
            System.out.println("ACTOR " + before + " " + onRow + " " + list + " " + onR5 + " " + m.shown("AktorAuswahl"));
            int aktor = m.get("Heizung_Heizkreis1_Relais1_Nr");
            System.out.println("ONOFF " + m.get("AktorAuswahl_RelaisNr") + " " + m.get("Aktor" + aktor + "_RelaisNr") + " "
                    + m.get("Relais_Regler_R5_ODrehzahl") + " " + m.get("Relais_Regler_R5_MinDrehzahl") + " "
                    + m.get("Relais_Regler_R5_MaxDrehzahl") + " " + m.get("AktorAuswahl_UnterstuetztDrehzahlEinstellung"));
            m.d.writePng(dir.resolve("aktor.png"), 2);
            m.press(BACK);
            System.out.println("ACTORKEPT " + m.get("Heizung_Heizkreis1_Relais1_Nr") + " " + m.shown("Hauptmenu"));

            // The circuit's time switch, switched on: 06:00 to 22:00 on every day.
            m.set("Heizung_Heizkreis1_OSchaltuhr", 1);
            m.step(2_000_000L);
            m.run(() -> MenuProbe.jump("Heizung_Heizkreis1_Timer"));
            m.step(300_000L);
            m.moveTo(DOWN, () -> m.selectedValue() == m.id("Heizung_Heizkreis1_OSchaltuhr"), 8);
            m.press(OK);
            if (!m.shown("Heizung_Heizkreis1_Timer")) m.press(BACK);
            int schaltuhr = m.get("Heizung_Heizkreis1_SchaltuhrNr");
            // The row that shows the week program (the option row above it names the switch too).
            m.moveTo(DOWN, () -> m.selectedSecond() == m.id("Heizung_Heizkreis1_SchaltuhrNr") && m.selectedValue() == 0, 8);
            m.press(OK);
            System.out.println("WSU " + (schaltuhr >= 1) + " " + m.shown("WsuUebersicht") + " "
                    + m.get("WsuMenu_Gruppe1_TageauswahlMaske") + " " + m.get("WsuMenu_Gruppe2_TageauswahlMaske"));
            m.d.writePng(dir.resolve("wsu_uebersicht.png"), 2);
            // New group: Sa-So.
            m.press(DOWN);
            m.press(OK);
            boolean days = m.shown("WsuTageauswahl");
            m.moveTo(DOWN, () -> m.selectedValue() == m.id("WsuMenu_Tageauswahl_SaBisSo_Auswahl"), 4);
            m.press(OK);
            m.moveTo(DOWN, () -> m.selectedValue() == 0, 10);
            m.press(OK);
            System.out.println("GROUP " + days + " " + m.shown("WsuGruppenansicht") + " "
                    + m.get("WsuMenu_Gruppenansicht_Tageauswahl"));
            // Its first window becomes 22:00 to 06:00, as the time edits set it.
            m.press(OK);
            boolean window = m.shown("WsuZeitfensteransicht");
            m.set("WsuMenu_Zeitfensteransicht_Zeitfenster_tAnfang", 1320);
            m.set("WsuMenu_Zeitfensteransicht_Zeitfenster_tEnde", 360);
            m.step(1_500_000L);
            m.press(DOWN, 2);
            m.press(OK);
            m.run(() -> {
                MenuProbe.answer(1);
                return 0;
            });
            m.step(300_000L);
            System.out.println("SAVED " + window + " " + m.shown("WsuGruppenansicht") + " "
                    + m.get("WsuMenu_Gruppenansicht_Zeitfenster1"));
            // The other row is selected, so the window's bars are drawn unhatched.
            m.press(DOWN);
            System.out.println("TIMELINE " + timeline());
            m.d.writePng(dir.resolve("wsu_gruppe.png"), 2);
            m.press(BACK);
            System.out.println("GROUPS " + m.shown("WsuUebersicht") + " " + m.get("WsuMenu_Gruppe1_TageauswahlMaske") + " "
                    + m.get("WsuMenu_Gruppe2_TageauswahlMaske") + " " + m.get("WsuMenu_Gruppe3_TageauswahlMaske"));
            m.press(BACK);

            // The progress screen: held while running, left once the operation answered.
            m.run(() -> {
                MenuProbe.openProgress();
                return 0;
            });
            m.step(300_000L);
            m.press(BACK);
            boolean held = m.shown("ModalProgress");
            m.set("ModalProgress_Phase", 1);
            m.press(BACK);
            System.out.println("PROGRESS " + held + " " + !m.shown("ModalProgress"));
            // An operation that never answers: after the time-out it has failed and can be left.
            m.run(() -> {
                MenuProbe.openProgress();
                return 0;
            });
            m.step(60_000_000L);
            m.press(BACK);
            boolean stillHeld = m.shown("ModalProgress") && m.get("ModalProgress_Phase") == 0;
            m.step(65_000_000L);
            System.out.println("TIMEOUT " + stillHeld + " " + m.get("ModalProgress_Phase") + " " + m.get("ModalProgress_Result"));
            m.d.writePng(dir.resolve("progress.png"), 2);
            // The first key after a minute without keys only lights the display.
            m.press(BACK, 2);
            System.out.println("LEFT " + !m.shown("ModalProgress"));
            System.out.flush();
            System.exit(0);
        }
    }

    @TempDir
    static Path pictures;
    static String out;

    @BeforeAll
    static void runScenario() throws Exception {
        out = DeviceJvm.run(Scenario.class, pictures.toString()).assertClean().out();
    }

    private static String line(String label) {
        return MenuButtons.line(out, label);
    }

    @Test
    void listsOpenOnTheStoredChannelAndWriteTheChosenRow() throws Exception {
        assertEquals("true", line("MENU"), out);
        // Only module 1 open, its R3 selected; one row down is R4 (relay 18).
        assertEquals("true 0100000 true", line("RELAY"), out);
        assertEquals("18 true", line("RELAYSET"), out);
        assertEquals("true true", line("OUTPUT"), out);
        assertEquals("true 1000000 true", line("SENSOR"), out);
        assertEquals("3 true", line("SENSORKEPT"), out);
        assertTrue(Files.size(pictures.resolve("relais.png")) > 100, out);
    }

    @Test
    void anOnOffRelayGetsNoSpeedControl() {
        String[] actor = line("ACTOR").split(" ");
        assertTrue(!actor[0].equals("0"), out);
        assertEquals("true true true true", String.join(" ", actor[1], actor[2], actor[3], actor[4]), out);
        // Relay 5 in the screen and the actuator record; R5 without speed, 100 %.
        assertEquals("5 5 0 100 100 0", line("ONOFF"), out);
        assertTrue(!line("ACTORKEPT").startsWith("0 "), out);
    }

    @Test
    void weekProgramGetsAGroupWithAWindowOverMidnight() {
        assertEquals("true true 127 0", line("WSU"), out);
        assertEquals("true true 96", line("GROUP"), out);
        assertEquals("true true " + (1320 | (360 << 16)), line("SAVED"), out);
        // Two bars: 00:00 to 06:00 and 22:00 to 24:00.
        assertEquals("#".repeat(24) + ".".repeat(64) + "#".repeat(8), line("TIMELINE"), out);
        // Mo-Fr keeps 06:00 to 22:00, Sa-So is a group of its own.
        assertEquals("true 31 96 0", line("GROUPS"), out);
    }

    @Test
    void progressScreenHoldsUntilTheOperationAnswersOrTimesOut() {
        assertEquals("true true", line("PROGRESS"), out);
        assertEquals("true 2 -110", line("TIMEOUT"), out);
        assertEquals("true", line("LEFT"), out);
    }
}
