package de.tavex.tavexvm;

/**
 * Test-only exports of the test build of the library (tavex.probeLibrary)
 * for the walk over every menu: what a person reads on the screen shown and
 * the size of every menu. Call them through the controller's export threading.
 */
public final class MenuWalkProbe {
    private MenuWalkProbe() {}

    /** The visible rows, one a line: index, label and value text as printed in the language set, tab-separated. */
    public static native String screen();

    /** The title as drawn: the full title, the text drawn, its width in pixels and 1 beside a scroll mark. */
    public static native String title();

    /** The rows of every menu by id, one count a line (0 for an id without a menu). */
    public static native String rowCounts();
}
