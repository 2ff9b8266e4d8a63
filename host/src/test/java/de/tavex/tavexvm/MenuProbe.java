package de.tavex.tavexvm;

/** Test-only exports of the probe library: where the user is in the menus. */
public final class MenuProbe {
    private MenuProbe() {}

    /** The name of the menu shown. */
    public static native String current();
    /** The German text of the selected row, "" when none. */
    public static native String selected();
    /** The operator's access level. */
    public static native int level();
}
