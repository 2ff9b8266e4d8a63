package de.tavex.tavexvm;

import static de.tavex.tavexvm.ExportScenarios.assertPrinted;

import java.util.Arrays;

import org.junit.jupiter.api.Test;

/** Channel settings read through the value export by their fixed ids hold their factory defaults. */
class ChannelValueIdsTest {
    // Relays: 14 ids each from 1968; minimum speed at + 6, maximum speed at + 7.
    static final int R1_MIN = 1974;             // Relais_Regler_R1_MinDrehzahl
    static final int R1_MAX = 1975;             // Relais_Regler_R1_MaxDrehzahl
    static final int R14_MIN = 1974 + 14 * 13;  // Relais_Regler_R14_MinDrehzahl, full speed by default
    static final int M1_R1_MIN = 2170;          // Relais_Modul1_R1_MinDrehzahl
    static final int V6_MAX = 2591;             // Relais_Virtuell_R6_MaxDrehzahl
    static final int R1_MANUAL = 1973;          // Relais_Regler_R1_Handbetrieb
    // Sensors: 17 ids each from 220; type at + 7, offset at + 8, minimum at + 11, maximum at + 14.
    static final int S1_TYPE = 227;
    static final int S1_OFFSET = 228;
    static final int S1_MIN = 231;
    static final int S1_MAX = 234;
    static final int S13_TYPE = 220 + 17 * 12 + 7;
    static final int M1_S1_TYPE = 915 + 7;      // Sensor_Modul1_S1_Type
    // Analogue flow sensor S17: flow limits at 739 and 740.
    static final int S17_FLOW_MIN = 739;
    static final int S17_FLOW_MAX = 740;

    public static final class Scenario {
        public static void main(String[] args) {
            Controller c = ExportScenarios.startHeadless();
            int[] relays = {R1_MIN, R1_MAX, R14_MIN, M1_R1_MIN, V6_MAX, R1_MANUAL};
            System.out.println("RELAYS " + Arrays.toString(c.getValues(relays)));
            int[] sensors = {S1_TYPE, S1_OFFSET, S1_MIN, S1_MAX, S13_TYPE, M1_S1_TYPE, S17_FLOW_MIN, S17_FLOW_MAX};
            System.out.println("SENSORS " + Arrays.toString(c.getValues(sensors)));
            String[] shown = c.displayValues(new int[] {R1_MIN, R1_MAX}, new int[] {30, 100}, false);
            System.out.println("SHOWN " + Arrays.toString(shown));
            System.out.println("DONE");
        }
    }

    /** Every channel record of a controller that starts with an empty store. */
    public static final class Records {
        static int[] ids(int count, java.util.function.IntUnaryOperator id) {
            int[] out = new int[count];
            for (int k = 0; k < count; k++) out[k] = id.applyAsInt(k + 1);
            return out;
        }

        static int relay(int n) { return 1968 + 14 * (n - 1); }

        static int sensor(int n) {
            if (n <= 21) return 220 + 17 * (n - 1);
            if (n <= 51) return 915 + 17 * (n - 22);
            if (n <= 58) return 1695 + 17 * (n - 52);
            return 1814 + 17 * (n - 59);
        }

        public static void main(String[] args) {
            Controller c = ExportScenarios.startHeadless();
            System.out.println("MIN " + Arrays.toString(c.getValues(ids(45, n -> relay(n) + 6))));
            System.out.println("MAX " + Arrays.toString(c.getValues(ids(45, n -> relay(n) + 7))));
            System.out.println("MANUAL " + Arrays.toString(c.getValues(ids(45, n -> relay(n) + 5))));
            System.out.println("OUTPUTS " + Arrays.toString(c.getValues(ids(4, n -> 2599 + 15 * (n - 1) + 5))));
            System.out.println("LOWEST " + Arrays.toString(c.getValues(ids(65, n -> sensor(n) + 12))));
            System.out.println("HIGHEST " + Arrays.toString(c.getValues(ids(65, n -> sensor(n) + 16))));
            System.out.println("TYPES " + Arrays.toString(c.getValues(ids(15, n -> sensor(n) + 7))));
            System.out.println("MODULES " + Arrays.toString(c.getValues(ids(5, n -> 190 + 6 * (n - 1) + 1))));
            System.out.println("IMPULSE " + Arrays.toString(c.getValues(731, 733, 735)));
            System.out.println("PRESSURE " + Arrays.toString(c.getValues(692, 693, 695, 696)));
            System.out.println("HUMIDITY " + Arrays.toString(c.getValues(898, 899)));
            String[] shown = c.displayValues(new int[] {227, 431, 1973}, c.getValues(227, 431, 1973), false);
            System.out.println("SHOWN " + Arrays.toString(shown));
            System.out.println("DONE");
        }
    }

    static String repeat(String item, int count) {
        return "[" + String.join(", ", java.util.Collections.nCopies(count, item)) + "]";
    }

    @Test
    void everyChannelRecordStartsWithItsDefaults() throws Exception {
        String out = ExportScenarios.run(Records.class);
        StringBuilder min = new StringBuilder("[");
        for (int n = 1; n <= 45; n++) min.append(n == 1 ? "" : ", ").append(n == 14 || n == 39 ? 100 : 30);
        assertPrinted(out,
                "MIN " + min + "]",
                "MAX " + repeat("100", 45),
                "MANUAL " + repeat("2", 45),
                "OUTPUTS [30, 30, 30, 30]",
                "LOWEST " + repeat("9999", 65),
                "HIGHEST " + repeat("-9999", 65),
                "TYPES [3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 7, 7, 7]",
                "MODULES [0, 0, 0, 0, 0]",
                "IMPULSE [10, 10, 10]",
                "PRESSURE [9999, 9999, 9999, 9999]",
                "HUMIDITY [-1, -1]",
                "SHOWN [Pt1000, Impuls, Auto]",
                "DONE");
    }

    @Test
    void channelSettingsHoldTheirDefaultsAtTheirFixedIds() throws Exception {
        String out = ExportScenarios.run(Scenario.class);
        assertPrinted(out,
                "RELAYS [30, 100, 100, 30, 100, 2]",
                "SENSORS [3, 0, 9999, -9999, 7, 3, 2, 40]",
                "SHOWN [30%, 100%]",
                "DONE");
    }
}
