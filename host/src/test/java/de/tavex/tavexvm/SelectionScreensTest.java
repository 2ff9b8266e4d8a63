package de.tavex.tavexvm;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import de.tavex.tavexvm.platform.Buttons;
import de.tavex.tavexvm.platform.Display;
import de.tavex.tavexvm.platform.Input;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.function.Supplier;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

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
    static final int UP = 2;
    static final int DOWN = 3;
    static final int OK = 4;
    static final int BACK = 5;

    public static final class Scenario {
        static RunningController r;
        static Buttons b;
        static Display d;

        static int run(Supplier<Integer> call) {
            return r.threading.runExport(call);
        }

        static void set(String name, int value) {
            int rc = run(() -> StoreProbe.setValue(name, value));
            if (rc != 0) throw new IllegalStateException("cannot set " + name);
        }

        static int get(String name) {
            int[] out = new int[1];
            if (run(() -> StoreProbe.getValue(name, out)) != 0) throw new IllegalStateException("no value " + name);
            return out[0];
        }

        static int id(String name) {
            return run(() -> StoreProbe.idOf(name));
        }

        static int menu(String name) {
            return run(() -> MenuProbe.menuId(name));
        }

        static boolean shown(String name) {
            return run(MenuProbe::currentMenu) == menu(name);
        }

        static void step(long micros) throws InterruptedException {
            long until = r.platform.now() + micros;
            r.platform.setTimeLimit(until);
            if (!r.platform.awaitTime(until, 120_000)) throw new IllegalStateException("stuck");
        }

        static void press(int button, int times) throws InterruptedException {
            for (int i = 0; i < times; i++) b.script("press " + button, "wait 3", "release " + button, "wait 10");
            while (b.isScriptRunning()) step(100_000L);
            step(200_000L);
        }

        /** Moves down until the selected row answers, at most n rows; true when found. */
        static boolean downTo(Supplier<Boolean> found, int n) throws InterruptedException {
            for (int i = 0; i < n && !found.get(); i++) press(DOWN, 1);
            return found.get();
        }

        static int selectedValue() {
            return run(MenuProbe::selectedValue);
        }

        static int selectedSecond() {
            return run(MenuProbe::selectedSecondValue);
        }

        static String groups(String list) {
            StringBuilder s = new StringBuilder();
            for (String g : new String[] {"Regler", "Modul1", "Modul2", "Modul3", "Modul4", "Modul5", "Virtuell"})
                s.append(get("Collapsible_" + list + "_" + g));
            return s.toString();
        }

        static boolean underlined() {
            for (int x = 0; x < d.getWidth(); x++) if (!d.isLit(x, 15)) return false;
            return true;
        }

        /** The columns of the timeline (0..95) whose top bar row is lit. */
        static String timeline() {
            StringBuilder s = new StringBuilder();
            for (int c = 0; c < 96; c++) s.append(d.isLit(16 + c, 18) ? '#' : '.');
            return s.toString();
        }

        public static void main(String[] args) throws Exception {
            Path dir = Path.of(args[0]);
            r = RunningController.start(dir, 500_000L);
            r.platform.setTimeLimit(r.platform.now());
            d = r.controller.getComponent(Display.class);
            b = r.controller.getComponent(Buttons.class);
            Input input = r.controller.getComponent(Input.class);
            input.setSensor(Input.inputOfSensor(3), (type, tick) -> Input.pt1000(30.0).valueFor(type, tick));
            input.setSensor(Input.inputOfSensor(4), (type, tick) -> Input.pt1000(5.0).valueFor(type, tick));
            set("InbetriebnahmeAbgeschlossen", 1);
            set("Heizung_Heizkreis1_Type", 1);
            set("Heizung_Heizkreis1_Nr", 1);
            set("Heizung_Heizkreis1_Sensor1_Nr", 3);
            set("Heizung_Heizkreis1_Sensor2_Nr", 4);
            set("Modul1_Aktiviert", 1);
            for (int i = 0; i < 300 && !underlined(); i++) step(100_000L);
            step(5_000_000L);
            // The installer's level: relays may be chosen.
            run(() -> {
                MenuProbe.setAccessLevel(2);
                return 0;
            });
            System.out.println("MENU " + shown("Hauptmenu"));

            // A relay value holding 17 (module 1, R3).
            set("Aktor10_RelaisNr", 17);
            run(() -> MenuProbe.editValue("Aktor10_RelaisNr"));
            step(300_000L);
            System.out.println("RELAY " + shown("RelaisAuswahl") + " " + groups("RelaisAuswahl") + " "
                    + (selectedSecond() == id("Relais_Modul1_R3_Nr")));
            d.writePng(dir.resolve("relais.png"), 2);
            press(DOWN, 1);
            press(OK, 1);
            System.out.println("RELAYSET " + get("Aktor10_RelaisNr") + " " + shown("Hauptmenu"));

            // An output value holding 2.
            set("Aktor11_AusgangNr", 2);
            run(() -> MenuProbe.editValue("Aktor11_AusgangNr"));
            step(300_000L);
            System.out.println("OUTPUT " + shown("AusgangAuswahl") + " "
                    + (selectedSecond() == id("Ausgang_Regler_A2_Nr")));
            press(BACK, 1);

            // A temperature sensor value holding S3.
            set("Anlage_Wf1_Sensor1_Nr", 3);
            run(() -> MenuProbe.editValue("Anlage_Wf1_Sensor1_Nr"));
            step(300_000L);
            System.out.println("SENSOR " + shown("SensorAuswahl") + " " + groups("SensorAuswahl") + " "
                    + (selectedSecond() == id("Sensor_Regler_S3_Nr")));
            d.writePng(dir.resolve("sensor.png"), 2);
            press(BACK, 1);
            System.out.println("SENSORKEPT " + get("Anlage_Wf1_Sensor1_Nr") + " " + shown("Hauptmenu"));

            // The circuit's pump moves to the on/off relay R5.
            run(() -> MenuProbe.editValue("Heizung_Heizkreis1_Relais1_Nr"));
            step(300_000L);
            int before = get("AktorAuswahl_RelaisNr");
            boolean onRow = downTo(() -> selectedValue() == id("AktorAuswahl_RelaisNr"), 8);
            press(OK, 1);
            boolean list = shown("RelaisAuswahl");
            boolean onR5 = downTo(() -> selectedSecond() == id("Relais_Regler_R5_Nr"), 20);
            press(OK, 1);
            System.out.println("ACTOR " + before + " " + onRow + " " + list + " " + onR5 + " " + shown("AktorAuswahl"));
            int aktor = get("Heizung_Heizkreis1_Relais1_Nr");
            System.out.println("ONOFF " + get("AktorAuswahl_RelaisNr") + " " + get("Aktor" + aktor + "_RelaisNr") + " "
                    + get("Relais_Regler_R5_ODrehzahl") + " " + get("Relais_Regler_R5_MinDrehzahl") + " "
                    + get("Relais_Regler_R5_MaxDrehzahl") + " " + get("AktorAuswahl_UnterstuetztDrehzahlEinstellung"));
            d.writePng(dir.resolve("aktor.png"), 2);
            press(BACK, 1);
            System.out.println("ACTORKEPT " + get("Heizung_Heizkreis1_Relais1_Nr") + " " + shown("Hauptmenu"));

            // The circuit's time switch, switched on: 06:00 to 22:00 on every day.
            set("Heizung_Heizkreis1_OSchaltuhr", 1);
            step(2_000_000L);
            run(() -> MenuProbe.jump("Heizung_Heizkreis1_Timer"));
            step(300_000L);
            downTo(() -> selectedValue() == id("Heizung_Heizkreis1_OSchaltuhr"), 8);
            press(OK, 1);
            if (!shown("Heizung_Heizkreis1_Timer")) press(BACK, 1);
            int schaltuhr = get("Heizung_Heizkreis1_SchaltuhrNr");
            // The row that shows the week program (the option row above it names the switch too).
            downTo(() -> selectedSecond() == id("Heizung_Heizkreis1_SchaltuhrNr") && selectedValue() == 0, 8);
            press(OK, 1);
            System.out.println("WSU " + (schaltuhr >= 1) + " " + shown("WsuUebersicht") + " "
                    + get("WsuMenu_Gruppe1_TageauswahlMaske") + " " + get("WsuMenu_Gruppe2_TageauswahlMaske"));
            d.writePng(dir.resolve("wsu_uebersicht.png"), 2);
            // New group: Sa-So.
            press(DOWN, 1);
            press(OK, 1);
            boolean days = shown("WsuTageauswahl");
            downTo(() -> selectedValue() == id("WsuMenu_Tageauswahl_SaBisSo_Auswahl"), 4);
            press(OK, 1);
            downTo(() -> selectedValue() == 0, 10);
            press(OK, 1);
            System.out.println("GROUP " + days + " " + shown("WsuGruppenansicht") + " "
                    + get("WsuMenu_Gruppenansicht_Tageauswahl"));
            // Its first window becomes 22:00 to 06:00, as the time edits set it.
            press(OK, 1);
            boolean window = shown("WsuZeitfensteransicht");
            set("WsuMenu_Zeitfensteransicht_Zeitfenster_tAnfang", 1320);
            set("WsuMenu_Zeitfensteransicht_Zeitfenster_tEnde", 360);
            step(1_500_000L);
            press(DOWN, 2);
            press(OK, 1);
            run(() -> {
                MenuProbe.answer(1);
                return 0;
            });
            step(300_000L);
            System.out.println("SAVED " + window + " " + shown("WsuGruppenansicht") + " "
                    + get("WsuMenu_Gruppenansicht_Zeitfenster1"));
            // The other row is selected, so the window's bars are drawn unhatched.
            press(DOWN, 1);
            System.out.println("TIMELINE " + timeline());
            d.writePng(dir.resolve("wsu_gruppe.png"), 2);
            press(BACK, 1);
            System.out.println("GROUPS " + shown("WsuUebersicht") + " " + get("WsuMenu_Gruppe1_TageauswahlMaske") + " "
                    + get("WsuMenu_Gruppe2_TageauswahlMaske") + " " + get("WsuMenu_Gruppe3_TageauswahlMaske"));
            press(BACK, 1);

            // The progress screen: held while running, left once the operation answered.
            run(() -> {
                MenuProbe.openProgress();
                return 0;
            });
            step(300_000L);
            press(BACK, 1);
            boolean held = shown("ModalProgress");
            set("ModalProgress_Phase", 1);
            press(BACK, 1);
            System.out.println("PROGRESS " + held + " " + !shown("ModalProgress"));
            // An operation that never answers: after the time-out it has failed and can be left.
            run(() -> {
                MenuProbe.openProgress();
                return 0;
            });
            step(60_000_000L);
            press(BACK, 1);
            boolean stillHeld = shown("ModalProgress") && get("ModalProgress_Phase") == 0;
            step(65_000_000L);
            System.out.println("TIMEOUT " + stillHeld + " " + get("ModalProgress_Phase") + " " + get("ModalProgress_Result"));
            d.writePng(dir.resolve("progress.png"), 2);
            // The first key after a minute without keys only lights the display.
            press(BACK, 2);
            System.out.println("LEFT " + !shown("ModalProgress"));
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
        Matcher m = Pattern.compile("(?m)^" + label + " (.*)$").matcher(out);
        assertTrue(m.find(), "no " + label + " in " + out);
        return m.group(1);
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
