package de.tavex.tavexvm;

import static org.junit.jupiter.api.Assertions.assertTrue;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/**
 * What the end-to-end tests read back from the lines their scenarios print:
 * the "CHANGES" line of host outputs ("O3@61=100") or relays ("R1@16=100"),
 * labelled value lines ("T60 warm name=value ..."), and tagged lines.
 */
final class ScenarioOutput {
    private ScenarioOutput() {}

    /** {second, value} of each change of host output n in the "CHANGES" line. */
    static List<int[]> changes(String out, int output) {
        return changesOf(out, "O", output);
    }

    /** {second, value} of each change of relay n in the "CHANGES" line. */
    static List<int[]> relayChanges(String out, int relay) {
        return changesOf(out, "R", relay);
    }

    private static List<int[]> changesOf(String out, String prefix, int channel) {
        Matcher m = Pattern.compile("(?m)^CHANGES ?(.*)$").matcher(out);
        assertTrue(m.find(), out);
        List<int[]> list = new ArrayList<>();
        Pattern entry = Pattern.compile(prefix + "(\\d+)@(\\d+)=(\\d+)");
        for (String s : m.group(1).trim().split(" ")) {
            Matcher c = entry.matcher(s);
            if (c.matches() && Integer.parseInt(c.group(1)) == channel)
                list.add(new int[] {Integer.parseInt(c.group(2)), Integer.parseInt(c.group(3))});
        }
        return list;
    }

    /** The value a channel had at the given second. */
    static int valueAt(List<int[]> changes, int second) {
        int v = 0;
        for (int[] c : changes) if (c[0] <= second) v = c[1];
        return v;
    }

    /** The values of the first line "T<seconds> <label> name=value ...", by name, with "T" the seconds. */
    static Map<String, Integer> labelled(String out, String label) {
        List<Map<String, Integer>> all = allLabelled(out, label);
        assertTrue(!all.isEmpty(), "no " + label + " in\n" + out);
        return all.get(0);
    }

    /** Every labelled line with the label, in time order. */
    static List<Map<String, Integer>> allLabelled(String out, String label) {
        Matcher m = Pattern.compile("(?m)^T(\\d+) " + label + " (.*)$").matcher(out);
        List<Map<String, Integer>> list = new ArrayList<>();
        while (m.find()) {
            Map<String, Integer> v = new HashMap<>();
            v.put("T", Integer.parseInt(m.group(1)));
            for (String p : m.group(2).trim().split(" ")) {
                String[] kv = p.split("=");
                v.put(kv[0], Integer.parseInt(kv[1]));
            }
            list.add(v);
        }
        return list;
    }

    /** The first whole line that starts with the tag. */
    static String line(String out, String tag) {
        Matcher m = Pattern.compile("(?m)^" + tag + " .*$").matcher(out);
        assertTrue(m.find(), tag + "\n" + out);
        return m.group();
    }

    /** actual lies in [expected, expected + slack]. */
    static void assertNear(int expected, int actual, int slack, String out) {
        assertTrue(actual >= expected && actual <= expected + slack,
                "expected about " + expected + ", got " + actual + "\n" + out);
    }
}
