package de.tavex.tavexvm;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import de.tavex.tavexvm.platform.Buttons;
import de.tavex.tavexvm.platform.Display;

import java.awt.Color;
import java.awt.Graphics2D;
import java.awt.image.BufferedImage;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.function.Supplier;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import java.util.stream.Stream;

import javax.imageio.ImageIO;

import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * Screens a person can read, in the running controller in virtual time: the
 * screed drying started without a heating circuit says "Kein Heizkreis" and
 * starts nothing; a selection list's group switch closes and opens its group
 * by the OK key; the number edit names the partner that raised its minimum by
 * the partner's row text; the status page chosen for the home key by its
 * edit list is the one the home key opens. The atlas draws every menu and the edit screens in
 * German and English as PNG sheets and fails when a drawn text is a value's
 * identifier or a title runs into its parameter.
 */
class ReadableScreensTest {
    static final int DOWN = 3;
    static final int UP = 2;
    static final int OK = 4;
    static final int BACK = 5;
    static final int HOME = 6;

    /** Shared driving of the running controller. */
    abstract static class Driver {
        static RunningController r;
        static Buttons b;
        static Display d;

        static int run(Supplier<Integer> call) {
            return r.threading.runExport(call);
        }

        static void set(String name, int value) {
            if (run(() -> StoreProbe.setValue(name, value)) != 0) throw new IllegalStateException("cannot set " + name);
        }

        static int get(String name) {
            int[] out = new int[1];
            if (run(() -> StoreProbe.getValue(name, out)) != 0) throw new IllegalStateException("no value " + name);
            return out[0];
        }

        static int id(String name) {
            return run(() -> StoreProbe.idOf(name));
        }

        static boolean shown(String name) {
            return run(MenuProbe::currentMenu) == run(() -> MenuProbe.menuId(name));
        }

        static void step(long micros) throws InterruptedException {
            long until = r.platform.now() + micros;
            r.platform.setTimeLimit(until);
            if (!r.platform.awaitTime(until, 120_000)) throw new IllegalStateException("stuck");
        }

        static void press(int button, int times) throws InterruptedException {
            for (int i = 0; i < times; i++) b.script("press " + button, "wait 3", "release " + button, "wait 10");
            while (b.isScriptRunning()) step(100_000L);
            step(200_000L);
        }

        static boolean moveTo(int button, Supplier<Boolean> found, int n) throws InterruptedException {
            for (int i = 0; i < n && !found.get(); i++) press(button, 1);
            return found.get();
        }

        static void call(Runnable action) {
            run(() -> {
                action.run();
                return 0;
            });
        }

        /** Forgets the texts drawn so far. */
        static void forget() {
            call(() -> MenuProbe.drawnTexts());
        }

        /** The texts drawn since the last call or forget. */
        static List<String> drawn() {
            String[][] out = new String[1][];
            call(() -> out[0] = MenuProbe.drawnTexts());
            return Arrays.asList(out[0]);
        }

        static void start(String dir) throws Exception {
            r = RunningController.start(Path.of(dir), 500_000L);
            r.platform.setTimeLimit(r.platform.now());
            d = r.controller.getComponent(Display.class);
            b = r.controller.getComponent(Buttons.class);
            set("InbetriebnahmeAbgeschlossen", 1);
            step(5_000_000L);
            run(() -> {
                MenuProbe.setAccessLevel(2);
                return 0;
            });
            call(() -> MenuProbe.recordTexts(true));
        }
    }

    public static final class Scenario extends Driver {
        public static void main(String[] args) throws Exception {
            Path dir = Path.of(args[0]);
            start(args[0]);

            // The screed drying without a circuit: "Kein Heizkreis", nothing starts, back returns.
            set("Heizung_Estrichtrocknung_HeizkreisMaske", 0);
            call(() -> MenuProbe.jump("Heizung_Estrichtrocknung"));
            step(300_000L);
            boolean onStart = moveTo(DOWN, () -> "Starten".equals(selected()), 12);
            forget();
            press(OK, 1);
            boolean screen = shown("Heizung_Estrichtrocknung_StartOhneHeizkreis");
            List<String> texts = drawn();
            d.writePng(dir.resolve("kein_heizkreis.png"), 2);
            System.out.println("SCREED " + onStart + " " + screen + " " + texts.contains("Estrich-Trocknung") + " "
                    + texts.contains("Kein Heizkreis") + " " + get("Heizung_Estrichtrocknung_Aktiviert"));
            press(BACK, 1);
            System.out.println("SCREEDBACK " + shown("Heizung_Estrichtrocknung"));
            call(MenuProbe::home);
            step(300_000L);

            // The sensor list opens on S3 with the controller's group open; its switch closes and opens it.
            set("Anlage_Wf1_Sensor1_Nr", 3);
            call(() -> MenuProbe.editValue("Anlage_Wf1_Sensor1_Nr"));
            step(300_000L);
            int before = get("Collapsible_SensorAuswahl_Regler");
            boolean onSwitch = moveTo(UP, () -> selectedSecond() == id("Collapsible_SensorAuswahl_Regler"), 8);
            press(OK, 1);
            int closed = get("Collapsible_SensorAuswahl_Regler");
            forget();
            step(500_000L);
            texts = drawn();
            d.writePng(dir.resolve("gruppe_zu.png"), 2);
            // The closed group's first row, S1, is skipped.
            press(DOWN, 1);
            boolean nextIsSwitch = selectedSecond() != id("Sensor_Regler_S1_Nr");
            press(UP, 1);
            press(OK, 1);
            boolean noChannel = texts.stream().noneMatch(t -> t.matches("S\\d+.*"));
            System.out.println("GROUP " + before + " " + onSwitch + " " + closed + " " + noChannel + " " + nextIsSwitch
                    + " " + get("Collapsible_SensorAuswahl_Regler") + " " + shown("SensorAuswahl"));
            press(BACK, 1);
            call(MenuProbe::home);
            step(300_000L);

            // dT on of store 1: its minimum is raised by dT off, which the edit names by its row text.
            set("Solar_Sp1_dTaus", 50);
            set("Solar_Sp1_dTein", 80);
            call(() -> MenuProbe.jump("Solar_Grundeinstellungen_Sp1"));
            step(300_000L);
            boolean onRow = moveTo(DOWN, () -> selectedValue() == id("Solar_Sp1_dTein"), 10);
            forget();
            press(OK, 1);
            texts = drawn();
            d.writePng(dir.resolve("partner.png"), 2);
            boolean identifier = texts.stream().anyMatch(t -> run(() -> MenuProbe.isValueName(t) ? 1 : 0) == 1);
            System.out.println("PARTNER " + onRow + " " + texts.contains("dT aus") + " " + identifier);
            call(MenuProbe::home);
            step(300_000L);

            // The status page the home key opens: the edit list offers the pages without an object by the
            // names of the link's own texts; OK marks "Meldungen", a second OK stores code 64 and goes back.
            for (int i = 0; i < 300 && !"Hauptmenu".equals(current()); i++) step(100_000L);
            call(() -> MenuProbe.jump("Grundeinstellungen"));
            step(300_000L);
            boolean onLink = moveTo(DOWN, () -> "Statusmenü".equals(selected()), 30);
            forget();
            press(OK, 1);
            boolean list = shown("EditStatusMenuVerknuepfung");
            String first = selected();
            texts = drawn();
            boolean offered = texts.contains("Mess-/Bilanzwerte") && texts.contains("Meldungen");
            boolean onMessages = moveTo(DOWN, () -> "Meldungen".equals(selected()), 6);
            press(OK, 1);
            int marked = get("EditableStatusMenuVerknuepfung");
            int linked = get("StatusMenuVerknuepfung");
            d.writePng(dir.resolve("statusseite.png"), 2);
            press(OK, 1);
            boolean back = shown("Grundeinstellungen");
            int stored = get("StatusMenuVerknuepfung");
            // Out of the parameterisation-only mode a fresh store starts in, the home key opens the status pages.
            set("IsParameterizationOnly", 0);
            press(HOME, 1);
            System.out.println("LINK " + onLink + " " + list + " " + first + " " + offered + " " + onMessages + " "
                    + marked + " " + linked + " " + back + " " + stored + " " + get("Error_UnquittierteFehlerMaske")
                    + " " + shown("Status_Meldungen"));
            System.out.flush();
            System.exit(0);
        }

        static String selected() {
            String[] out = new String[1];
            call(() -> out[0] = MenuProbe.selected());
            return out[0];
        }

        static String current() {
            String[] out = new String[1];
            call(() -> out[0] = MenuProbe.current());
            return out[0];
        }

        static int selectedValue() {
            return run(MenuProbe::selectedValue);
        }

        static int selectedSecond() {
            return run(MenuProbe::selectedSecondValue);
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

        /** The edits drawn for the atlas: a number with a partner, a choice, a bit set, a date, a time. */
        static final String[] EDITS = {"Solar_Sp1_dTein", "Language", "Heizung_Estrichtrocknung_HeizkreisMaske",
            "Systemdatum", "Systemzeit", "Bedienercode"};

        public static void main(String[] args) throws Exception {
            start(args[0]);
            Path out = Path.of(args[1]);
            Files.createDirectories(out);
            String[] languages = {"de", "en"};
            for (int language = 0; language < languages.length; language++) {
                set("Language", language);
                List<BufferedImage> cells = new ArrayList<>();
                List<String> captions = new ArrayList<>();
                for (int id = 0; id < 993; id++) {
                    String[] name = new String[1];
                    final int menu = id;
                    call(() -> name[0] = MenuProbe.menuName(menu));
                    if (name[0].isEmpty()) continue;
                    call(MenuProbe::home);
                    call(() -> MenuProbe.jump(name[0]));
                    // A menu whose rows the screen builds at run time (or none) is not entered by a jump.
                    if (run(MenuProbe::currentMenu) != menu) continue;
                    step(100_000L);
                    forget();
                    call(MenuProbe::draw);
                    cells.add(screen(name[0], languages[language]));
                    captions.add(name[0]);
                    cuts(name[0], languages[language]);
                }
                for (String edit : EDITS) {
                    call(MenuProbe::home);
                    if (run(() -> MenuProbe.editValue(edit)) != 0) {
                        faults.add("no value " + edit);
                        continue;
                    }
                    step(100_000L);
                    forget();
                    call(MenuProbe::draw);
                    cells.add(screen("edit " + edit, languages[language]));
                    captions.add("edit " + edit);
                }
                write(out, languages[language], cells, captions);
            }
            System.out.println("SCREENS " + screens);
            System.out.println("FAULTS " + faults.size());
            faults.stream().limit(100000).forEach(f -> System.out.println("FAULT " + f));
            System.out.flush();
            System.exit(0);
        }

        /** Every visible row of the menu shown, on the page or below it, whose label or value is cut. */
        static void cuts(String menu, String language) {
            String[] out = new String[1];
            call(() -> out[0] = MenuProbe.cutRows());
            for (String row : out[0].split("\n")) {
                if (!row.isEmpty()) faults.add(language + " " + menu + ": row cut short: " + row.replace('\t', '|'));
            }
        }

        static BufferedImage screen(String caption, String language) {
            List<String> texts = drawn();
            String[][] title = new String[1][];
            call(() -> title[0] = MenuProbe.titleParts());
            screens++;
            for (String t : texts) {
                // An identifier has parts joined by "_"; a single word such as "Solar" is also a text.
                if (t.contains("_") && run(() -> MenuProbe.isValueName(t.trim()) ? 1 : 0) == 1)
                    faults.add(language + " " + caption + ": draws the identifier " + t);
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
            call(() -> frame[0] = MenuProbe.frame());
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

    private static String line(String out, String label) {
        Matcher m = Pattern.compile("(?m)^" + label + " (.*)$").matcher(out);
        assertTrue(m.find(), "no " + label + " in " + out);
        return m.group(1);
    }

    @Test
    void screensSayWhatTheyMeanAndSwitchWhatTheyShow() throws Exception {
        String out = DeviceJvm.run(Scenario.class, pictures.toString()).assertClean().out();
        // "Kein Heizkreis" instead of the question; not activated; back to the drying menu.
        assertEquals("true true true true 0", line(out, "SCREED"), out);
        assertEquals("true", line(out, "SCREEDBACK"), out);
        // Open before, closed by OK on its switch (no S1 row drawn), open again by the next OK.
        assertEquals("1 true 0 true true 1 true", line(out, "GROUP"), out);
        // The minimum's partner is named "dT aus"; no identifier is drawn.
        assertEquals("true true false", line(out, "PARTNER"), out);
        assertTrue(Files.size(pictures.resolve("kein_heizkreis.png")) > 100, out);
        // The stored link (63) is selected on entry; OK marks code 64, the second OK stores it and goes
        // back; with no unacknowledged message the home key opens the messages because of the link.
        assertEquals("true true Mess-/Bilanzwerte true true 64 63 true 64 0 true", line(out, "LINK"), out);
    }

    @Test
    void atlasOfEveryMenuDrawsNoIdentifierAndNoTitleRunTogether(@TempDir Path data) throws Exception {
        Path out = Path.of(System.getProperty("tavex.specimenDir", "specimen")).toAbsolutePath().resolveSibling("atlas");
        String result = DeviceJvm.runLong(900, AtlasScenario.class, data.toString(), out.toString()).assertClean().out();
        assertTrue(Integer.parseInt(line(result, "SCREENS")) > 1500, result);
        try (Stream<Path> files = Files.list(out)) {
            assertTrue(files.filter(p -> p.getFileName().toString().startsWith("atlas-en-")).count() >= 25, result);
        }
        assertEquals("0", line(result, "FAULTS"), result);
        System.out.println("atlas: " + out);
    }
}
