package de.tavex.tavexvm;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import org.junit.jupiter.api.Test;

class ConfigurationBlobTest {
    /** Hands blobs to the library in a JVM of its own and prints each result. */
    public static final class Scenario {
        public static void main(String[] args) {
            Controller.loadLibrary();
            Controller c = new Controller();
            byte[] image = new byte[1 << 20];
            for (int i = 0; i < image.length; i++) image[i] = (byte) i;
            report("IMAGE", () -> c.nativeSetConfiguration(0x07669AFA, 0, image));
            report("AGAIN", () -> c.nativeSetConfiguration(0x07669AFA, 0, new byte[] {1, 2, 3}));
            report("EMPTY", () -> c.nativeSetConfiguration(1, 2, new byte[0]));
            report("NULL", () -> c.nativeSetConfiguration(0x07669AFA, 0, null));
            // The library still answers after the refused call.
            report("AFTER", () -> c.nativeSetConfiguration(3, 4, new byte[] {9}));
        }

        private interface Call {
            int run();
        }

        private static void report(String name, Call call) {
            try {
                System.out.println(name + " " + call.run());
            } catch (Throwable t) {
                System.out.println(name + " THREW " + t);
            }
        }
    }

    @Test
    void blobsAreStoredAndANullArrayFailsCleanly() throws Exception {
        ChildJvm.Result r = ChildJvm.run(Scenario.class);
        assertEquals(0, r.exitCode(), r.err());
        assertTrue(r.out().contains("IMAGE 0\n"), r.out());
        assertTrue(r.out().contains("AGAIN 0\n"), r.out());
        assertTrue(r.out().contains("EMPTY 0\n"), r.out());
        assertTrue(r.out().contains("NULL -1023\n"), r.out());
        assertTrue(r.out().contains("AFTER 0\n"), r.out());
        assertFalse(r.out().contains("THREW"), r.out());
        assertFalse(r.err().contains("WARNING in native method"), r.err());
        assertFalse(r.err().contains("Exception"), r.err());
    }
}
