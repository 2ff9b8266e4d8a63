package de.tavex.tavexvm;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.util.Arrays;

import org.junit.jupiter.api.Test;

class ValueExportsTest {
    static final int SCHEMA = 86;               // i16 of block A, 0..9999
    static final int FIRMWARE_SIGNATURE = 88;  // 32-byte block of block A
    static final int UNKNOWN = 3;

    static int element(int k, int id) { return (k << 16) | id; }

    /** The value exports after a headless start; prints one line per check. */
    public static final class Scenario {
        public static void main(String[] args) {
            Controller.loadLibrary();
            Controller c = new Controller();
            c.runHeadless();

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
            System.out.println("DONE");
        }
    }

    @Test
    void valueExportsReadWriteAndDisplayByIdWord() throws Exception {
        ChildJvm.Result r = ChildJvm.run(Scenario.class);
        assertEquals(0, r.exitCode(), r.out() + r.err());
        String out = r.out();
        assertTrue(out.contains("RAW 20000\n"), out);
        assertTrue(out.contains("BLOCK [16843009, 1144201745, 50529027, 67372036, 84215045, 101058054, 117901063, "
                + "134744072]\n"), out);
        assertTrue(out.contains("BEYOND 0\n"), out);
        assertTrue(out.contains("KEEP [-7, -7, 20000]\n"), out);
        assertTrue(out.contains("SMALL 20000\n"), out);
        assertTrue(out.contains("SET 77\n"), out);
        assertTrue(out.contains("TEXTS 1 true\n"), out);
        assertTrue(out.contains("APPROX "), out);
        assertTrue(out.contains("] null\n"), out);
        assertTrue(out.contains("DONE\n"), out);
        assertFalse(r.err().contains("WARNING in native method"), r.err());
        assertFalse(out.contains("WARNING in native method"), out);
        assertFalse(r.err().contains("Exception"), r.err());
    }
}
