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
        Controller.loadLibrary();
        return start(new Controller(HostConfig.defaults().withDataDir(dir)));
    }

    /** Starts the controller given (with the devices the scenario put on it), commissioning done, at the main menu. */
    static MenuButtons start(Controller controller) throws InterruptedException {
        // The clock is held at half a second from the start, so the wizard never opens before commissioning is
        // set done, however late this thread gets its turn.
        controller.getPlatform().setTimeLimit(500_000L);
        MenuButtons m = new MenuButtons(RunningController.startWith(controller, 500_000L));
        m.set("InbetriebnahmeAbgeschlossen", 1);
        for (int i = 0; i < 300 && !m.menu().equals("Hauptmenu"); i++) m.step(100_000L);
        if (!m.menu().equals("Hauptmenu")) throw new IllegalStateException("no main menu: " + m.menu());
        return m;
    }

    /** Lets the controller's clock run on by the microseconds given and holds it there. */
    void step(long micros) {
        long until = r.platform.now() + micros;
        // Waits until the controller rests at the limit, that time's work done: a condition,
        // not a span of the wall clock (whose limit only guards against a controller that
        // stopped). The wait sleeps until then, so it takes no processor from the controller.
        try {
            if (!r.platform.holdAt(until, WallGuard.WAIT_MS)) throw new IllegalStateException("stuck before " + until);
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            throw new IllegalStateException("interrupted before " + until, e);
        }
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

    /** The visible row whose German text is the one given, null when none. */
    Row row(String text) {
        return rows().stream().filter(x -> x.index() > 0 && x.text().equals(text)).findFirst().orElse(null);
    }

    /** Presses OK on the row with the text given, whose value is returned; fails when the menu has no such row. */
    String openRow(String text) throws InterruptedException {
        Row target = row(text);
        if (target == null || !select(target.index()))
            throw new IllegalStateException("no row \"" + text + "\" in " + menu());
        press(OK);
        return target.value();
    }

    /**
     * In the selection list shown (menu given), opens the group of the controller's channels when it is
     * closed and presses OK on the channel whose value is named; false when the list does not offer it.
     */
    boolean take(String list, String channelValue) throws InterruptedException {
        String group = "Collapsible_" + list + "_Regler";
        if (get(group) == 0 && moveTo(DOWN, () -> selectedSecond() == id(group), 60)) press(OK);
        int want = id(channelValue);
        int n = rows().size() + 2;
        if (!moveTo(DOWN, () -> selectedSecond() == want, n) && !moveTo(UP, () -> selectedSecond() == want, n))
            return false;
        press(OK);
        return true;
    }

    /** What the list shown offers, its controller group opened: the channels' names as drawn ("S1 S2 ..."). */
    String offered(String list) throws InterruptedException {
        String group = "Collapsible_" + list + "_Regler";
        if (get(group) == 0 && moveTo(DOWN, () -> selectedSecond() == id(group), 60)) press(OK);
        List<String> names = new ArrayList<>();
        for (String[] row : shownRows())
            if (row[0].isEmpty() && !row[1].isEmpty()) names.add(row[1]);
        return String.join(" ", names);
    }

    /**
     * The sensor row with the text given: its list, the controller's input Sn chosen there. Returns "" when the
     * row then holds Sn, else what a person saw instead.
     */
    String chooseSensor(String text, int n) throws InterruptedException {
        String menu = menu();
        String value = openRow(text);
        if (!menu().equals("SensorAuswahl")) return text + " opens " + menu();
        String offered = offered("SensorAuswahl");
        if (!take("SensorAuswahl", "Sensor_Regler_S" + n + "_Nr")) {
            press(BACK);
            return text + ": S" + n + " not offered (" + offered + ")";
        }
        if (!menu().equals(menu)) press(BACK);
        return get(value) == n ? "" : text + ": S" + n + " chosen, the row holds " + get(value);
    }

    /**
     * The sensor row with the text given: "Sensorkonfig." in its list and the controller's input Sn there, which
     * gives Sn the kind the row reads. Returns "" when the row then holds Sn, else what a person saw instead.
     */
    String configureSensor(String text, int n) throws InterruptedException {
        String menu = menu();
        String value = openRow(text);
        if (!menu().equals("SensorAuswahl")) return text + " opens " + menu();
        if (row("Sensorkonfig.") == null) {
            String offered = offered("SensorAuswahl");
            press(BACK);
            return text + ": no \"Sensorkonfig.\" (offered " + offered + ")";
        }
        openRow("Sensorkonfig.");
        if (!take("SensorKonfiguration", "Sensor_Regler_S" + n + "_Nr")) {
            String offered = offered("SensorKonfiguration");
            press(BACK);
            return text + ": S" + n + " not configurable (" + offered + ")";
        }
        if (!menu().equals(menu)) press(BACK);
        return get(value) == n ? "" : text + ": S" + n + " set up, the row holds " + get(value);
    }

    /**
     * The actuator row with the text given: its assignment screen, the relay list there and the controller's
     * relay Rn chosen (0: the row "-", which frees the relay). Returns "" when the function's actuator then drives
     * Rn, else what a person saw instead.
     */
    String chooseRelay(String text, int n) throws InterruptedException {
        String menu = menu();
        String value = openRow(text);
        if (menu().equals("RelaisAuswahl")) {
            // A relay of its own, chosen straight from the relay list.
            boolean taken = takeRelay(n);
            if (!menu().equals(menu)) press(BACK);
            if (!taken) return text + ": R" + n + " not offered";
            return get(value) == n ? "" : text + ": R" + n + " chosen, the row holds " + get(value);
        }
        if (!menu().equals("AktorAuswahl")) return text + " opens " + menu();
        // A function bound to no channel yet: its relay switched on first.
        if (rows().stream().noneMatch(x -> x.value().equals("AktorAuswahl_RelaisNr")) && row("Relais") != null)
            setRow("Relais", 1);
        Row relay = rows().stream().filter(x -> x.value().equals("AktorAuswahl_RelaisNr")).findFirst().orElse(null);
        if (relay == null || !select(relay.index())) {
            press(BACK);
            return text + ": no relay row";
        }
        press(OK);
        boolean taken = menu().equals("RelaisAuswahl") && takeRelay(n);
        while (!menu().equals(menu) && depth() > 1) press(BACK);
        int actuator = get(value);
        if (!taken) return text + ": R" + n + " not offered";
        if (n == 0) return "";
        return actuator > 0 && get("Aktor" + actuator + "_RelaisNr") == n ? ""
                : text + ": R" + n + " chosen, actuator " + actuator + " drives " + get("Aktor" + actuator + "_RelaisNr");
    }

    /** In the relay list shown, OK on the controller's relay Rn (0: the row "-"); false when it is not offered. */
    boolean takeRelay(int n) throws InterruptedException {
        if (n > 0) return take("RelaisAuswahl", "Relais_Regler_R" + n + "_Nr");
        if (!select(1) || selectedSecond() != 0) return false;
        press(OK);
        return true;
    }

    /** A reference row (relay or relay-or-output list): the controller's relay Rn chosen there; "" when it holds it. */
    String chooseReference(String text, int n) throws InterruptedException {
        String menu = menu();
        String value = openRow(text);
        String list = menu();
        if (!list.equals("RelaisAuswahl") && !list.equals("RelaisOderAusgangAuswahl")) return text + " opens " + list;
        boolean taken = take("RelaisAuswahl", "Relais_Regler_R" + n + "_Nr");
        if (!menu().equals(menu)) press(BACK);
        if (!taken) return text + ": R" + n + " not offered";
        int held = get(value) & 0xFF;
        return held == n ? "" : text + ": R" + n + " chosen, the row holds " + get(value);
    }

    /**
     * The setting with the text given brought to the value wanted by its edit, one step of up or down and OK a
     * time, as a person does; "" when it holds the value, else what it holds.
     */
    String setRow(String text, int wanted) throws InterruptedException {
        String menu = menu();
        Row target = row(text);
        if (target == null) return "no row " + text;
        String value = target.value();
        int button = get(value) < wanted ? UP : DOWN;
        for (int i = 0; i < 40 && get(value) != wanted; i++) {
            int before = get(value);
            openRow(text);
            press(button);
            press(OK);
            for (int k = 0; k < 4 && !menu().equals(menu); k++) {
                if (menu().startsWith("Confirm")) answer(true);
                else press(OK);
            }
            if (get(value) == before) button = button == UP ? DOWN : UP;
        }
        return get(value) == wanted ? "" : text + " holds " + get(value) + ", not " + wanted;
    }

    /** Saves the new object shown: "Speichern" through its sensor warnings, or back and yes where it has none. */
    void save() throws InterruptedException {
        if (row("Speichern") != null) openRow("Speichern");
        else press(BACK);
        for (int i = 0; i < 30; i++) {
            if (shown("WarnungNichtKonfigurierteSensorRef")) openRow("Ignorieren");
            else if (shown("ConfirmSave")) answer(true);
            else break;
        }
    }

    /** The shown rows' label and value, "label=value" joined by "; ". */
    String readRows() {
        List<String> out = new ArrayList<>();
        for (String[] row : shownRows()) out.add(row[1].isEmpty() ? row[0] : row[0] + "=" + row[1]);
        return String.join("; ", out);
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
