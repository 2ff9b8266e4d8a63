package de.tavex.tavexvm;

import static de.tavex.tavexvm.MenuButtons.DOWN;
import static de.tavex.tavexvm.MenuButtons.OK;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.ByteArrayOutputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * Texts at the front panel, pressed through in virtual time: the settings
 * files lying in the card folder are listed by "Einstellungen laden" with
 * each name once and whole, highest number first; the production test in
 * English names its relays and outputs in English; a Spanish question and the
 * French status page of a heating circuit are drawn with every letter of their
 * texts; the store's hysteresis reads as one in all seven languages; Status >
 * Version shows no row without its value; the inputs list names the circuit
 * sensors as the sensor numbers print them.
 */
class PanelTextsTest {

    public static final class FileListScenario {
        public static void main(String[] args) throws Exception {
            Path dir = Path.of(args[0]);
            Path folder = dir.resolve("sdcard/TAVEX");
            Files.createDirectories(folder);
            for (String name : new String[] {"KQSET005.SET", "kqset012.set", "KQSET7.SET"}) {
                Files.write(folder.resolve(name), new byte[512]);
            }
            MenuButtons m = MenuButtons.start(dir);
            m.setLevel(2);
            m.recordTexts();
            m.call(() -> MenuProbe.jump("SDKarte"));
            m.step(300_000L);
            boolean onRow = m.select("Einstellungen laden");
            m.forgetTexts();
            m.press(OK);
            m.step(300_000L);
            List<String> texts = m.drawnTexts();
            long named = texts.stream().filter(t -> t.toUpperCase().contains("KQSET")).count();
            boolean whole = texts.stream().filter(t -> t.toUpperCase().contains("KQSET"))
                    .allMatch(t -> t.trim().equalsIgnoreCase("kqset012.set") || t.trim().equals("KQSET005.SET"));
            // The first file row is selected: the highest number.
            m.moveTo(DOWN, () -> m.selection() >= 1, 2);
            System.out.println("LIST " + onRow + " " + m.shown("SDKarte_SettingsAuswahl") + " " + named + " " + whole
                    + " " + texts.stream().filter(t -> t.toUpperCase().contains("KQSET")).map(String::trim).toList());
            System.out.flush();
            System.exit(0);
        }
    }

    @Test
    void theSettingsFileListNamesEachFileOnce(@TempDir Path data) throws Exception {
        String out = DeviceJvm.run(FileListScenario.class, data.toString()).assertClean().out();
        // Two files fit the pattern (the single-digit name does not); each is drawn once, uncut, 12 above 5.
        assertEquals("true true 2 true [kqset012.set, KQSET005.SET]", MenuButtons.line(out, "LIST"), out);
    }

    public static final class EnglishProductionTestScenario {
        public static void main(String[] args) throws Exception {
            MenuButtons m = MenuButtons.start(Path.of(args[0]));
            m.set("Language", 1);
            m.recordTexts();
            m.call(ProduktionstestProbe::enter);
            m.step(300_000L);
            StringBuilder seen = new StringBuilder();
            // Down through the rows: every page's texts as the display draws them.
            for (int i = 0; i < 32; i++) {
                for (String t : m.drawnTexts()) {
                    if (t.matches("(Relay|Relais|Output|Ausgang) [RA]\\d+|LED|Button|Taste|Seconds|Sekunden|LCD test"))
                        seen.append(t).append(',');
                }
                m.press(DOWN);
            }
            // OK on "Relay R1" steps its level to 30 %.
            m.call(ProduktionstestProbe::enter);
            m.step(100_000L);
            m.moveTo(DOWN, () -> m.selectedValue() == m.id("Produktionstest_Relais_R1_Produktion"), 4);
            m.forgetTexts();
            m.press(OK);
            m.step(300_000L);
            List<String> texts = m.drawnTexts();
            System.out.println("ROWS " + seen);
            System.out.println("STEP " + m.get("Produktionstest_Relais_R1_Produktion") + " " + texts.contains("Relay R1")
                    + " " + texts.contains("30%"));
            System.out.flush();
            System.exit(0);
        }
    }

    @Test
    void theProductionTestSpeaksEnglish(@TempDir Path data) throws Exception {
        String out = DeviceJvm.run(EnglishProductionTestScenario.class, data.toString()).assertClean().out();
        String rows = MenuButtons.line(out, "ROWS");
        for (int n = 1; n <= 14; n++) assertEquals(true, rows.contains("Relay R" + n + ","), rows);
        for (int n = 1; n <= 4; n++) assertEquals(true, rows.contains("Output A" + n + ","), rows);
        assertEquals(true, rows.contains("Button,") && rows.contains("Seconds,") && rows.contains("LCD test,"), rows);
        assertEquals(false, rows.contains("Relais") || rows.contains("Ausgang") || rows.contains("Taste")
                || rows.contains("Sekunden"), rows);
        assertEquals("1 true true", MenuButtons.line(out, "STEP"), out);
    }

    static final String[] LANGUAGES = {"de", "en", "fr", "es", "it", "fi", "nl"};

    /** The drawn texts that hold a character the display fonts draw no glyph for, each with that character. */
    static List<String> withoutGlyph(List<String> texts) {
        int font = GfxProbe.font("Font_Normal");
        List<String> out = new ArrayList<>();
        for (String t : texts) {
            for (int i = 0; i < t.length(); i++) {
                if (GfxProbe.glyphSize(font, t.charAt(i)).length == 0) out.add(t + " (U+" + String.format("%04X", (int) t.charAt(i)) + ")");
            }
        }
        return out;
    }

    /** The pixels set in the frame drawn, in the rows from top to below bottom. */
    static int ink(byte[] frame, int top, int bottom) {
        int n = 0;
        for (int y = top; y < bottom; y++)
            for (int x = 0; x < 128; x++) n += (frame[x + (y / 8) * 128] >> (y % 8)) & 1;
        return n;
    }

    /** The pixels the font's glyphs of the text set, glyph by glyph on a cleared frame (redrawn afterwards). */
    static int fontInk(MenuButtons m, String text, String font) {
        int f = GfxProbe.font(font);
        int n = 0;
        for (int i = 0; i < text.length(); i++) {
            int c = text.charAt(i);
            byte[][] frame = new byte[1][];
            m.call(() -> {
                GfxProbe.clear();
                GfxProbe.drawGlyph(f, c, 0, 0);
                frame[0] = MenuProbe.frame();
            });
            n += ink(frame[0], 0, 64);
        }
        return n;
    }

    /** The visible rows of the menu shown by the name of their value: "label = value" as the display reads them. */
    static Map<String, String> rowsByValue(MenuButtons m) {
        Map<String, String> out = new LinkedHashMap<>();
        String[] screen = m.run(MenuWalkProbe::screen).split("\n");
        for (MenuButtons.Row r : m.rows()) {
            if (r.index() == 0 || r.value().isEmpty()) continue;
            for (String line : screen) {
                String[] f = line.split("\t", -1);
                if (f.length >= 3 && f[0].equals(String.valueOf(r.index()))) out.put(r.value(), f[1].trim() + " = " + f[2].trim());
            }
        }
        return out;
    }

    /** args: data folder, folder of the pictures. */
    public static final class GlyphScenario {
        public static void main(String[] args) throws Exception {
            Path pictures = Path.of(args[1]);
            MenuButtons m = MenuButtons.start(Path.of(args[0]));
            m.setLevel(2);
            m.recordTexts();
            // A heating circuit, created and saved by the buttons.
            m.open("Heizung");
            m.open("Heizkreise");
            m.createNew();
            m.save();
            // In Spanish: "Restablecer" on the circuit's status page asks before it resets the burner starts.
            m.set("Language", 3);
            m.jump("Status_Heizung_Heizkreis1");
            MenuButtons.Row reset = m.row("Zurücksetzen");
            boolean onReset = reset != null && m.select(reset.index());
            m.forgetTexts();
            m.press(OK);
            List<String> question = m.drawnTexts();
            m.d.writePng(pictures.resolve("frage_es.png"), 2);
            // The title's pixels above its underline against every glyph of its text in the title font.
            byte[][] drawn = new byte[1][];
            m.call(() -> drawn[0] = MenuProbe.frame());
            System.out.println("QUESTION_INK " + ink(drawn[0], 0, 15) + " " + fontInk(m, question.get(0), "Font_Small"));
            System.out.println("QUESTION " + onReset + " " + m.menu() + " " + question);
            System.out.println("QUESTION_DROPPED " + withoutGlyph(question));
            m.answer(false);
            // In French: the circuit's status page, every row drawn on the way down.
            m.set("Language", 2);
            m.call(MenuProbe::home);
            m.jump("Status_Heizung_Heizkreis1");
            List<String> page = new ArrayList<>(m.screen());
            m.d.writePng(pictures.resolve("status_fr.png"), 2);
            for (int i = 0; i < 16; i++) {
                m.press(MenuButtons.DOWN);
                page.addAll(m.drawnTexts());
            }
            System.out.println("STATUS " + m.menu() + " " + page.stream().map(String::trim).distinct().toList());
            System.out.println("STATUS_DROPPED " + withoutGlyph(page));
            System.out.flush();
            System.exit(0);
        }
    }

    @Test
    void aSpanishQuestionAndAFrenchStatusPageAreDrawnWithEveryLetter(@TempDir Path data) throws Exception {
        Path pictures = Files.createDirectory(data.resolve("pictures"));
        Path store = Files.createDirectory(data.resolve("data"));
        String out = DeviceJvm.run(GlyphScenario.class, store.toString(), pictures.toString()).assertClean().out();
        // The question asks to confirm in words the fonts draw whole, with its yes and no.
        String question = MenuButtons.line(out, "QUESTION");
        assertTrue(question.startsWith("true ConfirmDelete ["), out);
        assertTrue(question.contains("Confirmar borrado") && question.contains("Sí") && question.contains("No"), out);
        assertEquals("[]", MenuButtons.line(out, "QUESTION_DROPPED"), out);
        String[] ink = MenuButtons.line(out, "QUESTION_INK").split(" ");
        assertEquals(ink[1], ink[0], "the title's pixels against its glyphs'\n" + out);
        assertTrue(Integer.parseInt(ink[0]) > 100, out);
        // The burner starts read "Allumages"; no letter of any row is left out.
        String status = MenuButtons.line(out, "STATUS");
        assertTrue(status.startsWith("Status_Heizung_Heizkreis1 ") && status.contains("Allumages"), out);
        assertEquals("[]", MenuButtons.line(out, "STATUS_DROPPED"), out);
        assertTrue(Files.size(pictures.resolve("frage_es.png")) > 100 && Files.size(pictures.resolve("status_fr.png")) > 100);
    }

    public static final class StoreHysteresisScenario {
        public static void main(String[] args) throws Exception {
            MenuButtons m = MenuButtons.start(Path.of(args[0]));
            m.setLevel(2);
            for (int language = 0; language < LANGUAGES.length; language++) {
                m.set("Language", language);
                m.call(MenuProbe::home);
                m.jump("Solar_Grundeinstellungen_Sp1");
                System.out.println("HMAX " + LANGUAGES[language] + " " + rowsByValue(m).get("Solar_Sp1_Hmax"));
            }
            System.out.flush();
            System.exit(0);
        }
    }

    @Test
    void theStoreHysteresisIsNamedAHysteresisInEveryLanguage(@TempDir Path data) throws Exception {
        String out = DeviceJvm.run(StoreHysteresisScenario.class, data.toString()).assertClean().out();
        String[] want = {"Hysterese = 2.0 K", "Hysteresis = 2.0 K", "Hystérésis = 2.0 K", "Histéresis = 2.0 K",
            "Isteresi = 2.0 K", "Hystereesi = 2.0 K", "Hysterese = 2.0 K"};
        for (int language = 0; language < LANGUAGES.length; language++) {
            assertEquals(want[language], MenuButtons.line(out, "HMAX " + LANGUAGES[language]), out);
        }
    }

    /** args: data folder, configuration image or "-". */
    public static final class VersionScenario {
        public static void main(String[] args) throws Exception {
            Controller.loadLibrary();
            Controller controller = new Controller(HostConfig.defaults().withDataDir(Path.of(args[0])));
            if (!args[1].equals("-")) controller.loadConfigurationImage(Path.of(args[1]));
            MenuButtons m = MenuButtons.start(controller);
            m.setLevel(2);
            for (int language : new int[] {0, 3}) {
                m.set("Language", language);
                m.call(MenuProbe::home);
                m.jump("Status_Version");
                Map<String, String> rows = rowsByValue(m);
                System.out.println("VERSION " + LANGUAGES[language] + " " + rows.keySet());
                List<String> empty = rows.values().stream().filter(r -> r.endsWith("=")).toList();
                System.out.println("EMPTY " + LANGUAGES[language] + " " + empty);
                System.out.println("ARTICLE " + LANGUAGES[language] + " " + rows.get("Vemra_Artikelnummer"));
                String[] blank = new String[1];
                m.call(() -> blank[0] = MenuProbe.blankRows());
                System.out.println("BLANK " + LANGUAGES[language] + " [" + blank[0].trim() + "]");
            }
            System.out.flush();
            System.exit(0);
        }
    }

    @Test
    void statusVersionShowsNoRowWithoutItsValue(@TempDir Path data) throws Exception {
        // Without an article number its row is hidden, and the signature, which prints no text, is never shown.
        Path plain = Files.createDirectory(data.resolve("plain"));
        String out = DeviceJvm.run(VersionScenario.class, plain.toString(), "-").assertClean().out();
        for (String language : new String[] {"de", "es"}) {
            String rows = MenuButtons.line(out, "VERSION " + language);
            assertTrue(rows.contains("Softwareversion") && rows.contains("Vemra_Versionsnummer"), out);
            assertFalse(rows.contains("Vemra_Artikelnummer") || rows.contains("FirmwareSignature"), out);
            assertEquals("[]", MenuButtons.line(out, "EMPTY " + language), out);
            assertEquals("[]", MenuButtons.line(out, "BLANK " + language), out);
        }
        // With an article number in the configuration image, its row shows it.
        ByteArrayOutputStream image = new ByteArrayOutputStream();
        // An identity record: the device's version, then its article number.
        image.write(ConfigurationImageStartTest.record(5, 0, 0,
                "V7\u00004711-0815\u0000".getBytes(StandardCharsets.US_ASCII)));
        image.write(ConfigurationImageStartTest.record(2, 0, 0, new byte[0]));
        Path file = data.resolve("image.bin");
        Files.write(file, image.toByteArray());
        Path withArticle = Files.createDirectory(data.resolve("article"));
        out = DeviceJvm.run(VersionScenario.class, withArticle.toString(), file.toString()).assertClean().out();
        assertEquals("Artikelnummer = 4711-0815", MenuButtons.line(out, "ARTICLE de"), out);
        assertEquals("Núm. artículo = 4711-0815", MenuButtons.line(out, "ARTICLE es"), out);
        assertEquals("[]", MenuButtons.line(out, "EMPTY es"), out);
    }

    public static final class InputsScenario {
        public static void main(String[] args) throws Exception {
            MenuButtons m = MenuButtons.start(Path.of(args[0]));
            m.setLevel(2);
            for (int language : new int[] {1, 2}) {
                m.set("Language", language);
                m.call(MenuProbe::home);
                m.jump("EingaengeAusgaenge_Eingaenge");
                Map<String, String> rows = rowsByValue(m);
                // The names the status list gives the sensors: their numbers as printed in this language.
                String[] names = m.r.controller.displayValues(new int[] {m.id("Sensor_Virtuell_Hk1_Nr"),
                    m.id("Sensor_Virtuell_Fv1_Nr")}, new int[] {52, 59}, false);
                System.out.println("NAMES " + LANGUAGES[language] + " " + names[0].trim() + " " + names[1].trim());
                for (String v : new String[] {"Sensor_Virtuell_Hk1_Status", "Sensor_Virtuell_Hk1_Wert",
                    "Sensor_Virtuell_Hk1_MinimumWert", "Sensor_Virtuell_Hk7_MaximumWert", "Sensor_Virtuell_Fv1_Wert"}) {
                    String row = rows.get(v);
                    System.out.println("INPUT " + LANGUAGES[language] + " " + v + " " + (row == null ? null : row.split(" = ")[0]));
                }
            }
            System.out.flush();
            System.exit(0);
        }
    }

    @Test
    void theInputsListNamesTheCircuitSensorsInTheLanguage(@TempDir Path data) throws Exception {
        String out = DeviceJvm.run(InputsScenario.class, data.toString()).assertClean().out();
        assertEquals("HC1 FV1", MenuButtons.line(out, "NAMES en"), out);
        assertEquals("CC1 FV1", MenuButtons.line(out, "NAMES fr"), out);
        String[][] want = {
            {"en", "Sensor_Virtuell_Hk1_Status", "HC1"}, {"en", "Sensor_Virtuell_Hk1_Wert", "HC1 Value"},
            {"en", "Sensor_Virtuell_Hk1_MinimumWert", "HC1 Min"}, {"en", "Sensor_Virtuell_Hk7_MaximumWert", "HC7 Max"},
            {"en", "Sensor_Virtuell_Fv1_Wert", "FV1 Value"},
            {"fr", "Sensor_Virtuell_Hk1_Status", "CC1"}, {"fr", "Sensor_Virtuell_Hk1_Wert", "CC1 Valeur"},
            {"fr", "Sensor_Virtuell_Hk1_MinimumWert", "CC1 Min"}, {"fr", "Sensor_Virtuell_Hk7_MaximumWert", "CC7 Max"},
            {"fr", "Sensor_Virtuell_Fv1_Wert", "FV1 Valeur"},
        };
        for (String[] w : want) assertEquals(w[2], MenuButtons.line(out, "INPUT " + w[0] + " " + w[1]), out);
    }
}
