package de.tavex.tavexvm;

/**
 * Test-only exports of the probe library that open a menu by name, read the
 * menu shown and open a heat meter's chart. Call them through the threading's
 * export gate, while the tasks are parked.
 */
public final class MenuProbe {
    private MenuProbe() {}

    /** The named menu's id, -1 for none. */
    public static native int menuId(String name);
    /** Opens the named menu on top of the one shown; its id, or -1. */
    public static native int jump(String name);
    /** The id of the menu shown. */
    public static native int current();
    /** Opens heat meter n's chart as its "Chart" row does. */
    public static native void showChart(int n);
    /** Bar i (0..6, 6 today) of heat meter n's chart, in Wh; -1 without a value. */
    public static native int bar(int n, int i);
    /** How far the balance pages move the template's value ids. */
    public static native int balanceShift();
}
