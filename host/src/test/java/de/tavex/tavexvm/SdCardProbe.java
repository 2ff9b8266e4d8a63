package de.tavex.tavexvm;

/**
 * Test-only exports of the test build of the library (tavex.probeLibrary):
 * the text values of the SD card's file names, as the menu rows would set
 * and show them. Call them while the kernel idles (Threading.runExport).
 */
public final class SdCardProbe {
    private SdCardProbe() {}

    public static native void setText(int id, String text);
    public static native String text(int id);
}
