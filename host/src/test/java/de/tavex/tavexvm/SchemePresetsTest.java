package de.tavex.tavexvm;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import de.tavex.tavexvm.platform.Stage2;

import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * Choosing a hydraulic scheme the way the menus do loads its factory
 * configuration: the host reads the solar system number and the actuator
 * records back through the value export, scheme by scheme.
 */
class SchemePresetsTest {
    static final int SCHEMA = 86;
    static final int SOLAR_SYSTEM_ID = 3416;
    static final int AKTOR1_FUNKTION = 2660;   // Funktion, RelaisNr, AusgangNr at + 0, 1, 2; 5 ids per record
    static final int BIOS_CUSTOMIZATION_ID = 162;
    static final int ACTUATORS = 10;

    /**
     * The scheme table: solar system number (0: not written, the default 1-1-1 stays) and actuators
     * "n:function R relay A output".
     */
    static final Map<Integer, Object[]> SCHEMES = new LinkedHashMap<>();
    static {
        add(1, 0, "1:0004 R1 A1");
        add(2, 0, "1:0004 R1 A1; 2:0118 R3 A2");
        add(3, 0, "1:0004 R1 A1; 2:0138 R14; 3:0139; 4:0123 R40; 5:0124 R3");
        add(4, 10201, "1:0004 R1 A1; 6:0208 R2");
        add(5, 10201, "1:0004 R1 A1; 6:0208 R2");
        add(6, 10202, "1:0106 R1 A1; 2:0206 R2 A2");
        add(7, 20101, "1:0102 R1 A1; 2:0202 R2 A2");
        add(8, 0, "1:0004 R1 A1; 2:0119 R3");
        add(9, 0, "1:0004 R1 A1; 2:011B R3");
        add(10, 0, "1:0004 R1 A1; 2:011B R2; 3:0138 R14; 4:0139; 5:0123 R40; 6:0124 R3");
        add(11, 10201, "1:0004 R1 A1; 2:0208 R2; 3:0118 R3");
        add(12, 10201, "1:0004 R1 A1; 2:0208 R2; 3:0138 R14; 4:0139; 5:0123 R40; 6:0124 R3");
        add(13, 10201, "1:0004 R1 A1; 2:0208 R2; 3:0119 R3 A2");
        add(14, 10201, "1:0004 R1 A1; 2:0208 R2; 3:011B R3");
        add(15, 10201, "1:0004 R1 A1; 2:0208 R2; 3:0118 R3");
        add(16, 10202, "1:0106 R1 A1; 2:0206 R2 A2; 3:0118 R3 A3");
        add(17, 20101, "1:0102 R1 A1; 2:0202 R2 A2; 3:0118 R3 A3");
        add(18, 20101, "1:0102 R1 A1; 2:0202 R2 A2; 3:0138 R14; 4:0139; 5:0123 R40; 6:0124 R3 A3");
        add(19, 20101, "1:0102 R1 A1; 2:0202 R2 A2; 3:011B R3");
        add(20, 20201, "1:0102 R1 A1; 2:0202 R2 A2; 3:0208 R3");
        add(21, 20201, "1:0102 R1 A1; 2:0202 R2 A2; 3:0208 R3");
        add(22, 10201, "1:0004 R1 A1; 2:0208 R2; 4:0138 R14; 5:0139; 6:0123 R40; 7:0124 R3 A3");
        add(23, 10201, "1:0004 R1 A1; 2:0208 R2; 3:011B R3");
        add(24, 10201, "1:0004 R1 A1; 2:0208 R2; 3:0119 R3 A2");
        add(25, 10201, "1:0004 R1 A1; 2:0208 R2; 3:0138 R14; 4:0139; 5:0123 R40; 6:0124 R3");
        add(26, 10202, "1:0106 R1 A1; 2:0206 R2 A2; 3:011B R3");
        add(27, 10202, "1:0106 R1 A1; 2:0206 R2 A2; 3:0119 R3 A3");
        add(211, 0, "1:0004 R1 A1; 2:011B R4");
        add(212, 0, "1:0004 R1 A1; 2:011B R4; 3:010C R3 A2");
        add(213, 20102, "1:0004 R3 A1; 2:0103 R1; 3:0203 R2; 4:011B R4");
        add(214, 10201, "1:0004 R1 A1; 2:0208 R2; 3:011B R4");
        add(215, 10201, "1:0004 R1 A1; 2:0208 R2; 3:011B R4; 4:010C R3 A2");
        add(216, 10201, "1:0004 R1 A1; 2:0208 R2; 3:011C R3; 4:011B R4");
        add(217, 20204, "1:0004 R3 A1; 2:0103 R1; 3:0203 R2; 4:0208 R4; 5:011B R5");
        add(218, 10303, "1:0004 R1 A1; 2:011B R4; 5:0108 R2; 6:0208 R3");
        add(219, 0, "1:0004 R1 A1; 2:0119 R5; 3:0138; 4:0139 A2; 5:0127 R2; 6:0129 R3; 7:012A R4; 8:012B R40; "
                + "9:0123 R40");
        add(220, 0, "1:0004 R1 A1; 2:0127 R2; 3:0129 R3; 4:012A R4; 5:0138; 6:0139 A2; 7:012B R40; 8:0123 R40; "
                + "9:0124 R5");
        add(221, 0, "1:0004 R1 A1; 2:0127 R15; 3:0129 R16; 4:012A R17; 5:0138; 6:0139 A2; 7:012B R40; "
                + "8:0123 R40; 9:0124 R3; 10:011B R4");
        add(222, 0, "1:0004 R1 A1; 2:011E R3; 3:011F R4");
    }

    static void add(int scheme, int systemId, String actuators) {
        SCHEMES.put(scheme, new Object[] {systemId, actuators});
    }

    /** args: the platform number; then the schemes to choose, in order. */
    public static final class Scenario {
        public static void main(String[] args) {
            Stage2.setPlatformNumber(Integer.parseInt(args[0]));
            Controller.loadLibrary();
            Controller c = new Controller();
            c.runHeadless();
            System.out.println("PLATFORM " + c.getValues(BIOS_CUSTOMIZATION_ID)[0] + " "
                    + c.displayValues(new int[] {BIOS_CUSTOMIZATION_ID},
                            new int[] {c.getValues(BIOS_CUSTOMIZATION_ID)[0]}, false)[0]);
            int[] ids = new int[1 + 3 * ACTUATORS];
            ids[0] = SOLAR_SYSTEM_ID;
            for (int n = 0; n < ACTUATORS; n++) {
                for (int k = 0; k < 3; k++) ids[1 + 3 * n + k] = AKTOR1_FUNKTION + 5 * n + k;
            }
            for (int i = 1; i < args.length; i++) {
                // A number of no layout: the scheme starts from the defaults (1-1-1).
                c.setValues(new int[] {SOLAR_SYSTEM_ID}, new int[] {4242});
                int r = StoreProbe.setValue("Schema", Integer.parseInt(args[i]));
                int[] v = c.getValues(ids);
                StringBuilder line = new StringBuilder("SCHEME " + args[i] + " " + r + " " + c.getValues(SCHEMA)[0]);
                for (int x : v) line.append(' ').append(x);
                System.out.println(line);
            }
            System.out.println("DONE");
        }
    }

    /**
     * The controller controls (commissioning finished) in virtual time; each scheme is chosen through the
     * checked write with its reactions, its records read at once (CHOSEN) and after 60 control cycles
     * (AFTER), when every reconfiguration since has aged the records nobody claims. args: data folder,
     * then the schemes.
     */
    public static final class RunningScenario {
        public static void main(String[] args) throws Exception {
            RunningController run = RunningController.start(java.nio.file.Path.of(args[0]), 1_000_000L);
            Controller c = run.controller;
            run.threading.runExport(() -> StoreProbe.setValue("InbetriebnahmeAbgeschlossen", 1));
            int[] ids = new int[1 + 3 * ACTUATORS];
            ids[0] = SOLAR_SYSTEM_ID;
            for (int n = 0; n < ACTUATORS; n++) {
                for (int k = 0; k < 3; k++) ids[1 + 3 * n + k] = AKTOR1_FUNKTION + 5 * n + k;
            }
            for (int i = 1; i < args.length; i++) {
                int scheme = Integer.parseInt(args[i]);
                c.setValues(new int[] {SOLAR_SYSTEM_ID}, new int[] {4242});
                int r = run.threading.runExport(() -> StoreProbe.setValue("Schema", scheme));
                for (String tag : new String[] {"CHOSEN", "AFTER"}) {
                    if (tag.equals("AFTER")) run.runFor(60_000_000L);
                    int[] v = c.getValues(ids);
                    StringBuilder line = new StringBuilder(tag + " " + scheme + " " + r + " " + c.getValues(SCHEMA)[0]);
                    for (int x : v) line.append(' ').append(x);
                    System.out.println(line);
                }
            }
            System.out.println("DONE");
            System.out.flush();
            System.exit(0);
        }
    }

    static void check(String out, int scheme) {
        check(out, "SCHEME", scheme);
    }

    /**
     * Checks the scenario's line of the scheme: the solar system number, and function, relay and output of
     * every actuator the table lists. Records it does not list may hold what the solar layout assigns itself
     * when the environment is rebuilt, never a function of the scheme's table.
     */
    static void check(String out, String tag, int scheme) {
        Matcher line = Pattern.compile(tag + " " + scheme + " (-?\\d+) (-?\\d+)((?: -?\\d+)+)\n").matcher(out);
        assertTrue(line.find(), scheme + ":\n" + out);
        assertEquals("0 " + scheme, line.group(1) + " " + line.group(2), "result and Schema of " + scheme);
        String[] words = line.group(3).trim().split(" ");
        int[] v = new int[words.length];
        for (int i = 0; i < words.length; i++) v[i] = Integer.parseInt(words[i]);
        Object[] row = SCHEMES.get(scheme);
        assertEquals((Integer) row[0] != 0 ? (Integer) row[0] : 10101, v[0], "solar system of " + scheme);
        List<Integer> functions = new ArrayList<>();
        List<Integer> listed = new ArrayList<>();
        for (String part : ((String) row[1]).split(";")) {
            Matcher m = Pattern.compile("(\\d+):([0-9A-F]{4})(?: R(\\d+))?(?: A(\\d+))?").matcher(part.trim());
            assertTrue(m.matches(), part);
            int n = Integer.parseInt(m.group(1)) - 1;
            int function = Integer.parseInt(m.group(2), 16);
            int relay = m.group(3) != null ? Integer.parseInt(m.group(3)) : 0;
            int output = m.group(4) != null ? Integer.parseInt(m.group(4)) : 0;
            // Relay 14 and signal output 3 are never driven by this controller: the function stays without them.
            String want = function + " " + (relay == 14 ? 0 : relay) + " " + (output == 3 ? 0 : output);
            String got = v[1 + 3 * n] + " " + v[2 + 3 * n] + " " + v[3 + 3 * n];
            assertEquals(want, got, tag + " scheme " + scheme + " actuator " + (n + 1));
            functions.add(function);
            listed.add(n);
        }
        for (int n = 0; n < ACTUATORS; n++) {
            if (!listed.contains(n)) assertFalse(functions.contains(v[1 + 3 * n]), "scheme " + scheme + " actuator " + (n + 1));
        }
    }

    @Test
    void everySchemeChosenGivesItsSolarSystemAndActuators() throws Exception {
        List<String> args = new ArrayList<>();
        args.add(Integer.toString(Stage2.MAIN_PLATFORM));
        for (int scheme : SCHEMES.keySet()) args.add(Integer.toString(scheme));
        ChildJvm.Result r = DeviceJvm.run(Scenario.class, args.toArray(new String[0])).assertClean();
        String out = r.out();
        assertTrue(out.contains("PLATFORM " + Stage2.MAIN_PLATFORM + " TAVEX\n"), out);
        for (int scheme : SCHEMES.keySet()) check(out, scheme);
        assertTrue(out.contains("DONE\n"), out);
    }

    /** Every record a scheme's preset writes has an owner that claims it: no ageing pass of the running control frees it. */
    @Test
    void everySchemesRecordsLastSixtyControlCycles(@TempDir java.nio.file.Path dir) throws Exception {
        List<String> args = new ArrayList<>();
        args.add(dir.toString());
        for (int scheme : SCHEMES.keySet()) args.add(Integer.toString(scheme));
        String out = DeviceJvm.run(RunningScenario.class, args.toArray(new String[0])).assertClean().out();
        List<String> faults = new ArrayList<>();
        for (int scheme : SCHEMES.keySet()) {
            for (String tag : List.of("CHOSEN", "AFTER")) {
                try {
                    check(out, tag, scheme);
                } catch (AssertionError e) {
                    Matcher m = Pattern.compile("(?m)^" + tag + " " + scheme + " .*$").matcher(out);
                    faults.add(e.getMessage() + (m.find() ? " in " + m.group() : ""));
                }
            }
        }
        assertTrue(faults.isEmpty(), String.join("\n", faults));
        assertTrue(out.contains("DONE\n"), out);
    }

    @Test
    void anotherPlatformNumberIsShownAsANumberAndChoosesTheSamePresets() throws Exception {
        ChildJvm.Result r = DeviceJvm.run(Scenario.class, "4711", "4", "1").assertClean();
        assertTrue(r.out().contains("PLATFORM 4711 4711\n"), r.out());
        check(r.out(), 4);
        // Choosing another scheme starts from the defaults again: actuator 6 of scheme 4 is gone.
        check(r.out(), 1);
        assertTrue(r.out().matches("(?s).*SCHEME 1 0 1 10101(?: \\d+){15} 0 0 0 .*"), r.out());
    }
}
