package de.tavex.tavexvm;

import static de.tavex.tavexvm.ExportScenarios.FIRMWARE_SIGNATURE;
import static de.tavex.tavexvm.ExportScenarios.SCHEMA;
import static de.tavex.tavexvm.ExportScenarios.assertPrinted;
import static de.tavex.tavexvm.ExportScenarios.element;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.util.Arrays;

import org.junit.jupiter.api.Test;

class ValueExportsTest {
    static final int UNKNOWN = 2601;   // no value of the model (output A1 + 2)
    static final int OFFSET_R = 230;            // Sensor_Regler_S1_Offset_R: tenths, grid 2 from -300, -300..300

    /** The text with every character outside ASCII as u+XXXX, whatever the child's output encoding. */
    static String ascii(String s) {
        StringBuilder sb = new StringBuilder();
        for (char ch : s.toCharArray()) sb.append(ch < 128 ? String.valueOf(ch) : String.format("u+%04X", (int) ch));
        return sb.toString();
    }

    /** The value exports after a headless start; prints one line per check. */
    public static final class Scenario {
        public static void main(String[] args) {
            Controller c = ExportScenarios.startHeadless();

            // A raw write is stored as given, whatever the limits say.
            c.setValues(new int[] {SCHEMA, UNKNOWN}, new int[] {20000, 5});
            System.out.println("RAW " + c.getValues(SCHEMA)[0]);

            // The 32-byte block in elements of 4 bytes, little-endian.
            int[] ids = new int[8];
            int[] values = new int[8];
            for (int k = 0; k < 8; k++) {
                ids[k] = element(k, FIRMWARE_SIGNATURE);
                values[k] = 0x01010101 * (k + 1);
            }
            c.setValues(ids, values);
            c.setValues(new int[] {0xFF000000 | element(1, FIRMWARE_SIGNATURE)}, new int[] {0x44332211});
            c.setValues(new int[] {element(8, FIRMWARE_SIGNATURE)}, new int[] {-1});  // beyond the block
            System.out.println("BLOCK " + Arrays.toString(c.getValues(ids)));
            System.out.println("BEYOND " + c.getValues(element(8, FIRMWARE_SIGNATURE), element(255, FIRMWARE_SIGNATURE))[0]);

            // Entries of unknown ids and missing elements keep what the host passed.
            int[] keep = {-7, -7, -7};
            c.nativeGetValuesById(3, new int[] {UNKNOWN, element(1, SCHEMA), SCHEMA}, keep);
            System.out.println("KEEP " + Arrays.toString(keep));

            // Counts beyond the arrays and null arrays touch nothing outside them.
            int[] small = {-1};
            c.nativeGetValuesById(100, new int[] {SCHEMA, SCHEMA, SCHEMA}, small);
            c.nativeGetValuesById(3, null, small);
            c.nativeGetValuesById(-4, new int[] {SCHEMA}, small);
            System.out.println("SMALL " + small[0]);
            c.nativeSetValuesById(Integer.MAX_VALUE, new int[] {SCHEMA, SCHEMA}, new int[] {77});
            c.nativeSetValuesById(2, new int[] {SCHEMA}, null);
            System.out.println("SET " + c.getValues(SCHEMA)[0]);
            String[] texts = new String[1];
            c.nativeDisplayValuesById(9, new int[] {SCHEMA, SCHEMA}, new int[] {5, 6}, texts, false);
            c.nativeDisplayValuesById(9, new int[] {SCHEMA}, new int[] {5}, null, false);
            System.out.println("TEXTS " + texts.length + " " + (texts[0] != null));
            int[] approx = {0};
            c.nativeGetApproxValuesById(5, new int[] {SCHEMA, SCHEMA}, new double[] {1}, approx, true);
            c.nativeGetApproxValuesById(5, new int[] {SCHEMA}, null, approx, true);
            System.out.println("APPROX " + approx[0]);

            // Display texts show the value passed, not the stored one.
            String[] shown = c.displayValues(new int[] {SCHEMA, UNKNOWN}, new int[] {1234, 1}, false);
            System.out.println("SHOWN [" + shown[0] + "] " + shown[1]);
            String[] unit = c.displayValues(new int[] {OFFSET_R, OFFSET_R}, new int[] {123, -300}, false);
            String[] edit = c.displayValues(new int[] {OFFSET_R}, new int[] {123}, true);
            System.out.println("UNIT [" + ascii(unit[0]) + "] [" + ascii(unit[1]) + "] [" + ascii(edit[0]) + "]");

            // Approximate values onto the grid, then also into the limits.
            int[] approxIds = {OFFSET_R, OFFSET_R, OFFSET_R, OFFSET_R, OFFSET_R, UNKNOWN};
            double[] wanted = {12.9, 13.1, 1000.0, -1000.0, 301.0, 5.0};
            System.out.println("GRID " + Arrays.toString(c.getApproxValues(approxIds, wanted, false)));
            System.out.println("CLAMP " + Arrays.toString(c.getApproxValues(approxIds, wanted, true)));
            System.out.println("DONE");
        }
    }

    @Test
    void valueExportsReadWriteAndDisplayByIdWord() throws Exception {
        String out = ExportScenarios.run(Scenario.class);
        assertPrinted(out,
                "RAW 20000",
                "BLOCK [16843009, 1144201745, 50529027, 67372036, 84215045, 101058054, 117901063, 134744072]",
                "BEYOND 0",
                "KEEP [-7, -7, 20000]",
                "SMALL 20000",
                "SET 77",
                "TEXTS 1 true",
                "SHOWN [1234] null",
                "UNIT [12.3 u+00B0R] [-30.0 u+00B0R] [12.3 u+00B0R]",
                "GRID [12, 14, 1000, -1000, 302, 0]",
                "CLAMP [12, 14, 300, -300, 300, 0]",
                "DONE");
        assertTrue(out.contains("APPROX "), out);
    }
}
