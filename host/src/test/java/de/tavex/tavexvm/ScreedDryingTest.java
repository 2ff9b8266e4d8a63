package de.tavex.tavexvm;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import de.tavex.tavexvm.platform.Platform;
import de.tavex.tavexvm.platform.Rtc;
import de.tavex.tavexvm.platform.Threading;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * Screed drying in the running controller, in virtual time: a programme from
 * 20.0 to 24.0 degrees in steps of 2.0 K of one hour each with one day at the
 * top starts, gives heating circuit 1 its set point, steps up, holds, and
 * after the controller was switched off and started again on the same storage
 * goes on holding, steps down and ends. The circuit's flow reads 23.0
 * degrees, inside every step's band, so it reports no screed error.
 */
class ScreedDryingTest {
    /** 2026-03-02 08:00 UTC in seconds since 2001. */
    static final int T0 = 794_131_200;

    static final String[] NAMES = {"Heizung_Estrichtrocknung_Phase", "Heizung_Estrichtrocknung_Stufe",
        "Heizung_Estrichtrocknung_TVorlaufSoll_C", "Heizung_Estrichtrocknung_dtRestzeit",
        "Heizung_Estrichtrocknung_Status", "Heizung_Estrichtrocknung_Aktiviert", "Heizung_Heizkreis1_TVorlaufSoll_C",
        "Heizung_Heizkreis1_Betriebsstatus"};

    /** args: data folder, "first" or "later". */
    public static final class Scenario {
        static Threading threading;

        static void set(String name, int value) {
            if (threading.runExport(() -> StoreProbe.setValue(name, value)) != 0)
                throw new IllegalStateException("no value " + name);
        }

        static void snapshot(Platform platform, String label) {
            System.out.println(threading.runExport(() -> {
                StringBuilder s = new StringBuilder("AT " + label);
                int[] out = new int[1];
                for (String name : NAMES) {
                    if (StoreProbe.getValue(name, out) != 0) throw new IllegalStateException("no value " + name);
                    s.append(' ').append(name.replace("Heizung_Estrichtrocknung_", "")).append('=').append(out[0]);
                }
                return s.toString();
            }));
        }

        static void hours(RunningController run, double h) throws InterruptedException {
            long micros = (long) (h * 3_600_000_000L);
            for (long step = 1_800_000_000L; micros > 0; micros -= step) run.runFor(Math.min(step, micros));
        }

        public static void main(String[] args) throws Exception {
            Controller.loadLibrary();
            Controller controller = new Controller(HostConfig.defaults().withDataDir(Path.of(args[0])));
            // The clock is held at a second from the start, so the settings below land there on every run, and
            // as the scenario steps virtual time by holding it, it passes over empty main-loop passes.
            controller.getPlatform().setTimeLimit(1_000_000L);
            controller.getPlatform().passOverEmptyPasses();
            RunningController run = RunningController.startWith(controller, 1_000_000L);
            threading = run.threading;
            Platform platform = run.platform;
            Rtc rtc = run.controller.getComponent(Rtc.class);
            if (args[1].equals("first")) {
                rtc.setTime(T0);
                set("InbetriebnahmeAbgeschlossen", 1);
                set("Heizung_Heizkreis1_Type", 1);
                set("Heizung_Heizkreis1_Nr", 1);
                set("Heizung_Heizkreis1_Sensor1_Nr", 1);
                set("Heizung_Estrichtrocknung_HeizkreisMaske", 1);
                set("Heizung_Estrichtrocknung_TStart_C", 200);
                set("Heizung_Estrichtrocknung_TMax_C", 240);
                set("Heizung_Estrichtrocknung_dTAnstieg_K", 20);
                set("Heizung_Estrichtrocknung_dtAnstiegszeit", 1);
                set("Heizung_Estrichtrocknung_dtHaltezeit", 1);
                // Started with the settings, before the blocks run from the
                // 16th control cycle on.
                set("Heizung_Estrichtrocknung_Aktiviert", 1);
                snapshot(platform, "before");
                run.runFor(29_000_000L);
                snapshot(platform, "started");
                hours(run, 1);
                snapshot(platform, "step1");
                hours(run, 1);
                snapshot(platform, "holding");
                // On to the hourly write of the progress, then switched off.
                hours(run, 1);
                snapshot(platform, "off");
            } else {
                rtc.setTime(T0 + 4 * 3600);
                // Before the blocks run: the stored hold is moved on to its
                // last 100 seconds, which the restarted programme takes over.
                set("Heizung_Estrichtrocknung_PhaseTimer", 86_300);
                run.runFor(29_000_000L);
                snapshot(platform, "restarted");
                run.runFor(170_000_000L);
                snapshot(platform, "cooling");
                hours(run, 1);
                snapshot(platform, "step2");
                hours(run, 1);
                snapshot(platform, "ended");
            }
            System.out.flush();
            System.exit(0);
        }
    }

    private static Map<String, Integer> at(String out, String label) {
        Matcher m = Pattern.compile("(?m)^AT " + label + " (.*)$").matcher(out);
        assertTrue(m.find(), out);
        Map<String, Integer> values = new HashMap<>();
        for (String pair : m.group(1).trim().split(" ")) {
            String[] kv = pair.split("=");
            values.put(kv[0], Integer.parseInt(kv[1]));
        }
        return values;
    }

    /** The circuit runs on the programme's set point, for the reason "Estrich". */
    private static void circuitFollows(Map<String, Integer> at, String out) {
        assertEquals(at.get("TVorlaufSoll_C"), at.get("Heizung_Heizkreis1_TVorlaufSoll_C"), out);
        assertEquals(16, at.get("Heizung_Heizkreis1_Betriebsstatus"), out);
    }

    @Test
    void programmeStepsUpHoldsAndGoesOnAfterARestart(@TempDir Path dir) throws Exception {
        Files.write(dir.resolve("scenario.txt"), List.of("S1 pt1000 23.0"));
        String first = DeviceJvm.run(Scenario.class, dir.toString(), "first").assertClean().out();
        Map<String, Integer> before = at(first, "before");
        assertEquals(0, before.get("Phase"), first);  // "Inaktiv" until the blocks run

        // 2 steps of an hour (20.0, 22.0), a day at 24.0, 2 steps down (22.0, 20.0).
        Map<String, Integer> started = at(first, "started");
        circuitFollows(started, first);
        assertEquals(2, started.get("Phase"), first);  // "Aufheizen"
        assertEquals(200, started.get("TVorlaufSoll_C"), first);
        assertEquals(10, started.get("Status"), first);
        assertTrue(Math.abs(started.get("dtRestzeit") - (28 * 3600 - 15)) <= 15, first);

        Map<String, Integer> step1 = at(first, "step1");
        circuitFollows(step1, first);
        assertEquals(2, step1.get("Phase"), first);
        assertEquals(220, step1.get("TVorlaufSoll_C"), first);
        assertEquals(1, step1.get("Stufe"), first);

        Map<String, Integer> holding = at(first, "holding");
        circuitFollows(holding, first);
        assertEquals(3, holding.get("Phase"), first);  // "Halten"
        assertEquals(240, holding.get("TVorlaufSoll_C"), first);
        Map<String, Integer> off = at(first, "off");
        assertEquals(3, off.get("Phase"), first);
        assertTrue(Math.abs(off.get("dtRestzeit") - (25 * 3600 - 15)) <= 30, first);

        // Started again on the same storage: it goes on holding (its last
        // 100 seconds), not from the start; then it steps down and ends.
        String later = DeviceJvm.run(Scenario.class, dir.toString(), "later").assertClean().out();
        Map<String, Integer> restarted = at(later, "restarted");
        assertEquals(3, restarted.get("Phase"), later);
        assertEquals(240, restarted.get("TVorlaufSoll_C"), later);
        assertTrue(restarted.get("dtRestzeit") <= 2 * 3600 + 100, later);

        Map<String, Integer> cooling = at(later, "cooling");
        circuitFollows(cooling, later);
        assertEquals(4, cooling.get("Phase"), later);  // "Abkühlen"
        assertEquals(220, cooling.get("TVorlaufSoll_C"), later);
        assertTrue(cooling.get("dtRestzeit") <= 2 * 3600, later);

        Map<String, Integer> step2 = at(later, "step2");
        circuitFollows(step2, later);
        assertEquals(4, step2.get("Phase"), later);
        assertEquals(200, step2.get("TVorlaufSoll_C"), later);

        Map<String, Integer> ended = at(later, "ended");
        assertEquals(0, ended.get("Phase"), later);
        assertEquals(0, ended.get("Aktiviert"), later);
        assertEquals(0, ended.get("TVorlaufSoll_C"), later);
    }
}
