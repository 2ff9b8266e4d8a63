package de.tavex.tavexvm;

import de.tavex.tavexvm.platform.Input;
import de.tavex.tavexvm.platform.Output;
import de.tavex.tavexvm.platform.Platform;
import de.tavex.tavexvm.platform.Threading;

import java.util.ArrayList;
import java.util.List;

/**
 * What the scenarios of the control tests do with a running controller in
 * their own JVM: wait for a virtual second, play sensor readings, write and
 * read values through the value export, print labelled value lines and the
 * changes of relays 1 to 3 for the test to read (see ScenarioOutput).
 */
final class ScenarioHost {
    static Controller c;
    static Platform platform;
    static Threading threading;
    static Output output;
    private static final List<String> relayChanges = new ArrayList<>();

    private ScenarioHost() {}

    /** Takes the running controller the scenario drives. */
    static void use(RunningController run) {
        c = run.controller;
        platform = run.platform;
        threading = run.threading;
        output = c.getComponent(Output.class);
    }

    /** Runs virtual time on to the second given and holds the controller there until the next call. */
    static void at(long seconds) throws InterruptedException {
        if (!platform.runUntil(seconds * 1_000_000L, WallGuard.WAIT_MS)) throw new IllegalStateException("stuck");
    }

    /** Sensor lines as a scenario file holds them ("S1 pt1000 54.0"). */
    static void sensors(String... lines) { c.getComponent(Input.class).applyScenario(List.of(lines)); }

    /** Writes a value as the menus do (limits, reactions). */
    static void set(String name, int value) {
        int r = threading.runExport(() -> StoreProbe.setValue(name, value));
        if (r < 0) throw new IllegalStateException(name + " not set: " + r);
    }

    static int get(String name) {
        int[] out = new int[1];
        int r = threading.runExport(() -> StoreProbe.getValue(name, out));
        if (r < 0) throw new IllegalStateException("no value " + name);
        return out[0];
    }

    /**
     * Prints "T<seconds> <label> name=value ... R1=.. R2=.. R3=.. A1=.." for
     * the test to read; a layout's pump relay gives its speed to its signal
     * output (A1, host output 5, for relay 1).
     */
    static void show(String label, String... names) {
        StringBuilder s = new StringBuilder("T" + platform.now() / 1_000_000L + " " + label);
        for (String name : names) s.append(' ').append(name).append('=').append(get(name));
        for (int r = 0; r < 3; r++) s.append(" R").append(r + 1).append('=').append(output.getValue(r));
        s.append(" A1=").append(output.getValue(5));
        System.out.println(s);
    }

    /** Records every change of relays 1 to 3 (host outputs 0 to 2) as "R<n>@<second>=<value>". */
    static void recordRelays() {
        record(output, platform, relayChanges, "R", 1, 3);
    }

    /** Prints the "CHANGES" line of the recorded relay changes. */
    static void printRelayChanges() {
        printChanges(relayChanges);
    }

    /** Records every change of the host outputs 0 to 6 as "O<n>@<second>=<value>" into the list it gives. */
    static List<String> recordOutputs(Output out, Platform clock) {
        List<String> log = new ArrayList<>();
        record(out, clock, log, "O", 0, 7);
        return log;
    }

    /** Prints the "CHANGES" line of a list of recorded changes. */
    static void printChanges(List<String> log) {
        synchronized (log) {
            System.out.println("CHANGES " + String.join(" ", log));
        }
    }

    /** Host outputs 0 .. count-1 are logged as prefix + (output + first). */
    private static void record(Output out, Platform clock, List<String> log, String prefix, int first, int count) {
        int[] last = new int[count];
        out.setListener(ch -> {
            if (ch.output() >= count) return;
            synchronized (log) {
                if (ch.value() != last[ch.output()])
                    log.add(prefix + (ch.output() + first) + "@" + clock.now() / 1_000_000L + "=" + ch.value());
                last[ch.output()] = ch.value();
            }
        });
    }
}
