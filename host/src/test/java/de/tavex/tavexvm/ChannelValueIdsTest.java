package de.tavex.tavexvm;

import static de.tavex.tavexvm.ExportScenarios.assertPrinted;

import java.util.Arrays;

import org.junit.jupiter.api.Test;

/** Channel settings read through the value export by their documented ids hold their factory defaults. */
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

    @Test
    void channelSettingsHoldTheirDefaultsAtTheDocumentedIds() throws Exception {
        String out = ExportScenarios.run(Scenario.class);
        assertPrinted(out,
                "RELAYS [30, 100, 100, 30, 100, 2]",
                "SENSORS [3, 0, 9999, -9999, 7, 3, 2, 40]",
                "SHOWN [30%, 100%]",
                "DONE");
    }
}
