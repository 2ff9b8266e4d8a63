package de.tavex.tavexvm;

import static de.tavex.tavexvm.MenuButtons.BACK;
import static de.tavex.tavexvm.MenuButtons.DOWN;
import static de.tavex.tavexvm.MenuButtons.HOME;
import static de.tavex.tavexvm.MenuButtons.OK;
import static de.tavex.tavexvm.MenuButtons.UP;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import de.tavex.tavexvm.MenuButtons.Row;
import de.tavex.tavexvm.platform.Input;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.LinkedHashMap;
import java.util.LinkedHashSet;
import java.util.List;
import java.util.Map;
import java.util.Set;
import java.util.TreeMap;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

import org.junit.jupiter.api.Tag;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * Every menu template by the buttons, as a person at the panel: from the boot
 * screen the two-button combination opens the production test, which is
 * walked and left; the commissioning wizard is walked by OK to its end; the
 * operator code is entered; one object of every type of every family (system,
 * solar and heating functions, a heating circuit, a heat meter and a pulse
 * counter) is created from its list and saved through its sensor warnings;
 * then from the main menu the walk opens every row with OK, leaves every edit
 * once by OK with the value one step up and once by back (a "Speichern?"
 * answered yes, and on a second visit no), walks every menu a row opens and
 * comes back, the objects' settings and status pages included; the weekly
 * timer's group and day selection, the chimney sweep and the anti-seize
 * status follow; at the end every object is deleted from its own menu.
 *
 * A template (a menu written once and made into numbered instances) counts
 * as reached when one of its instances was shown; rows count by their place
 * in the template. It prints the templates and rows reached against the
 * model's, every template not reached with its reason, and fails on a fatal
 * report (the child ends without its summary), a dead key (OK on a row with
 * an action leaves picture and menu unchanged), a label that is its value's
 * identifier, a label, value or title cut short or under a scroll mark, two
 * visible rows that read alike, a row that opens the edit of a bookkeeping
 * value, a sensor warning that names no function, and a template unreached
 * without a reason.
 */
class MenuWalkTest {

    /** What the walk leaves as it is, with the reason: menu (template), row text, reason. */
    static final String[][] KNOWN = {
        {"SDKarte", "Karte entfernen", "no card is in the slot to remove"},
    };

    /**
     * What the walk finds and the menus still show, each left to its own mend and named here with what is wrong,
     * so that the walk fails on anything new: a pattern over the finding and what it is.
     */
    static final String[][] FINDINGS = {
    };

    /** Templates the buttons do not reach at levels 0 to 2 here, with the reason. */
    static final Map<String, String> UNREACHABLE = new LinkedHashMap<>();

    static {
        UNREACHABLE.put("Datenlogger_CSV_KQ_Plus", "the day log's column list, never shown as a screen");
        UNREACHABLE.put("BulkValueTransactionInProgress",
                "shown only while a bus peer writes many settings at once, never by a button");
        UNREACHABLE.put("ConfirmUpdate", "asks before a firmware update from the card, which is not offered here");
        UNREACHABLE.put("EditNumberValue",
                "the number edit of a value without a dialog of its own; every edit row here has one");
        UNREACHABLE.put("Grundeinstellungen_MesseModus", "offered only at the manufacturer's level 3");
        String variant = "offered only by the product variant with variant flag 15 (chosen by the platform number "
                + "the boot stage reports); the walk runs the default platform";
        UNREACHABLE.put("Anlage_WTUmwaelzpumpe", variant);
        UNREACHABLE.put("Status_Anlage_WTUmwaelzpumpe", variant);
        UNREACHABLE.put("Status_DornavelCalvantisPbInfoMenu", variant);
        UNREACHABLE.put("EditDateValue", "no value opens it: the date is edited with the time (EditDateTimeValue)");
        UNREACHABLE.put("Inbetriebnahme", "the wizard's base, never drawn: each step opens its own screen over it, "
                + "which the walk goes through by OK");
        UNREACHABLE.put("OutOfWochenschaltuhren", "shown only when all 50 time switches of the pool are taken; the "
                + "walk's objects take a few");
        UNREACHABLE.put("EingaengeAusgaenge_Eingaenge_Modul{n}_S{m}", "an extension module's inputs show once the "
                + "module answers on the bus; none is on the bus here");
        String digital = "the page of a digital sensor on the sensor bus; none is configured here";
        UNREACHABLE.put("Status_MessBilanzwerte_SensorDruck_Regler_S{n}", digital);
        UNREACHABLE.put("Status_MessBilanzwerte_SensorLuftfeuchtigkeit_Regler_S{n}", digital);
        UNREACHABLE.put("Status_MessBilanzwerte_SensorVolumenstrom_Regler_S{n} "
                + "(Status_MessBilanzwerte_SensorVolumenstrom_Regler_S17..)", digital);
    }

    /** The templates of the menu model and the bookkeeping values, as the model's own tools read them. */
    static final String MODEL_SCRIPT = String.join("\n",
            "import glob, json, os, sys",
            "sys.path.insert(0, os.path.join(sys.argv[1], 'tools'))",
            "import menumodel as mm, valuemodel as vm",
            "for f in sorted(glob.glob(os.path.join(sys.argv[1], 'model', 'menus', 'menus_*.json'))):",
            "    for spec in json.load(open(f, encoding='utf-8')).get('menus', []):",
            "        names = [mm.substitute(spec['name'], e) for e in mm.expand_instances(spec, f)]",
            "        print('T\\t' + spec['name'] + '\\t' + ' '.join(names))",
            "for v in vm.load_laid_out(os.path.join(sys.argv[1], 'model')).values:",
            "    if getattr(v, 'bookkeeping', False): print('B\\t' + v.name)",
            "kept = json.load(open(os.path.join(sys.argv[1], 'model', 'menus', 'model.json'), encoding='utf-8'))",
            "for name, why in sorted(kept.get('kept_differences', {}).items()): print('K\\t' + name + '\\t' + why)",
            "");

    static final class Walk {
        final MenuButtons m;
        /** Menu name to template name, and template to its rows (the most of its instances). */
        final Map<String, String> templateOf = new HashMap<>();
        final Map<String, Integer> templateRows = new TreeMap<>();
        final Set<String> bookkeeping = new LinkedHashSet<>();
        /** Menus the model keeps as the controller's tables give them (its kept differences), with the reason. */
        final Map<String, String> keptMenus = new HashMap<>();
        /** What the walk found on such a menu: the finding and the model's reason. */
        final Map<String, String> kept = new TreeMap<>();
        final Set<String> menus = new LinkedHashSet<>();
        final Set<String> templates = new LinkedHashSet<>();
        /** Rows seen (template#place) and rows whose OK the walk pressed or left out. */
        final Set<String> seen = new LinkedHashSet<>();
        final Set<String> rows = new LinkedHashSet<>();
        final Set<String> faults = new LinkedHashSet<>();
        final Map<String, String> left = new TreeMap<>();
        final Set<String> excused = new LinkedHashSet<>();
        final Map<String, Integer> entries = new LinkedHashMap<>();
        final Set<String> checkedScreens = new LinkedHashSet<>();
        final List<String> created = new ArrayList<>();
        final List<String> warnings = new ArrayList<>();
        final Map<String, String> reasons = new LinkedHashMap<>();
        /** The rows opened from the main menu down to the menu being walked: menu name and row place. */
        final List<String[]> path = new ArrayList<>();
        int presses;
        int deleted;
        int edits;
        int saveQuestions;
        /** The last menu a walk of its own ended in (the menu a question on leaving belongs to). */
        String lastLeft;

        Walk(MenuButtons m, List<String> model) {
            this.m = m;
            String[] counts = m.run(MenuWalkProbe::rowCounts).split("\n");
            String[] names = m.run(MenuProbe::names).split("\n", -1);
            Map<String, Integer> size = new HashMap<>();
            for (int id = 0; id < names.length && id < counts.length; id++)
                if (!names[id].isEmpty()) size.put(names[id], Integer.parseInt(counts[id].trim()));
            for (String line : model) {
                String[] f = line.split("\t");
                if (f[0].equals("B")) bookkeeping.add(f[1]);
                if (f[0].equals("K")) keptMenus.put(f[1], f[2]);
                if (!f[0].equals("T")) continue;
                // Two runs of one name pattern (inputs 1-15 and 17-21) are two templates.
                String t = templateRows.containsKey(f[1]) ? f[1] + " (" + f[2].split(" ")[0] + "..)" : f[1];
                int most = 0;
                for (String n : f[2].split(" ")) {
                    templateOf.put(n, t);
                    most = Math.max(most, size.getOrDefault(n, 0));
                }
                templateRows.put(t, most);
            }
        }

        String template(String menu) {
            return templateOf.getOrDefault(menu, menu);
        }

        static boolean isEdit(String menu) {
            return menu.startsWith("Edit") && !menu.equals("EditStatusMenuVerknuepfung");
        }

        static boolean isQuestion(String menu) {
            return menu.startsWith("Confirm");
        }

        static String family(String menu) {
            Matcher f = Pattern.compile("^(Solar_Wf|Anlage_Wf|Heizung_Wf|Heizung_Heizkreis|Wmz)\\d+").matcher(menu);
            return f.find() ? f.group(1) : null;
        }

        void press(int button) {
            m.press(button);
            presses++;
            see();
        }

        /** Notes the menu shown and its visible rows, and checks once what a person reads on it. */
        void see() {
            String menu = m.menu();
            if (menu.isEmpty()) return;
            menus.add(menu);
            String t = template(menu);
            templates.add(t);
            List<Row> visible = m.rows();
            StringBuilder sig = new StringBuilder(menu);
            for (Row r : visible) {
                if (r.place() < 10000) seen.add(t + "#" + r.place());
                sig.append('|').append(r.place());
            }
            if (!checkedScreens.add(sig.toString())) return;
            check(menu, visible);
        }

        void check(String menu, List<Row> visible) {
            for (Row r : visible)
                if (r.identifier()) faults.add("identifier: " + menu + " \"" + r.text() + "\" (" + r.value() + ")");
            String cut = m.run(MenuProbe::cutRows);
            for (String line : cut.split("\n"))
                if (!line.isEmpty()) faults.add("cut: " + menu + " " + line.replace('\t', '|'));
            String[] title = m.run(MenuWalkProbe::title).split("\t", -1);
            if (title.length == 4 && !title[0].isEmpty()) {
                if (!title[0].equals(title[1])) faults.add("cut title: " + menu + " \"" + title[0] + "\" drawn \"" + title[1] + "\"");
                else if (title[3].equals("1") && Integer.parseInt(title[2]) > 119)
                    faults.add("title under the scroll mark: " + menu + " \"" + title[0] + "\"");
            }
            if (isEdit(menu) || isQuestion(menu)) return;
            Map<String, Integer> labels = new HashMap<>();
            for (String line : m.run(MenuWalkProbe::screen).split("\n")) {
                String[] f = line.split("\t", -1);
                if (f.length < 3 || f[0].equals("0") || f[1].isBlank()) continue;
                Integer other = labels.put(f[1].trim(), Integer.parseInt(f[0]));
                if (other == null) continue;
                String alike = "rows read alike: " + menu + " \"" + f[1].trim() + "\"";
                // A menu the model keeps as the controller gives it: alike rows there are named with its reason.
                if (keptMenus.containsKey(template(menu)))
                    kept.put(alike + " (" + String.join(" / ", f).replace('\t', ' ') + ")", keptMenus.get(template(menu)));
                else faults.add(alike);
            }
        }

        /** Whether OK on the row makes a new object. */
        static boolean creates(String menu, Row r) {
            return menu.endsWith("NeueWahlfunktion") && !r.text().equals("zurück")
                    || menu.equals("Heizung_Heizkreise") && r.action() && r.text().startsWith("Neu");
        }

        /** Whether the screen edits the value of the row that opened it. */
        static boolean editing(String menu) {
            return isEdit(menu) || menu.endsWith("Auswahl") && !menu.startsWith("Wsu") || menu.equals("SensorKonfiguration")
                    || menu.equals("EditStatusMenuVerknuepfung");
        }

        static int closing(Row r) {
            return switch (r.text()) {
                case "Speichern", "Löschen" -> 1;
                case "zurück" -> 2;
                default -> 0;
            };
        }

        /** Why a row is entered without its OK, or null. */
        String leftOut(String menu, Row r) {
            if (r.text().equals("zurück")) return null;
            if (menu.equals("SDKarte_SettingsAuswahl") && !r.text().equals("zurück"))
                return "loads the settings file over the plant being walked";
            if (r.text().equals("Werkseinstellung")) return "restores the factory settings and restarts the wizard";
            if (menu.equals("Hauptmenu") && r.text().equals("Bedienercode"))
                return "entered once at the start: the operator code decides the level of the walk";
            if (creates(menu, r)) return "every type is created, saved, walked and deleted on its own";
            if (r.text().equals("Löschen") && family(menu) != null) return "the objects are deleted after the walk";
            for (String[] k : KNOWN) if (template(menu).equals(k[0]) && r.text().equals(k[1])) return k[2];
            return null;
        }

        /** Answers an open question: up chooses yes, down no; back would close it unanswered. */
        void answer(boolean yes) {
            if (m.menu().equals("ConfirmSave")) saveQuestions++;
            press(yes ? UP : DOWN);
            press(OK);
        }

        /** Goes back until the menu given is shown at the depth given; reopens it along the path when it was left. */
        boolean restore(String menu, int depth) {
            for (int i = 0; i < 12; i++) {
                String now = m.menu();
                int d = m.depth();
                if (now.equals(menu) && d == depth) return true;
                if (isQuestion(now)) {
                    answer(false);
                    continue;
                }
                if (d > depth || (d == depth && !now.equals(menu))) {
                    press(BACK);
                    continue;
                }
                break;
            }
            if (m.menu().equals(menu) && m.depth() == depth) return true;
            return reopen(menu, depth);
        }

        /** From a menu shallower than wanted, OK on the rows of the path until the menu given is shown again. */
        boolean reopen(String menu, int depth) {
            for (int guard = 0; guard < 12 && !(m.menu().equals(menu) && m.depth() == depth); guard++) {
                String now = m.menu();
                int at = -1;
                for (int k = path.size() - 1; k >= 0; k--) if (path.get(k)[0].equals(now)) at = k;
                if (at < 0 || m.depth() >= depth) return false;
                int place = Integer.parseInt(path.get(at)[1]);
                Row r = m.rows().stream().filter(x -> x.place() == place).findFirst().orElse(null);
                if (r == null || !selectRow(r.index())) return false;
                press(OK);
                if (isQuestion(m.menu()) || isEdit(m.menu())) return false;
            }
            return m.menu().equals(menu) && m.depth() == depth;
        }

        boolean selectRow(int index) {
            for (int i = 0; i < 200 && m.selection() != index; i++) press(m.selection() < index ? DOWN : UP);
            return m.selection() == index;
        }

        boolean selectText(String text) {
            Row target = m.rows().stream().filter(row -> row.index() > 0 && row.text().equals(text)).findFirst()
                    .orElse(null);
            return target != null && selectRow(target.index());
        }

        void walkMenu() {
            String menu = m.menu();
            int depth = m.depth();
            see();
            entries.merge(menu, 1, Integer::sum);
            if (entries.get(menu) > 400) return;
            String t = template(menu);
            Set<Integer> tried = new LinkedHashSet<>();
            while (true) {
                if (!restore(menu, depth)) {
                    left.put(menu + " (rest)", "not reopened after a row closed it (at " + m.menu() + " " + m.depth() + ")");
                    return;
                }
                List<Row> visible = new ArrayList<>(m.rows());
                // "Speichern" and "Löschen" close the menu, "zurück" leaves it: they come last.
                visible.sort((a, b) -> Integer.compare(closing(a), closing(b)));
                Row r = null;
                for (Row x : visible) {
                    if (x.index() == 0 || tried.contains(x.place())) continue;
                    if (rows.contains(t + "#" + x.place())) continue;
                    r = x;
                    break;
                }
                if (r == null) return;
                tried.add(r.place());
                String key = t + "#" + r.place();
                rows.add(key);
                if (!r.action()) continue;
                String why = leftOut(menu, r);
                if (why != null) {
                    left.put(key + " \"" + r.text() + "\"", why);
                    continue;
                }
                if (!selectRow(r.index())) {
                    left.put(key + " \"" + r.text() + "\"", "the selection does not reach it");
                    continue;
                }
                enter(menu, depth, r);
                // The language row's edit chose another language: back to German, whose texts the walk selects by.
                if (m.get("Language") != 0) m.set("Language", 0);
                if (closing(r) > 0) return;
                if (m.menu().equals("Hauptmenu") && !menu.equals("Hauptmenu") && m.depth() < depth) {
                    // A row that goes home ends this menu's walk; the path brings it back.
                    if (!reopen(menu, depth)) return;
                }
            }
        }

        /** OK on the selected row and everything it opens, then back to the menu. */
        void enter(String menu, int depth, Row r) {
            String where = menu + " \"" + r.text() + "\"";
            long before = m.picture();
            press(OK);
            String now = m.menu();
            if (now.equals(menu) && m.depth() == depth) {
                if (m.picture() != before || r.text().equals("zurück")) return;
                // What a request or a task takes over shows within the next second.
                m.step(1_200_000L);
                see();
                if (m.picture() != before || !m.menu().equals(menu)) return;
                faults.add("dead key: " + where + " (" + r.value() + ")");
                return;
            }
            if (!r.value().isEmpty() && bookkeeping.contains(r.value()) && editing(now))
                faults.add("edits bookkeeping: " + where + " opens " + now + " on " + r.value());
            if (isEdit(now) && (r.value().equals("Schema") || r.value().equals("Solar_SystemId"))) {
                // A new scheme or system rebuilds the plant being walked: the edit is only opened and left.
                press(BACK);
                if (isQuestion(m.menu())) answer(false);
                restore(menu, depth);
                return;
            }
            if (isEdit(now)) {
                leaveEdit(menu, depth, r, where);
                return;
            }
            if (isQuestion(now)) {
                // Any question (reset, start, save) is answered no.
                answer(false);
                return;
            }
            if (m.depth() < depth) return;
            if (m.depth() > 30) {
                left.put(where, "nested too deep");
                return;
            }
            path.add(new String[] {menu, String.valueOf(r.place())});
            walkMenu();
            path.remove(path.size() - 1);
            lastLeft = now;
        }

        /** Leaves the edit by OK (a "Speichern?" answered yes), again by OK answered no where asked, and by back. */
        void leaveEdit(String menu, int depth, Row r, String where) {
            edits++;
            String edit = m.menu();
            // One step up before OK: options switched on show the rows behind them.
            press(UP);
            boolean asked = okThrough(true);
            if (!restore(menu, depth)) return;
            for (int pass = 0; pass < 2; pass++) {
                if (pass == 0 && !asked) continue;
                Row again = m.rows().stream().filter(x -> x.place() == r.place()).findFirst().orElse(null);
                if (again == null || !selectRow(again.index())) return;
                press(OK);
                if (!m.menu().equals(edit)) return;
                if (pass == 0) {
                    okThrough(false);
                } else {
                    long before = m.picture();
                    press(BACK);
                    if (m.menu().equals(edit) && m.picture() == before) faults.add("back does nothing: " + where);
                }
                if (!restore(menu, depth)) return;
            }
        }

        /** OK until the edit closes; a question is answered as given. True when "Speichern?" was asked. */
        boolean okThrough(boolean yes) {
            boolean asked = false;
            for (int i = 0; i < 8; i++) {
                String now = m.menu();
                if (now.equals("ConfirmSave")) {
                    asked = true;
                    answer(yes);
                    continue;
                }
                if (!isEdit(now)) break;
                press(OK);
            }
            return asked;
        }

        // ------------------------------------------------------------ the phases around the walk

        /** Home, then back to the main menu; an open question is answered no. */
        void toMain() {
            press(HOME);
            for (int i = 0; i < 10 && !(m.menu().equals("Hauptmenu") && m.depth() <= 1); i++) {
                if (isQuestion(m.menu())) answer(false);
                else press(BACK);
            }
        }

        /** From the main menu, OK on the rows with the German texts given; false when one is missing. */
        boolean open(String... texts) {
            toMain();
            path.clear();
            for (String text : texts) {
                String menu = m.menu();
                Row r = m.rows().stream().filter(x -> x.index() > 0 && x.text().equals(text)).findFirst().orElse(null);
                if (r == null || !selectRow(r.index())) return false;
                path.add(new String[] {menu, String.valueOf(r.place())});
                press(OK);
            }
            return true;
        }

        /** The two-button combination on the boot screen opens the production test; its rows are walked. */
        void productionTest() {
            for (int i = 0; i < 40 && !m.menu().equals("Splash"); i++) m.step(20_000L);
            see();
            m.hold(60, 2, 4);
            see();
            if (!m.menu().equals("Produktionstest")) {
                faults.add("the two-button combination on the boot screen opens " + m.menu());
                return;
            }
            path.clear();
            walkMenu();
            for (int i = 0; i < 4 && (m.menu().startsWith("Produktionstest")); i++) press(BACK);
        }

        /** OK through the commissioning wizard to its end. */
        void wizard() {
            for (int i = 0; i < 100 && !m.menu().equals("Sprache") && !m.menu().equals("Inbetriebnahme"); i++)
                m.step(100_000L);
            see();
            boolean timeSet = false;
            for (int i = 0; i < 40 && m.get("InbetriebnahmeAbgeschlossen") == 0; i++) {
                if (!timeSet && m.menu().equals("EditTimeValue")) {
                    // Two hours back: the anti-seize sweep at noon lies a short run of the clock after the walk.
                    timeSet = true;
                    press(DOWN);
                    press(DOWN);
                }
                press(OK);
            }
            if (m.get("InbetriebnahmeAbgeschlossen") == 0) faults.add("the wizard does not end by OK, at " + m.menu());
        }

        /** The operator code 0719 by the buttons: level 2. */
        void operatorCode() {
            if (!open("Bedienercode")) {
                faults.add("no operator code row");
                return;
            }
            for (int digit : new int[] {0, 7, 1, 9}) {
                for (int i = 0; i < digit; i++) press(UP);
                press(OK);
            }
            if (m.run(MenuProbe::level) != MenuButtons.OPERATOR) faults.add("the operator code 0719 gives level "
                    + m.run(MenuProbe::level));
        }

        /** Saves the new object shown by its "Speichern" row, through its sensor warnings. */
        void save(String object) {
            if (!selectText("Speichern")) {
                // An option of a collector or store is kept as it is created: back leaves it.
                press(BACK);
                if (isQuestion(m.menu())) answer(true);
                return;
            }
            press(OK);
            for (int i = 0; i < 40; i++) {
                String now = m.menu();
                if (now.equals("WarnungNichtKonfigurierteSensorRef")) {
                    String function = warnedFunction();
                    warnings.add(object + ": " + function);
                    if (function.isBlank() || function.equals("Frei") || function.matches("[0-9A-F]{8}"))
                        faults.add("sensor warning names no function: " + object + " \"" + function + "\"");
                    if (!selectText("Ignorieren")) break;
                    press(OK);
                    continue;
                }
                if (now.equals("ConfirmSave")) {
                    answer(true);
                    continue;
                }
                break;
            }
        }

        /** The text of the missing sensor's function on the warning shown. */
        String warnedFunction() {
            List<Row> visible = m.rows();
            String[] lines = m.run(MenuWalkProbe::screen).split("\n");
            for (Row r : visible) {
                if (!r.value().equals("WarnungNichtKonfigurierteSensorRef_SensorFunktion")) continue;
                for (String line : lines) {
                    String[] f = line.split("\t", -1);
                    if (f.length >= 3 && f[0].equals(String.valueOf(r.index())))
                        return (f[1] + " " + f[2]).trim();
                }
            }
            return "";
        }

        /**
         * One object of every type the list of new objects offers: each created, saved through its sensor
         * warnings, walked from the list of existing objects (its settings and its status page) and deleted
         * from its own menu before the next, so every type finds its relays free.
         */
        void objects(String family, String[] create, String[] list) {
            Set<Integer> tried = new LinkedHashSet<>();
            for (int guard = 0; guard < 20; guard++) {
                if (!open(create)) {
                    if (tried.isEmpty()) reasons.put(family, "no list of new objects at " + m.menu());
                    return;
                }
                String newList = m.menu();
                Row type = m.rows().stream().filter(x -> x.index() > 0 && creates(newList, x)
                        && !tried.contains(x.place())).findFirst().orElse(null);
                if (type == null) return;
                tried.add(type.place());
                if (!selectRow(type.index())) continue;
                press(OK);
                String now = m.menu();
                if (now.equals(newList)) {
                    faults.add("dead key: " + newList + " \"" + type.text() + "\" creates nothing");
                    continue;
                }
                created.add(now);
                save(now);
                walkObject(list, now);
            }
        }

        /** From the list of existing objects, the object whose menu is the one given: walked, then deleted. */
        void walkObject(String[] list, String menu) {
            if (!open(list)) return;
            String listMenu = m.menu();
            int listDepth = m.depth();
            List<Row> objects = m.rows().stream().filter(x -> x.index() > 0 && x.action()
                    && !x.text().equals("zurück") && !creates(listMenu, x)).toList();
            for (Row o : objects) {
                if (!restore(listMenu, listDepth)) return;
                Row again = m.rows().stream().filter(x -> x.place() == o.place()).findFirst().orElse(null);
                if (again == null || !selectRow(again.index())) continue;
                press(OK);
                if (!m.menu().equals(menu)) continue;
                path.add(new String[] {listMenu, String.valueOf(o.place())});
                walkMenu();
                path.remove(path.size() - 1);
                statusPages();
                pageStatus();
                if (menu.startsWith("Heizung_Heizkreis")) {
                    circuitExtras();
                    weeklyTimer();
                    antiSeize();
                    // The clock ran on: the operator code again.
                    operatorCode();
                }
                // Deleted from its own menu, where it has a delete.
                if (!open(list)) return;
                Row row = m.rows().stream().filter(x -> x.place() == o.place()).findFirst().orElse(null);
                if (row == null || !selectRow(row.index())) return;
                press(OK);
                if (!m.menu().equals(menu) || !selectText("Löschen")) return;
                press(OK);
                if (m.menu().equals("ConfirmDelete")) answer(true);
                deleted++;
                return;
            }
        }

        /** The status pages that the Status menu lists for the objects there now, those not walked yet. */
        void statusPages() {
            if (!open("Status")) return;
            String status = m.menu();
            int depth = m.depth();
            List<Row> pages = m.rows().stream().filter(x -> x.index() > 0 && x.action() && !x.text().equals("zurück"))
                    .toList();
            for (Row p : pages) {
                if (!restore(status, depth)) return;
                Row again = m.rows().stream().filter(x -> x.place() == p.place()).findFirst().orElse(null);
                if (again == null || !selectRow(again.index())) continue;
                press(OK);
                String page = m.menu();
                if (page.equals(status) || templates.contains(template(page)) && entries.containsKey(page)) continue;
                path.add(new String[] {status, String.valueOf(p.place())});
                rows.add(template(status) + "#" + p.place());
                walkMenu();
                path.remove(path.size() - 1);
            }
        }

        /** From the solar system's status page the side key pages through every status page there is. */
        void pageStatus() {
            if (!open("Status", "Solar") || !m.menu().equals("Status_Solar_System")) return;
            for (int i = 0; i < 40; i++) {
                press(1);
                String page = m.menu();
                if (page.equals("Status_Solar_System")) return;
                if (entries.containsKey(page)) continue;
                path.clear();
                walkMenu();
            }
        }

        /** With a heating circuit: the screed drying's start, and the chimney-sweep key while the circuit runs. */
        void circuitExtras() {
            if (open("Heizung", "Estrichtrocknung")) {
                // A drying the walk's edits left on is cancelled first, answered yes.
                if (selectText("Abbrechen")) {
                    press(OK);
                    if (isQuestion(m.menu())) answer(true);
                }
                // Without a circuit chosen the start tells so.
                if (m.get("Heizung_Estrichtrocknung_HeizkreisMaske") == 0 && selectText("Starten")) {
                    press(OK);
                    if (m.menu().equals("Heizung_Estrichtrocknung_StartOhneHeizkreis")) press(BACK);
                }
                // The circuit chosen for the drying: its check box below the OK row ticked, then OK on the OK
                // row; then the start, answered no.
                Row mask = m.rows().stream().filter(x -> x.value().equals("Heizung_Estrichtrocknung_HeizkreisMaske"))
                        .findFirst().orElse(null);
                if (mask != null && selectRow(mask.index())) {
                    press(OK);
                    if (m.menu().equals("EditMaskValue")) {
                        press(DOWN);
                        press(OK);
                        press(UP);
                        press(OK);
                        if (m.menu().equals("ConfirmSave")) answer(true);
                    }
                }
                if (selectText("Starten")) {
                    press(OK);
                    if (isQuestion(m.menu())) answer(false);
                }
            }
            // The flow and outdoor sensors chosen (S1 and S2), so the circuit runs; then the chimney-sweep key (a
            // long press of home), which opens the chimney-sweep screen, and the same key again, which ends it.
            if (open("Heizung", "Heizkreise")) {
                Row circuit = m.rows().stream().filter(x -> x.index() > 0 && x.text().startsWith("Heizkreis ")).findFirst()
                        .orElse(null);
                if (circuit != null && selectRow(circuit.index())) {
                    press(OK);
                    chooseSensor("Heizung_Heizkreis1_Sensor1_Nr", 1);
                    chooseSensor("Heizung_Heizkreis1_Sensor2_Nr", 2);
                    // The walk's edits may have left the circuit switched on by a switch input it does not have.
                    setBy("Heizung_Heizkreis1_Aktiviert_Modus", 1);
                }
            }
            m.step(5_000_000L);
            toMain();
            // A key after the idle time first lights the display; then the long press of home.
            press(DOWN);
            press(UP);
            m.hold(300, HOME);
            see();
            if (m.menu().equals("Schornsteinfeger")) {
                press(UP);
                m.hold(300, HOME);
                see();
            }
        }

        /** In an edit: the steps up given, then OK until it closes; a question answered yes. */
        void editBy(int ups) {
            if (!isEdit(m.menu())) return;
            for (int i = 0; i < ups; i++) press(UP);
            for (int i = 0; i < 6 && (isEdit(m.menu()) || isQuestion(m.menu())); i++) {
                if (isQuestion(m.menu())) answer(true);
                else press(OK);
            }
        }

        /** OK on the row with the German text given, on the menu shown; false when there is none. */
        boolean ok(String text) {
            if (!selectText(text)) return false;
            press(OK);
            return true;
        }

        /**
         * The circuit's weekly timer: switched on, then a group of Monday and one of Tuesday, each with a
         * window of its own; the second group's "Kopieren von" opens the group selection.
         */
        void weeklyTimer() {
            reasons.put("WsuGruppenauswahl", "offered only with two day groups of different switching windows in one "
                    + "week program; the walk's two groups on the heating circuit's timer did not show it");
            if (!open("Heizung", "Heizkreise")) return;
            Row circuit = m.rows().stream().filter(x -> x.index() > 0 && x.text().startsWith("Heizkreis ")).findFirst()
                    .orElse(null);
            if (circuit == null || !selectRow(circuit.index())) return;
            press(OK);
            Row timer = m.rows().stream().filter(x -> x.action() && x.text().startsWith("Timer")).findFirst().orElse(null);
            if (timer == null || !selectRow(timer.index())) return;
            press(OK);
            Row option = m.rows().stream().filter(x -> x.text().equals("Schaltuhr")).findFirst().orElse(null);
            if (option != null && m.rows().stream().noneMatch(x -> x.text().equals("Wochenschaltuhr"))
                    && selectRow(option.index())) {
                press(OK);
                editBy(1);
            }
            if (!ok("Wochenschaltuhr") || !m.menu().equals("WsuUebersicht")) return;
            String[] days = {"Montag", "Dienstag"};
            for (int d = 0; d < days.length; d++) {
                if (!m.menu().equals("WsuUebersicht") || !ok("Neue Gruppe") || !ok(days[d]) || !ok("Übernehmen")) return;
                if (!m.menu().equals("WsuGruppenansicht") || !ok("Neues Zeitfenster")) return;
                if (ok("Anfang")) editBy(4 + 8 * d);
                if (ok("Ende")) editBy(8 + 8 * d);
                if (ok("Speichern") && isQuestion(m.menu())) answer(true);
                if (d == 1 && m.menu().equals("WsuGruppenansicht") && ok("Kopieren von")) {
                    see();
                    press(BACK);
                }
                for (int i = 0; i < 3 && !m.menu().equals("WsuUebersicht") && m.menu().startsWith("Wsu"); i++) press(BACK);
            }
        }

        /** On the menu shown, the row of the value given edited by the up or down key until it holds the value. */
        void setBy(String value, int wanted) {
            for (int i = 0; i < 6 && m.get(value) != wanted; i++) {
                Row row = m.rows().stream().filter(x -> x.value().equals(value)).findFirst().orElse(null);
                if (row == null || !selectRow(row.index())) return;
                press(OK);
                if (!isEdit(m.menu())) return;
                press(i % 2 == 0 ? DOWN : UP);
                for (int k = 0; k < 6 && (isEdit(m.menu()) || isQuestion(m.menu())); k++) {
                    if (isQuestion(m.menu())) answer(true);
                    else press(OK);
                }
            }
        }

        /** On the menu shown, the sensor row of the value given: the sensor list's n-th sensor of the controller. */
        void chooseSensor(String value, int n) {
            String menu = m.menu();
            Row row = m.rows().stream().filter(x -> x.value().equals(value)).findFirst().orElse(null);
            if (row == null || !selectRow(row.index())) return;
            press(OK);
            if (!m.menu().equals("SensorAuswahl")) return;
            if (!selectText("Regler")) return;
            press(OK);
            List<Row> list = m.rows();
            int at = -1;
            for (Row r : list) if (r.text().equals("Regler")) at = r.index();
            if (at < 0 || !selectRow(at + n)) return;
            press(OK);
            if (!m.menu().equals(menu) && isQuestion(m.menu())) answer(true);
        }

        /**
         * A solar system with two stores, chosen by the buttons (one collector field, two stores): the
         * charging logic of the stores shows in the solar basic settings.
         */
        void twoStores() {
            if (!open("Solar")) return;
            Row system = m.rows().stream().filter(x -> x.value().equals("Solar_SystemId")).findFirst().orElse(null);
            if (system == null || !selectRow(system.index())) return;
            press(OK);
            if (!m.menu().equals("EditSolarSystemId")) return;
            press(OK);
            press(UP);
            for (int i = 0; i < 8 && (isEdit(m.menu()) || isQuestion(m.menu())); i++) {
                if (isQuestion(m.menu())) answer(true);
                else press(OK);
            }
            if (!open("Solar", "Grundeinstellungen")) return;
            walkMenu();
        }

        /** The screed drying's start without a heating circuit. */
        void screedWithoutCircuit() {
            if (open("Heizung", "Estrichtrocknung") && selectText("Starten")) {
                press(OK);
                if (isQuestion(m.menu())) answer(false);
            }
        }

        /**
         * The anti-seize sweep starts at its start time (12:00; the wizard set the clock to the morning): the
         * clock runs on to it, and the home key then shows the sweep's status page.
         */
        void antiSeize() {
            // The circuit's pump relay takes part in the sweep.
            if (open("Heizung", "Heizkreise")) {
                Row circuit = m.rows().stream().filter(x -> x.index() > 0 && x.text().startsWith("Heizkreis ")).findFirst()
                        .orElse(null);
                if (circuit != null && selectRow(circuit.index())) press(OK);
                Row pump = m.rows().stream().filter(x -> x.action() && x.value().equals("Heizung_Heizkreis1_Relais1_Nr"))
                        .findFirst().orElse(null);
                if (pump != null && selectRow(pump.index())) {
                    press(OK);
                    Row option = m.rows().stream().filter(x -> x.value().equals("AktorAuswahl_OBlockierschutz"))
                            .findFirst().orElse(null);
                    for (int k = 0; k < 2 && option != null && m.get("AktorAuswahl_OBlockierschutz") == 0; k++) {
                        if (!selectRow(option.index())) break;
                        press(OK);
                        press(k == 0 ? UP : DOWN);
                        okThrough(true);
                    }
                }
            }
            toMain();
            // The clock runs on to the minute before the start (the time of day in minutes), then by seconds.
            int minutes = Math.floorMod(m.get("Blockierschutz_tStartzeit") - m.get("Systemzeit") - 1, 1440);
            m.step(minutes * 60_000_000L);
            for (int i = 0; i < 1500 && m.get("Blockierschutz_Status") != 10; i++) m.step(100_000L);
            if (m.get("Blockierschutz_Status") != 10) {
                reasons.put("Status_Blockierschutz", "the anti-seize sweep did not start at its start time ("
                    + m.get("AktorAuswahl_OBlockierschutz") + ")");
                return;
            }
            for (int i = 0; i < 3 && !m.menu().equals("Status_Blockierschutz"); i++) {
                press(HOME);
                see();
            }
            if (!m.menu().equals("Status_Blockierschutz"))
                reasons.put("Status_Blockierschutz", "the home key during the sweep showed " + m.menu());
        }
    }

    public static final class Scenario {
        public static void main(String[] args) throws Exception {
            Path dir = Path.of(args[0]);
            List<String> model = Files.readAllLines(Path.of(args[1]));
            // A card in the slot: the data folder's card folder.
            Files.createDirectories(dir.resolve("sdcard"));
            RunningController run = RunningController.start(dir, 20_000L);
            // The temperature inputs S1 to S8 read 40 degrees (Pt1000), S2 outdoors 0 degrees, so the circuits and
            // functions run.
            Input input = run.controller.getComponent(Input.class);
            for (int s = 1; s <= 8; s++) input.setSensor(Input.inputOfSensor(s), Input.pt1000(s == 2 ? 0.0 : 40.0));
            MenuButtons m = MenuButtons.of(run);
            Walk w = new Walk(m, model);
            w.productionTest();
            w.wizard();
            w.operatorCode();
            w.objects("heating circuits", new String[] {"Heizung", "Heizkreise"}, new String[] {"Heizung", "Heizkreise"});
            w.objects("system functions", new String[] {"Anlage", "Neue Funktion"}, new String[] {"Anlage", "Wahlfunktionen"});
            w.objects("solar functions", new String[] {"Solar", "Neue Funktion"}, new String[] {"Solar", "Wahlfunktionen"});
            w.objects("heating functions", new String[] {"Heizung", "Neue Funktion"},
                    new String[] {"Heizung", "Wahlfunktionen"});
            w.objects("heat meters", new String[] {"Wärmemenge", "Neue Funktion"}, new String[] {"Wärmemenge"});
            System.out.println("CREATED " + w.created.size() + " " + w.created);
            System.out.println("WARNINGS " + w.warnings.size());
            for (String s : w.warnings) System.out.println("  warning " + s);
            w.toMain();
            w.path.clear();
            w.walkMenu();
            w.screedWithoutCircuit();
            w.twoStores();
            w.toMain();
            System.out.println("DELETED " + w.deleted);
            System.out.println("HOME " + m.menu());
            int rowTotal = 0;
            for (int n : w.templateRows.values()) rowTotal += n;
            Set<String> reached = new LinkedHashSet<>();
            for (String t : w.templateRows.keySet()) if (w.templates.contains(t)) reached.add(t);
            int rowsReached = 0;
            for (String k : w.seen) if (w.templateRows.containsKey(k.substring(0, k.lastIndexOf('#')))) rowsReached++;
            System.out.println("TEMPLATES " + reached.size() + " of " + w.templateRows.size());
            System.out.println("TEMPLATE ROWS " + rowsReached + " of " + rowTotal);
            System.out.println("MENUS " + w.menus.size() + " of " + m.run(MenuProbe::totals).split(" ")[0]);
            System.out.println("EDITS " + w.edits + " questions " + w.saveQuestions + " presses " + w.presses);
            int unexplained = 0;
            StringBuilder unreached = new StringBuilder();
            for (String t : w.templateRows.keySet()) {
                if (reached.contains(t)) continue;
                String why = UNREACHABLE.getOrDefault(t, w.reasons.get(t));
                if (why == null) unexplained++;
                unreached.append("  unreached ").append(t).append(": ").append(why == null ? "NO REASON" : why)
                        .append('\n');
            }
            System.out.println("UNREACHED " + (w.templateRows.size() - reached.size()) + " without a reason "
                    + unexplained);
            System.out.print(unreached);
            System.out.println("LEFT OUT " + w.left.size());
            for (Map.Entry<String, String> e : w.left.entrySet())
                System.out.println("  left " + e.getKey() + ": " + e.getValue());
            List<String> faults = new ArrayList<>();
            Map<String, String> found = new TreeMap<>();
            for (String f : w.faults) {
                String why = null;
                for (String[] k : FINDINGS) if (f.matches(k[0])) why = k[1];
                if (why == null) faults.add(f);
                else found.put(f, why);
            }
            System.out.println("KEPT " + w.kept.size());
            for (Map.Entry<String, String> e : w.kept.entrySet())
                System.out.println("  kept " + e.getKey() + ": " + e.getValue());
            System.out.println("FINDINGS LEFT TO MEND " + found.size());
            for (Map.Entry<String, String> e : found.entrySet())
                System.out.println("  finding " + e.getKey() + ": " + e.getValue());
            System.out.println("FAULTS " + faults.size());
            for (String f : faults) System.out.println("  fault " + f);
            System.out.println("DONE");
            System.out.flush();
            System.exit(0);
        }
    }

    private static String line(String out, String label) {
        Matcher mt = Pattern.compile("(?m)^" + label + " (.*)$").matcher(out);
        assertTrue(mt.find(), "no " + label + " in " + out.substring(Math.max(0, out.length() - 4000)));
        return mt.group(1);
    }

    /** The source tree: the build folder of the library names it in its cache. */
    static Path sourceTree() throws IOException {
        Path p = Path.of(System.getProperty("tavex.library")).toAbsolutePath().getParent();
        for (; p != null; p = p.getParent()) {
            Path cache = p.resolve("CMakeCache.txt");
            if (!Files.exists(cache)) continue;
            for (String l : Files.readAllLines(cache))
                if (l.startsWith("CMAKE_HOME_DIRECTORY:")) return Path.of(l.substring(l.indexOf('=') + 1));
        }
        throw new IllegalStateException("no CMakeCache.txt above " + System.getProperty("tavex.library"));
    }

    /** The model's templates and bookkeeping values, one a line, written to the file. */
    static Path modelFile(Path dir) throws IOException, InterruptedException {
        Path script = dir.resolve("walkmodel.py");
        Path out = dir.resolve("walkmodel.txt");
        Files.writeString(script, MODEL_SCRIPT);
        Process p = new ProcessBuilder("python3", script.toString(), sourceTree().toString())
                .redirectOutput(out.toFile()).redirectError(ProcessBuilder.Redirect.INHERIT).start();
        assertEquals(0, p.waitFor(), "the model was not read");
        return out;
    }

    @Test
    @Tag("walk")
    void everyMenuTemplateByTheButtons(@TempDir Path dir) throws Exception {
        Path model = modelFile(dir);
        Path data = dir.resolve("data");
        Files.createDirectories(data);
        ChildJvm.Result r = DeviceJvm.run(Scenario.class, data.toString(), model.toString());
        String out = r.out();
        int summary = 0;
        System.out.println(out.substring(summary));
        assertTrue(out.contains("\nDONE"), "the walk ended early: " + out.substring(Math.max(0, out.length() - 4000))
                + "\n" + r.err());
        r.assertClean();
        assertTrue(line(out, "UNREACHED").endsWith("without a reason 0"), out.substring(summary));
        assertEquals("0", line(out, "FAULTS"), out.substring(summary));
    }
}
