package de.tavex.tavexvm;

import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

/** What the scenarios of the value and storage exports share: values of block A, the start and the checks. */
final class ExportScenarios {
    static final int SCHEMA = 86;               // i16 of block A, 0..9999
    static final int FIRMWARE_SIGNATURE = 75;  // 32-byte block of block A

    private ExportScenarios() {}

    /** The id word of element k (4 bytes each) of a byte-block value. */
    static int element(int k, int id) { return (k << 16) | id; }

    /** The controller after a headless start, in the scenario's own JVM. */
    static Controller startHeadless() {
        Controller.loadLibrary();
        Controller c = new Controller();
        c.runHeadless();
        return c;
    }

    /** Runs the scenario in a JVM of its own; it must end with exit 0, no JNI warning and no exception. */
    static String run(Class<?> scenario) throws Exception {
        ChildJvm.Result r = ChildJvm.run(scenario).assertClean();
        assertFalse(r.err().contains("Exception"), r.err());
        return r.out();
    }

    /** The scenario printed each of the lines, whole. */
    static void assertPrinted(String out, String... lines) {
        for (String line : lines) assertTrue(out.contains(line + "\n"), out);
    }
}
