package de.tavex.tavexvm;

/** Test-only exports of the probe library that open and leave the production-test menu. */
public final class ProduktionstestProbe {
    private ProduktionstestProbe() {}

    public static native void enter();
    public static native void leave();
}
