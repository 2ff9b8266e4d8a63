package de.tavex.tavexvm;

/** Test-only export of the test build of the library: a consumer of a heat request. */
public final class HeizungProbe {
    private HeizungProbe() {}

    /**
     * Reports the consumer (block group, class, user number) whose request
     * relay is actuator record {@code aktor}, placed on relay {@code relais}
     * (40 or 41), asking for heat with {@code wert} (0 = none).
     */
    public static native void melde(int gruppe, int klasse, int nummer, int aktor, int relais, int wert);
}
