package de.tavex.tavexvm;

import static de.tavex.tavexvm.MenuButtons.BACK;
import static de.tavex.tavexvm.MenuButtons.DOWN;
import static de.tavex.tavexvm.MenuButtons.HOME;
import static de.tavex.tavexvm.MenuButtons.OK;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import de.tavex.tavexvm.MenuButtons.Row;

import java.nio.file.Path;
import java.util.ArrayList;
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
 * Every menu by the buttons, as a person at the panel with the operator code:
 * from the main menu the walk opens every row with OK, leaves every edit once
 * by OK with the value one step up and once by back (a "Speichern?" answered yes, and on a second visit
 * no), walks every menu a row opens and comes back; new functions of every
 * type are created from their lists on the way (one of each family is kept
 * and later deleted from its own menu, the others are answered no, so relays
 * stay free). It fails on a fatal report (the child ends without its summary),
 * on a key that leaves the picture and the menu unchanged where the row has
 * an action, and on a row that shows its value's name. It prints the menus and rows reached against the model's
 * totals and every row it leaves out, with the reason.
 */
class MenuWalkTest {

    /** Rows that open nothing where the walk runs, with the reason: menu, row text, reason. */
    static final String[][] KNOWN = {
        {"Solar_Funktionskontrolle", "Zurücksetzen", "the row names no message value to reset"},
        {"Heizung_Estrichtrocknung", "Starten", "no heating circuit is chosen for the drying"},
        {"SDKarte", "Karte entfernen", "no card is in the slot to remove"},
    };

    static final class Walk {
        final MenuButtons m;
        final Set<String> menus = new LinkedHashSet<>();
        final Set<String> rows = new LinkedHashSet<>();
        final Set<String> identifiers = new LinkedHashSet<>();
        final List<String> faults = new ArrayList<>();
        final Map<String, String> left = new TreeMap<>();
        final Set<String> keptFamilies = new LinkedHashSet<>();
        final Map<String, Integer> entries = new LinkedHashMap<>();
        /** The rows opened from the main menu down to the menu being walked: menu name and row place. */
        final List<String[]> path = new ArrayList<>();
        int presses;
        int edits;
        int saveQuestions;
        /** 1: every row once; 2: again through every row that opened a menu or whose create was refused. */
        int pass = 1;
        final Set<String> opening = new LinkedHashSet<>();
        final Set<String> refused = new LinkedHashSet<>();
        final Set<String> again2 = new LinkedHashSet<>();
        /** The last menu a walk of its own ended in (the menu a question on leaving belongs to). */
        String lastLeft;

        Walk(MenuButtons m) {
            this.m = m;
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

        void press(int button) throws InterruptedException {
            m.press(button);
            presses++;
        }

        static int closing(Row r) {
            return switch (r.text()) {
                case "Speichern", "Löschen" -> 1;
                case "zurück" -> 2;
                default -> 0;
            };
        }

        /** Why a row is entered without its OK, or null. */
        static String leftOut(String menu, Row r) {
            if (r.text().equals("zurück")) return null;
            if (menu.startsWith("SDKarte") && r.text().startsWith("Einstellungen laden"))
                return "reads stored settings over the plant being walked";
            if (r.value().equals("Schema") || r.value().equals("Solar_SystemId"))
                return "a new scheme or system rebuilds the plant being walked";
            if (menu.equals("Inbetriebnahme") || r.text().equals("Inbetriebnahme"))
                return "restarts the commissioning wizard";
            if (r.value().equals("Bedienercode")) return "the operator code decides the level of the walk";
            for (String[] k : KNOWN) if (menu.equals(k[0]) && r.text().equals(k[1])) return k[2];
            return null;
        }

        /** An actuator row whose actuator has no function: its assignment screen opens nothing. */
        boolean actuatorWithoutFunction(Row r) {
            if (!r.value().endsWith("_Nr")) return false;
            String f = r.value().substring(0, r.value().length() - 2) + "Funktion";
            int[] out = new int[1];
            int res = m.r.threading.runExport(() -> StoreProbe.getValue(f, out));
            return res >= 0 && out[0] == 0;
        }

        /** Answers an open question: yes for "Speichern?" when asked, no for every other question. */
        void answer(boolean yes) throws InterruptedException {
            String q = m.menu();
            if (q.equals("ConfirmSave")) saveQuestions++;
            // Up chooses yes, down no; back would close the question unanswered.
            press(yes ? MenuButtons.UP : DOWN);
            press(OK);
        }

        /** Goes back until the menu given is shown at the depth given; reopens it along the path when it was left. */
        boolean restore(String menu, int depth) throws InterruptedException {
            String shown = lastLeft;
            for (int i = 0; i < 12; i++) {
                String now = m.menu();
                int d = m.depth();
                if (now.equals(menu) && d == depth) return true;
                if (isQuestion(now)) {
                    // Leaving a new function: keep one of each family, let the others go.
                    String fam = shown != null ? family(shown) : null;
                    boolean keep = fam != null && keptFamilies.add(fam);
                    answer(now.equals("ConfirmSave") && keep);
                    continue;
                }
                if (d > depth || (d == depth && !now.equals(menu))) {
                    shown = now;
                    press(BACK);
                    continue;
                }
                break;
            }
            if (m.menu().equals(menu) && m.depth() == depth) return true;
            return reopen(menu, depth);
        }


        /** From a menu shallower than wanted, OK on the rows of the path until the menu given is shown again. */
        boolean reopen(String menu, int depth) throws InterruptedException {
            for (int guard = 0; guard < 12 && !(m.menu().equals(menu) && m.depth() == depth); guard++) {
                String now = m.menu();
                int at = -1;
                for (int k = path.size() - 1; k >= 0; k--) if (path.get(k)[0].equals(now)) at = k;
                if (at < 0 || m.depth() >= depth) return false;
                int place = Integer.parseInt(path.get(at)[1]);
                Row r = m.rows().stream().filter(x -> x.place() == place).findFirst().orElse(null);
                if (r == null || !m.select(r.index())) return false;
                press(OK);
                if (isQuestion(m.menu()) || isEdit(m.menu())) return false;
            }
            return m.menu().equals(menu) && m.depth() == depth;
        }

        void walkMenu() throws InterruptedException {
            String menu = m.menu();
            int depth = m.depth();
            menus.add(menu);
            entries.merge(menu, 1, Integer::sum);
            if (entries.get(menu) > 40) return;
            Set<Integer> tried = new LinkedHashSet<>();
            while (true) {
                if (!restore(menu, depth)) {
                    left.put(menu + " (rest)", "not reopened after a row closed it (at " + m.menu() + " " + m.depth() + ")");
                    return;
                }
                List<Row> visible = new ArrayList<>(m.rows());
                // "zurück" last: it ends the menu's walk.
                // "Speichern" and "Löschen" close the menu, "zurück" leaves it: they come last.
                visible.sort((a, b) -> Integer.compare(closing(a), closing(b)));
                Row r = null;
                for (Row x : visible) {
                    if (x.index() == 0 || tried.contains(x.place())) continue;
                    String key = menu + "#" + x.place();
                    boolean again = pass == 2 && (opening.contains(key) || refused.contains(key)) && again2.add(key);
                    if (rows.contains(key) && !again) continue;
                    r = x;
                    break;
                }
                if (r == null) return;
                tried.add(r.place());
                String key = menu + "#" + r.place();
                rows.add(key);
                if (r.identifier()) identifiers.add(menu + ": " + r.text() + " (" + r.value() + ")");
                if (!r.action()) continue;
                String why = leftOut(menu, r);
                if (why != null) {
                    left.put(key + " \"" + r.text() + "\"", why);
                    continue;
                }
                if (!m.select(r.index())) {
                    left.put(key + " \"" + r.text() + "\"", "the selection does not reach it");
                    continue;
                }
                enter(menu, depth, r);
                if (closing(r) > 0) return;
                if (m.menu().equals("Hauptmenu") && !menu.equals("Hauptmenu") && m.depth() < depth) {
                    // A row that goes home ends this menu's walk; the path brings it back.
                    if (!reopen(menu, depth)) return;
                }
                m.setLevel(MenuButtons.OPERATOR);
                m.set("Language", 0);
            }
        }

        /** OK on the selected row and everything it opens, then back to the menu. */
        void enter(String menu, int depth, Row r) throws InterruptedException {
            String where = menu + " \"" + r.text() + "\"";
            System.out.println("ROW " + where);
            long before = m.picture();
            press(OK);
            String now = m.menu();
            if (now.equals(menu) && m.depth() == depth) {
                if (m.picture() != before || r.text().equals("zurück")) return;
                // What a request or a task takes over shows within the next second.
                m.step(1_200_000L);
                if (m.picture() != before || !m.menu().equals(menu)) return;
                String key = menu + "#" + r.place() + " \"" + r.text() + "\"";
                if (actuatorWithoutFunction(r)) {
                    left.put(key, "its actuator has no function here, so the assignment opens nothing");
                } else if (menu.endsWith("NeueWahlfunktion") || r.text().equals("Neue Funktion")) {
                    refused.add(menu + "#" + r.place());
                    left.put(key, "the create is refused here (no free relay or object)");
                } else {
                    faults.add("no change: " + where);
                }
                return;
            }
            if (isEdit(now) || isQuestion(now)) menus.add(now);
            if (isEdit(now)) {
                leaveEdit(menu, depth, r, where);
                return;
            }
            if (isQuestion(now)) {
                // Delete an object from its own menu; any other question (reset, factory settings) is answered no.
                String fam = family(menu);
                boolean yes = r.text().equals("Löschen")
                        || (now.equals("ConfirmSave") && (fam == null || !r.text().equals("zurück") || keptFamilies.add(fam)));
                answer(yes);
                return;
            }
            if (m.depth() < depth) return;
            if (m.depth() > 30) {
                left.put(where, "nested too deep");
                return;
            }
            opening.add(menu + "#" + r.place());
            left.remove(menu + "#" + r.place() + " \"" + r.text() + "\"");
            path.add(new String[] {menu, String.valueOf(r.place())});
            walkMenu();
            path.remove(path.size() - 1);
            lastLeft = now;
        }

        /** Leaves the edit by OK (a "Speichern?" answered yes), again by OK answered no where asked, and by back. */
        void leaveEdit(String menu, int depth, Row r, String where) throws InterruptedException {
            edits++;
            String edit = m.menu();
            // One step up before OK: options switched on show the rows behind them.
            press(MenuButtons.UP);
            boolean asked = okThrough(true);
            if (!restore(menu, depth)) return;
            for (int pass = 0; pass < 2; pass++) {
                if (pass == 0 && !asked) continue;
                Row again = m.rows().stream().filter(x -> x.place() == r.place()).findFirst().orElse(null);
                if (again == null || !m.select(again.index())) return;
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
        boolean okThrough(boolean yes) throws InterruptedException {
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
    }

    public static final class Scenario {
        public static void main(String[] args) throws Exception {
            Path dir = Path.of(args[0]);
            MenuButtons m = MenuButtons.start(dir);
            m.setLevel(MenuButtons.OPERATOR);
            String[] totals = m.r.threading.runExport(MenuProbe::totals).split(" ");
            Walk w = new Walk(m);
            w.walkMenu();
            // Again from the main menu: the functions kept on the first pass are deleted from their own
            // menus, which frees the relays that later creates were refused for.
            m.press(HOME);
            for (int i = 0; i < 6 && !m.menu().equals("Hauptmenu"); i++) m.press(BACK);
            w.pass = 2;
            w.walkMenu();
            m.press(HOME);
            System.out.println("HOME " + m.menu());
            System.out.println("MENUS " + w.menus.size() + " of " + totals[0]);
            System.out.println("ROWS " + w.rows.size() + " of " + totals[1]);
            System.out.println("EDITS " + w.edits + " questions " + w.saveQuestions + " presses " + w.presses);
            System.out.println("KEPT " + w.keptFamilies);
            System.out.println("IDENTIFIER ROWS " + w.identifiers.size());
            for (String s : w.identifiers) System.out.println("  identifier " + s);
            System.out.println("LEFT OUT " + w.left.size());
            for (Map.Entry<String, String> e : w.left.entrySet())
                System.out.println("  left " + e.getKey() + ": " + e.getValue());
            Set<String> names = new LinkedHashSet<>(List.of(m.r.threading.runExport(MenuProbe::names).split("\n")));
            names.remove("");
            names.removeAll(w.menus);
            // Instances of a menu (slot or circuit numbers) are listed once with their count.
            Map<String, Integer> kinds = new TreeMap<>();
            for (String n : names) kinds.merge(n.replaceAll("\\d+", "{n}"), 1, Integer::sum);
            Set<String> reachedKinds = new LinkedHashSet<>();
            for (String n : w.menus) reachedKinds.add(n.replaceAll("\\d+", "{n}"));
            System.out.println("NOT REACHED " + names.size() + " menus, " + kinds.size() + " kinds");
            for (Map.Entry<String, Integer> e : kinds.entrySet())
                System.out.println("  unreached " + e.getKey() + " x" + e.getValue()
                        + (reachedKinds.contains(e.getKey()) ? " (another instance walked)" : ""));
            System.out.println("FAULTS " + w.faults.size());
            for (String f : w.faults) System.out.println("  fault " + f);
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

    @Test
    @Tag("walk")
    void everyMenuRowByTheButtons(@TempDir Path dir) throws Exception {
        ChildJvm.Result r = DeviceJvm.runLong(600, Scenario.class, dir.toString());
        String out = r.out();
        int summary = out.indexOf("\nHOME ");
        System.out.println(summary >= 0 ? out.substring(summary + 1) : out.substring(Math.max(0, out.length() - 4000)));
        assertTrue(out.contains("\nDONE"), "the walk ended early: " + out.substring(Math.max(0, out.length() - 4000))
                + "\n" + r.err());
        r.assertClean();
        assertEquals("0", line(out, "FAULTS"), out.substring(summary));
        assertEquals("0", line(out, "IDENTIFIER ROWS"), out.substring(summary));
    }
}
