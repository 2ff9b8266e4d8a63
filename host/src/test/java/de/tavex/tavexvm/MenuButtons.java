package de.tavex.tavexvm;

import de.tavex.tavexvm.platform.Buttons;
import de.tavex.tavexvm.platform.Display;

import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.function.Supplier;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/**
 * A person at the front panel of a controller running in a scenario's JVM:
 * presses the buttons in virtual time (the clock is held between presses, so
 * the scenario's own work takes no virtual time) and reads, through the menu
 * and store probes, which menu and row the display shows, the texts it drew
 * and the values behind them. The one helper of the screen scenarios.
 */
final class MenuButtons {
    // Button indices: 2 previous row / step up, 3 next row / step down, 4 OK, 5 back, 6 home.
    static final int UP = 2;
    static final int DOWN = 3;
    static final int OK = 4;
    static final int BACK = 5;
    static final int HOME = 6;
    static final int OPERATOR = 2;

    /** One visible row of the menu shown, as the probe describes it. */
    record Row(int index, int place, int kind, boolean action, boolean identifier, String value, String text) {
        static Row parse(String line) {
            String[] f = line.split("\t", -1);
            return new Row(Integer.parseInt(f[0]), Integer.parseInt(f[1]), Integer.parseInt(f[2]), f[3].equals("1"),
                    f[4].equals("1"), f[5], f[6]);
        }
    }

    final RunningController r;
    final Display d;
    final Buttons b;

    private MenuButtons(RunningController r) {
        this.r = r;
        r.platform.setTimeLimit(r.platform.now());
        d = r.controller.getComponent(Display.class);
        b = r.controller.getComponent(Buttons.class);
    }

    /** The panel of a controller the scenario started and prepared itself. */
    static MenuButtons of(RunningController r) {
        return new MenuButtons(r);
    }

    /** Starts a controller on the folder, commissioning done, and waits for the main menu. */
    static MenuButtons start(Path dir) throws InterruptedException {
        MenuButtons m = new MenuButtons(RunningController.start(dir, 500_000L));
        m.set("InbetriebnahmeAbgeschlossen", 1);
        for (int i = 0; i < 300 && !m.menu().equals("Hauptmenu"); i++) m.step(100_000L);
        if (!m.menu().equals("Hauptmenu")) throw new IllegalStateException("no main menu: " + m.menu());
        return m;
    }

    /** Lets the controller's clock run on by the microseconds given and holds it there. */
    void step(long micros) {
        long until = r.platform.now() + micros;
        r.platform.setTimeLimit(until);
        // Waits for the clock to reach the limit: a condition, not a span of the wall clock.
        while (r.platform.now() < until) Thread.yield();
    }

    /** One short press: down for two scans, then released, and the menu task's turn, in one run of the clock. */
    void press(int button) {
        b.script("press " + button, "wait 2", "release " + button);
        step(100_000L);
        while (b.isScriptRunning()) step(20_000L);
    }

    /** Holds the buttons together for the 20 ms ticks given (a long press, or two buttons at once), then lets go. */
    void hold(int ticks, int... buttons) {
        List<String> steps = new ArrayList<>();
        for (int button : buttons) steps.add("press " + button);
        steps.add("wait " + ticks);
        for (int button : buttons) steps.add("release " + button);
        b.script(steps.toArray(String[]::new));
        step(100_000L);
        while (b.isScriptRunning()) step(20_000L);
        step(100_000L);
    }

    void press(int button, int times) {
        for (int i = 0; i < times; i++) press(button);
    }

    /** Enters the installer's operator code 0719 on the operator code screen, digit by digit. */
    void enterOperatorCode() {
        for (int digit : new int[] {0, 7, 1, 9}) {
            press(UP, digit);
            press(OK);
        }
    }

    /** Opens the operator code screen from the main menu and enters the installer's code 0719. */
    void logInAsInstaller() throws InterruptedException {
        open("Bedienercode");
        enterOperatorCode();
    }

    /** Presses OK on the list's row that creates a new object ("Neue Funktion" and the like). */
    void createNew() throws InterruptedException {
        Row create = rows().stream().filter(r -> r.action() && r.text().startsWith("Neu")).findFirst().orElseThrow();
        select(create.index());
        press(OK);
    }

    /**
     * The rows shown as a person reads them, from the top: each visible row's label and value (empty where it
     * has none), as the walk's probe gives them.
     */
    List<String[]> shownRows() {
        List<String[]> out = new ArrayList<>();
        for (String line : run(MenuWalkProbe::screen).split("\n")) {
            String[] f = line.split("\t", -1);
            if (f.length >= 3 && !f[0].equals("0")) out.add(new String[] {f[1].trim(), f[2].trim()});
        }
        return out;
    }

    /** Opens the named menu as the firmware's own jump does, and lets it draw. */
    void jump(String menuName) {
        run(() -> MenuProbe.jump(menuName));
        step(300_000L);
    }

    /** The texts the display draws on its next refresh. */
    List<String> screen() {
        forgetTexts();
        step(1_200_000L);
        return drawnTexts();
    }

    String menu() {
        return r.threading.runExport(MenuProbe::current);
    }

    /** Runs the call on the controller's export thread, as the display's own calls run. */
    <T> T run(Supplier<T> call) {
        return r.threading.runExport(call);
    }

    void call(Runnable action) {
        run(() -> {
            action.run();
            return 0;
        });
    }

    /** Whether the named menu is the one shown. */
    boolean shown(String menuName) {
        int want = run(() -> MenuProbe.menuId(menuName));
        return want >= 0 && run(MenuProbe::currentMenu) == want;
    }

    int id(String valueName) {
        return run(() -> StoreProbe.idOf(valueName)).intValue();
    }

    /** The value and the second value of the selected row (0 none). */
    int selectedValue() {
        return run(MenuProbe::selectedValue).intValue();
    }

    int selectedSecond() {
        return run(MenuProbe::selectedSecondValue).intValue();
    }

    /** Presses the button until the selected row answers, at most n times; true when found. */
    boolean moveTo(int button, Supplier<Boolean> found, int n) throws InterruptedException {
        for (int i = 0; i < n && !found.get(); i++) press(button);
        return found.get();
    }

    /** Answers the yes/no question shown: the first row is yes, the second no. */
    void answer(boolean yes) throws InterruptedException {
        press(yes ? UP : DOWN);
        press(OK);
    }

    /** Starts recording the texts the display draws. */
    void recordTexts() {
        call(() -> MenuProbe.recordTexts(true));
    }

    /** Forgets the texts drawn so far. */
    void forgetTexts() {
        call(() -> MenuProbe.drawnTexts());
    }

    /** The texts drawn since the last call or forget. */
    List<String> drawnTexts() {
        String[][] out = new String[1][];
        call(() -> out[0] = MenuProbe.drawnTexts());
        return Arrays.asList(out[0]);
    }

    /** The rest of the scenario's output line that starts with the label. */
    static String line(String out, String label) {
        Matcher m = Pattern.compile("(?m)^" + label + " (.*)$").matcher(out);
        if (!m.find()) throw new AssertionError("no " + label + " in " + out);
        return m.group(1);
    }

    String selected() {
        return r.threading.runExport(MenuProbe::selected);
    }

    int selection() {
        return r.threading.runExport(MenuProbe::selection);
    }

    int depth() {
        return r.threading.runExport(MenuProbe::depth);
    }

    List<Row> rows() {
        List<Row> out = new ArrayList<>();
        for (String line : r.threading.runExport(MenuProbe::rows).split("\n")) {
            if (!line.isEmpty()) out.add(Row.parse(line));
        }
        return out;
    }

    void setLevel(int level) {
        r.threading.runExport(() -> {
            MenuProbe.setAccessLevel(level);
            return null;
        });
    }

    void set(String name, int value) {
        int res = r.threading.runExport(() -> StoreProbe.setValue(name, value));
        if (res < 0) throw new IllegalStateException(name + " not set: " + res);
    }

    int get(String name) {
        int[] out = new int[1];
        int res = r.threading.runExport(() -> StoreProbe.getValue(name, out));
        if (res < 0) throw new IllegalStateException("no value " + name);
        return out[0];
    }

    /** Moves to the row whose German text is given (down first, then up); false when there is none. */
    boolean select(String text) throws InterruptedException {
        Row target = rows().stream().filter(row -> row.index() > 0 && row.text().equals(text)).findFirst().orElse(null);
        if (target == null) return false;
        return select(target.index()) && selected().equals(text);
    }

    /** Moves the selection to the visible row given, one press a row. */
    boolean select(int index) throws InterruptedException {
        for (int i = 0; i < 200 && selection() != index; i++) press(selection() < index ? DOWN : UP);
        return selection() == index;
    }

    /** Selects the row and presses OK; fails when the menu has no such row. */
    void open(String text) throws InterruptedException {
        if (!select(text)) throw new IllegalStateException("no row \"" + text + "\" in " + menu());
        press(OK);
    }

    /** Lit pixels of the display. */
    int lit() {
        int n = 0;
        for (int y = 0; y < d.getHeight(); y++)
            for (int x = 0; x < d.getWidth(); x++) if (d.isLit(x, y)) n++;
        return n;
    }

    /** A fingerprint of the picture shown. */
    long picture() {
        long h = 1125899906842597L;
        for (int y = 0; y < d.getHeight(); y++)
            for (int x = 0; x < d.getWidth(); x++) h = 31 * h + (d.isLit(x, y) ? 1 : 0);
        return h;
    }
}
