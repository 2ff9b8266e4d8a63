package de.tavex.tavexvm;

/**
 * Test-only exports of the test build of the library (tavex.probeLibrary)
 * that reach settings through the value registry and read the settings
 * store's counters.
 */
public final class StoreProbe {
    private StoreProbe() {}

    /** Writes the named value with its hooks; 0, or -1023 for an unknown name. */
    public static native int setValue(String name, int value);
    /** Writes the named value's raw content without limits or hooks; 0, or -1023 for an unknown name. */
    public static native int setRawValue(String name, int value);
    /** The named value's content in out[0]; 0, or -1023 for an unknown name. */
    public static native int getValue(String name, int[] out);
    /** Completed writes of block A, block B, the statistics, and the start count. */
    public static native void storeCounters(int[] out);
    /**
     * The store's statistics: starts, then for block A and block B the write
     * requests, start-up check failures, failures left and RAM check failures.
     */
    public static native void storeStatistics(int[] out);
    /** The named value's id, 0 for an unknown name. */
    public static native int idOf(String name);

    /** The named values' contents, in the order named (0 for an unknown name). */
    public static int[] values(String... names) {
        int[] v = new int[names.length];
        int[] one = new int[1];
        for (int i = 0; i < names.length; i++) {
            one[0] = 0;
            getValue(names[i], one);
            v[i] = one[0];
        }
        return v;
    }
}
