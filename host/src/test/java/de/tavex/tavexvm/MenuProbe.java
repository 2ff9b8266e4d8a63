package de.tavex.tavexvm;

/**
 * Test-only exports of the test build of the library (tavex.probeLibrary):
 * open an edit or a menu as the display does, read the menu and row shown,
 * set and read the operator's access level, open the progress screen,
 * answer a confirmation and open and read a heat meter's chart. Call them
 * through the controller's export threading.
 */
public final class MenuProbe {
    private MenuProbe() {}

    public static native int editValue(String valueName);

    public static native int jump(String menuName);

    public static native int menuId(String menuName);

    public static native int currentMenu();

    public static native int selectedValue();

    public static native int selectedSecondValue();

    public static native int selectedParameter();

    public static native void setAccessLevel(int level);

    public static native void openProgress();

    public static native void answer(int yes);

    /** The name of the menu shown. */
    public static native String current();

    /** The German text of the selected row, "" when none. */
    public static native String selected();

    /** The operator's access level. */
    public static native int level();

    /** OK on heat meter n's "Chart" row. */
    public static native void showChart(int n);

    /** Bar i of heat meter n's chart. */
    public static native int bar(int n, int i);

    /** The value-id shift of the balance pages. */
    public static native int balanceShift();

    /** Starts (true) or stops recording the texts the display draws. */
    public static native void recordTexts(boolean on);

    /** The texts drawn since the last call, in drawing order. */
    public static native String[] drawnTexts();

    /** The texts drawn in the title row since the drawn texts were last read (the record is kept). */
    public static native String[] drawnTitles();

    /** The name of the first menu with a row that opens the value's edit, "" when none. */
    public static native String editRowMenu(String valueName);

    /** The shown menu's title: its text in the current language and its parameter's text. */
    public static native String[] titleParts();

    /** Whether the text is a value's identifier. */
    public static native boolean isValueName(String text);

    /** Back to the home screen. */
    public static native void home();

    /** The name of the menu with the id, "" when there is none. */
    public static native String menuName(int id);

    /** A copy of the framebuffer as drawn: 128 columns by 8 pages of 8 rows, bit 0 the top row. */
    public static native byte[] frame();

    /** Draws the menu shown now, as the display does on a redraw. */
    public static native void draw();

    /**
     * The visible rows of the menu shown, one a line: index, place in the menu's
     * table, kind, 1 with an action, 1 when the label is its value's name, the
     * value's name and the German text, separated by tabs.
     */
    public static native String rows();

    /** The selected row's place among the visible rows (-1 none). */
    public static native int selection();

    /** The depth of the menu stack. */
    public static native int depth();

    /** "menus rows": the menus of the model that have rows, and their rows. */
    public static native String totals();

    /**
     * The visible rows of the menu shown whose label or value the screen's
     * width cuts short, one a line: index, the full label and the texts drawn,
     * separated by tabs. Draws over the frame.
     */
    public static native String cutRows();

    /**
     * The visible rows of the menu shown that draw a value as text beside
     * their label but whose value prints nothing, one a line: index, the
     * value's name and the label, separated by tabs.
     */
    public static native String blankRows();

    /** Every menu's name by id, one a line ("" for an id without a menu). */
    public static native String names();
}
