package de.tavex.tavexvm;

import static de.tavex.tavexvm.MenuButtons.BACK;
import static de.tavex.tavexvm.MenuButtons.DOWN;
import static de.tavex.tavexvm.MenuButtons.HOME;
import static de.tavex.tavexvm.MenuButtons.OK;
import static de.tavex.tavexvm.MenuButtons.UP;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.awt.Color;
import java.awt.Graphics2D;
import java.awt.image.BufferedImage;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.stream.Stream;

import javax.imageio.ImageIO;

import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * Screens a person can read, in the running controller in virtual time: the
 * screed drying started without a heating circuit says "Kein Heizkreis" and
 * starts nothing; a selection list's group switch closes and opens its group
 * by the OK key; the number edit names the partner that raised its minimum by
 * the partner's row text; the status page chosen for the home key in its
 * edit list is the one the home key opens. The atlas creates an object of
 * every type it can by the buttons, draws every menu a person reaches (an
 * object's menus only while the object exists) and the edit screens opened by
 * OK on their rows in German and English as PNG sheets, then every menu again on a
 * running installation (the full installation's settings, its modules on the
 * bus, a day's counters, relays at 100 % by hand), and fails when, in any of
 * the seven languages, a drawn text is a value's identifier or holds a
 * character the fonts draw no glyph for, a title runs into its parameter or is
 * cut short, a row's label or value is cut short, a value row is drawn without
 * its value (a text or byte block that prints nothing too), or an object's menu
 * is titled with the name of another object than the one the lists give it.
 */
class ReadableScreensTest {

    /** The panel of the running controller, shared by the scenarios. */
    abstract static class Driver {
        static MenuButtons m;

        static void start(String dir) throws Exception {
            m = MenuButtons.start(Path.of(dir));
            m.setLevel(2);
            m.recordTexts();
        }
    }

    public static final class Scenario extends Driver {
        public static void main(String[] args) throws Exception {
            Path dir = Path.of(args[0]);
            start(args[0]);

            // The screed drying without a circuit: "Kein Heizkreis", nothing starts, back returns.
            m.set("Heizung_Estrichtrocknung_HeizkreisMaske", 0);
            m.call(() -> MenuProbe.jump("Heizung_Estrichtrocknung"));
            m.step(300_000L);
            boolean onStart = m.moveTo(DOWN, () -> "Starten".equals(m.selected()), 12);
            m.forgetTexts();
            m.press(OK);
            boolean screen = m.shown("Heizung_Estrichtrocknung_StartOhneHeizkreis");
            List<String> texts = m.drawnTexts();
            m.d.writePng(dir.resolve("kein_heizkreis.png"), 2);
            System.out.println("SCREED " + onStart + " " + screen + " " + texts.contains("Estrich-Trocknung") + " "
                    + texts.contains("Kein Heizkreis") + " " + m.get("Heizung_Estrichtrocknung_Aktiviert"));
            m.press(BACK);
            System.out.println("SCREEDBACK " + m.shown("Heizung_Estrichtrocknung"));
            m.call(MenuProbe::home);
            m.step(300_000L);

            // The sensor list opens on S3 with the controller's group open; its switch closes and opens it.
            m.set("Anlage_Wf1_Sensor1_Nr", 3);
            m.call(() -> MenuProbe.editValue("Anlage_Wf1_Sensor1_Nr"));
            m.step(300_000L);
            int before = m.get("Collapsible_SensorAuswahl_Regler");
            boolean onSwitch = m.moveTo(UP, () -> m.selectedSecond() == m.id("Collapsible_SensorAuswahl_Regler"), 8);
            m.press(OK);
            int closed = m.get("Collapsible_SensorAuswahl_Regler");
            m.forgetTexts();
            m.step(500_000L);
            texts = m.drawnTexts();
            m.d.writePng(dir.resolve("gruppe_zu.png"), 2);
            // The closed group's first row, S1, is skipped.
            m.press(DOWN);
            boolean nextIsSwitch = m.selectedSecond() != m.id("Sensor_Regler_S1_Nr");
            m.press(UP);
            m.press(OK);
            boolean noChannel = texts.stream().noneMatch(t -> t.matches("S\\d+.*"));
            System.out.println("GROUP " + before + " " + onSwitch + " " + closed + " " + noChannel + " " + nextIsSwitch
                    + " " + m.get("Collapsible_SensorAuswahl_Regler") + " " + m.shown("SensorAuswahl"));
            m.press(BACK);
            m.call(MenuProbe::home);
            m.step(300_000L);

            // dT on of store 1: its minimum is raised by dT off, which the edit names by its row text.
            m.set("Solar_Sp1_dTaus", 50);
            m.set("Solar_Sp1_dTein", 80);
            m.call(() -> MenuProbe.jump("Solar_Grundeinstellungen_Sp1"));
            m.step(300_000L);
            boolean onRow = m.moveTo(DOWN, () -> m.selectedValue() == m.id("Solar_Sp1_dTein"), 10);
            m.forgetTexts();
            m.press(OK);
            texts = m.drawnTexts();
            m.d.writePng(dir.resolve("partner.png"), 2);
            boolean identifier = texts.stream().anyMatch(t -> m.run(() -> MenuProbe.isValueName(t) ? 1 : 0) == 1);
            System.out.println("PARTNER " + onRow + " " + texts.contains("dT aus") + " " + identifier);
            m.call(MenuProbe::home);
            m.step(300_000L);

            // The status page the home key opens: the edit list offers the pages without an object by the
            // names of the link's own texts; OK marks "Meldungen", a second OK stores code 64 and goes back.
            for (int i = 0; i < 300 && !"Hauptmenu".equals(m.menu()); i++) m.step(100_000L);
            m.call(() -> MenuProbe.jump("Grundeinstellungen"));
            m.step(300_000L);
            boolean onLink = m.moveTo(DOWN, () -> "Statusmenü".equals(m.selected()), 30);
            m.forgetTexts();
            m.press(OK);
            boolean list = m.shown("EditStatusMenuVerknuepfung");
            String first = m.selected();
            texts = m.drawnTexts();
            boolean offered = texts.contains("Mess-/Bilanzwerte") && texts.contains("Meldungen");
            boolean onMessages = m.moveTo(DOWN, () -> "Meldungen".equals(m.selected()), 6);
            m.press(OK);
            int marked = m.get("EditableStatusMenuVerknuepfung");
            int linked = m.get("StatusMenuVerknuepfung");
            m.d.writePng(dir.resolve("statusseite.png"), 2);
            m.press(OK);
            boolean back = m.shown("Grundeinstellungen");
            int stored = m.get("StatusMenuVerknuepfung");
            // Out of the parameterisation-only mode a fresh store starts in, the home key opens the status pages.
            m.set("IsParameterizationOnly", 0);
            m.press(HOME);
            System.out.println("LINK " + onLink + " " + list + " " + first + " " + offered + " " + onMessages + " "
                    + marked + " " + linked + " " + back + " " + stored + " " + m.get("Error_UnquittierteFehlerMaske")
                    + " " + m.shown("Status_Meldungen"));
            System.out.flush();
            System.exit(0);
        }
    }

    /** args: data folder, folder of the atlas sheets. */
    public static final class AtlasScenario extends Driver {
        static final int COLUMNS = 4;
        static final int ROWS = 8;
        static final int CELL_W = 128 + 8;
        static final int CELL_H = 64 + 4;

        static final List<String> faults = new ArrayList<>();
        static int screens;

        /**
         * The edits drawn for the atlas, each opened by OK on its row as a person opens it: a number
         * with a partner, a choice, a bit set, a date, a time. The language is not edited as a value
         * anywhere (its rows in "Sprache" set it) and the operator code is its own screen; both are
         * drawn as menus.
         */
        static final String[] EDITS = {"Solar_Sp1_dTein", "Solar_Sp1_Aktiviert_Modus", "Heizung_Estrichtrocknung_HeizkreisMaske",
            "Systemdatum", "Systemzeit"};

        /** The menus that create an object of every type of every family, by OK on each of their rows. */
        static final String[] NEW_OBJECT_MENUS = {"Heizung_Heizkreise", "Heizung_NeueWahlfunktion",
            "Wmz_NeueWahlfunktion", "Anlage_NeueWahlfunktion", "Solar_NeueWahlfunktion"};

        /**
         * OK on the first row of a new-object menu not tried yet, and back with "yes": the object is kept,
         * as a person keeps it. Rows are told apart by their place in the menu's table, since a type that
         * takes no further object leaves the list and the rows below it move up. The name of the object's menu, "" when
         * the row creates nothing, null when every row was tried.
         */
        static String createObject(String menu, java.util.Set<String> tried) throws Exception {
            m.call(MenuProbe::home);
            m.call(() -> MenuProbe.jump(menu));
            m.step(100_000L);
            MenuButtons.Row target = m.rows().stream()
                    .filter(r -> r.index() > 0 && r.action() && !r.text().startsWith("zur")
                            && (!menu.equals("Heizung_Heizkreise") || r.text().equals("Neue Funktion"))
                            && !tried.contains(menu + " " + r.place()))
                    .findFirst().orElse(null);
            if (target == null) return null;
            tried.add(menu + " " + target.place());
            if (!m.moveTo(DOWN, () -> m.selection() == target.index(), 40)) return "";
            m.press(OK);
            String opened = m.menu();
            if (m.shown(menu)) return "";
            // Back from the new object's menu asks whether to keep it: yes, through any warning on the way.
            m.press(BACK);
            for (int k = 0; k < 12 && !m.shown(menu) && !m.menu().equals("Hauptmenu"); k++) {
                if (m.shown("ConfirmSave")) m.answer(true);
                else m.press(OK);
            }
            return opened;
        }

        /** "Löschen" in the object's menu and yes to the question: the object is gone. */
        static void deleteObject(String menu) throws Exception {
            m.call(MenuProbe::home);
            m.call(() -> MenuProbe.jump(menu));
            m.step(100_000L);
            if (!m.select("Löschen")) {
                // Its menu offers no delete: it stays.
                System.out.println("KEPT " + menu);
                m.call(MenuProbe::home);
                return;
            }
            m.press(OK);
            for (int k = 0; k < 4 && m.shown("ConfirmDelete"); k++) m.answer(true);
            m.call(MenuProbe::home);
        }

        static final java.util.regex.Pattern SLOT = java.util.regex.Pattern.compile(
                "(?:Status_)?(?:(?:Anlage|Solar|Heizung)_Wf\\d+|Wmz\\d+|(Heizung_Heizkreis\\d+))(?:_.*)?");

        /** The menus of the objects that exist: the links of every slot and of the sorted lists. */
        static final java.util.Set<Integer> held = new java.util.HashSet<>();

        static void collectObjectMenus() {
            held.clear();
            for (String family : new String[] {"Anlage", "Solar", "Heizung"}) {
                for (int k = 1; k <= 16; k++) {
                    for (String v : new String[] {family + "_Wf" + k + "_MenuId", family + "_Wf" + k + "_StatusMenuId",
                        family + "_SortierteWf" + k + "_MenuId", family + "_SortierteWf" + k + "_StatusMenuId"}) {
                        Integer page = value(v);
                        if (page != null) held.add(page);
                    }
                }
            }
            for (int k = 1; k <= 7; k++) {
                for (String v : new String[] {"Wmz" + k + "_MenuId", "Wmz_SortierterWmz" + k + "_MenuId",
                    "Wmz_SortierterWmz" + k + "_StatusMenuId"}) {
                    Integer page = value(v);
                    if (page != null) held.add(page);
                }
            }
        }

        static boolean isSlotMenu(String menu) {
            return SLOT.matcher(menu).matches();
        }

        /** A menu of an object's slot is drawn only while an object has it: "Bypass Frei" is no screen. */
        static boolean holdsObject(String menu, int id) {
            java.util.regex.Matcher s = SLOT.matcher(menu);
            if (!s.matches()) return true;
            if (s.group(1) != null) {
                Integer type = value(s.group(1) + "_Type");
                return type != null && type != 0;
            }
            return held.contains(id);
        }

        static Integer value(String name) {
            try {
                return m.get(name);
            } catch (IllegalStateException e) {
                return null;
            }
        }

        static final String[] LANGUAGES = {"de", "en", "fr", "es", "it", "fi", "nl"};
        static final java.util.Map<Integer, List<BufferedImage>> cells = new java.util.HashMap<>();
        static final java.util.Map<Integer, List<String>> captions = new java.util.HashMap<>();
        static final String[] names = new String[993];

        /** "" on the fresh store, " running" on the running installation: named with every fault. */
        static String pass = "";
        /** The sheets of the running installation are kept under the language's index plus this. */
        static final int RUNNING = 10;

        /**
         * A running installation, as a day leaves it, set through the value export: the full installation's
         * settings (seven heating circuits, seven heat meters, the five extension modules switched on, which
         * answer on the bus), a day's counters on every heat meter and relay, and every relay and output in
         * manual mode at 100 %. The controller then runs two simulated minutes, so the modules report, the
         * relays run and the meters show their alternative values. Gives the count of settings written.
         */
        static int runningInstallation() throws Exception {
            int taken = 0;
            // Its readings: a sunny collector, warm stores, a cold morning outside, the five modules and both
            // digital sensors on the bus.
            m.r.controller.getComponent(de.tavex.tavexvm.platform.Input.class).applyScenario(List.of(
                    "S1 pt1000 72.5", "S2 pt1000 41.0", "S3 pt1000 58.5", "S8 pt1000 4.5", "S16 irradiation 640",
                    "M1.S1 pt1000 38.0", "M2.S1 pt1000 36.5", "M3.S1 pt1000 35.0", "M4.S1 pt1000 34.5",
                    "M5.S1 pt1000 33.0", "S19 vfd 2 45.5 12", "S20 rpd 40.5 2.5"));
            de.tavex.tavexvm.sim.InstallationFile full = de.tavex.tavexvm.sim.InstallationFile.load("full");
            for (String key : full.keysWithPrefix("controller.")) {
                String name = key.substring(key.indexOf('.', "controller.".length()) + 1);
                m.set(name, (int) full.number(key, 0));
                taken++;
                // Each write with its reactions, as the installer makes them one after another.
                m.step(200_000L);
            }
            m.set("SensorGrundfosDigital_Regler_S19_Type", 1);
            m.set("SensorGrundfosDigital_Regler_S19_FlowRange", 2);
            m.set("SensorGrundfosDigital_Regler_S20_Type", 2);
            for (int k = 1; k <= 7; k++) {
                String w = "Wmz" + k + "_";
                m.set(w + "OAlternativAnzeige", 1);
                m.set(w + "OVolumenstromSensor", 1);
                for (String span : new String[] {"", "Heute", "Gestern", "Woche", "Vorwoche", "Monat", "Vormonat", "Jahr",
                    "Vorjahr"}) {
                    m.set(w + "Wert" + span + "_Wh", 9_876);
                    m.set(w + "Volumen" + span + "_L", 1_234);
                }
            }
            for (String relay : relays()) {
                m.set(relay + "_Betriebssekunden", 86_400);
                manual(relay);
            }
            for (int a = 1; a <= 4; a++) manual("Ausgang_Regler_A" + a);
            m.step(120_000_000L);
            m.call(MenuProbe::home);
            m.step(300_000L);
            return taken;
        }

        /** The relays of the controller, of the five modules and the virtual ones. */
        static List<String> relays() {
            List<String> list = new ArrayList<>();
            for (int r = 1; r <= 14; r++) list.add("Relais_Regler_R" + r);
            for (int mod = 1; mod <= 5; mod++) for (int r = 1; r <= 5; r++) list.add("Relais_Modul" + mod + "_R" + r);
            for (int r = 1; r <= 6; r++) list.add("Relais_Virtuell_R" + r);
            return list;
        }

        /** Manual mode "Ein" (100 %), or "Max." where a channel offers no "Ein". */
        static void manual(String channel) {
            try {
                m.set(channel + "_Handbetrieb", 4);
            } catch (IllegalStateException e) {
                m.set(channel + "_Handbetrieb", 3);
            }
        }

        /** Draws the menu as a jump opens it, in the language set; false when a jump does not enter it. */
        static boolean drawMenu(int language, int id) throws Exception {
            String name = names[id];
            m.call(MenuProbe::home);
            m.call(() -> MenuProbe.jump(name));
            // A menu whose rows the screen builds at run time (or none) is not entered by a jump.
            if (m.run(MenuProbe::currentMenu) != id) return false;
            m.step(100_000L);
            m.forgetTexts();
            m.call(MenuProbe::draw);
            add(language, screen(name, LANGUAGES[language] + pass), name);
            cuts(name, LANGUAGES[language] + pass);
            ownTitle(id, LANGUAGES[language] + pass);
            return true;
        }

        /** The sorted lists of the families: an object's name key and the ids of its two menus. */
        static final String[][] LISTS = {{"Anlage_SortierteWf", "16"}, {"Solar_SortierteWf", "16"},
            {"Heizung_SortierteWf", "16"}, {"Wmz_SortierterWmz", "7"}};

        /**
         * An object's settings and status menus are titled with the name the lists give the object
         * that owns them, whatever slot or number the object has: a bypass created after a tube
         * collector reads "Bypass", not the name of the collector's slot.
         */
        static void ownTitle(int id, String language) {
            for (String[] list : LISTS) {
                for (int k = 1; k <= Integer.parseInt(list[1]); k++) {
                    String entry = list[0] + k + "_";
                    Integer menu = value(entry + "MenuId");
                    Integer status = value(entry + "StatusMenuId");
                    if ((menu == null || menu != id) && (status == null || status != id)) continue;
                    String name = entry + "Name";
                    String want = m.r.controller.displayValues(new int[] {m.id(name)}, new int[] {m.get(name)},
                            false)[0].trim();
                    String[][] title = new String[1][];
                    m.call(() -> title[0] = MenuProbe.titleParts());
                    String shown = (title[0][0] + title[0][1]).trim();
                    titles++;
                    java.util.regex.Matcher own = OWN_RECORD.matcher(names[id]);
                    if (own.matches()) ownRecordTitles.add((own.group(1) != null ? own.group(1) : "") + own.group(2));
                    if (!shown.equals(want))
                        faults.add(language + " " + names[id] + ": titled \"" + shown + "\", its object is \"" + want + "\"");
                    return;
                }
            }
        }

        static int titles;

        /** The settings and status menus of the solar types that keep their settings per instance. */
        static final java.util.regex.Pattern OWN_RECORD = java.util.regex.Pattern.compile(
                "(Status_)?Solar_Wf\\d+_(Bereitschaft|Bypass|KtBypass|DrainBack|ExtWT|Frostschutz|Roehrenkollektor"
                        + "|Zieltemperatur)");

        static final java.util.Set<String> ownRecordTitles = new java.util.TreeSet<>();

        static void add(int language, BufferedImage cell, String caption) {
            if (language >= 2) return;
            if (!pass.isEmpty()) language += RUNNING;
            cells.computeIfAbsent(language, k -> new ArrayList<>()).add(cell);
            captions.computeIfAbsent(language, k -> new ArrayList<>()).add(caption);
        }

        public static void main(String[] args) throws Exception {
            // The extension modules answer on the bus from the start; the fresh store has none switched on.
            Controller.loadLibrary();
            Controller controller = new Controller(HostConfig.defaults().withDataDir(Path.of(args[0])));
            de.tavex.tavexvm.bus.BusDevices.install(controller, null);
            m = MenuButtons.start(controller);
            m.setLevel(2);
            m.recordTexts();
            Path out = Path.of(args[1]);
            Files.createDirectories(out);
            for (int id = 0; id < names.length; id++) {
                final int menu = id;
                m.call(() -> names[menu] = MenuProbe.menuName(menu));
            }
            // Every language is checked for identifiers, titles and cut rows; German and English are drawn.
            // First the menus without objects, and the edits opened by OK on their rows.
            // The objects the controller starts with (none on a fresh store) are drawn with the rest.
            collectObjectMenus();
            java.util.Set<Integer> before = new java.util.HashSet<>(held);
            for (int language = 0; language < LANGUAGES.length; language++) {
                m.set("Language", language);
                for (int id = 0; id < names.length; id++) {
                    if (!names[id].isEmpty() && holdsObject(names[id], id)) drawMenu(language, id);
                }
                for (String edit : EDITS) {
                    // By the buttons: the menu that holds the value's row, down to the row, OK.
                    String holder = m.run(() -> MenuProbe.editRowMenu(edit));
                    m.call(MenuProbe::home);
                    m.call(() -> MenuProbe.jump(holder));
                    m.step(100_000L);
                    int want = m.id(edit);
                    if (holder.isEmpty() || !m.moveTo(DOWN, () -> m.selectedValue() == want, 80)) {
                        faults.add(LANGUAGES[language] + " no row opens the edit of " + edit);
                        continue;
                    }
                    m.press(OK);
                    m.step(100_000L);
                    m.forgetTexts();
                    m.call(MenuProbe::draw);
                    add(language, screen("edit " + edit, LANGUAGES[language]), "edit " + edit);
                }
            }
            // Then one object of every type at a time: created by the buttons, its menus drawn in every
            // language, deleted by the buttons again, so that every type finds its relays free.
            int objects = 0;
            m.set("Language", 0);
            java.util.Set<String> tried = new java.util.HashSet<>();
            for (String menu : NEW_OBJECT_MENUS) {
                for (int row = 1; row < 40; row++) {
                    String opened = createObject(menu, tried);
                    if (opened == null) break;
                    if (opened.isEmpty()) continue;
                    objects++;
                    collectObjectMenus();
                    List<Integer> own = new ArrayList<>();
                    for (int id = 0; id < names.length; id++) {
                        if (!names[id].isEmpty() && isSlotMenu(names[id]) && holdsObject(names[id], id)
                                && !before.contains(id)) own.add(id);
                    }
                    for (int language = 0; language < LANGUAGES.length; language++) {
                        m.set("Language", language);
                        for (int id : own) drawMenu(language, id);
                    }
                    m.set("Language", 0);
                    deleteObject(opened);
                    collectObjectMenus();
                    // What could not be deleted stays drawn once.
                    before.addAll(held);
                    System.out.println("OBJECT " + opened + " " + own.size());
                }
            }
            // Then a running installation: every menu a person reaches again, in every language.
            int running = runningInstallation();
            pass = " running";
            collectObjectMenus();
            for (int language = 0; language < LANGUAGES.length; language++) {
                m.set("Language", language);
                for (int id = 0; id < names.length; id++) {
                    if (!names[id].isEmpty() && holdsObject(names[id], id)) drawMenu(language, id);
                }
            }
            m.set("Language", 0);
            for (int language = 0; language < 2; language++) {
                write(out, LANGUAGES[language], cells.get(language), captions.get(language));
                write(out, LANGUAGES[language] + "-running", cells.get(RUNNING + language),
                        captions.get(RUNNING + language));
            }
            System.out.println("RUNNING " + running + " " + m.get("Modul1_Status") + " " + m.get("Modul5_Status") + " "
                    + m.get("Relais_Modul1_R5_Wert") + " " + m.get("Relais_Regler_R1_Wert") + " "
                    + m.get("Heizung_Heizkreis7_Type") + " " + m.get("Wmz7_Type") + " "
                    + m.get("SensorGrundfosDigital_Regler_S19_Wert1") + " " + m.get("SensorGrundfosDigital_Regler_S20_Wert2"));
            System.out.println("OBJECTS " + objects);
            System.out.println("TITLES " + titles);
            System.out.println("OWN_RECORD_TITLES " + ownRecordTitles.size() + " " + ownRecordTitles);
            System.out.println("SCREENS " + screens);
            System.out.println("FAULTS " + faults.size());
            faults.stream().limit(100000).forEach(f -> System.out.println("FAULT " + f));
            System.out.flush();
            System.exit(0);
        }

        /**
         * Every visible row of the menu shown, on the page or below it, whose label or value is cut, or
         * whose value is drawn without a text.
         */
        static void cuts(String menu, String language) {
            String[] out = new String[2];
            m.call(() -> {
                out[0] = MenuProbe.cutRows();
                out[1] = MenuProbe.blankRows();
            });
            for (String row : out[0].split("\n")) {
                if (!row.isEmpty()) faults.add(language + " " + menu + ": row cut short: " + row.replace('\t', '|'));
            }
            for (String row : out[1].split("\n")) {
                if (!row.isEmpty()) faults.add(language + " " + menu + ": value not drawn: " + row.replace('\t', '|'));
            }
        }

        /** The font whose characters every text font holds (looked up once the library is loaded). */
        static int glyphs = -1;

        static BufferedImage screen(String caption, String language) {
            String[][] titles = new String[1][];
            m.call(() -> titles[0] = MenuProbe.drawnTitles());
            for (String t : titles[0]) {
                if (t.endsWith("...")) faults.add(language + " " + caption + ": title cut short: " + t);
            }
            List<String> texts = m.drawnTexts();
            String[][] title = new String[1][];
            m.call(() -> title[0] = MenuProbe.titleParts());
            screens++;
            for (String t : texts) {
                // An identifier has parts joined by "_"; a single word such as "Solar" is also a text.
                if (t.contains("_") && m.run(() -> MenuProbe.isValueName(t.trim()) ? 1 : 0) == 1)
                    faults.add(language + " " + caption + ": draws the identifier " + t);
                // A character the fonts hold no glyph for is skipped: the text would be drawn without it.
                if (glyphs < 0) glyphs = GfxProbe.font("Font_Normal");
                for (int i = 0; i < t.length(); i++) {
                    if (GfxProbe.glyphSize(glyphs, t.charAt(i)).length == 0)
                        faults.add(language + " " + caption + ": draws " + t + " without its character U+"
                                + String.format("%04X", (int) t.charAt(i)));
                }
            }
            String text = title[0][0];
            String parameter = title[0][1];
            if (!text.isEmpty() && !parameter.isEmpty() && !text.endsWith(" ") && !parameter.startsWith(" "))
                faults.add(language + " " + caption + ": title runs into its parameter: " + text + parameter);
            BufferedImage cell = new BufferedImage(CELL_W, CELL_H, BufferedImage.TYPE_INT_RGB);
            Graphics2D g = cell.createGraphics();
            g.setColor(Color.WHITE);
            g.fillRect(0, 0, CELL_W, CELL_H);
            // The picture of what was drawn, not of the last refresh the display happened to send.
            byte[][] frame = new byte[1][];
            m.call(() -> frame[0] = MenuProbe.frame());
            for (int y = 0; y < 64; y++) {
                for (int x = 0; x < 128; x++) {
                    boolean lit = ((frame[0][x + (y / 8) * 128] >> (y % 8)) & 1) != 0;
                    cell.setRGB(4 + x, 2 + y, lit ? 0x1E2814 : 0xB4D296);
                }
            }
            g.setColor(Color.GRAY);
            g.drawRect(3, 1, 129, 65);
            g.dispose();
            return cell;
        }

        /** The sheets, and an index naming the screen in each place of each sheet. */
        static void write(Path out, String language, List<BufferedImage> cells, List<String> captions)
                throws Exception {
            int perSheet = COLUMNS * ROWS;
            StringBuilder index = new StringBuilder();
            for (int i = 0; i < captions.size(); i++) {
                index.append(String.format("atlas-%s-%02d.png row %d column %d: %s%n", language, i / perSheet + 1,
                        i % perSheet / COLUMNS + 1, i % COLUMNS + 1, captions.get(i)));
            }
            Files.writeString(out.resolve("atlas-" + language + ".txt"), index.toString());
            for (int sheet = 0; sheet * perSheet < cells.size(); sheet++) {
                BufferedImage page = new BufferedImage(COLUMNS * CELL_W, ROWS * CELL_H, BufferedImage.TYPE_INT_RGB);
                Graphics2D g = page.createGraphics();
                g.setColor(Color.WHITE);
                g.fillRect(0, 0, page.getWidth(), page.getHeight());
                for (int i = 0; i < perSheet && sheet * perSheet + i < cells.size(); i++) {
                    g.drawImage(cells.get(sheet * perSheet + i), (i % COLUMNS) * CELL_W, (i / COLUMNS) * CELL_H, null);
                }
                g.dispose();
                ImageIO.write(page, "png", out.resolve(String.format("atlas-%s-%02d.png", language, sheet + 1)).toFile());
            }
        }
    }

    @TempDir
    static Path pictures;

    @Test
    void screensSayWhatTheyMeanAndSwitchWhatTheyShow() throws Exception {
        String out = DeviceJvm.run(Scenario.class, pictures.toString()).assertClean().out();
        // "Kein Heizkreis" instead of the question; not activated; back to the drying menu.
        assertEquals("true true true true 0", MenuButtons.line(out, "SCREED"), out);
        assertEquals("true", MenuButtons.line(out, "SCREEDBACK"), out);
        // Open before, closed by OK on its switch (no S1 row drawn), open again by the next OK.
        assertEquals("1 true 0 true true 1 true", MenuButtons.line(out, "GROUP"), out);
        // The minimum's partner is named "dT aus"; no identifier is drawn.
        assertEquals("true true false", MenuButtons.line(out, "PARTNER"), out);
        assertTrue(Files.size(pictures.resolve("kein_heizkreis.png")) > 100, out);
        // The stored link (63) is selected on entry; OK marks code 64, the second OK stores it and goes
        // back; with no unacknowledged message the home key opens the messages because of the link.
        assertEquals("true true Mess-/Bilanzwerte true true 64 63 true 64 0 true", MenuButtons.line(out, "LINK"), out);
    }

    @Test
    void atlasOfEveryMenuDrawsNoIdentifierAndNoTitleRunTogether(@TempDir Path data) throws Exception {
        Path out = Path.of(System.getProperty("tavex.specimenDir", "specimen")).toAbsolutePath().resolveSibling("atlas");
        String result = DeviceJvm.run(AtlasScenario.class, data.toString(), out.toString()).assertClean().out();
        // Objects of the families are created by the buttons first; only the menus of objects that exist are drawn.
        assertTrue(Integer.parseInt(MenuButtons.line(result, "OBJECTS")) >= 8, result);
        assertTrue(Integer.parseInt(MenuButtons.line(result, "SCREENS")) > 1300, result);
        // The menus of the objects were checked against their objects' names in every language.
        assertTrue(Integer.parseInt(MenuButtons.line(result, "TITLES")) > 100, result);
        // Among them both menus of each of the eight solar types with settings per instance, created one
        // after another behind a tube collector, so that their slots and instances differ.
        assertTrue(MenuButtons.line(result, "OWN_RECORD_TITLES").startsWith("16 "), result);
        try (Stream<Path> files = Files.list(out)) {
            assertTrue(files.filter(p -> p.getFileName().toString().startsWith("atlas-en-")).count() >= 6, result);
        }
        // The running installation: the full installation's 78 settings taken, modules 1 and 5 answer (status
        // 9, a module on the bus), the module relay and R1 run at 100 % by hand, circuit 7 and heat meter 7
        // exist, and the digital sensors give their raw words (45.50 degrees, 2.50 bar).
        assertEquals("78 9 9 100 100 1 1 4550 250", MenuButtons.line(result, "RUNNING"), result);
        assertEquals("0", MenuButtons.line(result, "FAULTS"), result);
        System.out.println("atlas: " + out);
    }
}
