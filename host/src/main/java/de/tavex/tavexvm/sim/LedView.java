package de.tavex.tavexvm.sim;

import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Locale;
import java.util.Map;

/**
 * The status LED as a person reads it. The host's LED has three colours,
 * each lit by four bits of the 16-bit pattern the controller sends: bits 12
 * to 15 green, bits 8 to 11 red, bits 0 to 3 yellow (bits 4 to 7 light
 * nothing). The four bits of a colour are the four quarters of every second,
 * the highest bit first: 0xF is steady, 0x8 a short flash at the start of
 * the second, 0x2 one in its third quarter.
 */
public final class LedView {
    private LedView() {}

    private static final String[] COLOURS = {"green", "red", "yellow"};
    private static final int[] SHIFTS = {12, 8, 0};

    /** What the controller means by the patterns it sends. */
    private static final Map<Integer, String> MEANINGS = new LinkedHashMap<>();
    static {
        MEANINGS.put(0xF000, "normal operation");
        MEANINGS.put(0x0202, "a fault: see the messages");
        MEANINGS.put(0x4004, "manual mode, or screed drying running");
        MEANINGS.put(0x0808, "chimney-sweep mode");
        MEANINGS.put(0x0F00, "screed drying reports a fault");
    }

    /** The line of the terminal: "LED green, steady: normal operation (0xF000)". */
    public static String describe(int pattern) {
        int p = pattern & 0xFFFF;
        String meaning = MEANINGS.get(p);
        return String.format(Locale.ROOT, "LED %s%s (0x%04X)", look(p, false), meaning != null ? ": " + meaning : "", p);
    }

    /** The same in fewer words, for a narrow terminal: "LED green steady: normal operation". */
    public static String describeShort(int pattern) {
        int p = pattern & 0xFFFF;
        String meaning = MEANINGS.get(p);
        return "LED " + look(p, true) + (meaning != null ? ": " + meaning : String.format(Locale.ROOT, " (0x%04X)", p));
    }

    /** The legend of the patterns the controller uses, in lines no wider than the width given. */
    public static List<String> legend(int width) {
        List<String> lines = new ArrayList<>();
        StringBuilder line = new StringBuilder("LED legend:");
        boolean empty = true;
        for (Map.Entry<Integer, String> e : MEANINGS.entrySet()) {
            String item = " " + look(e.getKey(), true) + " = " + e.getValue() + ";";
            if (!empty && line.length() + item.length() > width) {
                lines.add(line.toString());
                line = new StringBuilder(" ");
            }
            line.append(item);
            empty = false;
        }
        lines.add(line.substring(0, line.length() - 1));
        return lines;
    }

    /** How the LED looks: its colours and how each of them lights over a second. */
    static String look(int pattern, boolean compact) {
        // Colours lit in the same quarters are named together.
        Map<Integer, List<String>> byTiming = new LinkedHashMap<>();
        for (int c = 0; c < COLOURS.length; c++) {
            int quarters = (pattern >> SHIFTS[c]) & 0xF;
            if (quarters != 0) byTiming.computeIfAbsent(quarters, k -> new ArrayList<>()).add(COLOURS[c]);
        }
        if (byTiming.isEmpty()) return "off";
        List<String> parts = new ArrayList<>();
        for (Map.Entry<Integer, List<String>> e : byTiming.entrySet())
            parts.add(compact ? String.join("+", e.getValue()) + " " + shortTiming(e.getKey())
                    : String.join(" and ", e.getValue()) + ", " + timing(e.getKey()));
        return String.join(compact ? ", " : "; ", parts);
    }

    private static String shortTiming(int quarters) {
        return switch (quarters) {
            case 0xF -> "steady";
            case 0x8 -> "flash 1st quarter";
            case 0x4 -> "flash 2nd quarter";
            case 0x2 -> "flash 3rd quarter";
            case 0x1 -> "flash 4th quarter";
            default -> "blinking";
        };
    }

    private static String timing(int quarters) {
        return switch (quarters) {
            case 0xF -> "steady";
            case 0x8 -> "flashing in the 1st quarter of each second";
            case 0x4 -> "flashing in the 2nd quarter of each second";
            case 0x2 -> "flashing in the 3rd quarter of each second";
            case 0x1 -> "flashing in the 4th quarter of each second";
            case 0xA, 0x5 -> "blinking twice a second";
            case 0xC, 0x6, 0x3, 0x9 -> "blinking once a second";
            default -> "on three quarters of each second";
        };
    }
}
